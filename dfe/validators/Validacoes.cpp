/*
 * Wraps the validator and check-digit classes in plain functions that return text. Each call sets
 * up its own object, so no settings carry over between calls; the inputs must be set before
 * Validar or Calcular runs and the result read after it.
 */
#include "dfe/validators/FxValidador.h"

#include "dfe/util/FxTexto.h"

QString ValidarDocumentoDoTipo(TFxValTipoDocto tipo, const QString &documento, const QString &complemento)
{
    TFxValidador validador;
    // Exceptions are off so that a failure comes back as the message; an empty number is set to
    // count as a failure too.
    validador.SetRaiseExcept(false);
    validador.SetPermiteVazio(false);
    validador.SetTipoDocto(tipo);
    validador.SetDocumento(documento);
    validador.SetComplemento(complemento);
    return validador.Validar() ? QString() : validador.MsgErro();
}

QString ValidarNumeroCPF(const QString &numero) { return ValidarDocumentoDoTipo(TFxValTipoDocto::docCPF, numero, {}); }
QString ValidarNumeroCNPJ(const QString &numero)
{
    return ValidarDocumentoDoTipo(TFxValTipoDocto::docCNPJ, numero, {});
}
QString ValidarInscricaoEstadualDaUF(const QString &inscricao, const QString &uf)
{
    return ValidarDocumentoDoTipo(TFxValTipoDocto::docInscEst, inscricao, uf);
}
QString ValidarCodigoGTIN(const QString &codigo)
{
    return ValidarDocumentoDoTipo(TFxValTipoDocto::docGTIN, codigo, {});
}

QString ValidarNumeroCNPJouCPF(const QString &numero)
{
    // Up to 11 digits are judged as a CPF, and 12 or more as a CNPJ, so a CNPJ missing a digit or
    // two is still reported as one.
    return ExtrairDigitos(numero).size() < 12 ? ValidarNumeroCPF(numero) : ValidarNumeroCNPJ(numero);
}

QString CalcularDigitoModulo11(const QString &texto, int multiplicadorInicial, int multiplicadorFinal)
{
    TFxCalcDigito calc;
    calc.SetDocumento(texto);
    calc.SetMultiplicadorInicial(multiplicadorInicial);
    calc.SetMultiplicadorFinal(multiplicadorFinal);
    calc.SetFormulaDigito(TFxCalcDigFormula::frModulo11);
    calc.Calcular();
    return QString::number(calc.DigitoFinal());
}
