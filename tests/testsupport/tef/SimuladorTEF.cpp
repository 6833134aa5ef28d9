/*
 * Runs the card-module simulator as a child process and talks to it only through files under one
 * folder. The script goes out as JSON, a marker file tells that the process is ready, and the
 * ledger comes back as JSON. The constructor makes the exchange folders and writes an empty
 * script, so `iniciar` can follow at once. Each query reads the ledger file again, so two calls in
 * a row may see different states.
 */
#include "tests/testsupport/tef/SimuladorTEF.h"
#include "tests/testsupport/TempoLimite.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

namespace testsupport {

SimuladorTEF::SimuladorTEF(QString unidadeC) : m_unidadeC(std::move(unidadeC)) {
  QDir().mkpath(req());
  QDir().mkpath(resp());
  QDir().mkpath(m_unidadeC + "/Bcard/Req");
  QDir().mkpath(m_unidadeC + "/Bcard/Resp");
  roteirizar({});
}

SimuladorTEF::~SimuladorTEF() { parar(); }

QString SimuladorTEF::req() const { return m_unidadeC + "/TEF_DIAL/Req/"; }
QString SimuladorTEF::resp() const { return m_unidadeC + "/TEF_DIAL/Resp/"; }

void SimuladorTEF::roteirizar(const QJsonObject &roteiro) {
  QFile f(m_unidadeC + "/simulador.roteiro.tmp");
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  f.write(QJsonDocument(roteiro).toJson());
  f.close();
  // QFile::rename does not replace an existing file, so the old script goes first; the new one was
  // written whole under another name.
  QFile::remove(m_unidadeC + "/simulador.roteiro");
  QFile::rename(m_unidadeC + "/simulador.roteiro.tmp", m_unidadeC + "/simulador.roteiro");
}

bool SimuladorTEF::iniciar() {
  // A marker left by an earlier run would end the wait below before the new process had written
  // its ledger.
  QFile::remove(m_unidadeC + "/simulador.pronto");
  m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  m_processo.start(QStringLiteral(QUELVAR_SIMULADOR_TEF), {m_unidadeC});
  if (!m_processo.waitForStarted(30000)) return false;
  // Ready once it has written its ledger: the folders are watched from then on.
  const QDeadlineTimer prazo(quelvar::testsupport::kTempoResposta);
  // The loop also ends when the process exits, so a failed start does not use up the whole
  // deadline.
  while (!QFile::exists(m_unidadeC + "/simulador.pronto") && !prazo.hasExpired() && m_processo.state() == QProcess::Running)
    QThread::msleep(10);
  return QFile::exists(m_unidadeC + "/simulador.pronto");
}

void SimuladorTEF::parar() {
  if (m_processo.state() == QProcess::NotRunning) return;
  m_processo.kill();
  m_processo.waitForFinished(30000);
}

QJsonObject SimuladorTEF::livro() const {
  QFile f(m_unidadeC + "/simulador.livro");
  // Without a ledger the object is empty, which makes `estado` an empty string and both lists
  // empty.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

QString SimuladorTEF::estado(const QString &identificacao) const {
  return livro().value("transacoes").toObject().value(identificacao).toObject().value("estado").toString();
}

bool SimuladorTEF::aguardarEstado(const QString &identificacao, const QString &e, int limiteMs) const {
  // A limit of 50 ms gives at most five waits of 10 ms, and the last line reads the state once
  // more after them.
  for (int i = 0; i < limiteMs / 10 && estado(identificacao) != e; ++i) QThread::msleep(10);
  return estado(identificacao) == e;
}

QStringList SimuladorTEF::cobradas() const {
  QStringList r;
  const QJsonObject t = livro().value("transacoes").toObject();
  for (auto it = t.begin(); it != t.end(); ++it) {
    const QString e = it.value().toObject().value("estado").toString();
    if (e == "pendente" || e == "confirmada") r << it.key();
  }
  return r;
}

QList<QStringList> SimuladorTEF::pedidos() const {
  QList<QStringList> r;
  for (const QJsonValue &p : livro().value("pedidos").toArray()) {
    QStringList l;
    for (const QJsonValue &v : p.toArray()) l << v.toString();
    r << l;
  }
  return r;
}

}  // namespace testsupport
