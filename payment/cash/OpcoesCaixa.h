#pragma once
// The receivables and cash windows as the other-options window opens them, over the running
// program's cash movements, rights and settings.
#include "sale/state/Servicos.h"

#include <functional>

class QWidget;
class DireitosDoPagamento;
class ServicosBaixaParcelas;
class TCaixaMovimentos;
struct EstadoPrincipal;
namespace db {
class Connection;
}

struct DependenciasOpcoesCaixa {
  db::Connection* conexao = nullptr;
  TCaixaMovimentos* caixa = nullptr;
  DireitosDoPagamento* direitos = nullptr;
  ServicosBaixaParcelas* baixa = nullptr;  // what follows a settlement
  std::function<const EstadoPrincipal*()> estado;
  std::function<QWidget*()> dono;
};

class OpcoesCaixa : public ServicosRecebimentosCaixa {
 public:
  explicit OpcoesCaixa(DependenciasOpcoesCaixa d) : m_d(std::move(d)) {}
  void baixarParcelas() override;
  void lancarSuprimento() override;
  void abrirSangria() override;
  void abrirMeiosPagamento() override;

 private:
  DependenciasOpcoesCaixa m_d;
};
