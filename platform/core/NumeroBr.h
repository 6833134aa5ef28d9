#pragma once
// pt-BR numbers (decimal comma, "." between thousands) that never depend on the machine's locale.

#include <QString>

#include <optional>

// A pt-BR number text turned into the dot form ("-1234.56"): optional sign, digits with optional "."
// between groups of three, optional "," and decimals; blanks around are ignored. Empty on bad text.
std::optional<QString> normalizarNumeroBr(const QString &texto);

// A pt-BR number text read as a real ("1.234,56", "-0,5", "12"); empty on bad text.
std::optional<double> lerNumeroBr(const QString &texto);
// Same, with `padrao` for bad text.
double lerNumeroBr(const QString &texto, double padrao);

// The value with `decimais` decimals as shown on screens and documents: the value taken to 15 significant
// digits, then rounded half away from zero ("1.234,57" for 1234.565 with thousands).
QString formatarNumeroBr(double valor, int decimais, bool milhares = true);

// The value shown through a number mask: "0" is a digit always shown, "#" a digit shown when significant,
// the first "." marks the decimals, a "," among the integer placeholders groups thousands, text in quotes and
// other characters before or after the placeholders are kept; up to three sections "positive;negative;zero".
// The output uses the pt-BR signs (decimal ",", thousands "."): formatarMascara("#,##0.00", 1234.5) = "1.234,50",
// formatarMascara("00", 7) = "07".
QString formatarMascara(const QString &mascara, double valor);
