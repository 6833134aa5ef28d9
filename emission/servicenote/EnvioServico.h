#pragma once
// What the confirmation asks of a service note (the NF-e tab's kinds F8, F11 and F12): whether the note
// on screen is one, which path it takes, its phase 1, and its sending inside the emission window.
#include <QString>

class IJanelaEmissao;

class IEnvioServico {
 public:
  virtual ~IEnvioServico() = default;
  virtual bool aNotaIsServico() = 0;
  // The program's own RPS through the closed component ("NENHUM"), or the NFS-e component.
  virtual bool provedorProprio() = 0;
  // Phase 1 committed; false (after its own message) when nothing was saved.
  virtual bool salvarNotaFiscal_Fase1() = 0;
  // The job inside the window; true when the NFS-e was issued.
  virtual bool enviarNFSe(IJanelaEmissao& janela) = 0;
  // The notes left pending earlier, consulted again before a new one is sent.
  virtual void consultarPendentes() {}
};

// The warning of a service note whose issuer has no municipal registration; true when it was shown.
bool NfseSemInscricaoMunicipal(bool notaDeServico, const QString& inscricaoMunicipal);

// The text written in UTF-8, its folder made; throws std::runtime_error when it cannot be written.
void gravarArquivoServico(const QString& caminho, const QString& texto);
// "Nota Fiscal de Servico/Pendente" under the program's folder: the signed batch and the record
// (protocol, batch, month) of each note the municipality may still issue.
QString pastaPendentesNFSe(const QString& pastaDoPrograma);
// Its "Provedor" sub-folder: the RPS and the record of each note sent through the NFS-e component.
QString pastaPendentesProvedor(const QString& pastaDoPrograma);
