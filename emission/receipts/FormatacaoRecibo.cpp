/*
 * Pads, centres and masks text for fixed-width receipt columns, working on character counts alone.
 */
#include "emission/receipts/FormatacaoRecibo.h"

#include <QStringList>

#include <cmath>

#include "platform/helpers/RotinasTexto.h"
#include "platform/core/NumeroBr.h"

QString CentralizarTexto(int largura, const QString& texto) {
  // Halves are integer divisions: 20 characters in 40 columns give 20 - 10 - 1 = 9 blanks. Nothing
  // is added on the right, and text too wide is returned uncut.
  const int brancos = largura / 2 - static_cast<int>(texto.size()) / 2 - 1;
  return brancos > 0 ? QString(brancos, QLatin1Char(' ')) + texto : texto;
}

QString AlinharRotuloValor(int largura, const QString& rotulo, const QString& valor) {
  return CompletarComEspacos(rotulo, largura - static_cast<int>(valor.size()), 1) + valor;
}

// Expects bare digits, because a CPF that already has its punctuation is also 14 characters long
// and would take the first mask.
QString FormatarDocumentoEmitente(const QString& d) {
  if (d.size() == 14)
    return d.mid(0, 2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12, 2);
  return d.mid(0, 3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.mid(9, 2);
}

QString FormatarChaveAcessoGrupos(const QString& chave) {
  QStringList grupos;
  // Eleven groups cover a 44-digit key, giving 54 characters with the ten blanks.
  for (int i = 0; i < 11; ++i) grupos << chave.mid(i * 4, 4);
  return grupos.join(QLatin1Char(' '));
}

QString MascaraCasasDecimais(int casas) { return casas > 0 ? QStringLiteral("0.") + QString(casas, '0') : QStringLiteral("0"); }

QString FormatarCasasDecimais(int casas, double valor) {
  if (!std::isfinite(valor)) return QStringLiteral("0,00");
  return formatarMascara(MascaraCasasDecimais(casas), valor);
}
