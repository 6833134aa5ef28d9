/*
 * Turns the card modules' fixed Windows paths into paths under a local folder that plays the part
 * of the drive.
 */
#include "payment/tef/PastasTEF.h"

#include "platform/core/Caminhos.h"

QString PastaUnidadeC() {
  const QString env = qEnvironmentVariable("QUELVAR_UNIDADE_C");
  return env.isEmpty() ? PastaDoPrograma() + QStringLiteral("/C") : env;
}

QString CaminhoNaUnidadeC(const QString &windows, const QString &unidadeC) {
  QString resto = windows;
  // "C:\Bcard\Resp\" becomes "Bcard/Resp/"; a path without the drive prefix is taken as already
  // relative to the folder.
  if (resto.startsWith(QLatin1String("C:\\"), Qt::CaseInsensitive)) resto = resto.mid(3);
  const bool pasta = resto.endsWith(QLatin1Char('\\'));
  resto.replace(QLatin1Char('\\'), QLatin1Char('/'));
  QString c = localizarSemCaixa(unidadeC + QLatin1Char('/') + resto);
  if (pasta && !c.endsWith(QLatin1Char('/'))) c += QLatin1Char('/');
  return c;
}
