#pragma once
// Where this installation keeps its A1 certificates and the password that opens them: the PKCS#12
// files in the owner-only folder "Certificados" of the program's folder, and the password in
// "Instalacao.ini" (section "Certificado", key "Senha"), encrypted under the installation's own key.
// The password is never written or shown in clear; a value that no longer opens reads as none.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class CertificadoInstalacao {
public:
  explicit CertificadoInstalacao(QString pastaDoPrograma) : m_pasta(std::move(pastaDoPrograma)) {}

  // The certificates folder, created when missing and kept owner-only.
  QString pasta() const;
  // True when the folder holds at least one .pfx or .p12 file.
  bool temArquivos() const;
  QByteArray senha() const;
  // The authorities trusted for the tax authorities' servers (key "ArquivoCAs" of the same section): a
  // PEM file, for a shop whose network re-signs them; empty: the system's.
  QString arquivoCAs() const;
  // Throws ErroIni / ErroChaveInstalacao when the settings file cannot be written.
  void gravarSenha(const QByteArray &senha) const;
  // The kept password first, then the operator's ("Certificado digital"), until `tentar` opens something
  // with it: what it answered, the password kept when it opened a certificate. `tentar` answers nullopt
  // when the password opens nothing; empty when the operator gives up. Exceptions of `tentar` pass.
  QString comSenhaQueAbre(const std::function<std::optional<QString>(const QByteArray &)> &tentar) const;

private:
  QString m_pasta;
};
