// The lines of an imported order, coupon or return: the stored prices (gross with the item discount
// when the switch shows it, wholesale when the operator chose it), the product's unit and CST, the
// CFOP of the note or of the return, each built as an item of the note and tied to its order line.
#include "domain/model/ItemNF.h"
#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/imports/ImportacaoPedido.h"
#include "sale/imports/ImportacaoPrevenda.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/ItensVenda.h"
#include "sale/totals/DescontosDaVenda.h"

namespace {
// Name of the rule, looked up by the issuer's CNPJ, that allows the wholesale question.
const char kRegraAtacado[] = "precoAtacadoPedido";
}

// False stops the whole import. True with importou untouched means the line was left out; importou
// turns true only when an item or a kit's components went in.
bool ImportacaoPedido::importarLinha(const importacao::LinhaPedido& l, int tipo, bool atacado, bool& importou) {
  EstadoPrincipal& e = m_a.estado;
  DadosItem d;
  d.quantidade = itens::retornarQuantidadeFormatada(formatarNumeroBr(l.nrQtd, 10, false), e.vCasasQtd);
  double preco = 0;
  if (e.listaDePrevendaEstaVazia()) {
    if (e.mostrarDescontoItemPrevenda) {
      preco = l.vlUnitario_Bruto;
      // Gross 10.00 against 9.00 discounted keeps 10.00 as the price and carries 1.00 as the item
      // discount. Equal prices leave the line without one.
      if (l.vlUnitario_Bruto > l.vlUnitario_Desc) {
        d.itemComDesconto = true;
        d.valorDescontoItem = Currency::fromDouble(l.vlUnitario_Bruto - l.vlUnitario_Desc);
      }
    } else {
      preco = l.vlUnitario;
    }
    if (m_a.chaveCliente(QStringLiteral("TRELVO"))) preco = l.PrecoTrelvo;
  } else {
    preco = e.mostrarDescontoItemPrevenda ? l.vlUnitario_Bruto : l.vlUnitario;
  }
  if (m_itens.entrada
          .selecionarProduto(l.cdProduto, EntradaItem::todosOsTipos(), static_cast<int>(itens::Busca::CodigoInterno),
                             QStringLiteral("S"))
          .isEmpty())
    return true;  // a product no longer found or allowed is left out
  // Valid only after the selection above, which loads this shared product; the wholesale price
  // therefore cannot be read any earlier.
  const ProdutoAtual& p = m_a.produto;
  if (atacado) preco = p.vlAtacado;
  QString ipi;
  // ipi is filled by this call and must reach montarLinha unchanged, so that the rate taken out of
  // the price returns as the line's IPI.
  d.precoUnitario =
      m_prevenda.precoSemIpi(itens::retornarPrecoFormatado(formatarNumeroBr(preco, 10, false), e.vCasasPreco, true), ipi);
  d.codigoProduto = QString::number(p.cdproduto);
  d.unidade = p.dsunidade;
  d.cstIcms = m_a.impostos.ajustarCSTParaNFCe(p.cstICMS, e);
  const bool textoDoServico = m_a.chaveCliente(23) || m_a.chaveCliente(QStringLiteral("ZUMVI")) || m_a.chaveCliente(34) ||
                              m_a.chaveCliente(26) || m_a.cnpjNaRegra("descricaoDoServico");
  d.descricao = !l.dsServico.isEmpty() && textoDoServico ? l.dsServico.toUpper() : p.dsprodutonota;
  d.NCM = p.NCM;
  const int nat = m_a.natureza();
  if (m_a.balcao()) {
    d.CFOP = m_a.impostos.definirCFOPDoItem(d.codigoProduto, d.cstIcms, e);
  } else {
    // Outside the counter the CFOP on screen wins when it has four characters. A shorter one, such
    // as "510", is replaced only for sales and services; a customer return replaces it in either
    // case, from the CST.
    d.CFOP = m_a.visao.texto(CampoItem::CFOP).trimmed();
    if (d.CFOP.size() != 4 && (nat == natureza::Venda || nat == natureza::Servicos))
      d.CFOP = m_a.impostos.definirCFOPDoItem(d.codigoProduto, d.cstIcms, e);
    if (nat == natureza::DevolucaoCliente) d.CFOP = cfopDevolucaoCliente(d.cstIcms);
  }
  d.itemDePrevenda = true;
  // When the components go in, the kit gets no line of its own; when they do not, it continues as
  // an ordinary product.
  if (p.ehKit() &&
      m_itens.composicao.incluirComposicaoProduto(d.codigoProduto, d.quantidade, QString(), false, true, d.precoUnitario))
    return importou = true;
  // montarLinha returns nothing, so the list's growth shows whether an item was added. Without
  // this check, back() below could be an earlier line and get the wrong order data.
  const std::size_t antes = e.listas.listaDeItensNF ? e.listas.listaDeItensNF->size() : 0;
  m_prevenda.montarLinha(d, ipi);
  if (!m_itens.montagem.ultimoConstruido()) return false;
  if (!e.listas.listaDeItensNF || e.listas.listaDeItensNF->size() <= antes) return true;
  importou = true;
  TItemNF& item = *e.listas.listaDeItensNF->back();
  // The item is tied to the last order in the list, so the caller must add the order before
  // importing its lines.
  if ((tipo == documento::PedidoProdutos || tipo == documento::PedidoServicos) && !e.listaDePedidosEstaVazia())
    item._numeroPedido = e.listas.listaDePedidos->back()->_numero.toInt();
  item._cdItelctoTabela = l.cdItelcto;
  return true;
}

bool ImportacaoPedido::importarLinhasDoPedido(const std::vector<importacao::LinhaPedido>& linhas, int tipo) {
  EstadoPrincipal& e = m_a.estado;
  bool atacado = false;
  // Asked once and applied to every line. The answer is stored even when it is no, which clears
  // the one from an earlier import.
  if (e.precoDeVarejo && m_a.cnpjNaRegra(kRegraAtacado) && !e.listaDePedidosEstaVazia()) {
    ui::EnterToTabOff semEnter;
    atacado = ui::confirm(QStringLiteral("Deseja utilizar o preço de atacado?"), ui::captions::confirmacao());
  }
  e.entrouNaRegraPrecoAtacadoForcado = atacado;
  const QString kind = m_prevenda.aNotaIsProduto() ? QStringLiteral("C") : QStringLiteral("S");
  bool importou = false;
  for (const auto& l : linhas) {
    if (l.dsFlag != kind) {
      // A coupon's value keeps only the lines the note takes.
      if (tipo == documento::Cupom && !e.listaDeCuponsEstaVazia())
        e.listas.listaDeCupons->back()->_valor -= Currency::fromDouble(l.nrQtd * l.vlUnitario);
      continue;
    }
    if (!importarLinha(l, tipo, atacado, importou)) return false;
  }
  // The stored order value no longer matches wholesale prices, so it is summed again, each line
  // rounded first: 3 x 4.50 plus 2 x 10.00 gives 33.50. Its discounts are zeroed. back() is valid
  // because atacado requires an order in the list.
  if (atacado && e.listas.listaDeItensNF && !e.listas.listaDeItensNF->empty()) {
    double soma = 0;
    for (const auto& i : *e.listas.listaDeItensNF) soma += ArredondarMoeda(i->_quantidade * i->_precoReal);
    TPedido& p = *e.listas.listaDePedidos->back();
    p._valor = Currency::fromDouble(ArredondarMoeda(soma));
    p._vDesconto = Currency();
    p._pDesconto = 0;
    if (m_descontos) m_descontos->aplicarPercentualNota(e, 0, false);
  }
  if (tipo == documento::Cupom) {
    auto& cupons = e.listas.listaDeCupons;
    if (cupons && !cupons->empty() && cupons->back()->_valor == Currency()) {
      cupons->pop_back();
      return false;
    }
    return true;
  }
  // An order worth nothing is taken off the list and reported as not imported.
  if (tipo == documento::PedidoProdutos || tipo == documento::PedidoServicos) {
    auto& pedidos = e.listas.listaDePedidos;
    if (pedidos && !pedidos->empty() && pedidos->back()->_valor == Currency()) {
      pedidos->pop_back();
      return false;
    }
    return true;
  }
  // A customer return needs at least one imported line; the remaining types succeed without any.
  return tipo != documento::DevolucaoCliente || importou;
}
