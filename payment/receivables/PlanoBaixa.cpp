/*
 * Turns the lines, amounts and settings of one settlement into refusals or into a plan of rows,
 * working on its arguments alone. The amount is split in two: marked instalments are settled
 * whole, and the gap between the amount and the selection goes to a single instalment as a partial
 * payment. planejarBaixa adds the whole settlements first and the partial one after them, both
 * into the same plan, then the cash rows. It checks nothing itself, so the refusals have to run
 * before it.
 */
#include "payment/receivables/PlanoBaixa.h"

#include <algorithm>
#include <numeric>

namespace {

// Indexed by MeioBaixa, so the rows must keep the order of that enum. Deposit, transfer and Pix
// share one text and differ by code. Boleto counts in bancarios() but its cash row bears no
// account.
const DadosMeio kMeios[kMeiosBaixa] = {
    {"Dinheiro", "", false},         {"Ch a Vista", "", false},      {"Ch a Prazo", "", false},
    {"Credito", "", false},          {"Depóst Bancário", "16", true}, {"Depóst Bancário", "18", true},
    {"Depóst Bancário", "17", true}, {"Dupl Banco", "", false},      {"Cartão", "", false},
};

Currency c2(Currency v) { return v.arredondado(2); }

// With cont at 1 the marked line is not settled whole: it becomes the target of linhaParcial
// instead.
bool quitaInteira(const EntradaBaixa& e, const LinhaParcela& l) { return l.marcada && e.cont != 1; }

// The instalment settled in part: the first unmarked one, or the single marked one.
int linhaParcial(const EntradaBaixa& e) {
  for (int i = 0; i < int(e.linhas.size()); ++i) {
    const LinhaParcela& l = e.linhas[i];
    if (l.habilitada && (e.cont == 1 ? l.marcada : !l.marcada)) return i;
  }
  // No candidate; baixarParcial then books nothing, and validarBaixa refuses if an amount is left
  // over.
  return -1;
}

// Distance between amount and selection, without sign. An amount of 150.00 over a selection of
// 100.00 leaves 50.00 for the partial line.
Currency parcial(const EntradaBaixa& e) {
  const Currency d = c2(e.valor) - c2(e.selecao);
  return d.isNegative() ? -d : d;
}

bool algumaInteira(const EntradaBaixa& e) {
  return std::any_of(e.linhas.begin(), e.linhas.end(), [&](const LinhaParcela& l) { return quitaInteira(e, l); });
}

// Common part of both kinds of item. The document keeps its number here; only a partial settlement
// under the gross layout changes it afterwards.
ItemBaixa itemDe(const EntradaBaixa& e, int i) {
  const LinhaParcela& l = e.linhas[i];
  ItemBaixa it;
  it.linha = i;
  it.lancamento = l.lancamento;
  it.documento = l.documento;
  it.status = l.status;
  it.saldoListado = l.saldo;
  it.emissaoDoc = e.layoutBruto ? e.dataBaixa : l.emissao;
  it.vencimentoDoc = l.vencimento;
  it.acrescimoItem = l.acrescimo;
  it.descontoItem = l.desconto;
  it.valorParcela = l.valor;
  it.novoDocumento = l.documento;
  return it;
}

void quitarInteiras(const EntradaBaixa& e, PlanoBaixa& p) {
  std::vector<int> indices;
  std::vector<Currency> saldos;
  for (int i = 0; i < int(e.linhas.size()); ++i)
    if (quitaInteira(e, e.linhas[i])) {
      indices.push_back(i);
      saldos.push_back(c2(e.linhas[i].saldo));
    }
  // The discount is what the marked balances exceed the selection by, so p.totalSelecao must be
  // filled before this runs.
  const Currency descontoTotal = e.modoDesconto ? p.totalSelecao - c2(e.selecao) : Currency();
  const std::vector<Currency> partes = partilharDesconto(saldos, descontoTotal);
  const bool comAcrescimo = e.acrescimo > Currency();
  for (std::size_t k = 0; k < indices.size(); ++k) {
    ItemBaixa it = itemDe(e, indices[k]);
    // The whole addition falls on the first settled instalment, which is why validarBaixa demands
    // one when there is an addition.
    const Currency extra = (k == 0 && comAcrescimo) ? e.acrescimo : Currency();
    if (k == 0) {
      // The receipt takes the full amount here, partial payment included, so baixarParcial sets it
      // only when no item came before.
      p.valorRecibo = e.valor + e.acrescimo;
      p.vendedor = e.linhas[indices[k]].vendedor;
      it.somarAcrescimo = it.acrescimoBaixa = extra;
    }
    it.acrescimoItem += extra;
    it.pagamento = saldos[k] + extra;
    it.quitar = true;
    it.amortizar = saldos[k] + extra;
    it.valorAuditoria = saldos[k] + extra;
    if (e.modoDesconto) {
      it.descontoItem = -(it.descontoItem + partes[k]);
      // The receipt takes the whole discount off the first item, while the instalments each take
      // their share. Balances of 60.00 and 40.00 with 10.00 off give payments of 50.00 and 40.00,
      // but 54.00 and 36.00 amortized.
      if (k == 0 && !comAcrescimo) it.pagamento = saldos[k] - descontoTotal;
      it.amortizar = saldos[k] - partes[k];
      it.somarDesconto = partes[k];
      it.observacao = QStringLiteral(" Desconto na baixa R$ ") + descontoTotal.toString(2, false);
    }
    // Overwritten on each pass, so the last item wins, and a partial one after it wins over that.
    p.lancamentoBaixa = it.lancamento;
    p.statusLancamento = it.status;
    p.auxiliarAcrescimo = e.acrescimo;
    p.itens.push_back(it);
  }
}

void baixarParcial(const EntradaBaixa& e, PlanoBaixa& p) {
  const Currency valor = parcial(e);
  const int i = linhaParcial(e);
  if (valor.isZero() || i < 0) return;
  ItemBaixa it = itemDe(e, i);
  if (p.itens.empty()) {
    p.valorRecibo = valor;
    p.vendedor = e.linhas[i].vendedor;
  }
  it.pagamento = valor;
  it.amortizar = valor;
  it.valorAuditoria = valor;
  // The last character gives way to P, as in 1234A to 1234P; min keeps an empty document from
  // being chopped, and it becomes just P.
  if (e.layoutBruto) it.novoDocumento = it.documento.chopped(std::min<int>(1, it.documento.size())) + QLatin1Char('P');
  p.lancamentoBaixa = it.lancamento;
  p.statusLancamento = it.status;
  p.obsBaixaParcial = QStringLiteral("Quitado parcialmente. Documento: ") + p.lancamentoBaixa + QStringLiteral("- Resta :") +
                      (c2(e.linhas[i].saldo) - valor).toString(2, true);
  p.itens.push_back(it);
}

}  // namespace

const DadosMeio& dadosMeio(MeioBaixa m) { return kMeios[int(m)]; }

Currency MeiosBaixa::soma() const { return std::accumulate(std::begin(valores), std::end(valores), Currency()); }

Currency MeiosBaixa::bancarios() const {
  return (*this)[MeioBaixa::Boleto] + (*this)[MeioBaixa::Deposito] + (*this)[MeioBaixa::Transferencia] +
         (*this)[MeioBaixa::Pix];
}

std::optional<Recusa> recusaConta(const EntradaBaixa& e) {
  if (e.controleBancario && e.contaCodigo.isEmpty() && e.meios.bancarios() > Currency())
    return Recusa{QStringLiteral("É obrigado selecionar uma conta bancária.")};
  return std::nullopt;
}

std::optional<Recusa> recusaSoma(const EntradaBaixa& e) {
  if (c2(e.meios.soma()) != c2(e.valor + e.acrescimo))
    return Recusa{QStringLiteral("A soma dos valores digitados divergem do valor para baixa!")};
  return std::nullopt;
}

// The first failing check gives the message. Amounts are compared after rounding to cents, so
// smaller fractions cannot cause a refusal.
std::optional<Recusa> validarBaixa(const EntradaBaixa& e) {
  if (c2(e.valor + e.acrescimo) <= Currency()) return Recusa{QStringLiteral("Digite um valor naior que 0 (zero) para a baixa")};
  // Nothing above the listed balances: the excess would be received and booked on no instalment.
  if (c2(e.valor) > c2(e.total)) return Recusa{QStringLiteral("O valor da baixa é maior que a soma de todas as parcelas!")};
  if (e.acrescimo > Currency() && !algumaInteira(e))
    return Recusa{QStringLiteral("Para lançar um acréscimo é preciso selecionar pelo menos uma parcela!")};
  const Currency p = parcial(e);
  const int i = linhaParcial(e);
  // The leftover must fit in one instalment, as it is never spread: 50.00 left against a balance
  // of 30.00 is refused.
  if (!p.isZero() && (i < 0 || p > c2(e.linhas[i].saldo)))
    return Recusa{QStringLiteral("O valor da baixa parcial é maior que o saldo da parcela!")};
  const Currency credito = e.meios[MeioBaixa::Credito];
  if (e.baixaAutomaticaCredito && c2(credito) > c2(e.creditoCliente))
    return Recusa{QStringLiteral("O valor do crédito digitado é maior que o do cliente!")};
  return std::nullopt;
}

// Wide enough for cents times a balance in ten-thousandths.
__extension__ typedef __int128 ProdutoLargo;

// Each balance gets its share rounded down, then the missing cents go one by one to the largest
// remainders. For 1.00 over three balances of 10.00 the shares start at 33 cents, 99 in all, and
// the first gets the last cent: 0.34, 0.33, 0.33.
std::vector<Currency> partilharDesconto(const std::vector<Currency>& saldos, Currency desconto) {
  std::vector<Currency> partes(saldos.size());
  const Currency total = std::accumulate(saldos.begin(), saldos.end(), Currency());
  // A zero total would divide by zero below; the shares returned are all zero.
  if (saldos.empty() || desconto.isZero() || total.isZero()) return partes;
  const std::int64_t centavos = c2(desconto).raw() / 100;
  std::vector<std::pair<std::int64_t, std::size_t>> restos;  // remainder (in total's units), index
  std::int64_t dados = 0;
  for (std::size_t i = 0; i < saldos.size(); ++i) {
    const ProdutoLargo bruto = static_cast<ProdutoLargo>(centavos) * saldos[i].raw();
    const std::int64_t inteiro = static_cast<std::int64_t>(bruto / total.raw());
    restos.emplace_back(static_cast<std::int64_t>(bruto % total.raw()), i);
    partes[i] = Currency::fromRaw(inteiro * 100);
    dados += inteiro;
  }
  // Stable, so equal remainders favour the earlier balance and the split is repeatable.
  std::stable_sort(restos.begin(), restos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::int64_t k = 0; k < centavos - dados; ++k) partes[restos[std::size_t(k)].second] += Currency::fromRaw(100);
  return partes;
}

PlanoBaixa planejarBaixa(const EntradaBaixa& e) {
  PlanoBaixa p;
  // Order matters: quitarInteiras reads this total, and baixarParcial looks at whether items
  // already exist.
  p.totalSelecao = somaSaldos(e.linhas, true);
  quitarInteiras(e, p);
  baixarParcial(e, p);
  for (int m = 0; m < kMeiosBaixa; ++m) {
    const Currency v = e.meios.valores[m];
    if (v.isZero()) continue;
    const DadosMeio& d = kMeios[m];
    p.caixa.push_back({v, QString::fromUtf8(d.extenso), QString::fromLatin1(d.tPag), d.conta ? e.contaCodigo : QString()});
  }
  if (e.baixaAutomaticaCredito) p.credito = e.meios[MeioBaixa::Credito];
  if (!e.contaNumero.isEmpty() && e.meios.bancarios() > Currency()) {
    p.valorMovConta = e.meios.bancarios();
    p.dsChequeMovConta = e.lancamentoMarcado;
  }
  return p;
}
