#pragma once

#include <QString>

// How the weighted sum becomes the check digit.
enum class TFxCalcDigFormula : quint8 { frModulo11, frModulo10PIS, frModulo10 };

// One weighted-sum check digit of a digit string. The weights start at the
// rightmost character and cycle between the initial and the final weight,
// ascending or descending, so the same object serves the document validators
// and the bank layouts.
class TFxCalcDigito
{
public:
    TFxCalcDigito() = default;

    int MultiplicadorInicial() const { return fsMultIni; }
    void SetMultiplicadorInicial(int valor) { fsMultIni = valor; }
    int MultiplicadorFinal() const { return fsMultFim; }
    void SetMultiplicadorFinal(int valor) { fsMultFim = valor; }
    // Optional start weight; only used when it lies inside the ascending cycle.
    int MultiplicadorAtual() const { return fsMultAtu; }
    void SetMultiplicadorAtual(int valor) { fsMultAtu = valor; }
    TFxCalcDigFormula FormulaDigito() const { return fsFormulaDigito; }
    void SetFormulaDigito(TFxCalcDigFormula valor) { fsFormulaDigito = valor; }
    const QString &Documento() const { return fsDocto; }
    void SetDocumento(const QString &valor) { fsDocto = valor; }

    int DigitoFinal() const { return fsDigitoFinal; }
    int SomaDigitos() const { return fsSomaDigitos; }
    int ModuloFinal() const { return fsModuloFinal; }

    // Weights 2 to 9, no start weight, modulo 11; the document and results stay.
    void CalculoPadrao();
    void Calcular();

private:
    int fsMultIni = 2;
    int fsMultFim = 9;
    int fsMultAtu = 0;
    TFxCalcDigFormula fsFormulaDigito = TFxCalcDigFormula::frModulo11;
    QString fsDocto;
    int fsDigitoFinal = 0;
    int fsSomaDigitos = 0;
    int fsModuloFinal = 0;
};
