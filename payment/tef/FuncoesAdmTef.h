#pragma once
// One administrative exchange with the default card modules over their request and answer folders:
// the module's own menu ("ADM") or a phone top-up ("CEL"). The identification is drawn under the
// lock; every wait is the exchange's timer; the answer must carry the whole identification and the
// operator may give up waiting. An answer with a receipt is printed, its top-up recorded, then
// confirmed (CNF); a top-up that could not be recorded is not confirmed, so the module undoes it.
#include <QString>

#include <functional>

#include "payment/tef/ConfiguracaoTEF.h"
#include "platform/core/Currency.h"

class EsperaTEF;
namespace db {
class Connection;
}

class FuncoesAdmTef {
 public:
  enum class Aviso { Atencao, Informacao };
  // What the receipt printer needs of the answer.
  struct Comprovante {
    QString arquivo, finalizacao, tipo, identificacao, rede, nsu;
  };
  struct Ambiente {
    ConfiguracaoTEF cfg;
    db::Connection* conexao = nullptr;
    std::function<void(const QString& texto, Aviso aviso)> mostrar;  // captioned "Atenção"
    std::function<void(const Comprovante&)> imprimirComprovante;
    std::function<bool(Currency valor)> salvarRecargaCelular;  // says itself why it failed
    std::function<void()> limparPendencia;  // the login's pending-card mark
    std::function<void()> trazerJanela;     // the main window back in front of the module
  };

  FuncoesAdmTef(EsperaTEF& espera, Ambiente ambiente) : m_espera(espera), m_amb(std::move(ambiente)) {}

  // `vPathReq` and `vPathResp` end with their separator; `tipo` "ADM" or "CEL".
  void funcoesAdmTef(const QString& vPathReq, const QString& vPathResp, const QString& tipo);

 private:
  void mostrar(const QString& texto, Aviso a = Aviso::Atencao) const {
    if (m_amb.mostrar) m_amb.mostrar(texto, a);
  }
  EsperaTEF& m_espera;
  Ambiente m_amb;
};
