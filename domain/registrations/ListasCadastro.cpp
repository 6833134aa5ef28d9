/*
 * Fills pick lists of name and code pairs from the employees and the equipment. Each query names
 * its columns nome and codigo, and itens runs it and collects the rows in the order the SQL gives
 * them.
 */
#include "domain/registrations/ListasCadastro.h"

#include "platform/db/Query.h"

namespace {

// Runs the query itself, so every parameter must be bound before the call.
QList<ItemLista> itens(db::Query& q) {
  q.exec();
  QList<ItemLista> r;
  while (q.next()) r.append({q.text("nome"), q.integer("codigo")});
  return r;
}

// The job names must come in upper case, because only the column side goes through UPPER. People
// are further limited to Ser = 'U'.
QList<ItemLista> funcionariosComCargo(db::Connection& c, const QStringList& cargos, bool somenteAtivos) {
  QString sql = QStringLiteral("SELECT P.nmPessoa AS nome, P.cdPessoa AS codigo FROM Pessoa P "
                               "JOIN Funcionario F ON F.cdPessoa = P.cdPessoa JOIN Cargo C ON C.cdCargo = F.cdCargo "
                               "WHERE UPPER(C.nmCargo) IN (:cargos) AND P.Ser = 'U'");
  if (somenteAtivos) sql += QStringLiteral(" AND P.dsAtivo = 'S'");
  db::Query q(c, sql + QStringLiteral(" ORDER BY P.nmPessoa"));
  QVariantList valores;
  for (const QString& k : cargos) valores << k;
  q.bindList(QStringLiteral("cargos"), valores);
  return itens(q);
}

}  // namespace

QList<ItemLista> vendedoresDoCadastro(db::Connection& c, bool somenteAtivos) {
  return funcionariosComCargo(c, {QStringLiteral("VENDEDOR"), QStringLiteral("ATENDENTE")}, somenteAtivos);
}

QList<ItemLista> tecnicosDoContrato(db::Connection& c) {
  return funcionariosComCargo(c, {QStringLiteral("VENDEDOR"), QStringLiteral("CAIXA"), QStringLiteral("MECANICO"),
                                  QStringLiteral("TÉCNICO")},
                              true);
}

QList<ItemLista> equipamentosDoContrato(db::Connection& c) {
  db::Query q(c, QStringLiteral("SELECT dsModelo AS nome, nrObjeto AS codigo FROM Objeto ORDER BY dsModelo"));
  return itens(q);
}
