#pragma once
// A radio group as the header windows use it: one caption, items in columns, the chosen item by
// index (-1 for none) and one signal when the operator clicks an item.
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QRadioButton;

class GrupoOpcoes : public QGroupBox {
  Q_OBJECT
 public:
  GrupoOpcoes(const QString& titulo, const QStringList& itens, int colunas, QWidget* pai = nullptr);
  int itemIndex() const { return m_grupo.checkedId(); }
  void setItemIndex(int item);  // -1 clears the choice
  QRadioButton* item(int i) const;
  int quantidade() const { return int(m_grupo.buttons().size()); }

 signals:
  void clicado();

 private:
  QButtonGroup m_grupo;
};
