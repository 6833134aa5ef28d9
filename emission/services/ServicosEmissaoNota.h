#pragma once
// What the note building answers the shell: whether the sale creates receivables, and the new-vehicle
// window. The sending commands stay with the service given (until the emission itself is wired).
#include <QPointer>

#include "emission/assembly/RegrasIdentificacao.h"
#include "emission/classification/ClassificacaoVenda.h"
#include "emission/forms/TFormInfoCarro.h"
#include "sale/state/Servicos.h"

class IPagamentoEmissao;

class ServicosEmissaoNota : public ServicosEmissao {
 public:
  // `servicos` is read at each call, so a recipient form or payment set later is seen.
  ServicosEmissaoNota(ServicosEmissao& restante, const Servicos& servicos,
                      const IPagamentoEmissao* pagamento = nullptr);
  ~ServicosEmissaoNota() override;
  // The main window the vehicle window is centred on, the connection of its look-up, the item box
  // and which tab is active (EstadoPrincipal::Aba).
  void definirJanela(QWidget* principal, db::Connection& conexao, CodigoDoItem codigoDoItem,
                     std::function<int()> abaAtiva);
  // The note's series, model and emission form as the settings loaded at login give them.
  void definirIdentificacao(std::function<TelaIdentificacao(EstadoPrincipal&)> identificacao) {
    m_identificacao = std::move(identificacao);
  }
  DadosDaNota dadosDaNota(EstadoPrincipal& estado) override;

  bool lancamentoSemFinanceiro(const EstadoPrincipal& estado) override;
  // Created on first use and shown modally; a failure while showing destroys it.
  void abrirVeiculoNovo() override;
  void liberarJanelasDaNota() override;
  TFormInfoCarro* janelaVeiculo() const { return m_veiculo; }

  void confirmar(EstadoPrincipal& estado, int aba) override { m_restante.confirmar(estado, aba); }
  // "Número da próxima nota", read from the shared counters.
  void mostrarProximoNumero(EstadoPrincipal& estado) override;
  bool offLineLigado() override { return m_restante.offLineLigado(); }
  void desligarOffLineAutomatico() override { m_restante.desligarOffLineAutomatico(); }

 private:
  ClassificacaoVenda classificacao(const EstadoPrincipal& estado) const;
  ServicosEmissao& m_restante;
  const Servicos& m_servicos;
  const IPagamentoEmissao* m_pagamento;
  QWidget* m_principal = nullptr;
  db::Connection* m_conexao = nullptr;
  CodigoDoItem m_codigoDoItem;
  std::function<int()> m_abaAtiva;
  std::function<TelaIdentificacao(EstadoPrincipal&)> m_identificacao;
  QPointer<TFormInfoCarro> m_veiculo;
};
