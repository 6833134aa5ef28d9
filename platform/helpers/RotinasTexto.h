#pragma once
// Text clean-up before texts enter a fiscal document, and small text splitters. "Blank" is the space.

#include <QString>

// "&", "<" and ">" become blanks; accented Latin-1 letters become plain ones (others unchanged).
QString RetiraAcento(const QString &texto);
// One pass deleting the second blank of each adjacent pair (three blanks leave two), then blanks trimmed.
QString TiraEspacoDuplo(const QString &texto);
// The text escaped for XML: "&" first (once), then "<", ">" and the double quote.
QString EscaparTextoXML(const QString &texto);
// Every occurrence of `trecho` removed, again until none is left.
QString RemoverTrecho(const QString &texto, const QString &trecho);
QString ManterSomenteDigitos(const QString &texto);  // "0" to "9" only
QString ManterDigitosEVirgula(const QString &texto); // digits and ","
QString FiltrarNumeroDecimal(const QString &texto);  // digits, "," and "."
QString TrocarPontoPorVirgula(const QString &texto); // every "." becomes ","
// Blanks added up to `largura`: on the right when `lado` is 1, on the left otherwise; longer text unchanged.
QString CompletarComEspacos(const QString &texto, int largura, int lado);
// The n-th field (from 1), trimmed, of the text split at a one-character separator; empty when n is below 1,
// the separator is not one character, or there is no such field.
QString ExtrairCampoSeparado(const QString &texto, const QString &separador, int n);
// The trimmed text before the first one-character separator (the whole text trimmed when there is none);
// empty when the separator is not one character or the text is empty.
QString TextoAntesDoSeparador(const QString &texto, const QString &separador);
// Name case: first letter and letters after a blank upper case (except a lower-case "d", so "da", "de",
// "do" stay), the letter after an apostrophe upper case with the one before the apostrophe lower case,
// the rest lower case.
QString CapitalizarNome(const QString &texto);
