#pragma once
// What the login loaded about the issuer and this workstation that the note and its save read, filled
// once per sale by the program from its settings, so nothing below reads the login's objects.
#include <QString>

#include "emission/assembly/RegrasIdentificacao.h"
#include "emission/assembly/TelaDaNota.h"

struct EmissorDaVenda {
  EmpresaEmitente empresa;
  QString cUF;                  // the issuer's state code, two digits
  SeriesConfiguradas series;
  bool emiteProdutorRural = false;
  bool transferenciaPeloCfop = false;
  // The save's settings.
  QString codigoUsuarioLogado, usuarioPainel, vTurno, numeroDoCaixaECF;
  QString vBaixaAutomatica_Credito, baixarSomenteNrQtdContab;
  bool clientePainel = false;
};
