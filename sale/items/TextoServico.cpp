/*
 * Completes a service line for one customer key: it appends a configured text to the description
 * and, when the recipient has an open instalment due this month, proposes its amount as the price.
 * Focus then moves to the CFOP field. Outside that key or a service note nothing changes.
 */
#include "sale/items/TextoServico.h"

#include <QDate>

#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sale/items/AmbienteItens.h"

namespace itens {

namespace {

bool notaDeServico(const AmbienteItens& a) {
  if (a.balcao() || !a.dialogos || !a.dialogos->janelaDestinatarioExiste()) return false;
  const int t = a.tipoLancamento();
  return t == lancamento::PedidoServicos || t == lancamento::Servico || t == lancamento::OS;
}

// The recipient's earliest-issued open instalment due in the server's month, of a sale without agreement.
std::optional<double> parcelaDoMes(db::Connection& c, int pessoa) {
  // The month comes from the database clock, so a wrong date on the workstation does not change
  // which instalment is found.
  const QVariant hoje = c.query(QStringLiteral("SELECT ") + c.dialect().today()).scalar();
  QDate dia = hoje.toDate();
  // Some drivers return the date as text; its first ten characters are then read as an ISO date.
  if (!dia.isValid()) dia = QDate::fromString(hoje.toString().left(10), Qt::ISODate);
  const QDate inicio(dia.year(), dia.month(), 1);
  // The amount is what is still owed: 100 plus 5 of additions, less 10 of discount and 20 already
  // paid off, gives 75. The due range includes the first day of the month and excludes the first
  // of the next, so times on the last day still count.
  db::Query q(c, QStringLiteral(
      "SELECT P.vlValor + P.vlAcrescimo - P.vlDesconto - P.vlAmortizado AS valor FROM Parcela P "
      "INNER JOIN Lancto L ON L.dsLancamento = P.dsLancamento AND L.cdPessoa = P.cdPessoa AND L.dsStatus = P.dsStatus "
      "WHERE P.cdPessoa = :pessoa AND P.dtPagamento IS NULL AND L.CDCONVENIO IS NULL "
      "AND P.dtVencimento >= :inicio AND P.dtVencimento < :fim ORDER BY L.dtEmissao, P.cdParcela"));
  q.bind(QStringLiteral("pessoa"), pessoa)
      .bind(QStringLiteral("inicio"), inicio.startOfDay())
      .bind(QStringLiteral("fim"), inicio.addMonths(1).startOfDay())
      .exec();
  if (!q.next()) return std::nullopt;
  return q.real(QStringLiteral("valor"));
}

}  // namespace

void concatenarTextoServico(AmbienteItens& a) {
  if (!a.chaveCliente(QStringLiteral("Vandrel")) || !notaDeServico(a)) return;
  // The text is appended on each call, so calling this twice for one line repeats it.
  a.visao.definirTexto(CampoItem::Descricao,
                       a.visao.texto(CampoItem::Descricao) + QLatin1Char(' ') + a.estado.concatenaVandrel);
  // Without a recipient or a matching instalment the price field keeps its value.
  if (a.estado.dest)
    if (const auto valor = parcelaDoMes(a.conexao, a.estado.dest->_CODIGO.toInt()))
      a.visao.definirTexto(CampoItem::Preco, formatarMascara(QStringLiteral("0.00"), *valor));
  a.visao.focar(CampoItem::CFOP, false);
}

}  // namespace itens
