#pragma once
// The Banese module's administration by file exchange: the cancellation of a transaction, or the
// module's own administrative menu. One entry serves the payment window's reversal of a Banese card
// and the other-options window.
#include <QString>

#include <functional>
#include <utility>

#include "payment/tef/ConfiguracaoTEF.h"

class EsperaTEF;

class FuncoesAdmTefBanese {
 public:
  struct Ambiente {
    ConfiguracaoTEF cfg;
    QString unidadeC;  // the folder standing for "C:\"
    std::function<void(const QString &texto, bool informacao)> mostrar;  // a warning, or an information "Aviso"
    // The receipt of an approved operation, as field lines of a kept answer.
    std::function<void(const QString &arquivo)> imprimirComprovante;
  };

  FuncoesAdmTefBanese(EsperaTEF &espera, Ambiente ambiente) : m_espera(espera), m_amb(std::move(ambiente)) {}

  // The cancellation request ("L", then its confirmation) or the menu ("M"); true when the module approved.
  // A module that does not take the request, or refuses it, is told; "Final do processo." ends every
  // exchange the module answered.
  bool funcoesAdmTefBanese(bool cancelamento, bool imprimirComprovante);

  // Where an approved operation's receipt is kept ("C:\Bcard\Resposta.txt"), for the reprint too.
  QString arquivoComprovante() const;

 private:
  enum class Resultado { Aprovada, Recusada, Silencio };
  Resultado trocar(bool cancelamento, bool imprimirComprovante);
  void mostrar(const QString &texto, bool informacao = false) const {
    if (m_amb.mostrar) m_amb.mostrar(texto, informacao);
  }

  EsperaTEF &m_espera;
  Ambiente m_amb;
};
