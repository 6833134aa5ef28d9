#pragma once
// The login's set-up of the NF-e and NFS-e components and the DANFE printers, and the certificate the
// components sign with: the real TFxNFe and TFxNFSe over this platform's certificate store (the
// installation's PKCS#12 files, see CertificadoInstalacao), and the GNRE component's settings. Each
// set-up answers false when its settings failed and never throws.
#include "app/login/ServicosLogin.h"
#include "app/login/principal/CertificadoInstalacao.h"
#include "app/login/principal/ComponenteGNReLogin.h"
#include "app/login/principal/ComponenteNFSeLogin.h"
#include "dfe/report/TFxDFeDANFeReport.h"
#include "layouts/FxNFeDANFCeFortesA4.h"
#include "layouts/FxNFeDANFeESCPOS.h"
#include "layouts/FxNFeDANFeRL.h"
#include "nfe/component/FxNFe.h"

class ComponentesFiscaisLogin : public IConfiguracaoComponentes, public ICertificadoFiscal {
public:
  ComponentesFiscaisLogin(QString pastaDoPrograma, IConfiguracaoComponentes &outros);

  bool possui(ComponenteFiscal c) const override {
    return c == ComponenteFiscal::FxNFe || c == ComponenteFiscal::FxNFSe || c == ComponenteFiscal::FxGNRe ||
           m_outros.possui(c);
  }
  void avisarFalta(ComponenteFiscal c) override { m_outros.avisarFalta(c); }
  bool configurarArquivos(ComponenteFiscal c) override;
  bool configurarFxNFSeArquivos(const QString &pastaMes, const QString &provedor) override;
  bool configurarCertificado(ComponenteFiscal c, const QString &certificado) override;
  bool configurarGeral(ComponenteFiscal c, const QString &idToken, const QString &csc) override;
  bool configurarFxNFSeGeral(const QString &cdMunicipio, const QString &cnpj, const QString &im,
                             const QString &razaoSocial) override;
  bool configurarWebService(ComponenteFiscal c, const QString &ambiente, const QString &host, const QString &porta,
                            const QString &usuario, const QString &senha, const QString &uf,
                            const QString &cuf) override;
  bool configurarDanfNFe(const QString &logomarca, int casasQuantidade, int casasPreco) override;
  void definirCSC(const QString &idToken, const QString &csc) override;
  void usarDanfceA4() override;

  // The installation's certificates: the password is asked when the stored one opens none of them.
  QString SelecionarCertificado() override;
  QString getValidadeCertificado() override;
  QString getCNPJCertificado() override;

  TFxNFe FxNFe;
  TFxNFeDANFeRL FxNFeDANFeRL;
  TFxNFeDANFCeFortesA4 FxNFeDANFCeFortesA4;
  TFxNFeDANFeESCPOS FxNFeDANFeESCPOS;  // its PosPrinter is the station's, linked by the program
  ComponenteNFSeLogin NFSe;
  ComponenteGNReLogin GNRe;

private:
  void prepararDanfe();
  // The store and its password handed to the component's signing facade.
  void ligarCertificados();
  void ligarA3(TDFeSSL &ssl) const;
  CertificadoInstalacao m_certificados;
  QString m_pasta;
  IConfiguracaoComponentes &m_outros;
};
