// The lines of an imported pre-sale: price and discount as agreed, unit and quantity, description and
// CFOP, each built as an item of the note; and the stock check of every line before the import.
#include "domain/model/ItemNF.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/MessageService.h"
#include "sale/imports/ConsultasImportacao.h"
#include "sale/imports/ImportacaoPrevenda.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/ItensVenda.h"

namespace {

// Markup of customer key 14: the factor asked before the first line, 1 when the answer is no number.
double pedirMarkup() {
  const auto r = ui::inputQuery(QStringLiteral("Markup"), QStringLiteral("Digite a porcentagem do aumento"));
  bool ok = false;
  // The answer is a percentage with comma or point: "12,5" gives the factor 1.125, and "-10" gives
  // 0.9. A box closed without an answer leaves ok false.
  const double p = r ? QString(*r).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok) : 0;
  return ok ? 1 + p / 100.0 : 1;
}

}  // namespace

// Takes the IPI out of a formatted price. aliquota comes back filled only when the price changed,
// and montarLinha reads an empty one as "leave the IPI field alone". It works on the product in
// m_a.produto, so the line's product must be selected first.
QString ImportacaoPrevenda::precoSemIpi(const QString& preco, QString& aliquota) const {
  aliquota.clear();
  if (m_a.balcao() || !m_a.visao.marcado(QStringLiteral("ckbHabilitarCampoIPI"))) return preco;
  // The issuer's rule and a rate above 0 are the price rule's own checks.
  const QString ipi = formatarMascara(QStringLiteral("0.00"), m_a.impostos.aliquotaIPIDaTabela(m_a.produto.cdIPI));
  const QString semIpi = m_itens.regras.retirarIPIDoPreco(preco, ipi);
  if (semIpi != preco) aliquota = ipi;
  return semIpi;
}

// Lends the rate to EdtIpi while the item is built, then puts the old text back, so the next line
// does not inherit it.
void ImportacaoPrevenda::montarLinha(const DadosItem& d, const QString& aliquotaIpi) {
  const QString antes = m_a.visao.textoDoCampo(QStringLiteral("EdtIpi"));
  if (!aliquotaIpi.isEmpty()) m_a.visao.definirTextoDoCampo(QStringLiteral("EdtIpi"), aliquotaIpi);
  const auto& lista = m_a.estado.listas.listaDeItensNF;
  // lista is a reference to the list's pointer, so a list created during the build is still seen
  // in the size test below.
  const std::size_t itens = lista ? lista->size() : 0;
  if (m_a.balcao()) {
    // The counter's line shows the line brought in, with its own price, as for a typed item.
    m_a.visao.definirTexto(CampoItem::CaixaLivreC, d.descricao);
    m_a.visao.definirTexto(CampoItem::PrecoC, itens::retornarPrecoFormatado(d.precoUnitario, m_a.estado.vCasasPreco));
  }
  m_itens.montagem.setDadosItem(d);
  if (aliquotaIpi.isEmpty()) return;
  m_a.visao.definirTextoDoCampo(QStringLiteral("EdtIpi"), antes);
  // A build can succeed without adding to the list; back() would then be an earlier item, whose
  // IPI would be summed again.
  if (m_itens.montagem.ultimoConstruido() && lista && lista->size() > itens)
    m_a.estado.ipiDentroDosDocumentos += lista->back()->_vIPI;
}

// Stops at the first line refused. A service, a product that cannot be selected and an empty list
// all count as passed.
bool ImportacaoPrevenda::verificarEstoqueDasLinhasDaPrevenda(const std::vector<LinhaOrcamento>& linhas) {
  try {
    for (const auto& l : linhas) {
      if (l.dsFlag == QLatin1String("S")) continue;  // a service holds no stock
      if (m_itens.entrada.selecionarProduto(l.cdProduto, EntradaItem::todosOsTipos(),
                                            static_cast<int>(itens::Busca::CodigoInterno), QStringLiteral("S"))
              .isEmpty())
        continue;  // the line is skipped when its lines are built
      if (!m_a.estoque.verificarEstoque(l.cdProduto.toInt(), l.nrQtd)) return false;
    }
  } catch (const std::exception&) {
    // A failure during the check counts as a refusal, so the caller needs to handle only false.
    return false;
  }
  return true;
}

// Returns false only when the item could not be built; a product left out or a kit taken in by its
// composition returns true. The price is settled from the line first, then the product is
// selected, then the remaining data is read from it.
bool ImportacaoPrevenda::importarLinha(const LinhaOrcamento& l, double markup, bool& comDesconto) {
  EstadoPrincipal& e = m_a.estado;
  DadosItem d;
  d.quantidade = itens::retornarQuantidadeFormatada(formatarNumeroBr(l.nrQtd, 10, false), e.vCasasQtd);
  double preco = 0;
  Currency desconto;
  if (e.lancamentoDeOS) {
    // In the last case valorDesconto belongs to the whole line and is spread over the quantity:
    // vlDesconto 50, valorDesconto 10 and quantity 4 give 47.50. Quantity 0 skips the division.
    if (e.vTpDesconto == QLatin1String("N") && aNotaIsProduto()) preco = l.vlPreco;
    else if (importacao::prevendaTemDescontoNosItens(m_a.conexao, m_a.estado.listas.listaDePrevendas->back()->_numero.toInt()))
      preco = l.vlDesconto;
    else preco = l.nrQtd != 0 ? l.vlDesconto - l.valorDesconto / l.nrQtd : l.vlDesconto;
    comDesconto = true;
  } else if (!e.mostrarDescontoDadoNaPrevenda && !(e.mostrarDescontoItemPrevenda && l.vlDesconto >= l.vlPreco)) {
    // With only mostrarDescontoItemPrevenda on, vlPreco 10 and vlDesconto 9 end here at 10 with no
    // discount, while vlDesconto 12 goes to the branch below.
    preco = l.vlPreco;
    comDesconto = false;
  } else {
    preco = l.vlDesconto;
    comDesconto = l.descontoItem;
    if (comDesconto && m_itens.preco.produtoEmPromocao(l.cdProduto.toInt())) comDesconto = false;
    // The difference is signed: from 10 to 9 it is -1, from 10 to 12 it is +2.
    if (comDesconto) desconto = Currency::fromDouble(l.vlDesconto - l.vlPreco);
    else if (l.vlDesconto > l.vlPreco) {
      // A price above vlPreco is flagged even when the line carried no discount mark or the
      // promotion test had just cleared it.
      comDesconto = true;
      desconto = Currency::fromDouble(l.vlDesconto - l.vlPreco);
    }
  }
  // The markup multiplies the price already chosen above: 20 with a factor of 1.1 goes on as 22.
  const QString precoFormatado = itens::retornarPrecoFormatado(formatarNumeroBr(preco * markup, 10, false), e.vCasasPreco, true);
  d.itemComDesconto = comDesconto;
  d.valorDescontoItem = desconto;
  d.lote = l.nrLote;
  d.numeroItemPedido = l.numeroItemPedido;
  d.localEntrega = l.idEntrega + QStringLiteral(" | ") + l.localEntrega;
  if (m_itens.entrada.selecionarProduto(l.cdProduto, EntradaItem::todosOsTipos(),
                                        static_cast<int>(itens::Busca::CodigoInterno), QStringLiteral("S"))
          .isEmpty())
    return true;  // a product no longer found or allowed is left out
  // A reference, not a copy: whatever changes m_a.produto shows through p.
  const ProdutoAtual& p = m_a.produto;
  QString ipi;
  d.precoUnitario = precoSemIpi(precoFormatado, ipi);
  d.codigoProduto = QString::number(p.cdproduto);
  const bool zumvi = !m_a.balcao() && (m_a.chaveCliente(QStringLiteral("ZUMVI")) || m_a.chaveCliente(26));
  d.unidade = zumvi ? l.dsMetragem.toUpper() : p.dsunidade;
  // Quantity 2 with factor 12 gives 24; a product of 0 falls back to the plain quantity.
  const double convertida = l.nrQtd * l.nrFatorConversao;
  d.quantidadeZUMVI = zumvi && convertida != 0
                          ? itens::retornarQuantidadeFormatada(formatarNumeroBr(convertida, 10, false), e.vCasasQtd)
                          : d.quantidade;
  const bool textoDoServico = m_a.chaveCliente(23) || m_a.chaveCliente(QStringLiteral("ZUMVI")) || m_a.chaveCliente(34) ||
                              m_a.chaveCliente(26) || m_a.cnpjNaRegra("descricaoDoServico");
  d.descricao = !l.dsServico.isEmpty() && textoDoServico ? l.dsServico.toUpper() : p.dsprodutonota;
  // Key 10 on the NF-e tab: the tax panel shows the line's product as its own entry would.
  if (!m_a.balcao() && m_a.chaveCliente(10)) {
    m_a.visao.definirTexto(CampoItem::CST, p.cstICMS);
    m_a.visao.definirTextoDoCampo(QStringLiteral("EdtIcmsDevolucao"), formatarMascara(QStringLiteral("0.00"), p.aliquotaICMS_ISSQN));
    m_a.visao.definirTextoDoCampo(QStringLiteral("edtReducaoICMS"), formatarMascara(QStringLiteral("0.00"), p.reducaoICMS));
  }
  // A counter note takes the CST as an NFC-e accepts it.
  d.cstIcms = m_a.balcao() ? m_a.impostos.ajustarCSTParaNFCe(p.cstICMS, e) : p.cstICMS;
  d.NCM = p.NCM;
  d.CFOP = l.dsCFOP.trimmed();
  // The line's own CFOP is kept if it has four characters; otherwise the rule is asked, and
  // escolherCFOPDoItem only if that gives no four either. Both need the product code and CST set
  // above.
  if (d.CFOP.size() != 4) d.CFOP = m_a.impostos.definirCFOPDoItem(d.codigoProduto, d.cstIcms, e);
  if (d.CFOP.size() != 4) m_itens.regras.escolherCFOPDoItem(d.codigoProduto, d.descricao, d.CFOP, d.cstIcms);
  if (!m_a.balcao() && (e.tipoAtividade == QLatin1String("D") || m_a.chaveCliente(36)) && m_a.natureza() == natureza::Venda)
    m_a.visao.definirTextoDoCampo(
        QStringLiteral("EdtComissao"),
        m_itens.regras.pedirAliquotaComissao(formatarMascara(QStringLiteral("0.00"), m_itens.regras.getPercentualComissaoGrupo(p.cdGrupo)),
                                             d.codigoProduto + QLatin1Char('-') + d.descricao));
  d.itemDePrevenda = true;
  // When the composition takes the kit in, the line is finished and no item is built for the kit
  // itself; otherwise it goes on as an ordinary product.
  if (p.ehKit() && m_itens.composicao.incluirComposicaoProduto(d.codigoProduto, d.quantidade, d.localEntrega, false,
                                                               true, d.precoUnitario))
    return true;
  const std::size_t antes = e.listas.listaDeItensNF ? e.listas.listaDeItensNF->size() : 0;
  montarLinha(d, ipi);
  if (!m_itens.montagem.ultimoConstruido()) return false;
  // Written only to an item this call added; without the size test the previous line's item would
  // be changed.
  if (e.listas.listaDeItensNF && e.listas.listaDeItensNF->size() > antes)
    e.listas.listaDeItensNF->back()->_precoOriginal =
        e.mostrarDescontoItemPrevenda || e.gerarSpedFiscal ? 0 : l.vlDesconto;
  return true;
}

// Brings in the lines of the note's kind, "C" or "S", and skips the others. The markup is asked
// once for the whole pre-sale. The first line that cannot be built ends the import with false, and
// items already added are not removed here.
bool ImportacaoPrevenda::importarLinhasDaPrevenda(const std::vector<LinhaOrcamento>& linhas) {
  const double markup = m_a.chaveCliente(14) ? pedirMarkup() : 1;
  const QString kind = aNotaIsProduto() ? QStringLiteral("C") : QStringLiteral("S");
  bool comDesconto = false;
  for (const auto& l : linhas) {
    if (l.dsFlag != kind) continue;
    if (!importarLinha(l, markup, comDesconto)) return false;
  }
  auto& prevendas = m_a.estado.listas.listaDePrevendas;
  // A pre-sale whose value is still zero after the loop leaves the list, and the caller is told
  // that the import failed.
  if (prevendas && !prevendas->empty() && prevendas->back()->_valor == Currency()) {
    prevendas->pop_back();
    return false;
  }
  return true;
}
