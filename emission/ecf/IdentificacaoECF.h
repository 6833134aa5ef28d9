#pragma once
// The fiscal printer set up at login: the library's settings, the printer's identification, its
// PAF-ECF record R1 written once per serial number, and a pending day close issued. Storage and the
// login's message box are the caller's.
#include <QDate>
#include <QString>

#include <functional>

#include "emission/ecf/DriverECF.h"

// What the login keeps of the printer (the main form's fields).
struct IdentificacaoECF {
  QString NFabricacao_ECF, MFAdicional, modeloECF, Dt_Insta_SB, Hr_Insta_SB, numeroUsuario_ECF, numeroDoCaixaECF;
  int statusTruncamentoECF = 1;
};

// One row of ReducaoZ_R1; the fixed texts (program name and versions) are the store's to add.
struct RegistroR1 {
  QString nrFabricacao, dsMFAdicional, dsTipoECF, dsMarcaECF, dsModeloECF, dsVersaoSB;
  QDate dtInstalacaoSB;  // null when unknown
  QString dsHRInstalacaoSB, dsNumeroECF, dsCNPJUsuario, dsIEUsuario, dsIEMunicipalUsuario, dsVersaoBiblioteca;
  QString dsCNPJDesenvolvedor, dsIEDesenvolvedor, dsIEMunicipalDesenvolvedor, dsNomeContribuinte, dsEndereco;
};

struct AmbienteConfiguracaoECF {
  IDriverECF* driver = nullptr;
  QString pastaPrograma;
  std::function<void(const QString&)> mensagemLogin;  // the login's message box, when it is showing
  std::function<bool(const QString& serie)> existeR1;
  std::function<void(const RegistroR1&)> gravarR1;  // throws when the row could not be stored
  QString cnpjDesenvolvedor, ieDesenvolvedor, imDesenvolvedor;  // settings of the installation
  QString razaoSocial, endereco;                                // the company loaded at login
};

// Settings, identification, R1 and the pending day close, on Daruma models; nothing for "ECFBEMATECH".
IdentificacaoECF ConfigurarECFEVerificarReducaoZ(AmbienteConfiguracaoECF& a, const QString& modelo, bool mostrar);
