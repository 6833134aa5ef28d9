#pragma once
// The NF-e's XML (and DANFE PDF) e-mail to the recipient as a pure function of the note and the
// company's settings: whether it goes, its subject, body lines and attachments.
#include <QString>
#include <QStringList>

#include "platform/mail/MensagemEmail.h"

struct DadosEmailNFe {
  QString numeroDaNota, chave, protocolo;
  QString destNome, destEmail, destCNPJ, destCPF;
  int ambiente = 1;                 // 2: homologation, never mailed
  bool emitenteSempreEnvia = false; // the issuer is on the always-send list
  QString remetente;                // the relay account's sender address
  QString razaoSocial, endereco, numero, bairro, cidade, uf, fone, emailEmitente, homePage;
  QString contaCopia, dominioCopia;  // the company's copy mailbox: account name and webmail domain
  QString portalNacional, contatoSuporte;  // settings of the installation
  QString textoFabricante = QStringLiteral(
      "E-mail enviado automaticamente pelo Sistema de Nota Fiscal Eletronica (NF-e, NFC-e, MDF-e, NFS-e) da Vandrel Informatica");
  bool enviarDanfe = false;
  QString caminhoPDF;               // the DANFE PDF as written (a set "R12-2.pdf" stands for its two pages)
  QString caminhoXml;
};

bool deveEnviarEmailNFe(const DadosEmailNFe& d);
MensagemEmail mensagemEmailNFe(const DadosEmailNFe& d);

// The buyer's NFC-e XML, mailed from the company's own mailbox when the buyer at the counter gave
// an address.
struct DadosEmailNFCe {
  QString numeroDaNota;
  QString conta, dominio;  // the company's mailbox: account name and its provider's domain
  QString razaoSocial, destEmail;
  QString textoFabricante;  // the maker's company name, web address and telephone (a setting)
  QString caminhoXml;
};

bool deveEnviarEmailNFCe(int indPres, const QString& destEmail);
MensagemEmail mensagemEmailNFCe(const DadosEmailNFCe& d);
