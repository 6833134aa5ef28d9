/*
 * Exchanges requests and answers with the card module through files in two folders. A caller sends
 * with enviar, waits for the acknowledgement with aguardarStatus, reads the answer with
 * aguardarResposta where one is due, and clears it with apagarResposta. The files have fixed
 * names, so one exchange must end before the next begins.
 */
#include "payment/tef/TrocaTEF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "payment/tef/CodecTEF.h"
#include "payment/tef/EsperaTEF.h"

namespace {
const QString kAguarde = QStringLiteral("Aguardando o módulo TEF...");
}

void apagarArquivosDaPasta(const QString &pasta) {
  const QDir d(pasta);
  for (const QString &f : d.entryList(QDir::Files | QDir::Hidden)) QFile::remove(d.filePath(f));
}

TrocaTEF::TrocaTEF(QString pastaRequisicao, QString pastaResposta, const ConfiguracaoTEF &cfg, EsperaTEF &espera)
    : m_req(std::move(pastaRequisicao)), m_resp(std::move(pastaResposta)), m_cfg(cfg), m_espera(espera) {}

void TrocaTEF::enviar(const QStringList &linhas, int pausaMs) {
  // QFile::rename does not overwrite, so an old request still lying there would make the rename
  // below fail.
  if (QFileInfo::exists(requisicao()) && !QFile::remove(requisicao()))
    throw tef::ErroTEF(QStringLiteral("Não foi possível retirar a requisição anterior %1.").arg(requisicao()));
  // Written under a temporary name and then renamed, so the module never meets a half-written
  // request.
  const QString tmp = m_req + QStringLiteral("IntPos.TMP");
  tef::gravarLinhasTEF(tmp, linhas);
  if (pausaMs > 0) m_espera.esperar(pausaMs, kAguarde);
  if (!QFile::rename(tmp, requisicao())) {
    QFile::remove(tmp);
    throw tef::ErroTEF(QStringLiteral("Não foi possível gravar %1.").arg(requisicao()));
  }
  if (pausaMs > 0) m_espera.esperar(pausaMs, kAguarde);
}

bool TrocaTEF::aguardarStatus(int checagens) {
  for (int i = 0; i < checagens; ++i) {
    if (QFileInfo::exists(status())) break;
    if (!m_espera.esperar(m_cfg.intervaloStatusMs, kAguarde)) break;
  }
  // Removing the file is the test itself: it catches one that came in the last pause and uses it
  // up.
  if (QFile::remove(status())) return true;
  // Withdraws the request, so the module cannot act on it after the caller was told it failed.
  QFile::remove(requisicao());
  return false;
}

std::optional<QStringList> TrocaTEF::aguardarResposta(const QString &identificacao,
                                                      const std::function<void(const QStringList &)> &alheia) {
  const QString texto = QStringLiteral("Aguardando a resposta do módulo TEF...");
  int esperadoMs = 0;
  for (;;) {
    if (QFileInfo::exists(resposta())) {
      QStringList linhas;
      try {
        linhas = tef::lerLinhasTEF(resposta());
      } catch (const tef::ErroTEF &) {
        // still being written by the module: read it on the next turn
      }
      // The closing "999-999" line shows the file is complete; without it the file is read again
      // next turn.
      if (!linhas.isEmpty() && linhas.last().startsWith(QLatin1String("999-999"))) {
        const QString id = tef::identificacaoDaResposta(linhas);
        // An answer without the identification is another request's (or the module's own), not ours.
        if (id == identificacao) return linhas;
        // Cleared before the callback, which may send a request of its own and wait for a fresh
        // status file.
        apagarResposta();
        if (alheia) alheia(linhas);
        continue;
      }
    }
    if (esperadoMs >= m_cfg.limiteRespostaS * 1000) {
      if (!m_espera.continuarEsperando(QStringLiteral("O módulo TEF não respondeu. Deseja continuar aguardando?")))
        return std::nullopt;
      esperadoMs = 0;
    }
    if (!m_espera.esperar(m_cfg.intervaloRespostaMs, texto) &&
        !m_espera.continuarEsperando(QStringLiteral("Deseja continuar aguardando a resposta do módulo TEF?")))
      return std::nullopt;
    esperadoMs += m_cfg.intervaloRespostaMs;
  }
}

void TrocaTEF::apagarResposta() {
  QFile::remove(resposta());
  QFile::remove(status());
}

void TrocaTEF::limpar() {
  apagarArquivosDaPasta(m_req);
  apagarArquivosDaPasta(m_resp);
}
