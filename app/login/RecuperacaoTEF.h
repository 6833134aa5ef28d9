#pragma once
// Card-payment recovery at login. The card modules talk with the program through request and answer
// files in exchange folders; a transaction left pending when the program stopped is settled here: the
// dial-up modules receive a non-confirmation, the administrative kind warns and opens the module's
// administrative function. Every wait goes through `esperar`, which may be cancelled, and the wait for the
// module's administrative answer has a time limit.
#include "app/login/ConfiguracaoPrincipal.h"
#include "payment/tef/CodecTEF.h"
#include "payment/tef/PastasTEF.h"
#include "platform/db/Connection.h"

#include <QString>

#include <functional>

class RecuperacaoTEF {
public:
  struct Ambiente {
    // Waits `ms` milliseconds; false when the operator cancelled the wait.
    std::function<bool(int ms)> esperar;
    std::function<void(const QString &)> status;           // the login's status line
    std::function<void(const QString &)> iniciarPrograma;  // starts a module in a normal window
  };

  RecuperacaoTEF(db::Connection &conexao, const TConfiguracaoPrincipal &cfg, Ambiente ambiente,
                 QString unidadeC = PastaUnidadeC());

  // The longest wait for the module's administrative answer (default 120 s).
  void definirLimiteResposta(int segundos) { m_limiteSegundos = segundos; }

  // Runs the checks that the configuration and the installed modules call for.
  void executar();

  // One module's activity check and cancellation of its pending answer; `tentativasCancelamento` is 15
  // for the dial-up modules and 30 for the others.
  void testarModulo(const QString &textoStatus, const QString &req, const QString &resp, const QString &executavel,
                    int tentativasCancelamento);
  // Cards journalled by a sale that never finished, undone.
  void desfazerCartoesPendentes();
  // The administrative pending check.
  void verificarPendenciaTef();

  QString caminho(const QString &windows) const; // "C:\X\Y" under the folder standing for "C:\"

private:
  bool aguardarArquivo(const QString &arquivo, int vezes);
  QString proximoNumeroTef();

  db::Connection &m_conexao;
  const TConfiguracaoPrincipal &m_cfg;
  Ambiente m_amb;
  QString m_unidadeC;
  int m_limiteSegundos = 120;
};
