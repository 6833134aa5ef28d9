/*
 * Writes a note's item rows and moves what the goods carry with them: stock, batches, costs, the
 * vehicle and the components. Two routes share the same small calculations: the salvar methods run
 * SQL, while estoqueDaNota and estoqueCompleto return the values as data. salvarTabItelcto has to
 * run before salvarProdutos, because it stores the computed sale cost in each item and
 * salvarUpdateItensPedido reads it from there. The note comes from m_v, and the statements go
 * through m_q.
 */
#include "emission/saving/ItensLancto.h"

#include <algorithm>

#include "platform/db/Query.h"

namespace {

// salvarTabItelcto must test the same three flags when it binds; a column without its value, or a
// value without its column, would break the insert.
QString colunasItem(bool servico, bool saldoConsignado, bool notaConsignado) {
  QString c = QStringLiteral(
      "nrNumeroItem, cdProduto, dsLancamento, cdPessoa, dsStatus, vlUnitario_Desc, vlUnitario, nrQtd, dsCfop, "
      "fl_Estoque, dsCancelado, nrValorDesconto, nrBaseCalculoIcms, bcFrete, nrBaseIcmsSub, nrValorIpi, nrAliquotaIcms, "
      "nrAliquotaIpi, vlUnitario_Bruto, vlIcms_St, nrAliq_Pis, NRALIQ_COFINS, dsPis_CST, DSCOFINS_CST, VLPIS, VLCOFINS, "
      "BCPIS, BCCOFINS, Red_BC, dsCST, vlDespAcessorias, conv_qtd, vlFrete, vlSeguro, nrLote, dsValidade");
  if (servico) c += QStringLiteral(", dsServico");
  c += QStringLiteral(", vlFCP_OP, vlFCP_ST, vlFCP_RET, vlIcmsDesonerado, vlICMS");
  if (saldoConsignado) c += QStringLiteral(", nrSaldoConsignado");
  if (notaConsignado) c += QStringLiteral(", dsNotaConsignado");
  c += QStringLiteral(", vlCompra, nrCustoAquisicao, nrCustoVenda, id_Entrega, vlSimplesNacional");
  return c;
}

// Derives the named placeholders from the columns so the two lists stay in step: "nrQtd, dsCfop"
// gives ":nrQtd, :dsCfop".
QString parametros(const QString& colunas) {
  QStringList p;
  for (const QString& c : colunas.split(QLatin1Char(','))) p << QLatin1Char(':') + c.trimmed();
  return p.join(QStringLiteral(", "));
}

}  // namespace

// Works by precedence: a refused note or an item that leaves stock alone gives 0, and NFC-e
// follows its own rules. That branch returns before ctx.alterarEstoque is looked at, so the
// setting does not hold back its movement.
int ItensLancto::getTipoBaixaEstoque(bool alterarEstoque) const {
  if (!alterarEstoque || m_v.notaDenegada()) return 0;
  const ContextoGravacao& ctx = m_v.contexto();
  if (m_v.isNFC()) {
    if (ctx.regraEstoqueContabilNFCe) return 3;
    if (m_v.prevendaImportada()) return 2;
    return m_v.pedidoImportado() ? 3 : 2;
  }
  int tipo = 0;
  if (ctx.alterarEstoque) {
    // An imported document outranks the nature of the operation: a Venda from an order gives 3
    // even where the switch would give 2.
    if (m_v.prevendaImportada()) tipo = 2;
    else if (m_v.pedidoImportado()) tipo = 3;
    else if (m_v.cupomImportado()) tipo = 0;
    else switch (m_v.natureza()) {
        case natureza_nota::Complementar:
        case natureza_nota::CreditoIcms: tipo = 0; break;
        case natureza_nota::DevolucaoCliente:
        case natureza_nota::DevolucaoFornecedor: tipo = ctx.exclusaoItemHabilitada ? 2 : 3; break;
        case natureza_nota::Venda:
          tipo = m_v.tipo() == tipo_nota::Natureza && ctx.baixarSomenteNrQtdContab == QLatin1String("S") ? 3 : 2;
          break;
        default: tipo = 2;
      }
  }
  // Runs after the block above and overrides it: with this rule on, OutrasSaidas gives 3 even when
  // ctx.alterarEstoque is off or an import had set another type.
  if (ctx.regraEstoqueOutrasSaidas && m_v.natureza() == natureza_nota::OutrasSaidas) tipo = 3;
  return tipo;
}

double ItensLancto::custoVenda(const TItemNF& item) const {
  if (!m_v.isNotaDeVenda() && !m_v.pedidoImportado()) return 0;
  const ContextoGravacao& ctx = m_v.contexto();
  double b = 0;
  if (item._isProduto && ctx.vTipoEmpresa == QLatin1String("S")) {
    const QString csosn = item._CST_ICMS.mid(1, 3);
    const double c = csosn == QLatin1String("500") ? ctx.impostosFederais : ctx.impostosFederais - ctx.aliquotaIcmsSimples;
    b = c + ctx.custoFixoVariavel;
    // A sum of exactly zero falls back to the rate without the ICMS deduction: 4 - 4 + 0 gives 0,
    // so b becomes 4.
    if (b == 0) b = ctx.impostosFederais + ctx.custoFixoVariavel;
  } else {
    // Only an item with no PIS value has the fixed points deducted: with impostosFederais 12,
    // company type "R" gives 2.75 and another type 8.35.
    const double c = item._vPIS != 0 ? ctx.impostosFederais
                                      : ctx.impostosFederais - (ctx.vTipoEmpresa == QLatin1String("R") ? 9.25 : 3.65);
    b = c + ctx.custoFixoVariavel;
  }
  // Without a discount or an import the cost already in the item stands, and b goes unused.
  if (Currency::fromDouble(item._vDesconto).isZero() && !m_v.prevendaImportada() && !m_v.pedidoImportado()) return item._nrCustoVenda;
  // Guards the divisions by quantity below.
  if (item._quantidade == 0) return item._nrCustoVenda;
  double custo = item._vICMS / item._quantidade + item._nrCustoAquisicao + item._vIPI / item._quantidade;
  if (b != 0) custo += b / 100.0 * item._precoUnitario;
  return Currency::fromDouble(custo).arredondado(2).toDouble();
}

void ItensLancto::salvarTabItelcto(double desconto, const Lista<TItemNF>& itens, const QString& flagCancelamento) {
  const ContextoGravacao& ctx = m_v.contexto();
  const bool servico = ctx.regraDescricaoServicoItem || (!m_v.isNFC() && m_v.tipo() == tipo_nota::Servico);
  const bool normal = flagCancelamento == QLatin1String("N");
  for (const auto& ptr : itens) {
    TItemNF& item = *ptr;
    // Overwrites the item's own field, although the list is const. A second run gives the same
    // cost, because custoVenda either ignores the old value or returns it unchanged.
    item._nrCustoVenda = custoVenda(item);
    const int tipoBaixa = m_v.notaDenegada() ? 0 : getTipoBaixaEstoque(item._alterarEstoque);
    const QString cfop = item._CFOP;
    // With the consignment rule on, CFOP 5917 or 6917 opens a balance equal to the row's quantity,
    // and 1918 or 2918 keeps the number of the consigned note.
    const bool saldoConsignado = ctx.regraConsignacao && (cfop == QLatin1String("5917") || cfop == QLatin1String("6917"));
    const bool notaConsignado = ctx.regraConsignacao && (cfop == QLatin1String("1918") || cfop == QLatin1String("2918"));
    const QString colunas = colunasItem(servico, saldoConsignado, notaConsignado);
    db::Query& q = m_q(QStringLiteral("INSERT INTO IteLcto (%1) VALUES (%2)").arg(colunas, parametros(colunas)));
    q.bind(QStringLiteral("nrNumeroItem"), item._numeroItem).bind(QStringLiteral("cdProduto"), item._codigo.toInt());
    q.bind(QStringLiteral("dsLancamento"), m_v.numero()).bind(QStringLiteral("cdPessoa"), m_v.codigoPessoa());
    q.bind(QStringLiteral("dsStatus"), m_v.status());
    q.bind(QStringLiteral("vlUnitario_Desc"), item._precoUnitario).bind(QStringLiteral("vlUnitario"), item._precoUnitario);
    q.bind(QStringLiteral("nrQtd"), item._quantidade).bind(QStringLiteral("dsCfop"), cfop);
    // A row saved with a cancellation flag records no movement, whatever type was computed. An
    // empty flag does the same, yet dsCancelado below stays NULL.
    q.bind(QStringLiteral("fl_Estoque"), normal ? tipoBaixa : 0);
    if (normal || flagCancelamento.isEmpty()) q.bind(QStringLiteral("dsCancelado"), db::NullOf::Text);
    else q.bind(QStringLiteral("dsCancelado"), flagCancelamento);
    q.bind(QStringLiteral("nrValorDesconto"), desconto);
    q.bind(QStringLiteral("nrBaseCalculoIcms"), item._vBC_ICMS).bind(QStringLiteral("bcFrete"), item._vBC_ICMS_Frete);
    q.bind(QStringLiteral("nrBaseIcmsSub"), item._vBC_ST).bind(QStringLiteral("nrValorIpi"), item._vIPI);
    q.bind(QStringLiteral("nrAliquotaIcms"), item._pAliquota_ICMS).bind(QStringLiteral("nrAliquotaIpi"), item._pIPI);
    // The original price is stored only when there is one and neither setting is on.
    const bool bruto = item._precoOriginal > 0 && !ctx.mostrarDescontoItemPrevenda && !ctx.gerarSpedFiscal;
    q.bind(QStringLiteral("vlUnitario_Bruto"), bruto ? item._precoOriginal : item._precoReal);
    q.bind(QStringLiteral("vlIcms_St"), item._vICMS_ST);
    q.bind(QStringLiteral("nrAliq_Pis"), item._pPIS).bind(QStringLiteral("NRALIQ_COFINS"), item._pCOFINS);
    q.bind(QStringLiteral("dsPis_CST"), item._CST_PIS).bind(QStringLiteral("DSCOFINS_CST"), item._CST_COFINS);
    // The PIS amount alone switches all four fields, COFINS included, so bases and taxes change
    // together: a base of 100 with ICMS 18 is stored as 82.
    const bool descIcms = item._vPisDescICMS > Currency();
    q.bind(QStringLiteral("VLPIS"), descIcms ? item._vPisDescICMS.toDouble() : item._vPIS);
    q.bind(QStringLiteral("VLCOFINS"), descIcms ? item._vCofinsDescICMS.toDouble() : item._vCOFINS);
    q.bind(QStringLiteral("BCPIS"), descIcms ? item._vBC_PIS - item._vICMS : item._vBC_PIS);
    q.bind(QStringLiteral("BCCOFINS"), descIcms ? item._vBC_COFINS - item._vICMS : item._vBC_COFINS);
    q.bind(QStringLiteral("Red_BC"), item._pRedBC_ICMS).bind(QStringLiteral("dsCST"), item._CST_ICMS);
    q.bind(QStringLiteral("vlDespAcessorias"), item._vOutro);
    q.bind(QStringLiteral("conv_qtd"), ctx.regraSegundaQuantidade && m_v.prevendaImportada() ? item._quantidadeZUMVI : 1.0);
    q.bind(QStringLiteral("vlFrete"), item._vFrete).bind(QStringLiteral("vlSeguro"), item._vSeg);
    // The row keeps only the first batch; salvarLoteProduto goes through the whole list.
    const TLoteValidade* lote = item._listaDeLoteValidade.empty() ? nullptr : item._listaDeLoteValidade.front().get();
    if (lote) {
      q.bind(QStringLiteral("nrLote"), lote->_nLote).bind(QStringLiteral("dsValidade"), lote->_dVal.date().toString(QStringLiteral("dd/MM/yyyy")));
    } else {
      q.bind(QStringLiteral("nrLote"), db::NullOf::Text).bind(QStringLiteral("dsValidade"), db::NullOf::Text);
    }
    if (servico) q.bind(QStringLiteral("dsServico"), item._descricao);
    q.bind(QStringLiteral("vlFCP_OP"), item._vFCP).bind(QStringLiteral("vlFCP_ST"), item._vFCPST);
    q.bind(QStringLiteral("vlFCP_RET"), item._vFCPSTRet);
    q.bind(QStringLiteral("vlIcmsDesonerado"), item._vICMSDeson).bind(QStringLiteral("vlICMS"), item._vICMS);
    if (saldoConsignado) q.bind(QStringLiteral("nrSaldoConsignado"), item._quantidade);
    if (notaConsignado) {
      if (item._listaNotasConsignadas.empty()) q.bind(QStringLiteral("dsNotaConsignado"), db::NullOf::Text);
      else q.bind(QStringLiteral("dsNotaConsignado"), item._listaNotasConsignadas.front()->_numeroNota);
    }
    q.bind(QStringLiteral("vlCompra"), item._vlCompra).bind(QStringLiteral("nrCustoAquisicao"), item._nrCustoAquisicao);
    // The column holds the cost of the whole line while the item keeps the unit cost: 62.30 for 10
    // units is saved as 623.00.
    q.bind(QStringLiteral("nrCustoVenda"), Currency::fromDouble(item._nrCustoVenda * item._quantidade));
    // The text before the first bar is the id: "12|Centro" gives 12. No text there means NULL and
    // not 0.
    const QString entrega = item._localEntrega.section(QLatin1Char('|'), 0, 0).trimmed();
    if (entrega.isEmpty()) q.bind(QStringLiteral("id_Entrega"), db::NullOf::Integer);
    else q.bind(QStringLiteral("id_Entrega"), entrega.toInt());
    q.bind(QStringLiteral("vlSimplesNacional"), item._vICMSSimples);
    q.exec();
    // Takes the drawn quantity off each source row. The subtraction happens in the database, so
    // draws of 3 and 2 from a balance of 10 leave 5.
    for (const auto& mae : item._listaNotasConsignadas) {
      db::Query& u = m_q(QStringLiteral(
          "UPDATE IteLcto SET nrSaldoConsignado = nrSaldoConsignado - :qtd WHERE dsLancamento = :nota AND "
          "cdProduto = :produto AND cdIteLcto = :chave AND cdPessoa = :pessoa"));
      u.bind(QStringLiteral("qtd"), mae->_quantidade).bind(QStringLiteral("nota"), mae->_numeroNota);
      u.bind(QStringLiteral("produto"), item._codigo.toInt()).bind(QStringLiteral("chave"), mae->_chaveItemTabelaItelcto);
      u.bind(QStringLiteral("pessoa"), m_v.codigoPessoa()).exec();
    }
  }
}

void ItensLancto::salvarEstoqueProduto(int codigo, double quantidade, int tipoBaixa, const QString& cfop) {
  moverEstoqueProduto(m_q, codigo, quantidade, tipoBaixa, cfop);
}

void ItensLancto::salvarLoteProduto(const TItemNF& item) {
  for (const EstoqueDoItem::Lote& l : lotesQueMovem(item)) moverLoteProduto(m_q, item._codigo.toInt(), item._CFOP, l);
}

// Null entries and batches not flagged to alter stock are left out, so the result can be empty
// even when the item lists batches.
std::vector<EstoqueDoItem::Lote> ItensLancto::lotesQueMovem(const TItemNF& item) {
  std::vector<EstoqueDoItem::Lote> r;
  for (const auto& lote : item._listaDeLoteValidade)
    if (lote && lote->_flAlterarEstoque) r.push_back({lote->_nLote, lote->_qLote});
  return r;
}

// Both salvarProdutos and estoqueDaNota ask here, so they move the same amount. The test is the
// note's tipo(), not prevendaImportada() as for conv_qtd.
double ItensLancto::quantidadeDeEstoque(const TItemNF& item) const {
  const bool segunda = !m_v.isNFC() && m_v.contexto().regraSegundaQuantidade && m_v.tipo() == tipo_nota::PrevendaProdutos;
  return segunda ? item._quantidadeZUMVI : item._quantidade;
}

// Services get an entry too, without the product-only parts, so position n of the result matches
// item n of the note.
std::vector<EstoqueDoItem> ItensLancto::estoqueDaNota() const {
  std::vector<EstoqueDoItem> r;
  for (const auto& item : m_v.itens()) {
    EstoqueDoItem e;
    e.tipo = m_v.notaDenegada() ? 0 : getTipoBaixaEstoque(item->_alterarEstoque);
    e.produto = item->_isProduto;
    e.codigo = item->_codigo.toInt();
    e.quantidade = quantidadeDeEstoque(*item);
    e.cfop = item->_CFOP;
    if (e.produto && e.tipo > 0) e.lotes = lotesQueMovem(*item);
    if (e.produto) {
      e.custo = custoDoProduto(*item);
      // Computes the cost afresh, so the result does not depend on salvarTabItelcto having run.
      if (item->_numeroPedido > 0) e.pedido = custoDoPedido(*item, custoVenda(*item));
      e.chassi = chassiVendido();
    }
    r.push_back(std::move(e));
  }
  return r;
}

EstoqueDaNota ItensLancto::estoqueCompleto(double percentualDesconto) const {
  return {m_v.numero(), m_v.status(), m_v.codigoPessoa(), estoqueDaNota(), componentes(percentualDesconto)};
}

// Takes the percentage off each component's total: 10 percent off 50.00 gives 45.00. A refused
// note or a missing list gives no components.
std::vector<ComponenteDaNota> ItensLancto::componentes(double percentualDesconto) const {
  std::vector<ComponenteDaNota> r;
  const auto& lista = m_v.estado().listas.listaDeProdutosCompostos;
  if (!lista || m_v.notaDenegada()) return r;
  for (const auto& c : *lista)
    r.push_back({c->_codigo.toInt(), c->_quantidade,
                 Currency::fromDouble((100.0 - percentualDesconto) / 100.0 * c->_precoTotal).arredondado(2)});
  return r;
}

// An empty result makes salvarCustoProduto write nothing, which is how NFC-e and a switched-off
// setting leave the product's purchase data alone.
std::optional<EstoqueDoItem::Custo> ItensLancto::custoDoProduto(const TItemNF& item) const {
  if (!m_v.estado().salvarPrecoCustoNotaDeEntrada || m_v.isNFC()) return std::nullopt;
  // The purchase date is the note's.
  const QDate& emissao = m_v.estado().cabecalho.emissao;
  return EstoqueDoItem::Custo{m_v.codigoPessoa(), item._precoUnitario, item._pIPI, item._pAliquota_ICMS, item._vFrete,
                              emissao.isValid() ? emissao : m_v.dataServidor()};
}

// Expects a unit cost and multiplies it by the quantity. estoqueDaNota passes a computed cost,
// salvarUpdateItensPedido the one stored in the item.
EstoqueDoItem::CustoPedido ItensLancto::custoDoPedido(const TItemNF& item, double custoVenda) {
  return {QString::number(item._numeroPedido), item._cdItelctoTabela, item._vlCompra, item._nrCustoAquisicao,
          Currency::fromDouble(custoVenda * item._quantidade)};
}

QString ItensLancto::chassiVendido() const {
  return m_v.estado().clienteConserssionaria == QLatin1String("S") ? m_v.contexto().chassiVeiculo : QString();
}

void ItensLancto::salvarCustoProduto(const TItemNF& item) {
  if (const auto custo = custoDoProduto(item)) gravarCustoProduto(m_q, item._codigo.toInt(), *custo);
}

void ItensLancto::salvarUpdateItensPedido(const TItemNF& item) {
  gravarCustoPedido(m_q, item._codigo.toInt(), m_v.codigoPessoa(), custoDoPedido(item, item._nrCustoVenda));
}

void ItensLancto::salvarIteVeiculo(const TItemNF& item) {
  const QString chassi = chassiVendido();
  if (!chassi.isEmpty()) ligarVeiculo(m_q, item._codigo.toInt(), m_v.numero(), chassi);
}

// etapa is set before each step, so after an exception the caller knows which one failed.
void ItensLancto::salvarProdutos(QString& etapa) {
  std::vector<const TItemNF*> produtos;
  for (const auto& item : m_v.itens())
    if (item->_isProduto) produtos.push_back(item.get());
  // Repeated lines of one product keep their order in the note. Codes are compared as numbers,
  // since as text "10" would come before "9".
  std::stable_sort(produtos.begin(), produtos.end(),
                   [](const TItemNF* a, const TItemNF* b) { return a->_codigo.toInt() < b->_codigo.toInt(); });
  for (const TItemNF* item : produtos) {
    const int tipo = getTipoBaixaEstoque(item->_alterarEstoque);
    etapa = QStringLiteral("Erro ao salvar lote produto");
    // Batches move only for a type above 0, as in estoqueDaNota, while the product call below runs
    // for type 0 as well.
    if (tipo > 0) salvarLoteProduto(*item);
    etapa = QStringLiteral("Erro ao salvar update tab produto");
    salvarEstoqueProduto(item->_codigo.toInt(), quantidadeDeEstoque(*item), tipo, item->_CFOP);
    etapa = QStringLiteral("Erro ao salvar custo tab produto");
    salvarCustoProduto(*item);
    etapa = QStringLiteral("Erro ao salvar update itensPedido");
    if (item->_numeroPedido > 0) salvarUpdateItensPedido(*item);
    etapa = QStringLiteral("Erro ao salvar tab IteVeiculo");
    salvarIteVeiculo(*item);
  }
}

void ItensLancto::salvarProdutosCompostos(double percentualDesconto) {
  gravarComponentes(m_q, m_v.numero(), m_v.status(), m_v.codigoPessoa(), componentes(percentualDesconto));
}
