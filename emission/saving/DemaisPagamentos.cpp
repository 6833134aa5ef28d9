/*
 * Turns the sale's cheques, imported pre-sales and extra cards into plain rows, then hands them to
 * the writers that store them. Each builder only computes, so the rows can be had without being
 * written, and returns an empty list when its kind of payment or import is absent. The writers
 * share one set of prepared statements. The audit rows go apart, and their failure is swallowed.
 */
#include "emission/saving/DemaisPagamentos.h"

#include "emission/saving/ComplementoDaNota.h"
#include "emission/saving/EtapasFase2.h"
#include "emission/saving/FinanceiroVenda.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

void DemaisPagamentos::salvarCheques() { gravarCheques(m_c, m_q, chequesDaNota()); }

std::vector<ChequeDaNota> DemaisPagamentos::chequesDaNota() const {
  std::vector<ChequeDaNota> r;
  if (!m_v.temPagamento()) return r;
  const IPagamentoEmissao& p = m_v.pagamento();
  // The cheque total decides: when it is zero, listed cheques give no rows.
  if (!(p.valorCheque() > Currency())) return r;
  // Code and panel text are joined and then cut to ten characters: "105" and "TERMINAL 2" give
  // "105 TERMIN".
  const QString usuario = (m_v.contexto().codigoUsuarioLogado + QLatin1Char(' ') + m_v.contexto().usuarioPainel).left(10);
  for (const ChequeEmissao& ch : p.cheques())
    r.push_back({ch.data, m_v.dataServidor(), ch.valor, m_v.codigoPessoa(), ch.numeroCheque, ch.numeroConta, ch.observacao,
                 ch.numeroBanco, ch.compensacao, ch.agencia, ch.CnpjTitular, usuario, m_v.codigoVendedor(), ch.nomeTitular,
                 m_v.numero(), ch.foneTitular});
  return r;
}

void DemaisPagamentos::salvarTabOrcamento() { gravarPrevendas(m_q, m_v.numero(), m_v.dataServidor(), prevendasDaNota()); }

std::vector<PrevendaDaNota> DemaisPagamentos::prevendasDaNota() const {
  std::vector<PrevendaDaNota> r;
  const auto& lista = m_v.estado().listas.listaDePrevendas;
  if (!lista) return r;
  for (const auto& pv : *lista) {
    bool ok = false;
    // "000123" becomes "123"; text that is not a whole number becomes "0".
    const int numero = pv->_numero.toInt(&ok);
    // The pre-sale key is text; its number written back the way the pre-sale screen keys it.
    r.push_back({QString::number(ok ? numero : 0), pv->_cdMesa});
  }
  return r;
}

void DemaisPagamentos::salvarDemaisCartoes() { gravarDemaisCartoes(m_c, m_q, demaisCartoesDaNota()); }

std::vector<CartaoDaNota> DemaisPagamentos::demaisCartoesDaNota() const {
  std::vector<CartaoDaNota> r;
  if (m_v.classificacao().lancamentoSemFinanceiro() || !m_v.temPagamento()) return r;
  const IPagamentoEmissao& p = m_v.pagamento();
  const auto cartoes = p.cartoes();
  const bool crediario = p.valorCrediario() > Currency();
  // A single card without store credit (crediário) is left to the receivables, so there is nothing
  // to add.
  if (!(p.valorCartao() > Currency()) || cartoes.isEmpty() || (cartoes.size() == 1 && !crediario)) return r;
  // With crediário the first card is written here too; without it the loop starts at the second.
  const int inicio = crediario ? 0 : 1;
  QString prefixo;
  int j = inicio + 1;
  const FinanceiroVenda financeiro(m_c, m_v);
  // Index 6 is where j reaches 5, the last prefix in the table below.
  const int fim = std::min<int>(static_cast<int>(cartoes.size()) - 1, 6);
  for (int indice = inicio; indice <= fim; ++indice) {
    const CartaoEmissao& cartao = cartoes.at(indice);
    const int ordem = indice - inicio;  // 0: first card handled
    QString lancamento = m_v.numero();
    // The first card handled is launched under the customer, the later ones under the card's own
    // code.
    const int pessoa = ordem == 0 ? m_v.codigoPessoa() : cartao.codigo;
    if (ordem >= 2) {
      static const char* const kZeros[] = {"", "", "0", "00", "000", "0000"};
      // The zeros vary the launch number from the fourth card on: for note 1234, index 3 gives
      // 01234 and index 6 gives 00001234. Without crediário j starts at 2 and is first used at
      // index 3; with it, j starts at 1 and index 2 still has no prefix.
      if (j >= 2 && j <= 5) prefixo = QString::fromLatin1(kZeros[j]);
      ++j;
      lancamento = prefixo + lancamento;
    }
    lancamento = lancamento.left(10);
    CartaoDaNota k;
    k.lancamento = lancamento;
    k.pessoa = pessoa;
    k.tipo = m_v.classificacao().getCentroDeCusto();
    k.data = m_v.dataServidor();
    k.numeroParcelas = cartao.numeroParcelas;
    k.uf = m_v.estado().dest ? m_v.estado().dest->_UF : QString();
    k.vendedor = m_v.codigoVendedor();
    k.convenio = cartao.codigo;
    k.tipoCartao = codigoTipoCartao(cartao.tipoTransacao);
    // One cash row carries the card's full value, while the instalments below split it by due
    // date.
    FinanceiroVenda::LinhaCaixa c;
    c.lancamento = lancamento;
    c.pessoa = pessoa;
    c.status = QStringLiteral("B");
    c.valor = cartao.valor;
    c.debCred = QStringLiteral("C");
    c.extenso = QStringLiteral("Cartão");
    c.descricao = QStringLiteral("Venda de Produtos");
    k.caixa = financeiro.caixa(c);
    int n = 0;
    for (const ParcelaEmissao& parcela : cartao.parcelas) {
      ParcelaDaNota par;
      par.lancamento = lancamento;
      par.pessoa = pessoa;
      par.status = QStringLiteral("B");
      par.numero = ++n;
      par.documento = formatarNumeroDocumento(lancamento, cartao.numeroParcelas, n);
      // A document longer than six characters loses one: ABCDEFG becomes ABCDEF for index 0 and
      // BCDEFG for index 1. Later cards keep it whole.
      if (indice <= 1 && par.documento.size() > 6) par.documento = par.documento.mid(indice, par.documento.size() - 1);
      par.valor = parcela.valor;
      par.vencimento = parcela.dataVencimento;
      par.desconto = parcela.desconto;
      k.parcelas.push_back(std::move(par));
    }
    r.push_back(std::move(k));
  }
  return r;
}

void DemaisPagamentos::salvarLogVenda(const QString& cancelado, const QString& versao) {
  // Joins phase 2's commit, so no stop after that commit loses the row; the row failing alone never
  // undoes the sale.
  try {
    db::Transaction tx(m_c);
    gravarComSavepoint(m_c, QStringLiteral("log_venda"), [&] { gravarComandos(m_c, m_q, logDaNota(m_v, cancelado, versao)); }, nullptr);
    tx.commit();
  } catch (const std::exception&) {
  }
}
