/*
 * Works out the receivables of a sale in memory and writes them, or re-points the instalments of
 * imported orders and coupons to the note. financeiroDaNota() decides which: it answers a set of
 * rows, possibly empty, or nullopt to ask for the re-pointing. salvarFinanceiro() acts on that
 * answer, and repontamentoDaNota() exposes the other branch, so a note takes one path or the
 * other. caixa() and parcela() build single rows and fill the gaps from the sale in m_v, which the
 * whole class reads and must outlive it.
 */
#include "emission/saving/FinanceiroVenda.h"

#include "domain/schema/Codigos.h"
#include "platform/db/Query.h"

namespace {

struct Natureza {
  const char* descricao;
  const char* letra;
};

// By the index of the nature list; 8, 11 and 12 write neither.
const Natureza kNaturezas[] = {
    {"Venda de Produtos", "C"},        {"Entrada Dev. Cliente", "D"}, {"Devolução para Fornecedor", "C"},
    {"Simples Remessa", "C"},          {"Saída para Conserto", "C"},  {"Saída para Demonstração", "C"},
    {"Outras Saidas", "C"},            {"Saída Transferência", "C"},  {"", ""},
    {"Entrada", "D"},                  {"Nota de Serviço", "C"},      {"", ""},
    {"", ""},
};

}  // namespace

int FinanceiroVenda::proximoCodigo(db::Connection& c, const QString& tabela, const QString& coluna) {
  return esquema::proximoCodigo(c, tabela, coluna);
}

// An NFC-e has a fixed pair, and service types override the nature index. Index 1 gives "Entrada
// Dev. Cliente" with D, index 8 gives two empty texts, and an index outside 0 to 12 is answered
// before the table is read, so kNaturezas must keep 13 entries.
std::pair<QString, QString> FinanceiroVenda::descricaoELetra() const {
  if (m_v.isNFC()) return {QStringLiteral("Venda de Produtos"), QStringLiteral("C")};
  int indice = m_v.natureza();
  const int t = m_v.tipo();
  if (t == tipo_nota::PedidoServicos || t == tipo_nota::Servico || t == tipo_nota::OSServicos) indice = natureza_nota::Servicos;
  if (indice < 0 || indice > 12) return {};
  return {QString::fromUtf8(kNaturezas[indice].descricao), QString::fromLatin1(kNaturezas[indice].letra)};
}

// Empty texts and a negative person mean "take it from the sale", so person 0 is kept as a real
// value.
CaixaDaNota FinanceiroVenda::caixa(const LinhaCaixa& l) const {
  CaixaDaNota c;
  c.comRecibo = l.recibo >= 1;
  c.lancamento = l.lancamento.isEmpty() ? m_v.numero() : l.lancamento;
  c.pessoa = l.pessoa >= 0 ? l.pessoa : m_v.codigoPessoa();
  c.status = l.status.isEmpty() ? m_v.status() : l.status;
  c.operador = m_v.contexto().codigoUsuarioLogado.toInt();
  // A restored note keeps its own date in the cash row; parcela() uses the server date even then.
  const QDate restaurada = m_v.dataRestaurada();
  c.data = restaurada.isValid() ? restaurada : m_v.dataServidor();
  c.valor = l.valor;
  c.debCred = l.debCred;
  c.extenso = l.extenso;
  c.descricao = l.descricao;
  c.turno = m_v.contexto().vTurno.toInt();
  c.caixa = m_v.contexto().numeroDoCaixaECF.toInt();
  c.tPag = l.tPag;
  c.participante = l.participante;
  return c;
}


ParcelaDaNota FinanceiroVenda::parcela(int n, int total, Currency valor, const QDateTime& vencimento, Currency desconto,
                                       Currency amortizado, const QString& observacao, bool pagaAgora) const {
  ParcelaDaNota p;
  p.lancamento = m_v.numero();
  p.pessoa = m_v.codigoPessoa();
  p.status = m_v.status();
  p.numero = n;
  p.documento = formatarNumeroDocumento(m_v.numero(), total, n);
  p.valor = valor;
  p.amortizado = amortizado;
  p.pagaAgora = pagaAgora;
  p.data = m_v.dataServidor();
  // An instalment paid now keeps a null due date; its `data` stands for both.
  if (!pagaAgora) p.vencimento = vencimento;
  p.desconto = desconto;
  p.observacao = observacao;
  return p;
}

RepontamentoDaNota FinanceiroVenda::repontamento() const {
  const EstadoPrincipal& e = m_v.estado();
  const TImpostosNF& t = m_v.totais();
  const bool pedido = m_v.pedidoImportado();
  RepontamentoDaNota r;
  r.pessoa = m_v.codigoPessoa();
  if (!m_v.isNFC()) {
    // The surcharge leaves freight out when indiceFrete is 5: insurance 10, other expenses 5 and
    // freight 20 give 35, or 15 with index 5. An NFC-e gets no surcharge at all.
    r.acrescimo = t._vSeg + t._vOutrasDespAcessoria;
    if (m_v.contexto().indiceFrete != 5) r.acrescimo += t._vFrete;
    // The surcharge goes to the first imported order, under the same number and status F that the
    // list below gives it. front() relies on pedidoImportado() being true only for a list with an
    // order in it.
    r.lancamentoAcrescimo = pedido ? e.listas.listaDePedidos->front()->_numero : m_v.numero();
    r.statusAcrescimo = pedido ? QStringLiteral("F") : m_v.status();
  }
  if (pedido)
    for (const auto& p : *e.listas.listaDePedidos) r.lancamentos.emplace_back(p->_numero, QStringLiteral("F"));
  if (m_v.cupomImportado())
    for (const auto& c : *e.listas.listaDeCupons) r.lancamentos.emplace_back(c->_numero, QStringLiteral("E"));
  return r;
}

// Runs the same decision as salvarFinanceiro(), so that what is kept for a recovery and what is
// written cannot take different branches.
std::optional<RepontamentoDaNota> FinanceiroVenda::repontamentoDaNota() const {
  if (financeiroDaNota()) return std::nullopt;
  return repontamento();
}

void FinanceiroVenda::salvarFinanceiro() {
  if (const auto f = financeiroDaNota()) gravarFinanceiro(m_c, *f);
  else repontarParcelas(m_q, m_v.numero(), repontamento());
}

std::optional<FinanceiroDaNota> FinanceiroVenda::financeiroDaNota() const {
  FinanceiroDaNota f;
  const ContextoGravacao& ctx = m_v.contexto();
  // These two rules come before the check for imported orders and coupons: they answer an empty
  // set, not nullopt, so nothing is written and nothing is re-pointed either.
  if (ctx.regraSemFinanceiroNFeF7 && !m_v.isNFC() && m_v.tipo() == tipo_nota::Natureza) return f;
  if (ctx.classificacao.regraSemFinanceiroNFCe && m_v.isNFC()) return f;
  const auto par = descricaoELetra();
  const QString descricao = par.first, letra = par.second;
  const ClassificacaoVenda cls = m_v.classificacao();

  if (cls.lancamentoSemFinanceiro() || !m_v.temPagamento()) {
    // With nothing to receive here, imported documents already have instalments of their own, and
    // nullopt sends the caller to re-point them.
    if (m_v.pedidoImportado() || m_v.cupomImportado()) return std::nullopt;
    if (!m_v.isNFC()) {
      LinhaCaixa l;
      l.descricao = descricao;
      l.debCred = m_v.isNotaDeVenda() ? letra : QStringLiteral("N");
      l.extenso = QStringLiteral("Não");
      l.valor = m_v.totais()._vTotalNF;
      // A note that is not a sale gets its cash row with letter N whatever the setting; a sale
      // note gets one only when gerarFinanceiro is on.
      if (!m_v.isNotaDeVenda() || ctx.classificacao.gerarFinanceiro) f.caixas.push_back(caixa(l));
    }
    return f;
  }

  const IPagamentoEmissao& p = m_v.pagamento();
  const int total = cls.getQtdParcelas();
  // One counter runs through the whole note: a part paid at once takes 1 and two later instalments
  // take 2 and 3; without that part they take 1 and 2.
  int n = 0;
  const Currency zero;
  auto linha = [&](bool comRecibo, const QString& extenso, Currency valor, const QString& tPag = QString(),
                   const QString& participante = QString(), const QString& desc = QString()) {
    LinhaCaixa l;
    l.recibo = comRecibo ? 1 : 0;
    l.debCred = letra;
    l.descricao = desc.isNull() ? descricao : desc;
    l.extenso = extenso;
    l.valor = valor;
    l.tPag = tPag;
    l.participante = participante;
    f.caixas.push_back(caixa(l));
  };
  if (p.valorPagoAvista() > zero) {
    n = 1;
    // Value and amortised value are the same here, so the instalment is born settled.
    f.parcelas.push_back(parcela(n, total, p.valorPagoAvista(), {}, zero, p.valorPagoAvista(), QString(), true));
    const EstadoPrincipal& e = m_v.estado();
    f.recibo = ReciboDaNota{m_v.codigoPessoa(), m_v.codigoVendedor().toInt(),
                            m_v.isNFC() || !e.cabecalho.emissao.isValid() ? m_v.dataServidor() : e.cabecalho.emissao,
                            m_v.dataServidor(), p.valorPagoAvista(), m_v.numero(), formatarNumeroDocumento(m_v.numero(), total, n)};
    if (p.valorDinheiro() > zero) linha(true, QStringLiteral("Dinheiro"), p.valorDinheiro());
    if (p.valorCredito() > zero) linha(true, QStringLiteral("Credito"), p.valorCredito());
    if (p.valorTransferencia() > zero)
      for (const TransferenciaEmissao& t : p.transferencias())
        linha(true, QStringLiteral("Depóst Bancário"), t.valor, t.tPag, t.participante);
    if (p.valorCheque() > zero) {
      const auto cheques = p.cheques();
      // Without cheque details the whole amount makes one row; otherwise each cheque has its own,
      // "a Vista" only when dated on the server's day.
      if (cheques.isEmpty()) linha(true, QStringLiteral("Ch a Vista"), p.valorCheque());
      for (const ChequeEmissao& ch : cheques)
        linha(true, ch.data == m_v.dataServidor() ? QStringLiteral("Ch a Vista") : QStringLiteral("Ch a Prazo"), ch.valor);
    }
  }
  if (p.valorCrediario() > zero) {
    linha(false, m_v.isNotaDeEntrada() ? QStringLiteral("Compra Prazo") : QStringLiteral("Vend Prazo"), p.valorCrediario());
    for (const ParcelaEmissao& par : p.parcelasCrediario())
      f.parcelas.push_back(parcela(++n, total, par.valor, par.dataVencimento, zero, zero,
                                   par.observacao.isNull() ? QStringLiteral("") : par.observacao, false));
  }
  const auto cartoes = p.cartoes();
  // Only the first card is handled here, and only without crediário. The rest is left to
  // DemaisPagamentos.
  if (p.valorCartao() > zero && p.valorCrediario().isZero() && !cartoes.isEmpty()) {
    linha(false, QStringLiteral("Cartão"), cartoes.front().valor, QString(), QString(), QStringLiteral("Venda de Produtos"));
    for (const ParcelaEmissao& par : cartoes.front().parcelas)
      f.parcelas.push_back(parcela(++n, total, par.valor, par.dataVencimento, par.desconto, zero, QString(), false));
  }
  if (p.valorTransferencia() > zero)
    for (const TransferenciaEmissao& t : p.transferencias())
      if (!t.conta.isEmpty()) f.contas.push_back({t.conta, m_v.numero(), m_v.dataServidor(), t.valor});
  return f;
}
