/*
 * Answers questions about pre-sales and credit payments, keeps a note's XML in xml_temp, and reads
 * two settings from the configuration row. Each call builds its own query on the caller's
 * connection and keeps no state between calls. The XML row is found again by number, person,
 * status and model, so the delete has to receive the same four values as the insert.
 */
#include "domain/dao/DAOQuelvar.h"

#include "domain/dao/Leitura.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QDateTime>

namespace {

// Takes the first row only; with no row the answer is an empty string.
QString textoDaConfiguracao(db::Connection& c, const QString& sql, const QString& coluna) {
  db::Query q(c, sql);
  return dao::primeiraLinha(q) ? q.text(coluna) : QString();
}

// The issue date arrives as the caller keeps it: "dd/mm/yyyy[ hh:mm:ss]" or ISO.
QDateTime dataDaEmissao(const QString& emissao) {
  const QString t = emissao.trimmed();
  // A format has to match the whole text, so "05/03/2024" fails the first one and is taken by the
  // second, as 5 March at midnight.
  for (const char* f : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
    const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(f));
    if (dt.isValid()) return dt;
  }
  // Text that fits none of the formats gives an invalid date, not an error.
  return {};
}

}  // namespace

// Goes from the pre-sale's items through the product to its tax rate and looks for the flag S. One
// such item settles the answer, hence the limit of one row, written by the connection's dialect.
bool TDAOQuelvar::existeServicoNaOS(db::Connection& c, int numeroDaPrevenda) {
  db::Query q(c, QStringLiteral("SELECT I.nrOrcamento FROM IteOrcamento I INNER JOIN Produto P ON I.cdProduto = P.cdProduto "
                                "INNER JOIN Aliquotas A ON P.dsCodTributacao = A.dsCodTributacao "
                                "WHERE I.nrOrcamento = :numeroDaPrevenda AND A.dsFlag = 'S'%1").arg(c.dialect().limit(1)));
  q.bind(QStringLiteral("numeroDaPrevenda"), QString::number(numeroDaPrevenda));
  return dao::primeiraLinha(q);
}

// Both marks are required: a pre-sale that is printed but has no dsLancamento_1 still counts as
// not transformed.
bool TDAOQuelvar::prevendaJaFoiTransformada(db::Connection& c, const QString& numeroPrevenda) {
  db::Query q(c, QStringLiteral("SELECT 1 AS encontrado FROM Orcamento WHERE nrOrcamento = :numeroPrevenda "
                                "AND dsImpresso = 'S' AND dsLancamento_1 IS NOT NULL"));
  q.bind(QStringLiteral("numeroPrevenda"), numeroPrevenda);
  return dao::primeiraLinha(q);
}

// Answers the matching row with the lowest cdCaixa, not a sum: rows of 30 and 20, in that order,
// give 30. No match gives zero.
Currency TDAOQuelvar::getValorPagoCredito(db::Connection& c, const QString& numeroLancamento, const QString& dsstatus,
                                          int cdpessoa) {
  db::Query q(c, QStringLiteral("SELECT vlValor FROM Caixa WHERE dsLancamento = :numeroLancamento AND cdPessoa = :cdpessoa "
                                "AND dsStatus = :dsstatus AND dsExtenso = 'Credito' ORDER BY cdCaixa"));
  q.bind(QStringLiteral("numeroLancamento"), numeroLancamento).bind(QStringLiteral("cdpessoa"), cdpessoa)
      .bind(QStringLiteral("dsstatus"), dsstatus);
  return dao::primeiraLinha(q) ? q.currency(QStringLiteral("vlValor")) : Currency();
}

bool TDAOQuelvar::salvarXmlTemp(db::Connection& c, const QString& numero, const QString& pessoa, const QString& status,
                                const QString& modelo, const QString& emissao, Currency valor, const QString& xml) {
  bool ok = false;
  const int cdPessoa = pessoa.trimmed().toInt(&ok);
  // Stops before any SQL runs, so a bad person code never leaves a row behind.
  if (!ok) throw db::DbError(QStringLiteral("Código do destinatário inválido: \"%1\"").arg(pessoa));
  db::Query q(c, QStringLiteral("INSERT INTO xml_temp (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, valor, arquivo) "
                                "VALUES (:numero, :pessoa, :Status, :Modelo, :emissao, :valor, :arquivo)"));
  q.bind(QStringLiteral("numero"), numero).bind(QStringLiteral("pessoa"), cdPessoa).bind(QStringLiteral("Status"), status)
      .bind(QStringLiteral("Modelo"), modelo).bind(QStringLiteral("emissao"), dataDaEmissao(emissao))
      .bind(QStringLiteral("valor"), valor).bind(QStringLiteral("arquivo"), xml).exec();
  return true;
}

// Unlike the insert, a person code that is no number raises no error; it becomes -1. True is
// returned even when no row matched, so it does not prove that something was deleted.
bool TDAOQuelvar::excluirXmlTemp(db::Connection& c, const QString& numero, const QString& pessoa, const QString& status,
                                 const QString& modelo) {
  db::Query q(c, QStringLiteral("DELETE FROM xml_temp WHERE dsLancamento = :numero AND cdPessoa = :pessoa "
                                "AND dsStatus = :Status AND dsModelo = :Modelo"));
  q.bind(QStringLiteral("numero"), numero).bind(QStringLiteral("pessoa"), dao::inteiroDoTexto(pessoa, -1))
      .bind(QStringLiteral("Status"), status).bind(QStringLiteral("Modelo"), modelo).exec();
  return true;
}

QString TDAOCatracaHenry::getCaminhoXML(db::Connection& c) {
  return textoDaConfiguracao(c, QStringLiteral("SELECT dsCaminhoCatraca AS CAMINHO FROM configuracao"), QStringLiteral("CAMINHO"));
}

QString TDAOFtp::getCodFtp(db::Connection& c) {
  return textoDaConfiguracao(c, QStringLiteral("SELECT cdCodFtp FROM configuracao"), QStringLiteral("cdCodFtp"));
}
