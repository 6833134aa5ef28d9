#pragma once
// The confirmation's steps over the running program's sale screen: the note percentage and the
// complementary note's totals through the tax engine, the NF-e tab's boxes, the seller's name from the
// register and the counter's consumer window for another seller.
#include "emission/sending/PassosConfirmacao.h"

class ComandosTributos;
class JanelasCabecalho;
class TPrincipal;
namespace db {
class Connection;
}

class ConfirmacaoNoPrograma : public TelaConfirmacao {
 public:
  ConfirmacaoNoPrograma(TPrincipal& principal, db::Connection& conexao, ComandosTributos& tributos,
                        JanelasCabecalho& cabecalho)
      : m_p(principal), m_c(conexao), m_tributos(tributos), m_cabecalho(cabecalho) {}

  void aplicarPercentualNota(double percentual, bool difal) override;
  double valorDoCampo(const QString& campo) const override;
  void arredondarCampo(const QString& campo) override;
  void distribuirTotaisNotaComplementar() override;
  void prepararItensCreditoICMS() override;
  QString codigoENomeVendedor(int codigo) override;
  bool escolherOutroVendedor() override;
  void focarCodigoNFC() override;
  void aplicarDescontoConsumidorPadrao() override;
  void aplicarDescontoAVistaCliente() override;
  void ajustarDiferencaDescontoItens() override;
  void recalcularIcmsST() override;

 private:
  TPrincipal& m_p;
  db::Connection& m_c;
  ComandosTributos& m_tributos;
  JanelasCabecalho& m_cabecalho;
};
