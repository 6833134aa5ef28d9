#pragma once
// The other-options window's card entries: a card charged outside a sale and, at a station whose
// card module is Banese's, that module's administrative functions. Every other entry (and the
// administration of the other modules) stays with `EntradasOutrasOpcoes`. The fiscal printer's day
// close and memory readings are the program's, given here.
#include <QString>

#include <functional>

#include "documents/options/EntradasOpcoes.h"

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
  };
  explicit EntradasTEF(Ambiente a) : m_a(std::move(a)) {}
  Ambiente& ambiente() { return m_a; }
  void abrir(EntradaOpcoes entrada, QWidget* janela) override;

 private:
  Ambiente m_a;
};
