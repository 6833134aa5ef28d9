/*
 * Lays radio buttons out down the columns and uses each one's list position as its id in the
 * button group, so index and button convert directly.
 */
#include "sale/header/GrupoOpcoes.h"

#include <QGridLayout>
#include <QRadioButton>

GrupoOpcoes::GrupoOpcoes(const QString& titulo, const QStringList& itens, int colunas, QWidget* pai)
    : QGroupBox(titulo, pai) {
  auto* l = new QGridLayout(this);
  // Rounded up: 5 items in 2 columns need 3 rows, and item 3 opens the second column.
  const int linhas = (int(itens.size()) + colunas - 1) / colunas;
  for (int i = 0; i < itens.size(); ++i) {
    auto* b = new QRadioButton(itens[i], this);
    m_grupo.addButton(b, i);
    l->addWidget(b, i % linhas, i / linhas);
  }
  connect(&m_grupo, &QButtonGroup::idClicked, this, [this] { emit clicado(); });
}

void GrupoOpcoes::setItemIndex(int item) {
  // An exclusive group refuses to uncheck its chosen button, so exclusivity is lifted while
  // clearing.
  if (item < 0) {
    m_grupo.setExclusive(false);
    for (auto* b : m_grupo.buttons()) b->setChecked(false);
    m_grupo.setExclusive(true);
    return;
  }
  if (auto* b = m_grupo.button(item)) b->setChecked(true);
}

QRadioButton* GrupoOpcoes::item(int i) const { return qobject_cast<QRadioButton*>(m_grupo.button(i)); }
