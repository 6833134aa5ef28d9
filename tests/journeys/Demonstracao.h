#pragma once
// The demonstration as scripts/run starts it beside the program: scripts/demonstracao on the folder, its
// doubles started and waited for until they listen; stopped (TERM), the script stops them.
#include "journeys/Jornada.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace jornada {

// The 44 digits of the bar code a slip's digitable line stands for: bank and currency, the check digit,
// due factor and value, then the free field without the three fields' own check digits.
inline QString codigoDaLinha(const QString &linha) {
  QString d = linha;
  d.remove(QRegularExpression(QStringLiteral("\\D")));
  if (d.size() != 47) return {};
  return d.left(4) + d.mid(32, 1) + d.mid(33, 14) + d.mid(4, 5) + d.mid(10, 10) + d.mid(21, 10);
}

class DemonstracaoDoScript {
public:
  ~DemonstracaoDoScript() { parar(); }

  // `municipio`: the demonstration's municipality (QUELVAR_DEMONSTRACAO_NFSE), empty for its own.
  // What the script printed, when it never got ready, is in `saida`.
  bool iniciar(const QString &dados, const QString &municipio = {}) {
    m_processo = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUELVAR_HOME"), dados);
    env.insert(QStringLiteral("QUELVAR_DEMONSTRACAO_NFSE"), municipio);
    m_processo->setProcessEnvironment(env);
    m_processo->setProcessChannelMode(QProcess::MergedChannels);
    m_processo->start(QStringLiteral(QUELVAR_SOURCE_DIR "/scripts/demonstracao"), {QStringLiteral(QUELVAR_BUILD_DIR)});
    saida.clear();
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && m_processo->state() != QProcess::NotRunning && !saida.contains(QStringLiteral("Demonstração pronta")))
      if (m_processo->waitForReadyRead(100)) saida += QString::fromUtf8(m_processo->readAll());
    return saida.contains(QStringLiteral("Demonstração pronta"));
  }

  void parar() {
    if (!m_processo) return;
    m_processo->terminate();
    m_processo->waitForFinished(kLimiteMs);
    m_processo.reset();
  }

  QString saida;

private:
  std::unique_ptr<QProcess> m_processo;
};

}  // namespace jornada
