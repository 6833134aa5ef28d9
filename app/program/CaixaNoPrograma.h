#pragma once
// The cash movements of the running program after the login: the main form's login values, the
// station's receipt printer for the vouchers and the payment windows' rights.
#include "payment/cash/MovimentosCaixa.h"
#include "payment/cash/ImpressoraEstacao.h"
#include "payment/cash/OpcoesCaixa.h"
#include "payment/cash/ReciboTexto.h"
#include "payment/receivables/JurosParcelas.h"
#include "payment/receivables/TFrmReceberParcial.h"

struct EstadoPrincipal;
class QWidget;
class DireitosDoPagamento;

// What follows a settlement: the receipt on the receipt printer or in the preview; the parts of the
// program that do not exist yet each say so.
class BaixaNoPrograma : public ServicosBaixaParcelas {
 public:
  BaixaNoPrograma(db::Connection& conexao, QString pasta) : m_conexao(conexao), m_pasta(std::move(pasta)) {}
  void registrarCheques(Currency total, int cliente, const QString& linhaCliente) override;
  void receberCartao(Currency valor, const QString& lancamento) override;
  void imprimirRecibo(const ReciboBaixa& recibo, bool texto) override;
  void calcularJuros(int cliente, const QString& linhaCliente) override;
  std::function<void(int, const QString&)> juros;  // the interest window, once the program gives it
  std::function<void(Currency, const QString&)> cartao;  // the card receipt window
  std::function<void(Currency, int, const QString&)> cheques;  // the cheque registration window
  ImpressoraMeios* impressora = nullptr;            // the station's receipt printer
  std::function<LoginReciboTexto()> login;

 private:
  db::Connection& m_conexao;
  QString m_pasta;
};

// The interest simulation's report in the preview, under the company's name.
class SimulacaoJurosNoPrograma : public ImpressaoSimulacaoJuros {
 public:
  explicit SimulacaoJurosNoPrograma(db::Connection& conexao) : m_conexao(conexao) {}
  void imprimir(const SimulacaoJuros& simulacao) override;

 private:
  db::Connection& m_conexao;
};

class CaixaNoPrograma : public ComprovanteCaixa {
 public:
  CaixaNoPrograma(db::Connection& conexao, DireitosDoPagamento& direitos, const QString& pasta);
  // The main form, once it exists: its login values and its window.
  void definirPrincipal(const EstadoPrincipal& estado, QWidget* dono, std::function<QString()> nomeUsuario);
  ServicosRecebimentosCaixa* opcoes() { return &m_opcoes; }

  void impressaoSuprimSangriaAbertura(const QString& titulo, const QString& rotuloValor, const QString& motivo,
                                      const QString& movimento, Currency valor) override;

 private:
  ContextoCaixa contexto() const;
  ContextoMeios contextoMeios() const;
  const EstadoPrincipal* m_estado = nullptr;
  QWidget* m_dono = nullptr;
  std::function<QString()> m_nomeUsuario;
  TCaixaMovimentos m_caixa;
  BaixaNoPrograma m_baixa;
  SimulacaoJurosNoPrograma m_simulacao;
  ImpressoraEstacao m_meios;
  OpcoesCaixa m_opcoes;
};
