/*
 * Builds the identifying texts of an Itaú slip and the codes its remittance records carry. The
 * title number, brought to 8 digits by one helper, feeds the check digit text, the 25-digit free
 * field and the printed number. Several code lookups depend on Layout(), so the same title can
 * yield different codes in CNAB 240 and CNAB 400. Two pieces of state are shared: Modulo, whose
 * formula is set while the check digit text is built, and the protest date and days, which must be
 * assigned for a title before the record writers read them.
 */
#include "boleto/banks/FxBancoItau.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

TFxBancoItau::TFxBancoItau(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    Digito = 7;
    Nome = QStringLiteral("BANCO ITAU SA");
    Numero = 341;
    TamanhoMaximoNossoNum = 8;
    TamanhoAgencia = 4;
    TamanhoConta = 5;
    TamanhoCarteira = 3;
    TamanhoNumeroDocumento = 10;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
    DensidadeGravacao = QStringLiteral("0");
    // The weights stay between 1 and 2 and start at 2, matching the modulo 10 formula chosen in
    // MontarTextoDigitoNossoNumero.
    ModuloMultiplicadorInicial = 1;
    ModuloMultiplicadorFinal = 2;
    ModuloMultiplicadorAtual = 2;
}

QString TFxBancoItau::NossoNumero8(const TFxTitulo &titulo) const
{
    return NumeroNoCampo(titulo.NossoNumero(), 8, QStringLiteral("nosso número"));
}

QString TFxBancoItau::MontarTextoDigitoNossoNumero(const TFxTitulo &titulo)
{
    // For these wallets the digit is taken over wallet and number alone. Others put agency and
    // account in front: agency 0057, account 12345, wallet 109 and number 00012345 give
    // 00571234510900012345.
    static const QStringList semConta = {"116", "117", "119", "134", "135", "136", "104", "147", "105",
                                         "112", "212", "166", "113", "126", "131", "145", "150", "168"};
    // A side effect the digit calculation relies on: the formula stays set in the shared Modulo
    // after this method returns.
    Modulo.SetFormulaDigito(TFxCalcDigFormula::frModulo10);
    const QString nn = NossoNumero8(titulo);
    if (semConta.contains(titulo.Carteira()))
        return titulo.Carteira() + nn;
    return Cedente().Agencia() + Cedente().Conta() + titulo.Carteira() + nn;
}

QString TFxBancoItau::MontarCampoLivre(TFxTitulo &titulo)
{
    const TFxCedente &c = Cedente();
    // Adds up to the 25 digits of a free field: wallet 3, number 8, check digit 1, agency 4 +
    // account 5 + digit 1, and three zeros. Agency and account are not padded here, so they must
    // already have their full widths.
    return titulo.Carteira() + NossoNumero8(titulo) + CalcularDigitoVerificador(titulo)
        + ExtrairDigitos(c.Agencia() + c.Conta() + c.ContaDigito) + QStringLiteral("000");
}

QString TFxBancoItau::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    // Separators are placed by position in the joined text, which assumes a 3-character wallet.
    // "109" and "00012345" become "109/00012345"; that is 12 long, so the hyphen lands at the end,
    // just before the check digit.
    QString t = titulo.Carteira() + NossoNumero8(titulo);
    t = t.size() >= 3 ? t.insert(3, QLatin1Char('/')) : t + QLatin1Char('/');
    t = t.size() >= 12 ? t.insert(12, QLatin1Char('-')) : t + QLatin1Char('-');
    return t + CalcularDigitoVerificador(titulo);
}

QString TFxBancoItau::MontarCampoCodigoCedente(const TFxTitulo &)
{
    const TFxCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('/') + c.Conta() + QLatin1Char('-') + c.ContaDigito;
}

QString TFxBancoItau::CodigoEspecieDocumento(const TFxTitulo &titulo)
{
    // The three lists are paired by index: "ND" is at index 9 in both kind lists and so gives 13.
    // A new kind must be inserted at the same index as its code, and neither kind list may grow
    // longer than codigos.
    static const char *codigos[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "13", "15", "16", "17", "18"};
    static const QStringList e240 = {"DM", "NP", "NS", "ME", "RC", "CTR", "CSG", "DS", "LC", "ND", "DD", "EC", "CPS", "BDP"};
    static const QStringList e400 = {"DM", "NP", "NS", "ME", "RC", "CT", "CS", "DS", "LC", "ND", "DD", "EC", "PS"};
    // The layouts match differently: 240 ignores case but not surrounding spaces, 400 ignores
    // spaces but not case. A kind that is not found becomes 99.
    const qsizetype i = Layout() == TFxLayoutRemessa::c240 ? e240.indexOf(titulo.EspecieDoc.toUpper())
                                                           : e400.indexOf(titulo.EspecieDoc.trimmed());
    return i < 0 ? QStringLiteral("99") : QString::fromLatin1(codigos[i]);
}

QString TFxBancoItau::CodigoTipoInscricaoSacado(const TFxTitulo &titulo)
{
    switch (titulo.Sacado.Pessoa) {
    case TFxPessoa::pFisica: return QStringLiteral("1");
    case TFxPessoa::pJuridica: return QStringLiteral("2");
    default: return QStringLiteral("9");
    }
}

// Gives 34 when protest days are calendar days and 35 otherwise, or empty text when no protest
// date lies after the due date. The code is also stored in the title, so call this before
// Instrucao1 is written to a record.
QString TFxBancoItau::MontarInstrucoesCobranca(TFxTitulo &titulo)
{
    QString r;
    if (titulo.DataProtesto().isValid() && titulo.DataProtesto() > titulo.Vencimento())
        r = titulo.TipoDiasProtesto() == TFxTipoDiasIntrucao::diCorridos ? QStringLiteral("34") : QStringLiteral("35");
    // Padding makes empty, "0" and "00" all count as unset, so an instruction already chosen on
    // the title is kept.
    if (!r.isEmpty() && CompletarEsquerda(titulo.Instrucao1.trimmed(), 2, QLatin1Char('0')) == QLatin1String("00"))
        titulo.Instrucao1 = r;
    return r;
}

// Selects by negativation code which date and day count the record writers will see: 7 takes the
// negativation pair, 3 and 8 clear both, and other codes take the protest pair. The cleared date
// is invalid, which makes the writers' date test fail and leaves their day field empty.
void TFxBancoItau::AtribuirProtestoNegativacao(const TFxTitulo &titulo)
{
    const QString c = CodigoNegativacao(titulo);
    if (c == QLatin1String("7")) {
        fDataProtestoNegativacao = titulo.DataNegativacao();
        fDiasProtestoNegativacao = QString::number(titulo.DiasDeNegativacao());
    } else if (c == QLatin1String("3") || c == QLatin1String("8")) {
        fDataProtestoNegativacao = QDate();
        fDiasProtestoNegativacao = QStringLiteral("0");
    } else {
        fDataProtestoNegativacao = titulo.DataProtesto();
        fDiasProtestoNegativacao = QString::number(titulo.DiasDeProtesto());
    }
}

// This and the next two return spaces despite the zeros in their names.
QString TFxBancoItau::ConvenioComZeros(int largura) { return TextoDeEspacos(largura); }
QString TFxBancoItau::DigitoAgenciaComZero() { return QStringLiteral(" "); }
QString TFxBancoItau::DigitoContaComZero() { return QStringLiteral(" "); }
QString TFxBancoItau::DigitoAgenciaContaComBranco() { return CompletarEsquerda(Cedente().ContaDigito, 1, QLatin1Char('0')); }
// 54 + 3 + 12 fills 69 positions; the widths must keep that sum.
QString TFxBancoItau::TextoReservadoHeader() { return TextoDeEspacos(54) + QStringLiteral("000") + TextoDeEspacos(12); }

QString TFxBancoItau::TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    // One row holds the code for each layout, and they often differ: toRemessaProtestar is 01 in
    // CNAB 240 but 09 in CNAB 400. Types without a row give 01 in both. In CNAB 240 a result of 01
    // also makes GerarRegistroTransacao240 add segment R.
    struct Linha { T tipo; const char *c240; const char *c400; };
    static const Linha tabela[] = {
        {T::toRemessaBaixar, "02", "02"}, {T::toRemessaConcederAbatimento, "04", "04"},
        {T::toRemessaCancelarAbatimento, "05", "05"}, {T::toRemessaAlterarVencimento, "06", "06"},
        {T::toRemessaProtestar, "01", "09"}, {T::toRemessaSustarProtesto, "18", "18"},
        {T::toRemessaCancelarInstrucaoProtesto, "10", "01"}, {T::toRemessaAlterarSeuNumero, "01", "08"},
        {T::toRemessaAlterarUsoEmpresa, "01", "07"}, {T::toRemessaNaoProtestar, "01", "10"},
        {T::toRemessaProtestoFinsFalimentares, "01", "11"}, {T::toRemessaBaixaporPagtoDiretoCedente, "01", "34"},
        {T::toRemessaCancelarInstrucao, "01", "35"}, {T::toRemessaAlterarVencSustarProtesto, "01", "37"},
        {T::toRemessaCedenteDiscordaSacado, "01", "38"}, {T::toRemessaCedenteSolicitaDispensaJuros, "01", "47"},
        {T::toRemessaOutrasAlteracoes, "01", "31"}};
    for (const auto &l : tabela)
        if (l.tipo == tipo)
            return QString::fromLatin1(Layout() == TFxLayoutRemessa::c240 ? l.c240 : l.c400);
    return QStringLiteral("01");
}
