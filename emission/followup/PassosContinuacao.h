#pragma once
// What the emission window's continue command reads of the sale, and the prints and questions it
// hands to other subsystems, one method each. The command decides which run and in what order;
// each method prints (or asks) and raises with a Portuguese text when it fails.
#include <QDate>
#include <QString>

#include "platform/core/Currency.h"

// The customer-return slip's data, as the continue command passes it on.
struct DevolucaoContinuacao {
  int codigoCliente = 0, codigoVendedor = 0;
  QString nomeCliente, numeroNota;
  bool gerarCredito = false;  // the first referenced note's, False when none is referenced
  QDate data;
  Currency total;
};

// The sale receipt's values (bank slip and deposit print as zero); the command fills the note's
// number and the payment's parts.
struct ReciboContinuacao {
  QString codigoCliente, numeroRecibo, data, numeroNota, statusLancto;
  Currency dinheiro, cheque, transferencia, credito, cartao;
};

// The sale as the continue command sees it once the job is over.
struct SituacaoContinuacao {
  bool emissaoConcluida = false;  // the authority answered (authorised or denied), or the note was kept in contingency
  bool legendaImprimir = false;   // the continue button reads "F2 Imprimir DANFE..."
  bool isNFC = false, nfceOffLine = false, notaDenegada = false, notaServico = false;
  bool danfeSemLinhas = false;    // the issuer prints its DANFE through the NF-e component
  bool abaNFC = false;            // the counter tab is the active one
  Currency vICMSUFDest;           // the destination state's ICMS of an interstate sale
  QString numeroDaNota;

  // The current payment; none when no payment window ran.
  bool temPagamento = false;
  QString imprimirPromissoria;  // "S": offer the duplicates of a store-credit sale
  bool impressoraRecibos = false;  // a receipt-printer brand is configured
  Currency dinheiro, cheque, transferencia, credito, cartao, crediario;
  bool imprimirRecibo = false;
  QString descricaoTipoCobranca;
  QDate primeiroVencimento, ultimoVencimento;  // the first and the last store-credit instalment
  bool cartoesConfirmados = false;  // the emission already confirmed the sale's cards

  // The customer return: asked when no return list was built and the nature is the customer return.
  bool perguntarDevolucao = false;
  DevolucaoContinuacao devolucao;
  ReciboContinuacao recibo;
};

class PassosContinuacao {
 public:
  virtual ~PassosContinuacao() = default;
  virtual void confirmarCartoesDaVenda() = 0;
  // Port opened, DANFC-e with what follows it (card receipts, summary, call ticket, buyer's e-mail),
  // port closed.
  virtual void imprimirDanfce() = 0;
  virtual void imprimirReciboRPS() = 0;
  virtual void imprimeDanfeNFCeFX() = 0;  // the NF-e component's DANFE of the note just sent
  virtual void imprimirDanfeDoXML() = 0;  // the DANFE from the note's distribution file
  virtual void enviaEmailFx() = 0;        // the NF-e's XML and PDF to the recipient
  virtual void imprimirDuplicatasLancamento() = 0;
  virtual void imprimirComprovantesTEFVenda() = 0;
  virtual void imprimirComprovanteDevolucao(const DevolucaoContinuacao& d) = 0;
  virtual void imprimirCupomTroca() = 0;
  virtual void imprimirReciboVenda(const ReciboContinuacao& r) = 0;
  // The customer's receivable instalments of the sale due in [de, ate], offered as bank slips.
  virtual void emitirBoletos(const QDate& de, const QDate& ate) = 0;
  virtual void esperar(int ms) = 0;
};
