/*
 * Formats and checks the numbers of the older Caixa charging scheme and builds its barcode.
 * FormatarNossoNumero is the centre: it adds the prefix chosen by wallet and agreement, and the
 * check digit, the printed number and the barcode all start from its result. Beneficiary and
 * account digits go through ModuloPadrao, while the nosso número goes through ModuloCaixa. Both
 * work on the one shared Modulo object, so ModuloPadrao puts back the standard settings before
 * each calculation.
 */
#include "boleto/banks/FxBancoCaixaSICOB.h"

#include "boleto/banks/FxBancoCaixa.h"
#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

TFxCaixaEconomicaSICOB::TFxCaixaEconomicaSICOB(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Digito = 0;
    Nome = QStringLiteral("Caixa Economica Federal");
    Numero = 104;
    TamanhoMaximoNossoNum = 0;
    TamanhoAgencia = 5;
    TamanhoConta = 8;
    OrientacoesBanco = {OrientacaoAtendimentoCaixa(false)};
}

QString TFxCaixaEconomicaSICOB::GetLocalPagamento() { return LocalPagamentoCaixa(); }

bool TFxCaixaEconomicaSICOB::Convenio870() const { return InteiroOuZero(Cedente().Convenio.left(3)) == 870; }

int TFxCaixaEconomicaSICOB::CalcularTamMaximoNossoNumero(const QString &carteira, const QString &, const QString &)
{
    return Convenio870() && carteira == QLatin1String("SR") ? 15 : 10;
}

// The result has 15 digits for "SR" in an electronic 870 agreement and 10 otherwise. Number 123 in
// plain "SR" becomes 8200000123; passing that back gives the same text, since its surplus "82"
// equals the prefix.
QString TFxCaixaEconomicaSICOB::FormatarNossoNumero(const TFxTitulo &titulo) const
{
    const QString d = ExtrairDigitos(titulo.NossoNumero());
    // The prefix replaces the leading digits; anything else there would be lost and two titles
    // would collide, so it is refused.
    const auto compor = [&d](const QString &prefixo, int n) {
        if (d.size() > n) {
            const QString resto = RemoverZerosEsquerda(d.left(d.size() - n));
            if (resto != QLatin1String("0") && resto != prefixo)
                throw EFxException(QStringLiteral("Nosso número %1 não cabe no formato SICOB (%2 dígitos após o prefixo %3)")
                                       .arg(d).arg(n).arg(prefixo));
        }
        return prefixo + UltimosComZeros(d, n);
    };
    const QString &car = titulo.Carteira();
    if (car == QLatin1String("SR")) {
        if (Convenio870() && Cedente().TipoCarteira == TFxTipoCarteira::tctEletronica)
            return compor(QStringLiteral("8"), 14);
        return compor(QStringLiteral("82"), 8);
    }
    if (car == QLatin1String("CS"))
        return compor(QString(), 10);
    return compor(QStringLiteral("9"), 9);
}

QString TFxCaixaEconomicaSICOB::ModuloPadrao(const QString &texto)
{
    Modulo.CalculoPadrao();
    Modulo.SetDocumento(texto);
    Modulo.Calcular();
    return QString::number(Modulo.DigitoFinal());
}

QString TFxCaixaEconomicaSICOB::CalcularDigitoVerificador(const TFxTitulo &titulo) { return ModuloCaixa(Modulo, FormatarNossoNumero(titulo)); }

QString TFxCaixaEconomicaSICOB::CalcularDVCedente(const TFxTitulo &, bool usaAgencia)
{
    const TFxCedente &c = Cedente();
    return ModuloPadrao(usaAgencia ? UltimosCaracteres(c.Agencia(), 4) + UltimosCaracteres(c.CodigoCedente, 11)
                                   : UltimosCaracteres(c.CodigoCedente, 8));
}

// Takes the whole agency, not its last four characters. The zeros added before the account are
// part of the text, so the two lengths can give different digits.
QString TFxCaixaEconomicaSICOB::CalcularDVAgenciaConta(bool contaCurta)
{
    const TFxCedente &c = Cedente();
    return ModuloPadrao(c.Agencia() + CompletarEsquerda(UltimosCaracteres(c.CodigoCedente, 8), contaCurta ? 8 : 12, QLatin1Char('0')));
}

int TFxCaixaEconomicaSICOB::NumeroCarteira(const QString &carteira)
{
    if (carteira == QLatin1String("CR"))
        return 12;
    if (carteira == QLatin1String("SR"))
        return 14;
    if (carteira == QLatin1String("DE"))
        return 41;
    return 11;
}

QString TFxCaixaEconomicaSICOB::MontarCodigoBarras(TFxTitulo &titulo)
{
    const TFxCedente &c = Cedente();
    const QString nn = FormatarNossoNumero(titulo);
    const QString code11 = UltimosComZeros(c.CodigoCedente, 11);
    const QString agencia = UltimosCaracteres(c.Agencia(), 4);
    // Both forms give 25 positions: 10+4+11 for the short number and 5+4+2+14 for the long one,
    // which loses its leading 8.
    const QString livre = nn.size() <= 11 ? nn + agencia + code11
                                          : UltimosCaracteres(code11, 5) + agencia + QStringLiteral("87") + UltimosCaracteres(nn, 14);
    ChecarCampoLivre(livre);
    // The general digit goes in last because it is computed over the rest of the barcode.
    return InserirDigitoGeral(InicioCodigoBarras(titulo) + livre);
}

QString TFxCaixaEconomicaSICOB::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    return FormatarNossoNumero(titulo) + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TFxCaixaEconomicaSICOB::MontarCampoCodigoCedente(const TFxTitulo &titulo)
{
    const TFxCedente &c = Cedente();
    const QString &cod = c.CodigoCedente;
    // Splits the last eleven characters of the code into three and eight: 12345678901 at agency
    // 1234 prints 1234.123.45678901, then a dash and the digit. A shorter code leaves the middle
    // part empty.
    const qsizetype ini = cod.size() - 11;
    return UltimosCaracteres(c.Agencia(), 4) + QLatin1Char('.') + (ini >= 0 ? cod.mid(ini, 3) : QString()) + QLatin1Char('.')
        + UltimosCaracteres(cod, 8) + QLatin1Char('-') + CalcularDVCedente(titulo, true);
}
