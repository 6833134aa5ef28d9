#pragma once
// The other-options window's card entries: a card charged outside a sale, the administration of the
// default card modules ("ADM") or, at a station with further modules, the menu of both, and the phone
// top-up ("CEL") recorded as a cash entry. Every other entry stays with `EntradasOutrasOpcoes`. The
// fiscal printer's day close and memory readings are the program's, given here.
#include <QString>

#include <functional>
#include <optional>

#include "documents/options/EntradasOpcoes.h"
#include "documents/options/LancamentoCartao.h"
#include "emission/receipts/ComprovanteTEF.h"
#include "payment/cash/RecargaCelular.h"

class EstacaoCartao;
namespace db {
class Connection;
}

class EntradasTEF : public EntradasOutrasOpcoes {
 public:
  struct Ambiente {
    db::Connection* conexao = nullptr;
    EstacaoCartao* estacao = nullptr;
    std::function<void()> imprimirComprovantes;                     // the current payment's card receipts
    std::function<void(const QString& arquivo)> imprimirComprovanteBanese;  // the module's kept answer
    std::function<void()> reducaoZ;  // the fiscal printer's day close
    // the fiscal-memory reading windows (LMF Simplificada, LMF Completa, Espelho MFD)
    std::function<void(EntradaOpcoes entrada, QWidget* janela)> leituraECF;
    std::function<void(const CartaoComprovante&)> imprimirComprovanteAdm;  // an administrative answer's receipt
    std::function<ContextoRecarga()> recarga;  // the operator, day, shift and till a top-up is booked to
    std::function<void()> limparPendencia;     // the login's pending-card mark
    // The issuer of the configured customer key charges on the POS terminal too; its booking's values.
    std::function<std::optional<ContextoLancamentoCartao>()> pos;
  };
  explicit EntradasTEF(Ambiente a) : m_a(std::move(a)) {}
  Ambiente& ambiente() { return m_a; }
  void abrir(EntradaOpcoes entrada, QWidget* janela) override;

 private:
  // One exchange with the default modules of the station's "C:\TEF_DIAL" folders.
  void funcoesAdmTef(const QString& tipo, QWidget* janela);
  bool funcoesAdmTefBanese(bool cancelamento, bool imprimirComprovante);
  void menuAdmTef(QWidget* janela);
  Ambiente m_a;
};
