#pragma once
// What the supervisor release window carries out on the running program's main form: the sale
// discount, the note cancelled on screen, the item removal, the price change and the transfer
// payment of the open payment window.
#include "domain/neg/Auditoria.h"
#include "payment/windows/TFrmCancelamentoVenda.h"
#include "sale/state/Servicos.h"

class TPrincipal;
class ServicosPagamentoJanelas;

class LiberacaoNoPrograma : public AcoesDaLiberacao {
 public:
  LiberacaoNoPrograma(db::Connection& conexao, TPrincipal& principal, ComandosVenda& venda,
                      ServicosPagamentoJanelas& pagamento);

  QString nomeUsuarioLogado() override;
  QString cifrarSenha(const QString& senha) override;
  void descontoDaVenda(bool acimaDoLimite, int cdUsuario) override;
  void desfazerDescontoDaVenda() override;
  void cancelarNotaNaTela(int cdUsuario) override;
  void excluirItem() override;
  void pagarEmTransferencia() override;
  void alterarPrecoUnitario() override;
  void desbloquearComanda() override;
  void desfazerDescontoDoItem() override;
  void voltarAoCodigo() override;

 private:
  void aplicarDesconto(double percentual);
  bool codigoDoBalcaoAtivo() const;
  TPrincipal& m_principal;
  ComandosVenda& m_venda;
  ServicosPagamentoJanelas& m_pagamento;
  TAuditoria m_auditoria;
};
