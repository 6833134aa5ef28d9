#pragma once
// The shell's printing services that the receipt printer serves: the drawer and the slip of an
// NFC-e cancelled on screen. The fiscal folder tree is another subsystem's, passed in.
#include <functional>

#include "emission/receipts/ComprovanteCancelamento.h"
#include "sale/state/Servicos.h"

class EstacaoImpressao;
namespace db {
class Connection;
}

class ServicosImpressaoRecibos : public ServicosImpressao {
 public:
  ServicosImpressaoRecibos(EstacaoImpressao& estacao, ServicosImpressao& pastas) : m_estacao(estacao), m_pastas(pastas) {}

  void criarPastasNFe() override { m_pastas.criarPastasNFe(); }
  void abrirGavetaDinheiro() override;
  void imprimirCancelamentoNFCe(const EstadoPrincipal& estado) override;
  // Needs the shop's database (definirConexao); asks receipt or A4 as the reprint does.
  void reimprimirUltimaNFCe() override;
  // One stored NFC-e printed again the same way (the issued-note list's reprint).
  void reimprimirNFCeDoXml(const QString& xml);
  void definirConexao(db::Connection* c) { m_conexao = c; }
  // The printer's choice is the login's window; set by the program.
  void definirImpressora() override {
    if (abrirDefinicaoImpressora) abrirDefinicaoImpressora();
    else m_pastas.definirImpressora();
  }
  std::function<void()> abrirDefinicaoImpressora;
  // The reprint's print through the NF-e component (A4 when forced); set by the program.
  std::function<void(const QString& xml, bool forcarA4)> imprimeDanfeNFCeFX;

 private:
  EstacaoImpressao& m_estacao;
  ServicosImpressao& m_pastas;
  db::Connection* m_conexao = nullptr;
};

// The goods of the sale on screen as the cancellation slip lists them.
CancelamentoNFCe cancelamentoDaVenda(const EstadoPrincipal& estado, int casasQtd, int casasPreco);
