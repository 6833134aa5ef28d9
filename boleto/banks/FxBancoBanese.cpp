/*
 * Builds the Banese printed number, the assignor code and the 25-digit ASBACE key that fills the
 * free field of the bar code. The key joins agency, account with its digit, printed number and
 * "047", 23 digits in all, and then gains two check digits that depend on each other.
 * MontarCodigoBarras stores the key in fASBACE before using it, so ASBACE() shows the key of the
 * last title processed, or one put there by SetASBACE. A key of the wrong length or with a
 * non-digit raises EFxException.
 */
#include "boleto/banks/FxBancoBanese.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

namespace {
int ValorDigito(QChar c)
{
    if (!c.isDigit())
        throw EFxException(QStringLiteral("Agência, conta e dígito da conta do Banese devem ser numéricos"));
    return c.digitValue();
}

int SomaModulo10(const QString &base)
{
    // There is one weight per digit of the 23-digit base, so a longer base would index past the
    // end.
    static const QString pesos = QStringLiteral("21212121212121212121212");
    int soma = 0;
    for (qsizetype i = 0; i < base.size(); ++i) {
        int p = ValorDigito(base.at(i)) * pesos.at(i).digitValue();
        // Subtracting 9 adds the two digits of the product: 8 x 2 = 16 counts as 1 + 6 = 7.
        soma += p > 9 ? p - 9 : p;
    }
    return soma;
}

int SomaModulo11(const QString &base)
{
    // One weight more than in SomaModulo10, because the base arrives here with the first check
    // digit appended.
    static const QString pesos = QStringLiteral("765432765432765432765432");
    int soma = 0;
    for (qsizetype i = 0; i < base.size(); ++i)
        soma += ValorDigito(base.at(i)) * pesos.at(i).digitValue();
    return soma;
}
} // namespace

TFxBancoBanese::TFxBancoBanese(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Numero = 47;
    Digito = 7;
    Nome = QStringLiteral("Banese");
    TamanhoMaximoNossoNum = 9;
    TamanhoAgencia = 2;
    TamanhoConta = 9;
    TamanhoCarteira = 2;
}

QString TFxBancoBanese::CalcularDigitoVerificador(const TFxTitulo &titulo)
{
    Modulo.CalculoPadrao();
    Modulo.SetDocumento(CompletarEsquerda(Cedente().Agencia(), 3, QLatin1Char('0'))
                        + UltimosCaracteres(titulo.NossoNumero(), 8));
    Modulo.Calcular();
    return QString::number(Modulo.DigitoFinal());
}

QString TFxBancoBanese::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    // The check digit becomes the last of the nine digits: number 123 with digit 4 gives
    // "000001234".
    const QString texto = titulo.NossoNumero().trimmed() + CalcularDigitoVerificador(titulo).trimmed();
    return NumeroNoCampo(QString::number(InteiroOuZero(texto)), 9, QStringLiteral("nosso número"));
}

QString TFxBancoBanese::MontarCampoCodigoCedente(const TFxTitulo &)
{
    const TFxCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('/') + NumeroNoCampo(QString::number(InteiroOuZero(c.Conta())), 8, QStringLiteral("conta"))
        + c.ContaDigito;
}

QString TFxBancoBanese::CalcularCampoASBACE(TFxTitulo &titulo)
{
    const TFxCedente &c = Cedente();
    const QString nn = MontarCampoNossoNumero(titulo);
    const QString conta = (NumeroNoCampo(QString::number(InteiroOuZero(c.Conta())), 8, QStringLiteral("conta")) + c.ContaDigito)
                              .trimmed().left(FxBanco()->TamanhoConta());
    const QString base = c.Agencia().trimmed() + conta + nn + QStringLiteral("047");
    // 2 (agency) + 9 (account and digit) + 9 (printed number) + 3 = 23. A missing account digit
    // leaves 22 and stops here.
    if (base.size() != 23)
        throw EFxException(QStringLiteral("Chave ASBACE do Banese exige agência de 2 dígitos e conta de 8 dígitos "
                                          "com o dígito da conta"));
    const int r10 = SomaModulo10(base) % 10;
    int d1 = r10 == 0 ? 0 : 10 - r10;
    int r = SomaModulo11(base + QString::number(d1)) % 11;
    // A remainder of 1 would need 11 - 1 = 10 as second digit, so the first digit moves up and the
    // sum is redone. Its weight is 2, so the remainder goes from 1 to 3, or to 5 when 9 wraps to
    // 0, and one pass is enough.
    while (r == 1) {
        d1 = (d1 + 1) % 10;
        r = SomaModulo11(base + QString::number(d1)) % 11;
    }
    const int d2 = r == 0 ? 0 : 11 - r;
    return base + QString::number(d1) + QString::number(d2);
}

QString TFxBancoBanese::ASBACE() const
{
    // Six groups of four digits plus the last digit alone, for reading on paper.
    QStringList grupos;
    for (int i = 0; i < 24; i += 4)
        grupos.append(fASBACE.mid(i, 4));
    grupos.append(fASBACE.mid(24, 1));
    return grupos.join(QLatin1Char(' '));
}

QString TFxBancoBanese::MontarCodigoBarras(TFxTitulo &titulo)
{
    fASBACE = CalcularCampoASBACE(titulo);
    return InserirDigitoGeral(InicioCodigoBarras(titulo) + fASBACE);
}
