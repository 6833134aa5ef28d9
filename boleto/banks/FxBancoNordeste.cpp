/*
 * Produces the check digit, barcode and printed fields of a Banco do Nordeste slip. The wallet is
 * translated into an operation type, which goes into the barcode and is also shown as the wallet.
 * The check digit is recomputed from the title number wherever it is needed.
 */
#include "boleto/banks/FxBancoNordeste.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

TFxBancoNordeste::TFxBancoNordeste(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Digito = 3;
    Nome = QStringLiteral("Banco do Nordeste");
    Numero = 4;
    TamanhoMaximoNossoNum = 7;
    TamanhoAgencia = 4;
    TamanhoConta = 7;
    TamanhoCarteira = 2;
}

QString TFxBancoNordeste::CalcularDigitoVerificador(const TFxTitulo &titulo)
{
    // Order matters: the standard setup comes before the upper weight of 8 so as not to replace
    // it, and DigitoFinal is read after Calcular.
    Modulo.CalculoPadrao();
    Modulo.SetMultiplicadorFinal(8);
    Modulo.SetDocumento(titulo.NossoNumero());
    Modulo.Calcular();
    return QString::number(Modulo.DigitoFinal());
}

QString TFxBancoNordeste::CarteiraToTipoOperacao(const QString &carteira)
{
    static const QList<QPair<QString, QString>> t = {{"01", "21"}, {"02", "41"}, {"04", "21"},
                                                     {"05", "41"}, {"06", "31"}, {"I", "51"}};
    for (const auto &p : t)
        if (p.first == carteira)
            return p.second;
    // An unlisted wallet passes through unchanged, so one already given as an operation type is
    // kept.
    return carteira;
}

QString TFxBancoNordeste::MontarCodigoBarras(TFxTitulo &titulo)
{
    const TFxCedente &c = Cedente();
    // The parts must total 25 digits: 4 + 7 + 1 + 7 + 1 + 2 + 3. This needs a two-character
    // operation type.
    const QString livre = NumeroNoCampo(ExtrairDigitos(c.Agencia()), 4, QStringLiteral("agência"))
        + InicioDoTexto(CompletarEsquerda(ExtrairDigitos(c.Conta()), 7, QLatin1Char('0')), 7)
        + CompletarEsquerda(c.ContaDigito, 1, QLatin1Char('0'))
        + NumeroNoCampo(titulo.NossoNumero(), 7, QStringLiteral("nosso número")) + CalcularDigitoVerificador(titulo)
        + CarteiraToTipoOperacao(titulo.Carteira()) + QStringLiteral("000");
    ChecarCampoLivre(livre);
    return InserirDigitoGeral(InicioCodigoBarras(titulo) + livre);
}

QString TFxBancoNordeste::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    return titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TFxBancoNordeste::MontarCampoCodigoCedente(const TFxTitulo &)
{
    const TFxCedente &c = Cedente();
    return c.Agencia() + QStringLiteral(" / ") + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

QString TFxBancoNordeste::MontarCampoCarteira(const TFxTitulo &titulo) { return CarteiraToTipoOperacao(titulo.Carteira()); }
