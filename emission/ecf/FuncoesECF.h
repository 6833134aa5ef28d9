#pragma once
// The fiscal-printer functions over a driver. Only Daruma models reach the driver ("ECFBEMATECH"
// reaches no device). Nothing here runs unless the station is in fiscal-printer mode, which this
// program never switches on.
#include <QString>
#include <QStringList>

#include <functional>

#include "emission/ecf/DriverECF.h"

struct AmbienteECF {
  IDriverECF* driver = nullptr;
  QString numeroDoCaixaECF;
  QString dataServidorTexto;
  std::function<void(int ms)> esperar;                 // the pause between coupon-number attempts
  std::function<bool(const QString& titulo)> liberar;  // the right or the supervisor's release
  std::function<bool()> marcarCaixaFechado;            // AbreCupom's close mark; false when it failed
  bool ecfBloqueado = false;
};

QString SubtotalCupomECF(AmbienteECF& a, const QString& modelo);
bool CupomFiscalAbertoECF(AmbienteECF& a, const QString& modelo);
// The current ("26") or the previous ("50") coupon's number followed by the till's two digits.
QString NumeroCupomFiscalECF(AmbienteECF& a, const QString& modelo, const QString& item = QStringLiteral("26"));
int ImprimirComprovanteTEFNoECF(AmbienteECF& a, const QString& modelo, bool abrir, bool fechar, const QStringList& linhas,
                                const QString& numeroDaNota, const QString& valorCartao);
int ImprimirRelatorioGerencialECF(AmbienteECF& a, const QString& modelo, bool fechar, const QStringList& linhas);
void EmitirReducaoZ(AmbienteECF& a, const QString& modelo);
