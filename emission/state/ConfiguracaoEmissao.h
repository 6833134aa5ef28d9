#pragma once
// The settings that choose how a note is issued, loaded at login and only read while emitting.
// The CSC, the security text and the proxy password are secrets: nothing here prints, logs or
// stores them.
#include <QString>

struct ConfiguracaoEmissao {
  int modoEmissao = 1;      // 1 production, 2 homologation, 4 security-form contingency, 6 SVC-AN, 7 SVC-RS
  int dllEnvio = 1;         // 1 the closed NF-e component, 2 the NF-e component
  QString siglaAutorizador; // the issuer's state letters for the web services
  QString certificadoDigital;
  QString idTokenCSC, tokenCSC;
  QString proxyHost, proxyUsuario, proxySenha;
  QString provedorNFSe;     // "NENHUM": the program's own service-note path
  // The service note's own path: the issuer's municipal registration, the NFS-e environment and the
  // ABRASF namespace its RPS is written in.
  QString imEmitente;
  int vAmbienteNFs = 2;
  QString namespaceNFSe = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
  // The NFS-e component's path: the two customer CNPJs whose RPS differ, the taker's e-mail in homologation.
  QString cnpjClienteNFSe1, cnpjClienteNFSe2, emailHomologacaoNFSe;
  QString codigoUsuarioLogado;
  QString vTipoNF;          // "0": the shop issues paper notes
  QString modeloImpressora;
  QString verProc;          // the process-version text written in the note
  // The technical contact the states that ask for one receive in every note.
  QString respTecCNPJ, respTecContato, respTecEmail, respTecFone;
  int tipoDanfNfc = 0;      // DANFC-e print form; 0: the usual (4)
};
