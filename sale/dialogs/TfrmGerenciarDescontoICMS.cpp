/*
 * Lists the note's products whose ICMS CST ends in 20 and recalculates an item as soon as its line
 * is ticked or unticked. marcou() reads the item number back from the line's text, and
 * recalcular() updates the item, then the note's totals, then two boxes of the sale screen.
 * Closing the window undoes nothing, and the list starts unticked each time it is built.
 */
#include "sale/dialogs/TfrmGerenciarDescontoICMS.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/helpers/RotinasTexto.h"
#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/MessageService.h"
#include "sale/totals/SomasItens.h"

TfrmGerenciarDescontoICMS::TfrmGerenciarDescontoICMS(AmbienteJanelas& a, QWidget* parent) : QDialog(parent), m_a(a) {
  setObjectName(QStringLiteral("frmGerenciarDescontoICMS"));
  setWindowTitle(QStringLiteral("Desconto na BC ICMS"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Selecione os itens (CST x20) em que o desconto da NF-e não incide na BC ICMS."), this));
  chklstbxProdutos = new QListWidget(this);
  chklstbxProdutos->setObjectName(QStringLiteral("chklstbxProdutos"));
  l->addWidget(chklstbxProdutos);
  btnSair = new QPushButton(QStringLiteral("[F12] Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setAutoDefault(false);
  l->addWidget(btnSair);
  connect(btnSair, &QPushButton::clicked, this, [this] { accept(); });
  if (m_a.estado.listas.listaDeItensNF)
    for (const auto& i : *m_a.estado.listas.listaDeItensNF) {
      // Compares the second and third characters, so "020" and "120" are listed while a
      // two-character "20" is not.
      if (!i || !i->_isProduto || i->_CST_ICMS.mid(1, 2) != QLatin1String("20")) continue;
      // The number must stay the first field before "|", because marcou() parses it from there:
      // "007" reads back as 7.
      auto* linha = new QListWidgetItem(formatarMascara(QStringLiteral("000"), i->_numeroItem) + QStringLiteral(" | ") +
                                            i->_codigo + QStringLiteral(" | ") + i->_descricao,
                                        chklstbxProdutos);
      linha->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
      linha->setCheckState(Qt::Unchecked);
    }
  // Connected after the list is filled, since setCheckState() also emits itemChanged and would
  // recalculate each item while loading.
  connect(chklstbxProdutos, &QListWidget::itemChanged, this, [this](QListWidgetItem* i) { marcou(i); });
  if (!temItens()) ui::warning(QStringLiteral("Não existem itens com CST de icms x20 nesta nota fiscal."), ui::captions::aviso());
}

bool TfrmGerenciarDescontoICMS::temItens() const { return chklstbxProdutos->count() > 0; }

void TfrmGerenciarDescontoICMS::recalcular(AmbienteJanelas& a, TItemNF& item, bool semDesconto) {
  // The flag is inverted: a ticked line asks for the base without the discount. Without the
  // callback the base stays and only the tax is recalculated, for example 18 / 100 * 200 = 36.
  if (a.baseCalculoICMS) item._vBC_ICMS = a.baseCalculoICMS(item, !semDesconto);
  item._vICMS = ArredondarMoeda(item._pAliquota_ICMS / 100 * item._vBC_ICMS);
  auto& t = a.estado.totaisNF;
  // The item is already updated at this point; without totals or a list there is just nothing to
  // sum.
  if (!t || !a.estado.listas.listaDeItensNF) return;
  const auto& l = *a.estado.listas.listaDeItensNF;
  const bool exterior = a.visao.importacao();
  t->_vBcIcmsProdutos = Currency::fromDouble(somas::getBcIcmsProdutos(l, exterior));
  t->_vIcmsProdutos = Currency::fromDouble(somas::getValorIcmsProdutos(l, exterior));
  // Must follow the ICMS sum above, which it includes. The other taxes enter as they stand in the
  // totals.
  t->_vTotalTributos = t->_vIcmsProdutos + t->_vIcmsSTProdutos + t->_vIpiProdutos + t->_vPisProdutos +
                       t->_vPisSTProdutos + t->_vCofinsProdutos + t->_vCofinsSTProdutos + t->_vIIProdutos;
  a.visao.definirTextoDoCampo(QStringLiteral("EdtBaseCalculoICMS"),
                              formatarMascara(QStringLiteral("0.00"), t->_vBcIcmsProdutos.toDouble()));
  a.visao.definirTextoDoCampo(QStringLiteral("EdtValorIcms"), formatarMascara(QStringLiteral("0.00"), t->_vIcmsProdutos.toDouble()));
}

void TfrmGerenciarDescontoICMS::marcou(QListWidgetItem* linha) {
  const int numero = ExtrairCampoSeparado(linha->text(), QStringLiteral("|"), 1).trimmed().toInt();
  if (TItemNF* i = TItemNF::retonrarItemNF(m_a.estado.listas, numero)) recalcular(m_a, *i, linha->checkState() == Qt::Checked);
}

void TfrmGerenciarDescontoICMS::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F12) {
    accept();
    return;
  }
  QDialog::keyPressEvent(e);
}
