/*
 * Runs the small look-ups whose results are printed on slips. Each function builds one SELECT on
 * the caller's connection, puts the dialect's no-lock text after the table, binds its values by
 * name and turns the rows into text or a number. A query that finds no row gives a neutral result
 * instead of an error, and no state is kept between calls.
 */
#include "emission/receipts/ConsultasRecibo.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QStringList>

#include "emission/receipts/FormatacaoRecibo.h"
#include "platform/posprinter/Operacoes.h"

QString NomeDaPessoa(db::Connection& c, const QString& codigo) {
  bool ok = false;
  // An empty code or one such as "12a" fails here, so no query is run for it.
  const int n = codigo.trimmed().toInt(&ok);
  if (!ok) return {};
  db::Query q(c, QStringLiteral("Select nmPessoa From Pessoa%1 Where cdpessoa = :CODIGO").arg(c.dialect().noLock()));
  q.bind(QStringLiteral("CODIGO"), n).exec();
  return q.next() ? q.text(QStringLiteral("nmPessoa")) : QString();
}

QString XmlDaUltimaNFCe(db::Connection& c) {
  // A null dsCancelado counts as not cancelled, and cdXml decides between documents with the same
  // dtemissao.
  db::Query q(c, QStringLiteral("Select arquivo From xml_emitidos%1 Where dsModelo = '65' and arquivo is not null "
                                "and coalesce(dsCancelado, 'N') <> 'S' Order by dtemissao desc, cdXml desc")
                     .arg(c.dialect().noLock()));
  q.exec();
  return q.next() ? q.text(QStringLiteral("arquivo")) : QString();
}

double PercentualMaximoDesconto(db::Connection& c) {
  db::Query q(c, QStringLiteral("select dsPorcDesconto from configuracao") + c.dialect().noLock());
  q.exec();
  return q.next() ? q.real(QStringLiteral("dsPorcDesconto")) : 0.0;
}

QString CodigoENomeCliente(db::Connection& c, int codigo) {
  db::Query q(c, QStringLiteral("Select P.cdPessoa, P.nmPessoa From Pessoa P%1 Where P.cdPessoa = :CODIGOCLIENTE").arg(c.dialect().noLock()));
  q.bind(QStringLiteral("CODIGOCLIENTE"), codigo).exec();
  if (!q.next()) return QStringLiteral("|");
  return q.text(QStringLiteral("cdPessoa")) + QLatin1Char('|') + q.text(QStringLiteral("nmPessoa"));
}

QString MontarPagamentosCaixa(db::Connection& c, const QString& marca, const QString& cliente, const QString& numero) {
  const bool daruma = marca == QLatin1String("DARUMA");
  if (!daruma && marca != QLatin1String("BEMATECH") && marca != QLatin1String("EPSON")) return {};
  db::Query q(c, QStringLiteral("Select dsExtenso, SUM(vlvalor) as valor From Caixa%1 Where cdPessoa = :CODIGO and dsstatus = 'E' "
                                "and dslancamento = :NUMERO Group by dsExtenso")
                     .arg(c.dialect().noLock()));
  bool ok = false;
  // A customer that is neither "NF" nor a number is bound as -1, so the query still runs, but only
  // for rows stored under that code.
  const int codigo = (cliente == QLatin1String("NF") ? QStringLiteral("1") : cliente).toInt(&ok);
  q.bind(QStringLiteral("CODIGO"), ok ? codigo : -1).bind(QStringLiteral("NUMERO"), numero).exec();
  QStringList linhas;
  while (q.next())
    linhas << AlinharRotuloValor(48, posprinter::valorSeguroMarcacao(q.text(QStringLiteral("dsExtenso"))) + QStringLiteral(" R$"),
                                 FormatarCasasDecimais(2, q.real(QStringLiteral("valor"))));
  // The separator stands between lines only; nothing follows the last one.
  return linhas.join(daruma ? QStringLiteral("<l></l>") : QString());
}
