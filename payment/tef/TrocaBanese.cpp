/*
 * Finds the Banese module's folders and waits for its files by polling. Both waits pause through
 * EsperaTEF, which lets the operator cancel; the acknowledgement has a fixed number of checks,
 * while the answer may be awaited for as long as the operator agrees. Neither wait deletes the
 * file it finds, so the caller must remove it before the next exchange.
 */
#include "payment/tef/TrocaBanese.h"

#include <QDir>
#include <QFileInfo>

#include "payment/tef/EsperaTEF.h"
#include "payment/tef/PastasTEF.h"

namespace banese {

namespace {

QString criada(const char *windows, const QString &unidadeC) {
  const QString p = CaminhoNaUnidadeC(QLatin1String(windows), unidadeC);
  QDir().mkpath(p);
  return p;
}

}  // namespace

QString pastaRequisicao(const QString &unidadeC) { return criada("C:\\Bcard\\Req\\", unidadeC); }
QString pastaResposta(const QString &unidadeC) { return criada("C:\\Bcard\\Resp\\", unidadeC); }

bool aguardarStatus(EsperaTEF &espera, const ConfiguracaoTEF &cfg, int checagens, const QString &resp) {
  const QString status = resp + QStringLiteral("status.txt");
  for (int i = 0; i < checagens; ++i) {
    if (QFileInfo::exists(status)) return true;
    if (!espera.esperar(cfg.intervaloStatusMs, QStringLiteral("Aguardando o módulo TEF Banese..."))) break;
  }
  // One last look catches a file that arrived during the final pause or just as the operator
  // cancelled.
  return QFileInfo::exists(status);
}

bool aguardarResposta(EsperaTEF &espera, const ConfiguracaoTEF &cfg, const QString &resp) {
  const QString arquivo = resp + QStringLiteral("resposta.txt");
  int esperadoMs = 0;
  while (!QFileInfo::exists(arquivo)) {
    if (esperadoMs >= cfg.limiteRespostaS * 1000) {
      if (!espera.continuarEsperando(QStringLiteral("O módulo TEF Banese não respondeu. Deseja continuar aguardando?")))
        return false;
      // Agreeing to go on grants another full limit, counted in pauses: 60 s at 500 ms would be
      // 120 turns.
      esperadoMs = 0;
    }
    if (!espera.esperar(cfg.intervaloRespostaMs, QStringLiteral("Aguarde, a resposta do TEF Banese...")) &&
        !espera.continuarEsperando(QStringLiteral("Deseja continuar aguardando a resposta do TEF Banese?")))
      return false;
    esperadoMs += cfg.intervaloRespostaMs;
  }
  return true;
}

}  // namespace banese
