/*
 * The composite payment keeps one amount per part, and the totals are sums of those amounts rather
 * than of the lists behind them. Code that changes a list therefore has to keep the part's amount
 * in step. The store-credit part is built in one pass from the server's date, a list of due dates
 * and the split of the amount, and it is written only once the dates are known.
 */
#include "payment/model/Pagamento.h"

#include <algorithm>

#include "payment/model/Crediario.h"
#include "payment/model/Parcelas.h"
#include "domain/schema/Servidor.h"

bool TCheque::isAVista(const QString& dataServidorTexto) const {
  // In Qt's format MM is the month, while mm would be read as minutes.
  return data == QDate::fromString(dataServidorTexto, QStringLiteral("dd/MM/yyyy"));
}

bool TPagamentoEmCheque::removerCheque(const QString& numeroDoCheque) {
  return cheques.removeIf([&](const TCheque& c) { return c.numeroCheque == numeroDoCheque; }) > 0;
}

bool TPagamentoEmTransferencia::removerTransferencia(int idTransf) {
  for (qsizetype i = 0; i < listaTransferencias.size(); ++i) {
    if (listaTransferencias[i]._index != idTransf) continue;
    // The amount is read before removeAt, because the entry no longer exists afterwards.
    valor -= listaTransferencias[i].valor;
    listaTransferencias.removeAt(i);
    return true;
  }
  return false;
}

void TPagamentoEmCrediario::limpar() {
  valor = Currency();
  numeroParcelas = 0;
  codigoTipoCobranca = 0;
  descricaoTipoCobranca.clear();
  parcelas.clear();
}

void TPagamentoEmCartao::cancelarCartao(int indice) {
  // Both lines use the position unchecked, so the caller must pass an index that exists in the
  // list.
  valor -= cartoes.at(indice).valor;
  cartoes.removeAt(indice);
}

TPagamentoComposto::TPagamentoComposto(db::Connection* c) : conexao(c), crediario(c), cartao(c) {}

Currency TPagamentoComposto::montante() const {
  return dinheiro.valor + crediario.valor + credito.valor + cheque.valor + cartao.valor + transferencia.valor;
}

Currency TPagamentoComposto::valorPagoAvista() const {
  // Store credit and cards are left out, as they are the parts that carry instalments; montante()
  // counts them too.
  return dinheiro.valor + credito.valor + cheque.valor + transferencia.valor;
}

// With 100 received for a cash part of 80, the change is 20.
Currency TPagamentoComposto::getTrocoEmDinheiro() const { return dinheiro.recebido - dinheiro.valor; }

Currency TPagamentoComposto::getDescontoPorcentagem(Currency valoresAcessorios) const {
  // A discount of 10 on a total of 210 with 10 of other charges gives 1000 / 200, which is 5
  // percent. The total must differ from the charges, since their difference is the divisor.
  return (valorDesconto * Currency::fromInt(100) / (valor - valoresAcessorios)).arredondado(4);
}

void TPagamentoComposto::addPagamentoEmDinheiro(Currency v, Currency trocoPara) {
  dinheiro.valor = v;
  dinheiro.recebido = trocoPara;
}

void TPagamentoComposto::addPagamentoEmTransferencia(Currency v, const QString& contaCorrente, const QString& tPag,
                                                     const QString& participante) {
  TTransferencia t;
  t.valor = v;
  t._conta = contaCorrente;
  t.tPag = tPag;
  t.participante = participante;
  t._index = int(transferencia.listaTransferencias.size()) + 1;
  // Unlike cash, cheques and credit, which overwrite their amount, transfers accumulate: 30 and
  // then 20 make a part of 50 with two entries.
  transferencia.valor += v;
  transferencia.conta = contaCorrente;
  transferencia.listaTransferencias << t;
}

namespace {

void preencher(TPagamentoEmCrediario& parte, Currency v, int numParcelas, int cod, const QString& desc,
               const QList<QDate>& datas) {
  parte.valor = v;
  parte.numeroParcelas = numParcelas;
  parte.codigoTipoCobranca = cod;
  parte.descricaoTipoCobranca = desc;
  // The instalments follow the number of dates, not numParcelas, so both callers build the list
  // with that same count.
  parte.parcelas = montarParcelas(v, datas);
}

}  // namespace

void TPagamentoComposto::addPagamentoEmCrediario(int codCliente, Currency v, int numParcelas, int numDiasVencimento,
                                                 int codTipoCobranca, const QString& descTipoCobranca) {
  // Clearing comes before any database read, so removing the part needs neither the customer's
  // rule nor the server's clock.
  if (v <= Currency()) return crediario.limpar();
  const RegraVencimento regra = lerRegraVencimento(*conexao, codCliente);
  const QDate hoje = esquema::dataHoraServidor(*conexao).date();
  // An unknown kind throws here, before preencher touches the part, which is why the previous
  // store credit survives the error.
  const QList<QDate> datas = vencimentosDoCliente(regra, hoje, numParcelas, numDiasVencimento);
  preencher(crediario, v, numParcelas, codTipoCobranca, descTipoCobranca, datas);
}

void TPagamentoComposto::addPagamentoEmCrediario(int, Currency v, int numParcelas, const std::vector<int>& dias12,
                                                 int codTipoCobranca, const QString& descTipoCobranca) {
  // The customer code goes unused in this overload, because the typed day counts take the place of
  // the customer's rule.
  if (v <= Currency()) return crediario.limpar();
  const QDate hoje = esquema::dataHoraServidor(*conexao).date();
  preencher(crediario, v, numParcelas, codTipoCobranca, descTipoCobranca, vencimentosPorDias(hoje, numParcelas, dias12));
}

void TPagamentoComposto::excluirFormasDePagamento(bool excluirCartao) {
  valorDesconto = Currency();
  dinheiro.valor = dinheiro.recebido = Currency();
  crediario.limpar();
  credito.valor = Currency();
  cheque.valor = Currency();
  transferencia.valor = Currency();
  transferencia.listaTransferencias.clear();
  // When the cards stay, their amount stays as well, so restante() becomes the total less the
  // cards. The sale's total itself is not reset.
  if (!excluirCartao) return;
  cartao.valor = Currency();
  cartao.cartoes.clear();
}
