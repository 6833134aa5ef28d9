#pragma once
// Settings of the installation kept in "Instalacao.ini" of the program's folder (beside the
// scrambling key): the web addresses, the postal-code service and its proxy, the public key
// that update packages must be signed with, whether plain FTP is allowed, and the offset of the
// user-password transform.
#include <QString>

class ConfiguracaoInstalacao {
 public:
  explicit ConfiguracaoInstalacao(QString pastaDoPrograma);

  QString siteFabricante() const;           // [Enderecos] SiteFabricante
  QString disponibilidadeNFe() const;       // [Enderecos] DisponibilidadeNFe
  QString servicoCEP() const;               // [Enderecos] ServicoCEP (base address of "web_cep.php")
  QString proxyCEP() const;                 // [Enderecos] ProxyCEP (host of the shop's proxy; empty: none)
  // The PEM public key of update packages: [Atualizacao] ChavePublica, a file name relative to the
  // program's folder (or absolute); empty when not set, and then nothing is ever installed.
  QString arquivoChavePublica() const;
  // [FTP] PermitirSemTLS = 1: the XML upload may use a server without TLS (plain FTP on purpose).
  // Off unless set: the password and the fiscal files never go in clear by default.
  bool ftpSemTlsPermitido() const;
  // [Senhas] Deslocamento: the offset the stored user passwords were written with.
  int deslocamentoSenha() const;

  QString arquivo() const;

 private:
  QString ler(const QString& secao, const QString& chave, const QString& padrao) const;
  QString m_pasta;
};
