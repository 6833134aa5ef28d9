#pragma once
// One field-line exchange with a card module over its request and answer folders: the request written as
// "IntPos.TMP" and renamed "IntPos.001", the acknowledgement "IntPos.STS", the answer "IntPos.001".
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "payment/tef/ConfiguracaoTEF.h"

class EsperaTEF;

class TrocaTEF {
 public:
  TrocaTEF(QString pastaRequisicao, QString pastaResposta, const ConfiguracaoTEF &cfg, EsperaTEF &espera);

  // Our own request left unacknowledged is removed first (a rename does not replace it); throws ErroTEF
  // when that or the writing fails, so nothing goes out. `pausaMs` is waited before and after the rename.
  void enviar(const QStringList &linhas, int pausaMs = 0);
  // Polls for the acknowledgement and deletes it. Without one the request is taken back, so a silent
  // module never picks it up later.
  bool aguardarStatus(int checagens);
  // The answer to `identificacao`. An answer of another request goes to `alheia` and is deleted with its
  // acknowledgement. Empty when the operator gave up.
  std::optional<QStringList> aguardarResposta(const QString &identificacao,
                                              const std::function<void(const QStringList &)> &alheia);
  void apagarResposta();
  // Every file (not the sub-folders) of both folders.
  void limpar();

  QString requisicao() const { return m_req + QStringLiteral("IntPos.001"); }
  QString resposta() const { return m_resp + QStringLiteral("IntPos.001"); }
  QString status() const { return m_resp + QStringLiteral("IntPos.STS"); }
  const QString &pastaResposta() const { return m_resp; }

 private:
  QString m_req, m_resp;
  const ConfiguracaoTEF &m_cfg;
  EsperaTEF &m_espera;
};

// Deletes every file of the folder; sub-folders stay.
void apagarArquivosDaPasta(const QString &pasta);
