#pragma once
// The NFC-e's two addresses of the issuer's state: the QR-code page and the consultation-by-key page.
// The paths are fixed per state; each state's hosts (production, homologation) are settings, seeded
// with the published ones. A state outside the table leaves the address unchanged.
#include <QMap>
#include <QString>

class EnderecosNFCe {
 public:
  // Host settings, keyed "QRCode.UF.1" / "QRCode.UF.2" / "Consulta.UF.1" / "Consulta.UF.2" (1 production,
  // 2 homologation); a missing key takes the published host.
  explicit EnderecosNFCe(QMap<QString, QString> hosts = {}) : m_hosts(std::move(hosts)) {}

  // `modoEmissao` 2 is homologation, every other mode production.
  void URLQRCodeNFCe(const QString& uf, int modoEmissao, QString& endereco) const;
  void URLConsultaChaveNFCe(const QString& uf, int modoEmissao, QString& endereco) const;

  static QString hostPublicado(const QString& chave);

 private:
  QString host(const QString& chave) const;
  QMap<QString, QString> m_hosts;
};
