// The header's "[F3] L. Pedidos": several open orders of the recipient chosen in the order list and
// brought into the note one by one.
#include <QLineEdit>
#include <QListWidget>

#include "platform/ui/MessageService.h"
#include "sale/header/GrupoOpcoes.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TFrmListaPedidos.h"
#include "sale/header/TabelasCabecalho.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/ServicosTelaVenda.h"

void TFrmDestinatario::btnListarPedidosClick() {
  const QString codigo = EdtCdDestinatario->text().trimmed();
  if (RgTipo->itemIndex() != TipoF6 || codigo.isEmpty()) {
    ui::information(QStringLiteral("Selecione um cliente, e tente novamente."), ui::captions::atencao());
    return;
  }
  EstadoPrincipal& e = m_tela.estado();
  if (e.agruparPedidos) cancelarDadosAnteriores();
  QStringList escolhidos;
  {
    TFrmListaPedidos f(m_c, codigo.toInt(), e.agruparPedidos, [&e](bool b) { e.agruparPedidos = b; }, this);
    f.edtCliente->setText(codigo + QStringLiteral(" - ") + EdtFantasia->text());
    if (e.listas.listaDePedidos)
      for (const auto& p : *e.listas.listaDePedidos) f.ListBox1->addItem(p->_numero);
    f.AtualizaLancto();
    ui::runModal(f);
    escolhidos = f.escolhidos();
  }
  activateWindow();  // back from the list, the keys come here again
  if (escolhidos.isEmpty()) return;
  // The list holds the orders already in the note too: the note is built again from the list alone.
  cancelarDadosAnteriores();
  for (const QString& n : escolhidos) m_tela.carregarPedidoCupomFiscalSelecionado(n, 1, codigo.toInt(), QString());
}

void TFrmDestinatario::cancelarDadosAnteriores() { m_tela.cancelarDadosAnteriores(); }
