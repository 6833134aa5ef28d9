#pragma once
// What the emission window's continue command prints for an NFC-e: the drawer, the DANFC-e, then
// the card receipts or the purchase summary, the call ticket and the buyer's XML e-mail. The note
// is saved and authorised before this runs; a failure says so and leaves it for the reprint.
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "emission/receipts/DadosDanfce.h"
#include "emission/receipts/ResumoCompra.h"
#include "emission/receipts/RodapeDanfce.h"

class EstacaoImpressao;

// The steps other subsystems carry out for the DANFC-e print.
class PassosAposDanfce {
 public:
  virtual ~PassosAposDanfce() = default;
  // The NF-e component's DANFC-e of the note (A4 with `forcarA4`).
  virtual void imprimeDanfeNFCeFX(bool forcarA4) = 0;
  virtual void imprimirComprovantesTEFVenda() = 0;
  virtual void imprimirDuplicatasLancamento() = 0;
  virtual void enviarXmlNFCeEmail() = 0;
};

struct ImpressaoDanfce {
  VendaDanfce venda;
  bool lancamentoSemFinanceiro = false;
  bool temPagamento = true;
  QString imprimirPromissoria;       // "S": offer the purchase summary of a store-credit sale
  ResumoCompra resumo;
  std::optional<SenhaPainel> senha;  // the sale's call ticket, when the station uses them
  QString pastaSenha, programaSenha;
};

inline const QString kMensagemFalhaDanfce =
    QStringLiteral("Ocorreu algum erro de comunicação com a impressora. Caso haja necessidade, faça a reimpressão dessa NFC-e.");

// The print result R (1 printed). Expects the port open (TNEGImpressorasNFC::abrirPortaImpressora).
int impressaoDanfNFCe(EstacaoImpressao& e, const ImpressaoDanfce& d, PassosAposDanfce& passos,
                      const std::function<QDateTime()>& relogio = &QDateTime::currentDateTime);
