#pragma once
// The card receipts of the sale in the running program: the cards of the current payment that kept
// an answer, printed on the station's receipt printer in the copies the login read, or previewed
// when the station has none.
#include <QList>
#include <QString>

#include <functional>

#include "emission/receipts/ComprovanteTEF.h"

class TPagamentoComposto;
struct TConfiguracaoPrincipal;

// The cards in payment order; a TEF card the module did not confirm keeps no receipt (it is undone).
QList<CartaoComprovante> cartoesDoComprovante(const TPagamentoComposto& p);

struct OrigemComprovantesTEF {
  EstacaoImpressao* estacao = nullptr;
  IVisualizadorComprovante* visualizador = nullptr;
  std::function<const TConfiguracaoPrincipal*()> configuracao;
  std::function<QString()> numeroDaNota;
  std::function<void()> cancelarCartoesTEF;  // the payment window's, when a receipt is given up
  std::function<void(int ms)> esperar;       // none: the screen keeps painting through the pause
};

// The settings of one run, from the login's configuration (none: one copy) and the payment.
AmbienteComprovanteTEF ambienteComprovanteTEF(const OrigemComprovantesTEF& o, const TPagamentoComposto& p);

// The receipts of the current payment, if any; `vinculado`: on a fiscal printer, linked to the coupon.
void imprimirComprovantesTEFDaVenda(const OrigemComprovantesTEF& o, bool vinculado);
// An administrative answer's receipt (no payment behind it), on the station's printer.
void imprimirComprovanteAdm(const OrigemComprovantesTEF& o, const CartaoComprovante& c);
// The Banese module's kept answer (its administration's receipt), on the same printer.
void imprimirComprovanteBanese(const OrigemComprovantesTEF& o, const QString& arquivo);
