#pragma once
// The base window of the registrations: the command column, the list, data and report pages, the
// filter box over the result grid and the button rules. Descendants replace the handlers, each
// running the base handler first.
#include "app/registrations/EstadoCadastro.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QVBoxLayout;

class TFrmMdCadastro : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmMdCadastro(QWidget* parent = nullptr);

  TipoStatus Status;
  void TrataBotoesPadrao(QObject* sender, Tstatus estado);

  QPushButton *BtnMdNovo, *BtnMdSalvar, *BtnMdAlterar, *BtnMdExcluir, *BtnMdCancelar, *BtnMdPrimeiro,
      *BtnMdProximo, *BtnMdAnterior, *BtnMdUltimo, *BtnMdImprimir, *BtnMdSair;
  QTabWidget* PgCtrolMdCadastro;
  QWidget *TBSheetMdCadastroConsulta, *TBSheetMdCadastroDados, *TBSheetMdCdRelatorio;
  QComboBox* CmbConsulta;
  QLineEdit* EdtConsulta;
  QLabel *LblFiltrarPor, *LblTextoFiltro;
  QTableWidget* DBGrid1;
  QAction* Help1;  // the window's pop-up menu: "Ajuda..." on F1
  QVBoxLayout* layoutConsulta;  // where a descendant adds its filter controls

  virtual void BtnMdNovoClick();
  virtual void BtnMdSalvarClick();
  virtual void BtnMdAlterarClick();
  virtual void BtnMdExcluirClick();
  virtual void BtnMdCancelarClick();
  virtual void BtnMdPrimeiroClick();
  virtual void BtnMdProximoClick();
  virtual void BtnMdAnteriorClick();
  virtual void BtnMdUltimoClick();
  virtual void BtnMdSairClick();
  virtual void PgCtrolMdCadastroChange();
  virtual void TBSheetMdCadastroConsultaEnter();
  virtual void TBSheetMdCadastroDadosEnter();
  virtual void TBSheetMdCdRelatorioEnter();
  virtual void CmbConsultaClick();
  virtual void DBGrid1DblClick() {}
  virtual void Help1Click();

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;
  // Moves the grid's current row; false when it could not move.
  bool moverCursor(int linha);
  bool naListagem() const;
};
