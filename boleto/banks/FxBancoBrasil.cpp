/*
 * Composes the title number, its check digit, the printed fields and the barcode for Banco do
 * Brasil. The length of the agreement (Convenio) picks the scheme. FormatarNossoNumero is the
 * common root: the check digit, the printed number and the barcode start from its result, so a
 * change there reaches them together. The check digit runs on the shared Modulo object.
 */
#include "boleto/banks/FxBancoBrasil.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

TFxBancoBrasil::TFxBancoBrasil(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Digito = 9;
    Nome = QStringLiteral("Banco do Brasil");
    Numero = 1;
    TamanhoMaximoNossoNum = 0;
    TamanhoConta = 12;
    TamanhoAgencia = 4;
    TamanhoCarteira = 2;
    CodigosMoraAceitos = QStringLiteral("123");
}

// Throws when the agreement or the portfolio is empty, because both decide the limit.
int TFxBancoBrasil::CalcularTamMaximoNossoNumero(const QString &carteira, const QString &nossoNumero, const QString &)
{
    const QString conv = Cedente().Convenio.trimmed();
    if (conv.isEmpty())
        throw EFxException(QStringLiteral("Banco do Brasil requer que o Convênio do Cedente seja informado."));
    if (carteira.isEmpty())
        throw EFxException(QStringLiteral("Banco do Brasil requer que a carteira seja informada antes do Nosso Número."));
    const QString c = carteira.trimmed();
    const qsizetype l = conv.size();
    const qsizetype n = nossoNumero.trimmed().size();
    // The free 17-digit form needs more than 10 typed digits. With a 6-digit agreement and
    // portfolio 18, an 11-digit number gives 17, but a 10-digit one falls through to 5.
    if (n > 10 && ((l == 6 && (c == QLatin1String("16") || c == QLatin1String("18"))) || (l == 7 && c == QLatin1String("18"))))
        return 17;
    if (l <= 4)
        return 7;
    if (l == 5)
        return 5;
    if (l == 6) {
        // Every other portfolio of a 6-digit agreement composes the number in 5 digits too, so the
        // same limit keeps the composition from cutting digits.
        return 5;
    }
    return 10;
}

bool TFxBancoBrasil::NumeroLivre17(const TFxTitulo &titulo)
{
    // The agreement must have 6 digits here, because a 7-digit one can also get the limit 17 yet
    // is still composed as agreement plus 10 digits.
    const QString &car = titulo.Carteira();
    return (car == QLatin1String("16") || car == QLatin1String("18")) && Cedente().Convenio.size() == 6
        && CalcularTamMaximoNossoNumero(car, titulo.NossoNumero(), QString()) == 17;
}

QString TFxBancoBrasil::FormatarNossoNumero(const TFxTitulo &titulo)
{
    const QString &conv = Cedente().Convenio;
    const QString &nn = titulo.NossoNumero();
    const auto z = [](const QString &t, int w) { return NumeroNoCampo(t, w, QStringLiteral("nosso número")); };
    // Must come before the length tests, otherwise a 6-digit agreement would be prefixed and the
    // number squeezed into 5 digits.
    if (NumeroLivre17(titulo))
        return z(nn, 17);
    if (conv.size() <= 4)
        return z(conv, 4) + z(nn, 7);
    if (conv.size() <= 6)
        return z(conv, 6) + z(nn, 5);
    if (conv.size() == 7)
        return conv + z(UltimosCaracteres(nn, 10), 10);
    return nn;
}

QString TFxBancoBrasil::CalcularDigitoVerificador(const TFxTitulo &titulo)
{
    // Modulo is shared, so the weights are set again before each calculation. A result of 10
    // prints as X.
    Modulo.CalculoPadrao();
    Modulo.SetMultiplicadorFinal(2);
    Modulo.SetMultiplicadorInicial(9);
    Modulo.SetDocumento(FormatarNossoNumero(titulo));
    Modulo.Calcular();
    return Modulo.ModuloFinal() < 10 ? QString::number(Modulo.ModuloFinal()) : QStringLiteral("X");
}

QString TFxBancoBrasil::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    const QString composto = FormatarNossoNumero(titulo);
    const qsizetype l = Cedente().Convenio.size();
    const int t = CalcularTamMaximoNossoNumero(titulo.Carteira(), ExtrairDigitos(titulo.NossoNumero()), QString());
    // The 17-digit forms are printed without a check digit.
    if (l == 7 || (l == 6 && t == 17))
        return composto;
    return composto + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TFxBancoBrasil::MontarCampoCodigoCedente(const TFxTitulo &)
{
    const TFxCedente &c = Cedente();
    bool ok = false;
    // Going through int drops leading zeros: 00012345 prints as 12345.
    const int conta = c.Conta().toInt(&ok);
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + QString::number(ok ? conta : 0)
        + QLatin1Char('-') + c.ContaDigito;
}

QString TFxBancoBrasil::MontarCampoCarteira(const TFxTitulo &titulo)
{
    const QString &m = Cedente().Modalidade;
    return m.isEmpty() ? titulo.Carteira() : titulo.Carteira() + QLatin1Char('/') + m;
}

QString TFxBancoBrasil::MontarCodigoBarras(TFxTitulo &titulo)
{
    const QString &conv = Cedente().Convenio;
    const QString cn = FormatarNossoNumero(titulo);
    // Each layout fills 25 positions: 6 + 17 + 2 for the free number, 6 + 17 + 2 for a 7-digit
    // agreement, and 11 + 4 + 8 + 2 for shorter ones.
    QString livre;
    if (NumeroLivre17(titulo))
        livre = conv + cn + QStringLiteral("21");
    else if (conv.size() == 7)
        livre = QStringLiteral("000000") + cn + titulo.Carteira();
    else if (conv.size() <= 6)
        livre = cn + NumeroNoCampo(ExtrairDigitos(Cedente().Agencia()), 4, QStringLiteral("agência"))
            + NumeroNoCampo(QString::number(InteiroDosDigitos(Cedente().Conta())), 8, QStringLiteral("conta"))
            + titulo.Carteira();
    ChecarCampoLivre(livre);
    return InserirDigitoGeral(InicioCodigoBarras(titulo) + livre);
}
