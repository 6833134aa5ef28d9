/*
 * Sets the field sizes and layout versions for Sicoob and derives the printed and barcode forms of
 * a title. The check digit is the common base: the formatted nosso número and the barcode both
 * append it. The barcode path validates the carteira, builds and checks the free field, and only
 * then joins it to the front part and inserts the general digit.
 */
#include "boleto/banks/FxBancoob.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

TFxBancoob::TFxBancoob(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Digito = 0;
    Nome = QStringLiteral("SICOOB");
    Numero = 756;
    TamanhoMaximoNossoNum = 7;
    TamanhoCarteira = 1;
    TamanhoConta = 12;
    CodigosMoraAceitos = QStringLiteral("012");
    LayoutVersaoArquivo = 81;
    LayoutVersaoLote = 40;
}

QString TFxBancoob::CalcularDigitoVerificador(const TFxTitulo &titulo)
{
    const TFxCedente &c = Cedente();
    const QString texto = NumeroNoCampo(c.Agencia(), 4, QStringLiteral("agência"))
        + NumeroNoCampo(c.CodigoCedente, 10, QStringLiteral("código do cedente"))
        + NumeroNoCampo(titulo.NossoNumero().trimmed(), 7, QStringLiteral("nosso número"));
    // There is one weight for each of the 4 + 10 + 7 digits, so the widths above and this string
    // must change together.
    static const QString pesos = QStringLiteral("319731973197319731973");
    int soma = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (!texto.at(i).isDigit())
            throw EFxException(QStringLiteral("Agência, código do cedente e nosso número do Sicoob devem ser numéricos"));
        soma += texto.at(i).digitValue() * pesos.at(i).digitValue();
    }
    // Remainders 0 and 1 give 11 and 10, which become 0; remainder 2 gives 9 and remainder 10
    // gives 1.
    const int d = 11 - soma % 11;
    return QString::number(d > 9 ? 0 : d);
}

QString TFxBancoob::MontarCodigoBarras(TFxTitulo &titulo)
{
    if (titulo.Carteira() != QLatin1String("1") && titulo.Carteira() != QLatin1String("3"))
        throw EFxException(QStringLiteral("Carteira Inválida.\r\nUtilize \"1\" ou \"3\""));
    const TFxCedente &c = Cedente();
    // The widths 1 + 4 + 2 + 7 + 8 + 3 make 25 positions. An instalment below 1 is written as
    // "001".
    const QString livre = titulo.Carteira() + NumeroNoCampo(ExtrairDigitos(c.Agencia()), 4, QStringLiteral("agência"))
        + NumeroNoCampo(c.Modalidade.trimmed(), 2, QStringLiteral("modalidade"))
        + NumeroNoCampo(c.CodigoCedente.trimmed(), 7, QStringLiteral("código do cedente"))
        + NumeroNoCampo(titulo.NossoNumero().left(8) + CalcularDigitoVerificador(titulo), 8, QStringLiteral("nosso número"))
        + NumeroNoCampo(QString::number(titulo.Parcela() < 1 ? 1 : titulo.Parcela()), 3, QStringLiteral("parcela"));
    ChecarCampoLivre(livre);
    return InserirDigitoGeral(InicioCodigoBarras(titulo) + livre);
}

QString TFxBancoob::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    return titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TFxBancoob::MontarCampoCodigoCedente(const TFxTitulo &)
{
    const TFxCedente &c = Cedente();
    // The last character of the code is shown as its digit: "12345" appears as "1234-5".
    return c.Agencia() + QLatin1Char('/') + c.CodigoCedente.left(c.CodigoCedente.size() - 1) + QLatin1Char('-')
        + c.CodigoCedente.right(1);
}
