#pragma once
// The card receipts kept in the card modules' answers, printed after the sale on the station's receipt
// printer in its brand's markup (every brand judged alike), on a fiscal printer with a retry, or in the
// preview when the station has no printer.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class EstacaoImpressao;
class IVisualizadorComprovante;
struct AmbienteECF;

// The two copies of a receipt: lines of 48 characters joined, and every line in file order with three
// blank lines before the second copy.
struct ViasTEF {
  QString via1, via2;
  QStringList linhas;
};
// Throws std::runtime_error when the answer cannot be read.
ViasTEF lerViasTEF(const QString &arquivo);

// One card of the payment as its receipt needs it.
struct CartaoComprovante {
  QString arquivo, rede, nsu, identificacao, tipo, finalizacao;
};

struct AmbienteComprovanteTEF {
  EstacaoImpressao *estacao = nullptr;
  IVisualizadorComprovante *visualizador = nullptr;
  int numeroDeViasTEF = 1;
  bool tipoTEF = false;                      // the station's Banese module: its cards print elsewhere
  AmbienteECF *ecf = nullptr;                // a fiscal printer, for brands beginning "ECF"
  QString numeroDaNota, valorCartao;         // the coupon a fiscal-printer receipt is linked to
  std::function<void(int ms)> esperar;       // the pauses between receipts and around the port
  std::function<void()> cancelarCartoesTEF;  // the payment window's cancellation of its TEF cards
};

// One receipt; false when nothing was printed (no receipt lines, an unknown brand, a failure).
bool ImprimirComprovanteTEF(AmbienteComprovanteTEF &a, const CartaoComprovante &c, bool cancelarNaFalha,
                            bool vinculado, bool primeiro, bool ultimo);
// Every card with a kept answer, in payment order; always true.
bool ImprimirComprovantesTEFVenda(AmbienteComprovanteTEF &a, const QList<CartaoComprovante> &cartoes, bool vinculado);
// The preview text: the receipt in whole 48-column lines, two blank lines, and with two copies the
// receipt again after two more.
QString textoPreviaTEF(const QString &texto, int numeroDeViasTEF);
