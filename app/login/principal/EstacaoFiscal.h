#pragma once
// What a shop sets for itself on this station instead of the demonstration: its certificate (an A1 file
// with its password, or an A3 card or token by its PKCS#11 module and serial number), its NFC-e CSC and
// identifier, the emission environment, the service addresses and trusted authorities when they are
// not the tax authorities' own and the system's, and the user and password of the municipality's NFS-e
// portal (providers that authenticate inside the message). The CSC, the certificate's and the portal's
// passwords are kept only encrypted under the installation's key ("Instalacao.ini"). Storing a choice on a folder marked as a
// demonstration leaves it: the mark, the demonstration's certificate, addresses, trust and security code go.
#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>

struct EscolhaFiscal {
  bool a3 = false;
  QString arquivoPFX;    // A1: the file chosen, copied into the certificates folder
  QByteArray senhaPFX;
  QString moduloA3, serieA3;
  QString idCSC, csc;      // both empty: the station issues no NFC-e
  int ambiente = 2;        // 1 production, 2 homologation
  QString arquivoServicos; // empty: the tax authorities' own addresses
  QString arquivoCAs;      // empty: the system's trusted authorities
  QString usuarioNFSe, senhaNFSe; // the NFS-e portal's; the user empty: none (the password goes with it)
};

class EstacaoFiscal {
public:
  explicit EstacaoFiscal(QString pastaDoPrograma) : m_pasta(std::move(pastaDoPrograma)) {}

  // What the window starts from; a demonstration's addresses and trust are not offered.
  EscolhaFiscal atual(db::Connection &conexao) const;
  bool emDemonstracao() const;
  // Checks and stores the choice; the Portuguese reason when it is refused (then nothing is stored).
  QString gravar(db::Connection &conexao, const EscolhaFiscal &e) const;

  // The station's own CSC, empty when none was set here (the configuration row's holds then).
  QString csc() const;
  // The PKCS#11 module of the station's A3 certificate, empty for an A1.
  QString moduloA3() const;
  // The municipality's NFS-e portal credentials set here, empty when none.
  QString usuarioNFSe() const;
  QString senhaNFSe() const;

private:
  QString recusa(db::Connection &conexao, const EscolhaFiscal &e, QString &serie) const;
  QString recusaDosServicos(const EscolhaFiscal &e) const;
  void deixarDemonstracao(db::Connection &conexao) const;
  QString decifrado(const QString &secao, const QString &chave) const;
  void gravarCifrado(const QString &secao, const QString &chave, const QString &valor) const;
  QString caminho(const QString &nome) const;
  QString m_pasta;
};
