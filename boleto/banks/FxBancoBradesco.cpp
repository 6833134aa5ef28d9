/*
 * Supplies what is particular to Bradesco on top of the base class: sizes and layout versions set
 * in the constructor, the "P" check digit, the free field, the movement codes and the fine as a
 * percentage. The detail records draw on these: both layouts take their movement code from the
 * same table, and the CNAB 400 one also uses DefinirNossoNumeroEDigito and
 * CalcularPercentualMulta.
 */
#include "boleto/banks/FxBancoBradesco.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

TFxBancoBradesco::TFxBancoBradesco(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Digito = 2;
    Nome = QStringLiteral("BRADESCO");
    Numero = 237;
    TamanhoMaximoNossoNum = 11;
    TamanhoAgencia = 4;
    TamanhoConta = 7;
    TamanhoCarteira = 2;
    LayoutVersaoArquivo = 84;
    LayoutVersaoLote = 42;
    DensidadeGravacao = QStringLiteral("06250");
    ModuloMultiplicadorInicial = 0;
    ModuloMultiplicadorFinal = 7;
    CodParametroMovimento = QStringLiteral("MX");
}

QString TFxBancoBradesco::DigitoNossoNumeroTexto()
{
    // A remainder of 1 would give 11 - 1 = 10, which does not fit in one column, so the letter P
    // stands for it.
    return Modulo.ModuloFinal() == 1 ? QStringLiteral("P") : QString::number(Modulo.DigitoFinal());
}

QString TFxBancoBradesco::MontarCampoLivre(TFxTitulo &titulo)
{
    // The parts add up to 25 digits: 4 + 2 + 11 + 7 + 1. Wallet and number are joined as they are,
    // so they must already have 2 and 11 digits.
    const TFxCedente &c = Cedente();
    return NumeroNoCampo(ExtrairDigitos(c.Agencia()), TamanhoAgencia, QStringLiteral("agência"))
        + titulo.Carteira() + titulo.NossoNumero() + UltimosComZeros(c.Conta(), 7) + QStringLiteral("0");
}

void TFxBancoBradesco::DefinirNossoNumeroEDigito(QString &nossoNumero, QString &digito, TFxTitulo &titulo)
{
    nossoNumero = QStringLiteral("0");
    digito = QStringLiteral("0");
    // When the bank issues the slip and numbers it, the field goes as zeros at full width with
    // digit "0".
    if (Cedente().ResponEmissao == TFxResponEmissao::tbBancoEmite && titulo.NossoNumero().isEmpty()) {
        nossoNumero = QString(CalcularTamMaximoNossoNumero(titulo.Carteira(), QString(), QString()), QLatin1Char('0'));
        return;
    }
    nossoNumero = titulo.NossoNumero();
    digito = nossoNumero.isEmpty() ? QStringLiteral("0") : CalcularDigitoVerificador(titulo);
}

QString TFxBancoBradesco::TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    struct Linha { T tipo; const char *c240; const char *c400; };
    // Each row holds the 240 code, then the 400 code. "01" in one column means the instruction has
    // no code of its own in that layout: granting a discount is "07" in 240 but "01" in 400.
    static const Linha tabela[] = {
        {T::toRemessaBaixar, "02", "02"}, {T::toRemessaProtestoFinsFalimentares, "01", "03"},
        {T::toRemessaConcederAbatimento, "04", "04"}, {T::toRemessaCancelarAbatimento, "05", "05"},
        {T::toRemessaAlterarVencimento, "06", "06"}, {T::toRemessaConcederDesconto, "07", "01"},
        {T::toRemessaAlterarControleParticipante, "01", "07"}, {T::toRemessaCancelarDesconto, "08", "01"},
        {T::toRemessaAlterarNumeroControle, "01", "08"}, {T::toRemessaProtestar, "09", "09"},
        {T::toRemessaCancelarInstrucaoProtestoBaixa, "10", "18"}, {T::toRemessaCancelarInstrucaoProtesto, "11", "19"},
        {T::toRemessaDispensarJuros, "13", "01"}, {T::toRemessaDispensarMulta, "15", "01"},
        {T::toRemessaAlterarValorTitulo, "01", "20"}, {T::toRemessaTransferenciaCarteira, "01", "23"},
        {T::toRemessaDevTransferenciaCarteira, "01", "24"}, {T::toRemessaAlterarNomeEnderecoSacado, "31", "01"},
        {T::toRemessaOutrasOcorrencias, "01", "31"}, {T::toRemessaNegativacaoSemProtesto, "45", "01"},
        {T::toRemessaBaixaTituloNegativadoSemProtesto, "46", "01"}};
    for (const auto &l : tabela)
        if (l.tipo == tipo)
            return QString::fromLatin1(Layout() == TFxLayoutRemessa::c240 ? l.c240 : l.c400);
    return QStringLiteral("01");
}

QString TFxBancoBradesco::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    return titulo.Carteira() + QLatin1Char('/') + titulo.NossoNumero() + QLatin1Char('-') + CalcularDigitoVerificador(titulo);
}

double TFxBancoBradesco::CalcularPercentualMulta(const TFxTitulo &titulo)
{
    if (!titulo.MultaValorFixo)
        return titulo.PercentualMulta;
    // A fixed fine becomes a share of the document value: 5.00 on 250.00 gives 2. A zero value
    // returns 0 instead of dividing.
    const double doc = titulo.ValorDocumento().toDouble();
    return doc > 0 ? titulo.PercentualMulta / doc * 100 : 0;
}
