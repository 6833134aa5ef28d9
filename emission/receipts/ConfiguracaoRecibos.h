#pragma once
// What the receipt writers read of the station: the printer settings, the issuer's data for the
// header and the operator. The program fills it from the login's settings; writers take it whole,
// so a receipt is a function of this snapshot and its own data.
#include <QString>

struct EmitenteRecibo {
  QString razaoSocial, cnpj, ie, im, endereco, numero, bairro, cidade, uf, fone;
};

struct ConfiguracaoRecibos {
  QString modeloImpressora;  // "", "DARUMA", "BEMATECH", "EPSON", "ELGINI9", "SPOOLER", "ECF…"
  QString porta, velocidade;
  int driveSpooler = 0;
  QString vGaveta;
  QString dsCSC;
  bool isECF = false;
  EmitenteRecibo emitente;
  QString codigoUsuario, nomeUsuario;  // the operator line: code, "-", name
  int vCasasQtd = 3, vCasasPreco = 2;
  int tipoDanfNfc = 4;          // 0 asks before printing; 4 and 5 print at once
  QString linhaContato;         // the software maker's name and telephone, closing the DANFC-e
  QString telefoneSuporte;      // the help-desk telephone of the reprint's closing line
  bool danfceEmDobro = false;   // the issuer a customer key names gets the component's DANFC-e twice

  // The port condition of a station that issues NFC-e.
  bool atendRequisito() const { return !isECF && !dsCSC.isEmpty(); }
  QString operador() const { return codigoUsuario + QLatin1Char('-') + nomeUsuario; }
};
