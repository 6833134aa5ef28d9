#pragma once
// The two small converters of the program's own DANFE: an XML date to "dd/mm/yyyy" and an XML number
// (decimal point) to its pt-BR display text. Neither raises: bad text gives an empty date or zero.
#include <QString>

// "2023-06-07T10:20:30-03:00" → "07/06/2023"; empty stays empty; a text too short for a date as it is.
QString DataXMLParaTexto(const QString& data);
// "1234.5" with 2 decimals → "1.234,50"; empty or not a number → zero in the mask ("0,00").
QString FormatarNumeroXML(const QString& numero, int casas);
// The digits of `numero` laid into the '0' places of `mascara` from the right, zeros in front
// ("(00)0000-0000" with "6533334444" → "(65)3333-4444").
QString MascararDigitos(const QString& numero, const QString& mascara);
