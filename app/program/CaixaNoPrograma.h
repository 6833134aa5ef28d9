#pragma once
// The cash movements of the running program after the login: the main form's login values, the
// station's receipt printer for the vouchers and the payment windows' rights.
#include "payment/cash/MovimentosCaixa.h"
#include "payment/cash/OpcoesCaixa.h"
#include "payment/receivables/TFrmReceberParcial.h"

struct EstadoPrincipal;
class QWidget;
class DireitosDoPagamento;

// What follows a settlement, for the parts of the program that do not exist yet: each says so.
class BaixaNoPrograma : public ServicosBaixaParcelas {
 public:
  void registrarCheques(Currency total) override;
  void receberCartao(Currency valor, const QString& lancamento) override;
  void imprimirRecibo(const ReciboBaixa& recibo, bool texto) override;
  void calcularJuros(int cliente, const QString& linhaCliente) override;
};

class CaixaNoPrograma : public ComprovanteCaixa {
 public:
  CaixaNoPrograma(db::Connection& conexao, DireitosDoPagamento& direitos);
  // The main form, once it exists: its login values and its window.
  void definirPrincipal(const EstadoPrincipal& estado, QWidget* dono, std::function<QString()> nomeUsuario);
  ServicosRecebimentosCaixa* opcoes() { return &m_opcoes; }

  void impressaoSuprimSangriaAbertura(const QString& titulo, const QString& rotuloValor, const QString& motivo,
                                      const QString& movimento, Currency valor) override;

 private:
  ContextoCaixa contexto() const;
  const EstadoPrincipal* m_estado = nullptr;
  QWidget* m_dono = nullptr;
  std::function<QString()> m_nomeUsuario;
  TCaixaMovimentos m_caixa;
  BaixaNoPrograma m_baixa;
  OpcoesCaixa m_opcoes;
};
