#pragma once
// Inside the closed component's stand-in: one NF-e component set up for one call as the installation
// says (certificate, addresses, proxy, time limit), and the transmission code of a failed exchange
// (5006 never left, 5013 cut while sending, 5014 no answer in time, 5015 bad answer).
#include <QDateTime>
#include <QString>

#include <exception>

#include "nfe/component/FxNFe.h"
#include "nfe/messages/EventoNFe.h"

namespace nfeutil {

const char* textoDoCodigo(int codigo);
// A call about one note needs layout 4.00 and a valid access key; otherwise the message of 5006 and false.
bool chaveEVersaoValidas(const QString& versao, const QString& chave, QString& msgResultado);

// One event about a note of that key, alone in the component's batch 1 (its notes cleared): the
// issuer's CNPJ from the key, the rest as given. Either back-end sends it with EnviarEvento(1).
struct DadosEvento {
  TpcnTpEvento tipo = TpcnTpEvento::teCancelamento;
  QString chave;
  QDateTime dhEvento;
  int sequencia = 1;
  QString protocolo, justificativa, correcao;
};
TInfEvento& prepararEvento(TFxNFe& nfe, const DadosEvento& d);

class Conexao {
 public:
  // Throws when the certificate is not in the installation's folder.
  Conexao(const QString& siglaWS, const QString& uf, int tpAmb, TpcnModeloDF modelo, const QString& certificado,
          const QString& proxy, const QString& usuario, const QString& senha);
  TFxNFe& nfe() { return m_nfe; }
  // The code of a failed call, with its text.
  int falha(const std::exception& e, QString& msg);
  // The text of a call that could not be set up (5006).
  static QString naoConectou(const std::exception& e);

  struct Transmissao {
    bool tentou = false;  // the transport was asked to send
    int http = 0, curl = 0;
  };

 private:
  TFxNFe m_nfe;
  Transmissao m_t;
};

}  // namespace nfeutil
