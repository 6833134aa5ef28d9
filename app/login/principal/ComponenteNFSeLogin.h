#pragma once
// The login's set-up of the NFS-e component: its folders by month and provider, the certificate of the
// installation's store, the issuer (with the station's NFS-e portal login) and municipality (which loads
// the provider's files) and the environment. Each set-up answers false when its settings failed and never throws.
#include "layouts/FxNFSeDANFSeRL.h"
#include "nfse/component/TFxNFSe.h"

#include <QByteArray>

class ComponenteNFSeLogin {
public:
  explicit ComponenteNFSeLogin(QString pastaDoPrograma);

  bool configurarArquivos(const QString &pastaMes, const QString &provedor);
  // `arquivoCAs`: the authorities the installation trusts for the servers (empty: the system's).
  bool configurarCertificado(const QString &pastaCertificados, const QByteArray &senha, const QString &certificado,
                             const QString &arquivoCAs = QString());
  bool configurarGeral(const QString &cdMunicipio, const QString &cnpj, const QString &im, const QString &razaoSocial);
  bool configurarWebService(TpcnTipoAmbiente ambiente, const QString &host, const QString &porta, const QString &usuario,
                            const QString &senha, const QString &uf);

  quelvar::nfse::TFxNFSe FxNFSe;
  // The main form's DANFS-e printer, linked to the component: a batch sent with printing on prints
  // every note the municipality confirmed.
  TFxNFSeDANFSeRL DANFSe;

private:
  QString m_pasta;
};
