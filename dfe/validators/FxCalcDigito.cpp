/*
 * Computes one check digit by weighting the characters of a text from right to left and reducing
 * the sum with the chosen formula. The weights, formula and text persist between runs, so a caller
 * sets them, runs Calcular and then reads the digit, the sum or the remainder. Calcular clears the
 * earlier results first, so repeated runs do not add up.
 */
#include "dfe/validators/FxCalcDigito.h"

void TFxCalcDigito::CalculoPadrao()
{
    fsMultIni = 2;
    fsMultFim = 9;
    fsMultAtu = 0;
    fsFormulaDigito = TFxCalcDigFormula::frModulo11;
}

void TFxCalcDigito::Calcular()
{
    fsSomaDigitos = 0;
    fsDigitoFinal = 0;
    fsModuloFinal = 0;

    const bool crescente = fsMultFim >= fsMultIni;
    int peso = (fsMultAtu >= fsMultIni && fsMultAtu <= fsMultFim) ? fsMultAtu : fsMultIni;

    for (qsizetype i = fsDocto.size() - 1; i >= 0; --i) {
        const QChar c = fsDocto.at(i);
        // A character that is not a digit adds nothing but still uses up a weight.
        const int valor = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        int produto = valor * peso;
        if (fsFormulaDigito == TFxCalcDigFormula::frModulo10 && produto > 9) {
            // Sum of the first two decimal digits of the product.
            const QString texto = QString::number(produto);
            produto = (texto.at(0).unicode() - u'0') + (texto.at(1).unicode() - u'0');
        }
        fsSomaDigitos += produto;

        if (crescente) {
            if (++peso > fsMultFim)
                peso = fsMultIni;
        } else {
            if (--peso < fsMultFim)
                peso = fsMultIni;
        }
    }

    switch (fsFormulaDigito) {
    case TFxCalcDigFormula::frModulo11:
        fsModuloFinal = fsSomaDigitos % 11;
        // With weights 2 to 9, "123" sums 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6.
        fsDigitoFinal = fsModuloFinal < 2 ? 0 : 11 - fsModuloFinal;
        break;
    case TFxCalcDigFormula::frModulo10PIS:
        fsModuloFinal = fsSomaDigitos % 11;
        fsDigitoFinal = 11 - fsModuloFinal;
        if (fsDigitoFinal >= 10)
            fsDigitoFinal = 0;
        break;
    case TFxCalcDigFormula::frModulo10:
        fsModuloFinal = fsSomaDigitos % 10;
        fsDigitoFinal = 10 - fsModuloFinal;
        if (fsDigitoFinal == 10)
            fsDigitoFinal = 0;
        break;
    }
}
