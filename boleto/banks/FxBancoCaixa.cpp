/*
 * Composes numbers, check digits, barcode and movement codes for Caixa. Portfolio and sender give
 * a two-digit modality, which heads the 17-digit number used by the printed field and the barcode.
 * The check digits computed here go through ModuloCaixa, which sets up the shared Modulo object on
 * each call. The layout versions decide whether the beneficiary code has 6 or 7 digits.
 */
#include "boleto/banks/FxBancoCaixa.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

namespace {
// The noreturn mark lets CodigoModalidade end with this call instead of a return value.
[[noreturn]] void CarteiraInvalida()
{
    throw EFxException(QStringLiteral("Carteira Inválida.\r\nUtilize \"RG\" ou \"SR\""));
}
} // namespace

QString OrientacaoAtendimentoCaixa(bool comSite)
{
    const QString site = QStringLiteral("www.caixa.gov.br");
    QString t = QStringLiteral("SAC CAIXA: 0800 726 0101 (informações, reclamações, sugestões e elogios)\r\n"
                               "Para pessoas com deficiência auditiva ou de fala: 0800 726 2492\r\n"
                               "Ouvidoria: 0800 725 7474");
    if (comSite)
        t += QStringLiteral(" - ") + site;
    else
        t += QStringLiteral("\r\n") + TextoDeEspacos(5) + site + TextoDeEspacos(6);
    return t;
}

TFxCaixaEconomica::TFxCaixaEconomica(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Digito = 0;
    Nome = QStringLiteral("Caixa Economica Federal");
    Numero = 104;
    TamanhoAgencia = 5;
    TamanhoMaximoNossoNum = 15;
    TamanhoCarteira = 2;
    LayoutVersaoArquivo = 50;
    LayoutVersaoLote = 30;
    OrientacoesBanco = {OrientacaoAtendimentoCaixa(true)};
}

QString LocalPagamentoCaixa() { return QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite"); }

QString TFxCaixaEconomica::GetLocalPagamento() { return LocalPagamentoCaixa(); }

// A result of 10 becomes 0, so the digit fits a single barcode position; Banco do Brasil uses X in
// that case. The weights are set on each call because the caller's object is reused.
QString ModuloCaixa(TFxCalcDigito &modulo, const QString &texto)
{
    modulo.CalculoPadrao();
    modulo.SetMultiplicadorFinal(2);
    modulo.SetMultiplicadorInicial(9);
    modulo.SetDocumento(texto);
    modulo.Calcular();
    const int r = modulo.ModuloFinal();
    return r == 10 ? QStringLiteral("0") : QString::number(r);
}

// The first digit follows the portfolio, 1 for RG and 2 for SR. The second is 4 when the cedente
// sends the slip and 1 otherwise. The match is exact, so lower-case rg throws.
int TFxCaixaEconomica::CodigoModalidade(const QString &carteira, const TFxTitulo &titulo) const
{
    const bool cedente = titulo.CarteiraEnvio == TFxCarteiraEnvio::tceCedente;
    if (carteira == QLatin1String("RG"))
        return cedente ? 14 : 11;
    if (carteira == QLatin1String("SR"))
        return cedente ? 24 : 21;
    CarteiraInvalida();
}

QString TFxCaixaEconomica::FormatarModalidade(const TFxTitulo &titulo) const
{
    return QString::number(CodigoModalidade(titulo.Carteira(), titulo));
}

// Two modality digits plus 15 number digits give 17. MontarCodigoBarras cuts this text by fixed
// offsets and relies on that length.
QString TFxCaixaEconomica::FormatarNossoNumero(const TFxTitulo &titulo) const
{
    return FormatarModalidade(titulo)
        + NumeroNoCampo(ExtrairDigitos(titulo.NossoNumero()), 15, QStringLiteral("nosso número"));
}

bool TFxCaixaEconomica::CodigoCedente7() const
{
    // Seven digits apply to file version 107 with batch version 67, or to file version 7 with any
    // batch version. The constructor's 50 and 30 give six.
    return (LayoutVersaoArquivo == 107 && LayoutVersaoLote == 67) || LayoutVersaoArquivo == 7;
}

QString TFxCaixaEconomica::FormatarCodigoCedente() const
{
    return NumeroNoCampo(Cedente().CodigoCedente, CodigoCedente7() ? 7 : 6, QStringLiteral("código do beneficiário"));
}

QString TFxCaixaEconomica::CalcularDigitoVerificador(const TFxTitulo &titulo) { return ModuloCaixa(Modulo, FormatarNossoNumero(titulo)); }

QString TFxCaixaEconomica::CalcularDVCedente(const TFxTitulo &) { return ModuloCaixa(Modulo, FormatarCodigoCedente()); }

QString TFxCaixaEconomica::MontarCodigoBarras(TFxTitulo &titulo)
{
    const QString nn = FormatarNossoNumero(titulo);
    const QString codigo = FormatarCodigoCedente();
    // The block has 7 digits either way: a 6-digit code gets its check digit, while a 7-digit code
    // takes that place itself.
    const QString bloco = codigo.size() == 7 ? codigo : codigo + CalcularDVCedente(titulo);
    // The modality digits are spread between parts of the number. For modality 14 and number 123
    // the pieces after the block are 000, 1, 000, 4 and 000000123. That makes 7 + 3 + 1 + 3 + 1 +
    // 9 = 24 digits, and the check digit over them completes 25.
    const QString livre24 = bloco + nn.mid(2, 3) + nn.mid(0, 1) + nn.mid(5, 3) + nn.mid(1, 1) + nn.mid(8, 9);
    const QString livre = livre24 + ModuloCaixa(Modulo, livre24);
    ChecarCampoLivre(livre);
    return InserirDigitoGeral(InicioCodigoBarras(titulo) + livre);
}

QString TFxCaixaEconomica::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    return FormatarNossoNumero(titulo) + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

QString TFxCaixaEconomica::MontarCampoCodigoCedente(const TFxTitulo &titulo)
{
    const TFxCedente &c = Cedente();
    // The code is printed as stored, but its check digit is calculated on the form padded to 6 or
    // 7 digits.
    return UltimosCaracteres(c.Agencia(), 4) + QLatin1Char('/') + c.CodigoCedente + QLatin1Char('-') + CalcularDVCedente(titulo);
}

QString TFxCaixaEconomica::TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    // Codes are specific to this bank: cancelling a protest instruction is 11 here and 10 for
    // Banco do Brasil. Occurrences not listed become 01.
    static const QList<QPair<T, const char *>> tabela = {
        {T::toRemessaBaixar, "02"}, {T::toRemessaConcederAbatimento, "04"}, {T::toRemessaCancelarAbatimento, "05"},
        {T::toRemessaAlterarVencimento, "06"}, {T::toRemessaConcederDesconto, "07"}, {T::toRemessaCancelarDesconto, "08"},
        {T::toRemessaProtestar, "09"}, {T::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
        {T::toRemessaCancelarInstrucaoProtesto, "11"}, {T::toRemessaAlterarJurosMora, "12"},
        {T::toRemessaDispensarJuros, "13"}, {T::toRemessaAlterarMulta, "14"}, {T::toRemessaDispensarMulta, "15"},
        {T::toRemessaAlterarDesconto, "16"}, {T::toRemessaNaoConcederDesconto, "17"},
        {T::toRemessaAlterarValorAbatimento, "18"}, {T::toRemessaAlterarNomeEnderecoSacado, "31"},
        {T::toRemessaAlterarDadosRateioCredito, "33"}, {T::toRemessaPedidoCancelamentoDadosRateioCredito, "34"},
        {T::toRemessaAlterarDadosPagador, "37"}, {T::toRemessaAlterarValorTitulo, "47"}};
    for (const auto &p : tabela)
        if (p.first == tipo)
            return QString::fromLatin1(p.second);
    return QStringLiteral("01");
}
