/*
 * Builds audit rows and writes them to LogEventos, either at once or later with the sale. Both
 * entry points lead to one insert routine: registrar stamps the row from the server clock and
 * hands it to SalvarLogEventos, which inserts it or adds it to the kept rows.
 * gravarEventosPendentes later runs the kept rows through the same insert. Failures of immediate
 * writes pass through falhou, while those of the deferred batch go to the caller as exceptions.
 */
#include "domain/neg/Auditoria.h"

#include "domain/schema/Servidor.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QtGlobal>

QString TAuditoria::pegaHoraBanco() {
  return esquema::dataHoraServidor(m_conexao).time().toString(QStringLiteral("HH:mm:ss"));
}

QDate TAuditoria::PegaDatabanco() { return esquema::dataHoraServidor(m_conexao).date(); }

QString TAuditoria::PegarDataServidorTexto() { return PegaDatabanco().toString(QStringLiteral("dd/MM/yyyy")); }

QDateTime TAuditoria::PegarDataHoraServidor() { return esquema::dataHoraServidor(m_conexao); }

void TAuditoria::gravar(const TLogEvento& e) {
  QDateTime data = e.dtEvento;
  QString hora = e.hrEvento;
  if (!data.isValid() || hora.isEmpty()) {  // kept while the server could not be asked: stamp it now
    // One reading serves both the day and the time, so a row stamped around midnight cannot pair
    // the old day with the new hour.
    const QDateTime agora = PegarDataHoraServidor();
    if (!data.isValid()) data = QDateTime(agora.date(), QTime(0, 0));
    if (hora.isEmpty()) hora = agora.time().toString(QStringLiteral("HH:mm:ss"));
  }
  const QDate restaurada = QDate::fromString(m_dataXmlRestaurado.trimmed(), QStringLiteral("dd/MM/yyyy"));
  // Only the day is replaced, the time stays: a row of 10/03/2024 14:20:00 with a restored date of
  // 05/03/2024 is stored as 05/03/2024 and 14:20:00. Text that does not parse as a date leaves the
  // row's own day.
  if (restaurada.isValid()) data = QDateTime(restaurada, QTime(0, 0));
  db::Query q(m_conexao, QStringLiteral("INSERT INTO LogEventos (dtEvento, hrEvento, dsEvento, dsLancamento, dsDocumento, "
                                        "vlValor, cdUsuario, cdOpcao) VALUES (:dtEvento, :hrEvento, :dsEvento, "
                                        ":dsLancamento, :dsDocumento, :vlValor, :cdUsuario, :cdOpcao)"));
  q.bind(QStringLiteral("dtEvento"), data)
      .bind(QStringLiteral("hrEvento"), hora)
      .bind(QStringLiteral("dsEvento"), e.dsEvento.left(180))
      .bind(QStringLiteral("dsLancamento"), e.dsLancamento.left(12))
      .bind(QStringLiteral("dsDocumento"), e.dsDocumento.left(12))
      .bind(QStringLiteral("vlValor"), e.vlValor)
      .bind(QStringLiteral("cdUsuario"), e.cdUsuario)
      .bind(QStringLiteral("cdOpcao"), e.cdOpcao)
      .exec();
}

void TAuditoria::falhou(const QString& texto) {
  // Stored before the handler runs, so ultimoErro() already answers this message inside it.
  m_ultimoErro = QStringLiteral("Não foi possível gravar o registro de auditoria: ") + texto;
  if (m_aoFalhar) m_aoFalhar(m_ultimoErro);
  else qWarning("%s", qUtf8Printable(m_ultimoErro));
}

bool TAuditoria::SalvarLogEventos(const QString& dsEvento, const QDateTime& dtEvento, const QString& hrEvento,
                                  const QString& dsLancamento, const QString& dsDocumento, double vlvalor,
                                  int cdUsuario, const QString& cdOpcao, bool salvarAgora, bool transacao) {
  TLogEvento e;
  e.dtEvento = dtEvento;
  e.hrEvento = hrEvento;
  e.dsEvento = dsEvento;
  e.dsLancamento = dsLancamento;
  e.dsDocumento = dsDocumento;
  e.vlValor = vlvalor;
  e.cdUsuario = cdUsuario;
  e.cdOpcao = cdOpcao;
  if (!salvarAgora) {
    // The vlvalor argument is not used for a kept row. The discount is read now, so later changes
    // to the totals do not reach this row.
    e.vlValor = m_totais ? m_totais->_vDesconto.toDouble() : 0;
    m_pendentes.append(e);
    return true;
  }
  if (!transacao) {
    try {
      gravar(e);
    } catch (const db::DbError& erro) {
      falhou(erro.databaseText());
      throw;
    }
    return true;
  }
  try {
    // The commit is inside the try as well, so a failure there is also reported and answered with
    // false.
    db::Transaction t(m_conexao);
    gravar(e);
    t.commit();
    return true;
  } catch (const std::exception& erro) {
    const auto* dbErro = dynamic_cast<const db::DbError*>(&erro);
    falhou(dbErro ? dbErro->databaseText() : QString::fromUtf8(erro.what()));
    return false;
  }
}

bool TAuditoria::registrar(const QString& dsEvento, const QString& dsLancamento, const QString& dsDocumento,
                           double vlvalor, int cdUsuario, const QString& cdOpcao, bool salvarAgora, bool transacao) {
  QDateTime agora;
  try {
    agora = PegarDataHoraServidor();
  } catch (const db::DbError& erro) {
    // Empty stamps are the signal gravar looks for when it fills in date and time.
    if (!salvarAgora)  // kept all the same; stamped when the sale's save writes it
      return SalvarLogEventos(dsEvento, QDateTime(), QString(), dsLancamento, dsDocumento, vlvalor, cdUsuario, cdOpcao,
                              false, transacao);
    falhou(erro.databaseText());
    if (!transacao) throw;
    return false;
  }
  return SalvarLogEventos(dsEvento, QDateTime(agora.date(), QTime(0, 0)), agora.time().toString(QStringLiteral("HH:mm:ss")),
                          dsLancamento, dsDocumento, vlvalor, cdUsuario, cdOpcao, salvarAgora, transacao);
}

void TAuditoria::gravarEventosPendentes() {
  // Must be read before the transaction below is opened, or that one would count and the rows
  // would not be cleared when this method runs alone.
  const bool propria = m_conexao.transactionDepth() == 0;
  db::Transaction t(m_conexao);
  for (const TLogEvento& e : m_pendentes) gravar(e);
  t.commit();
  // Inside the save's transaction the rows stay kept until the save commits and clears them.
  if (propria) m_pendentes.clear();
}
