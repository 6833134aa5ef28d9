#pragma once
// Helpers over the fields of a container (a panel, a group box, a tab page).
// Only the container's direct child widgets are visited, in their order.
class QColor;
class QWidget;

// Marks a field as required (what ValidarCamposObrigatorios checks).
void setRequired(QWidget* field, bool required = true);
bool isRequired(const QWidget* field);

// Line edits (masked or not) and text edits emptied; combo and list boxes
// without selection; picture labels without picture; radio buttons and check
// boxes unticked.
void LimparCamposDoContainer(QWidget* container);

// True when every required field is filled. At the first empty one shows
// "Você não preencheu os campos obrigatórios!" (a warning with OK; a field a
// label names as its buddy is named on a second line), gives it the focus and
// answers false. A line edit, text edit or combo box is empty
// when its text is (a masked edit when nothing is typed past its literals),
// a list box when nothing is selected.
bool ValidarCamposObrigatorios(QWidget* container);

// True when every required field is filled, checking them all: an empty line edit (masked or not) or
// combo box is painted light red and a filled one gets the window colour back; an empty required
// combo box, text edit or list box ends the visit (the last two keep their colour). When one is empty
// shows "Você não preencheu os campos obrigatórios!" and what to do (a warning with OK).
bool DestacarCamposObrigatoriosVazios(QWidget* container);
// The light red of an empty required field.
QColor corCampoObrigatorioVazio();

// Removes the red frame of the control, if it has one, and unless
// `onlyRemove` draws a new one: a red shape named after the control plus
// "Destaque", on the control's parent, behind it and 3 pixels larger on
// every side.
void DestacarControle(QWidget* control, bool onlyRemove);
