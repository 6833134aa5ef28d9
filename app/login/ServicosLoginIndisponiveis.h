#pragma once
// Stand-ins, in the running program, for the subsystems the login prepares that this version does not
// have yet. Each tells the operator plainly (once per run and function) that the function is not available
// and answers failure; none pretends to have done its work.
#include "app/login/ServicosLogin.h"

class ServicosLoginIndisponiveis : public IConfiguracaoComponentes,
                              public ICertificadoFiscal,
                              public IComponenteFechado,
                              public IImpressoraRecibo,
                              public IEmissaoLogin,
                              public IBalancaLogin {
public:
  // Fills every service of `s` that is still empty (the main form is never stood in for).
  void completar(ServicosLogin &s);

  bool disponivel() const override { return false; }
  void avisarIndisponivel() override;
  bool possui(ComponenteFiscal) const override { return false; }
  void avisarFalta(ComponenteFiscal c) override;
  bool configurarArquivos(ComponenteFiscal c) override;
  bool configurarFxNFSeArquivos(const QString &, const QString &) override;
  bool configurarCertificado(ComponenteFiscal c, const QString &) override;
  bool configurarGeral(ComponenteFiscal c, const QString &, const QString &) override;
  bool configurarFxNFSeGeral(const QString &, const QString &, const QString &, const QString &) override;
  bool configurarWebService(ComponenteFiscal c, const QString &, const QString &, const QString &, const QString &,
                            const QString &, const QString &, const QString &) override;
  bool configurarDanfNFe(const QString &, int, int) override;
  void definirCSC(const QString &, const QString &) override;
  void usarDanfceA4() override;

  QString SelecionarCertificado() override;
  QString getValidadeCertificado() override;
  QString getCNPJCertificado() override;

  QStringList informacoes() override;
  QStringList certificado(const QString &) override;

  bool congigurarFxPosPrinter(const QString &, const QString &, int, bool, int) override;
  bool abrirPortaImpressora(bool atendRequisito, const QString &, const QString &, const QString &) override;
  bool fecharPortaImpressora(bool, const QString &, const QString &) override;
  bool VerificarRetornoImpressora(int codigo, const QString &marca, const QString &texto, bool mostrar) override;
  void VerificarImpressoraDaruma(bool) override;
  void impressaoSuprimSangriaAbertura(const QString &, const QString &, const QString &, const QString &,
                                      Currency) override;

  void ReenviarNFCeOffLine(int) override;

  void configurarBalanca(const QString &, const QString &, const QString &) override;
  void abrirPorta() override;
  void fechaPorta() override;

  // The message shown for a function that is not available.
  static QString mensagem(const QString &funcao);

private:
  void avisar(const QString &funcao);
  QStringList m_avisados;
};
