/*
 * This adapter lets the emission read and fill the program-wide payment through its own interface
 * and structures. It keeps no payment of its own: each call fetches the current one, so a
 * replacement made between two calls is seen at once. The lists are handed out as copies, and
 * changing them does not alter the payment. The add methods do nothing while no payment exists, so
 * reiniciar() or the payment window has to create one first.
 */
#include "payment/model/PagamentoEmissao.h"

#include "payment/model/PagamentoAtual.h"

namespace {

// Fetched anew at each use instead of being stored, because a stored pointer would dangle once the
// payment is replaced.
const TPagamentoComposto* p() { return pagamentoAtual(); }

template <class F>
Currency ler(F f) {
  // The reader function runs only when a payment exists, so the getters below can dereference it
  // without a test of their own.
  return p() ? f(*p()) : Currency();
}

}  // namespace

bool PagamentoEmissaoAtual::existe() const { return p() != nullptr; }
Currency PagamentoEmissaoAtual::valorDinheiro() const { return ler([](const auto& x) { return x.dinheiro.valor; }); }
Currency PagamentoEmissaoAtual::recebidoDinheiro() const { return ler([](const auto& x) { return x.dinheiro.recebido; }); }
Currency PagamentoEmissaoAtual::valorCheque() const { return ler([](const auto& x) { return x.cheque.valor; }); }
Currency PagamentoEmissaoAtual::valorCredito() const { return ler([](const auto& x) { return x.credito.valor; }); }
Currency PagamentoEmissaoAtual::valorCartao() const { return ler([](const auto& x) { return x.cartao.valor; }); }
Currency PagamentoEmissaoAtual::valorTransferencia() const { return ler([](const auto& x) { return x.transferencia.valor; }); }
Currency PagamentoEmissaoAtual::valorCrediario() const { return ler([](const auto& x) { return x.crediario.valor; }); }
Currency PagamentoEmissaoAtual::getTrocoEmDinheiro() const { return ler([](const auto& x) { return x.getTrocoEmDinheiro(); }); }
Currency PagamentoEmissaoAtual::valorPagoAvista() const { return ler([](const auto& x) { return x.valorPagoAvista(); }); }
int PagamentoEmissaoAtual::codigoTipoCobranca() const { return p() ? p()->crediario.codigoTipoCobranca : 0; }

QList<CartaoEmissao> PagamentoEmissaoAtual::cartoes() const {
  QList<CartaoEmissao> l;
  if (!p()) return l;
  for (const TCartao& c : p()->cartao.cartoes) {
    // Everything the note's card group, the sale's card rows and its receivables read of the card.
    CartaoEmissao e;
    e.codigo = c.codigo;
    e.valor = c.valor;
    // Counted from the instalment list, not taken from the card's own numeroParcelas, whose
    // default is 1. A card without listed instalments therefore reports 0.
    e.numeroParcelas = int(c.parcelas.size());
    e.tipoTransacao = c.tipoTransacao;
    // The interface carries this number as text; addCartao converts it back.
    e.tpIntegra = QString::number(c.tpIntegra);
    e.CNPJ = c.CNPJ;
    e.tBand = c.tBand;
    e.cAut = c.cAut;
    e.nomeCartaoSistema = c.nomeCartaoSistema;
    e.dataTransacao = c.dataTransacao;
    // A null QTime with a valid date makes Qt use midnight, so the due date gains no meaningful
    // hour.
    for (const TParcelaPgto& x : c.parcelas) e.parcelas << ParcelaEmissao{x.valor, x.desconto, QDateTime(x.dataVencimento, QTime()), x.observacao};
    l << e;
  }
  return l;
}

QList<ChequeEmissao> PagamentoEmissaoAtual::cheques() const {
  QList<ChequeEmissao> l;
  if (!p()) return l;
  // The structure is filled by position. Most neighbouring fields are texts, so a changed order in
  // either structure would still compile and put values in the wrong fields.
  for (const TCheque& c : p()->cheque.cheques)
    l << ChequeEmissao{c.numeroBanco, c.compensacao, c.nomeTitular, c.CnpjTitular, c.foneTitular, c.observacao,
                       c.agencia, c.numeroConta, c.numeroCheque, c.valor, c.data};
  return l;
}

QList<CreditoEmissao> PagamentoEmissaoAtual::creditos() const {
  QList<CreditoEmissao> l;
  if (!p()) return l;
  for (const TCredito& c : p()->credito.listaDeCredito)
    l << CreditoEmissao{c.lancamento, c.documento, c.vencimento, c.valor, c.usouTotal};
  return l;
}

QList<TransferenciaEmissao> PagamentoEmissaoAtual::transferencias() const {
  QList<TransferenciaEmissao> l;
  if (!p()) return l;
  // The entry's _index stays behind, as it serves only to remove a transfer from the payment.
  for (const TTransferencia& t : p()->transferencia.listaTransferencias)
    l << TransferenciaEmissao{t.valor, t.tPag, t.participante, t._conta};
  return l;
}

QList<ParcelaEmissao> PagamentoEmissaoAtual::parcelasCrediario() const {
  QList<ParcelaEmissao> l;
  if (!p()) return l;
  for (const TParcelaPgto& x : p()->crediario.parcelas)
    l << ParcelaEmissao{x.valor, x.desconto, QDateTime(x.dataVencimento, QTime()), x.observacao};
  return l;
}

void PagamentoEmissaoAtual::reiniciar(Currency valorTotal) {
  // The former payment is destroyed with its parts and its discount, so references to it must not
  // be used after this call.
  TPagamentoComposto& n = novoPagamentoAtual(m_conexao);
  // With the parts and the discount at zero, restante() now equals this total.
  n.valor = valorTotal;
}

void PagamentoEmissaoAtual::addPagamentoEmDinheiro(Currency valor, Currency trocoPara) {
  // Sets the cash part instead of adding to it: a second call replaces both the amount and the sum
  // received.
  if (TPagamentoComposto* x = pagamentoAtual()) x->addPagamentoEmDinheiro(valor, trocoPara);
}
void PagamentoEmissaoAtual::addPagamentoEmCheque(Currency valor) {
  if (TPagamentoComposto* x = pagamentoAtual()) x->addPagamentoEmCheque(valor);
}
void PagamentoEmissaoAtual::addPagamentoEmCredito(Currency valor) {
  if (TPagamentoComposto* x = pagamentoAtual()) x->addPagamentoEmCredito(valor);
}
void PagamentoEmissaoAtual::addPagamentoEmTransferencia(Currency valor, const QString& contaCorrente, const QString& tPag,
                                                        const QString& participante) {
  // Appends an entry and raises the part's amount, so repeating the call counts the transfer
  // twice.
  if (TPagamentoComposto* x = pagamentoAtual()) x->addPagamentoEmTransferencia(valor, contaCorrente, tPag, participante);
}
void PagamentoEmissaoAtual::addCartao(const CartaoEmissao& cartao) {
  TPagamentoComposto* x = pagamentoAtual();
  if (!x) return;
  // A card of an imported order: typed on a POS terminal, so no identification the card module would be asked about.
  TCartao c;
  c.codigo = cartao.codigo;
  c.valor = cartao.valor;
  c.nomeCartaoSistema = cartao.nomeCartaoSistema;
  c.tipoTransacao = cartao.tipoTransacao;
  // An empty text keeps the default of TCartao, which is 2, whereas a text that is not a number
  // becomes 0.
  c.tpIntegra = cartao.tpIntegra.isEmpty() ? c.tpIntegra : cartao.tpIntegra.toInt();
  c.CNPJ = cartao.CNPJ, c.tBand = cartao.tBand, c.cAut = cartao.cAut;
  c.dataTransacao = cartao.dataTransacao;
  // Inside this loop x is the instalment and hides the payment pointer of the same name. The time
  // of day is dropped, since the payment keeps plain dates.
  for (const ParcelaEmissao& x : cartao.parcelas) c.parcelas << TParcelaPgto{x.valor, x.desconto, x.dataVencimento.date(), x.observacao};
  x->cartao.cartoes << c;
  // Raised by the same amount the card holds, so that cancelarCartao can later take it off
  // exactly.
  x->cartao.valor += cartao.valor;
}
void PagamentoEmissaoAtual::addPagamentoEmCrediario(Currency valor) {
  // Only the amount changes: no due-date rule is read, and the instalments and the charge type
  // stay as they were.
  if (TPagamentoComposto* x = pagamentoAtual()) x->crediario.valor = valor;
}
