#pragma once
// The sale on screen as the sending job's neighbours: its number drawn and advanced under the job's
// lock, its note built from the screen's snapshot (after the number, which the key carries) and its
// save in two phases. One object per confirmed sale.
#include <memory>

#include "emission/saving/DiarioEmissao.h"
#include "emission/saving/GravacaoNota.h"
#include "emission/sending/TEnviaNFe.h"
#include "emission/servicenote/EnvioServico.h"
#include "emission/servicenote/TEnviaNFs.h"
#include "emission/venda/NotaDaVenda.h"

class VendaNoEnvio : public INumeracaoEmissao, public IGravacaoEmissao, public IConstrucaoNota, public IEnvioServico,
                     public IGravacaoServico, public INotaPapel {
 public:
  explicit VendaNoEnvio(VendaNaTela venda);

  QString getNumeroNotaFiscal() override;
  void salvarTabSequecial() override;
  int senhaPainel() const override { return m_gravacao.senhaSorteada(); }

  Currency calcularComissaoItens() override;
  void salvarTabLancto(Currency comissao) override;
  int codigoPessoa() override;
  QString estoqueDaNota() override { return m_gravacao.estoqueDaNota(); }
  QString financeiroDaNota() override { return m_gravacao.financeiroDaNota(); }
  QString origensDaNota() override { return m_gravacao.origensDaNota(); }
  QString complementoDaNota() override { return m_gravacao.complementoDaNota(); }
  bool salvarNotaFiscal_Fase2(bool denegada) override;

  bool notaEletronicaFlexDocs() override;
  QString serieDaNota() const override;

  bool aNotaIsServico() override;
  bool provedorProprio() override;
  bool salvarNotaFiscal_Fase1() override;
  bool enviarNFSe(IJanelaEmissao& janela) override;
  void consultarPendentes() override;
  bool salvarNotaFiscal_Fase2() override;
  void Deletar_NF() override;
  int reservarNumeroRps() override;
  bool salvarNasDuasFases() override;
  void ImprimeNotaVinteItens() override;

  PassosDoEnvio passos(ITransmissorNota* transmissor) {
    return {this, this, this, transmissor, this, this, this, &m_registros};
  }
  // The service job's settings beside the sale's (the stand-in by default; tests give their clock).
  AmbienteNFs ambienteNFs(IJanelaEmissao* janela);
  // What failed in the last note building, for the log.
  const QString& erroDaMontagem() const { return m_erroMontagem; }

 private:
  VendaNaTela m_v;
  GravacaoNota m_gravacao;
  RegistrosDiario m_registros;
  QString m_erroMontagem;
};
