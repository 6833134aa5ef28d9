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
  // the operator's right (kind "V") or the supervisor's release in a window of that title
  std::function<bool(const QString& direito, const QString& titulo)> liberar;
  std::function<bool()> marcarCaixaFechado;            // AbreCupom's close mark; false when it failed
  // The coupon's state in the day closes (ReducaoZ_R4): 0 recorded, 1 recorded as cancelled, 2 unknown.
  std::function<int(const QString& coo)> estadoNoR4;
  std::function<void(const QString& numero)> cancelarLancamento;  // the launch of that number, when found
  std::function<void()> abrirGaveta;
  QString numeroDaNota;  // the coupon being cancelled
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
// Asks, then cancels the previous coupon as the day closes know it; true unless the operator said No.
bool CancelarCupomFiscal(AmbienteECF& a, const QString& modelo);
// The X reading; with `pedirPermissao` the operator's right 514 or the supervisor's release first.
void EmitirLeituraX(AmbienteECF& a, const QString& modelo, bool pedirPermissao);
// Reads no status and shows nothing, for every model.
void VerificarPapelECF(AmbienteECF& a, const QString& modelo);
