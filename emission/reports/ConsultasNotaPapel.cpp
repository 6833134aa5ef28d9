// What the paper note reads of a stored note when it is printed without its header form: the
// nature from the status letter, the transporter and the additional-data lines.
#include "emission/reports/NotaPapel.h"

#include "platform/db/Query.h"

namespace {

// clang-format off
constexpr struct { const char* status; const char* natureza; } kNaturezas[] = {
    {"E", "VENDA DE MERCADORIAS"}, {"X", "VENDA DE MERCADORIAS"},
    {"M", "DEVOLUCAO DE MERCADORIA"}, {"G", "DEVOLUCAO DE MERCADORIA"},
    {"3", "SIMPLES REMESSA"}, {"I", "REMESSA PARA CONSERTO"}, {"J", "REMESSA PARA DEMONSTRACAO"},
    {"L", "SAIDA TRANSFERENCIA"}, {"K", "SAIDA DOACAO"},
};
// clang-format on

}  // namespace

QString naturezaPeloStatus(db::Connection& c, const QString& numeroNota) {
  db::Query q(c, QStringLiteral("SELECT DSSTATUS FROM Lancto WHERE dsLancamento = :numeroNota AND dsEmitente = 'P'"));
  q.bind(QStringLiteral("numeroNota"), numeroNota).exec();
  // A note that is not found gets the same general nature as one whose status is not in the table.
  if (!q.next()) return QStringLiteral("SAIDA");
  // The comparison below is exact, so padding blanks from the column would prevent a match; "E "
  // has to become "E" to give "VENDA DE MERCADORIAS".
  const QString status = q.text(QStringLiteral("DSSTATUS")).trimmed();
  for (const auto& n : kNaturezas)
    if (status == QLatin1String(n.status)) return QString::fromLatin1(n.natureza);
  return QStringLiteral("SAIDA");
}

TransportadorNotaPapel transportadorDaNota(db::Connection& c, const QString& numeroNota) {
  // The person's kind picks the source of the documents: "J" reads the company's row, anything
  // else the individual's. The left joins keep a transporter who has no address or document row,
  // with those columns null.
  db::Query q(c, QStringLiteral(
                     "SELECT P.nmPessoa, CASE WHEN P.Existir = 'J' THEN PJ.CGC ELSE PF.dsCPF END AS CpfCnpj, "
                     "CASE WHEN P.Existir = 'J' THEN PJ.dsInscricaoEstadual ELSE PF.dsInscricaoEstadual END AS dsInscricaoEstadual, "
                     "E.nmLogradouro, E.nrNumero, E.dsCidade, E.dsUF FROM ITETRANSPORTADORA IT "
                     "JOIN Pessoa P ON P.cdPessoa = IT.CDCODIGO LEFT JOIN Endereco E ON E.cdPessoa = P.cdPessoa "
                     "LEFT JOIN P_Fisica PF ON PF.cdPessoa = P.cdPessoa LEFT JOIN P_Juridica PJ ON PJ.cdPessoa = P.cdPessoa "
                     "WHERE IT.DSLANCAMENTO = :numeroNota AND IT.DSSTATUS = 'E' ORDER BY IT.cdIteTransportadora"));
  q.bind(QStringLiteral("numeroNota"), numeroNota).exec();
  TransportadorNotaPapel t;
  // Only the first row is used, the one with the lowest cdIteTransportadora. With no transporter
  // the fields keep their defaults.
  if (!q.next()) return t;
  t.nome = q.text(QStringLiteral("nmPessoa"));
  t.cpfCnpj = q.text(QStringLiteral("CpfCnpj"));
  // The comma is written even when the street or the number is blank.
  t.endereco = q.text(QStringLiteral("nmLogradouro")) + QStringLiteral(", ") + q.text(QStringLiteral("nrNumero"));
  t.cidade = q.text(QStringLiteral("dsCidade"));
  t.uf = q.text(QStringLiteral("dsUF"));
  t.ie = q.text(QStringLiteral("dsInscricaoEstadual"));
  return t;
}

QStringList observacoesDaNota(db::Connection& c, const QString& numeroNota) {
  // The order by cdDadosComp keeps the lines in the same sequence at each printing.
  db::Query q(c, QStringLiteral("SELECT TXT_COMPL FROM TB_DADOS_COMP_SPED WHERE DSLANCAMENTO = :numeroDaNota ORDER BY cdDadosComp"));
  q.bind(QStringLiteral("numeroDaNota"), numeroNota).exec();
  // Each row becomes one entry, blank ones included; a note without rows gives an empty list.
  QStringList l;
  while (q.next()) l << q.text(QStringLiteral("TXT_COMPL"));
  return l;
}
