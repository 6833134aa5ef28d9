/*
 * Fixes the parameters of bank 33 and turns the data of a title into the short texts that its bar
 * code, its printed slip and its remittance records need. The record writers call these methods
 * field by field, and several answers depend on Layout(), so the same title can get different
 * codes in the 240 and 400 formats. Two methods also write to the title they receive:
 * MontarCampoNossoNumero normalises the wallet and MontarInstrucoesCobranca fills in the
 * instructions. Code that reads those fields afterwards sees the changed values, so the order of
 * calls matters.
 */
#include "boleto/banks/FxBancoSantander.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

TFxBancoSantander::TFxBancoSantander(TFxBanco *AOwner) : TFxBancoClass(AOwner)
{
    // The 12 digits allowed for the nosso número match the width used in MontarCampoNossoNumero;
    // with the check digit appended they fill the 13 positions reserved in MontarCampoLivre.
    Numero = 33;
    Digito = 7;
    Nome = QStringLiteral("BANCO SANTANDER");
    TamanhoMaximoNossoNum = 12;
    TamanhoCarteira = 3;
    TamanhoConta = 11;
    LayoutVersaoArquivo = 40;
    LayoutVersaoLote = 30;
    DensidadeGravacao = QStringLiteral("0");
    ModuloMultiplicadorFinal = 9;
}

// Hands over the number by itself, with no agency, account or wallet put in front of it.
QString TFxBancoSantander::MontarTextoDigitoNossoNumero(const TFxTitulo &titulo) { return titulo.NossoNumero(); }

QString TFxBancoSantander::MontarCampoLivre(TFxTitulo &titulo)
{
    // The pieces add up to 25 positions: 1 + 7 + 13 + 1 + 3. The check digit is appended before
    // the number is fitted to 13 positions, so it stays in the last of them: number 000000000123
    // with digit 4 gives 0000000001234. A beneficiary code longer than 7 characters or a modality
    // longer than 3 would break the sum.
    const TFxCedente &c = Cedente();
    return QStringLiteral("9") + CompletarEsquerda(c.CodigoCedente.trimmed(), 7, QLatin1Char('0'))
        + NumeroNoCampo(titulo.NossoNumero() + CalcularDigitoVerificador(titulo), 13, QStringLiteral("nosso número"))
        + QStringLiteral("0") + CompletarEsquerda(c.Modalidade.trimmed(), 3, QLatin1Char('0'));
}

QString TFxBancoSantander::MontarCampoNossoNumero(TFxTitulo &titulo)
{
    // The wallet is compared as a number, so "5" and "005" both become 101. The new code is stored
    // in the title, not just used here. CodigoCarteira maps 102, 101 and 201 back to 4, 5 and 6,
    // so the record gets the same digit whether or not this method ran first. Other wallets stay
    // as they are.
    const qint64 car = InteiroOuZero(titulo.Carteira());
    if (car == 4)
        titulo.SetCarteira(QStringLiteral("102"));
    else if (car == 5)
        titulo.SetCarteira(QStringLiteral("101"));
    else if (car == 6)
        titulo.SetCarteira(QStringLiteral("201"));
    // Twelve positions of number, a space and the check digit; the digit is computed after the
    // wallet has been normalised.
    return NumeroNoCampo(titulo.NossoNumero(), 12, QStringLiteral("nosso número")) + QLatin1Char(' ')
        + CalcularDigitoVerificador(titulo);
}

QString TFxBancoSantander::MontarCampoCodigoCedente(const TFxTitulo &)
{
    // Joins the stored texts without padding, for example 1234-5/1234567.
    const TFxCedente &c = Cedente();
    return c.Agencia() + QLatin1Char('-') + c.AgenciaDigito + QLatin1Char('/') + c.CodigoCedente;
}

QString TFxBancoSantander::CodigoEspecieDocumento(const TFxTitulo &titulo)
{
    // The trimmed text serves the lookup of acronyms. The two layouts number the same document
    // differently, DM being 02 in the 240 and 01 in the 400, so the tables can't be merged.
    const QString e = titulo.EspecieDoc.trimmed();
    if (Layout() == TFxLayoutRemessa::c240) {
        static const QList<QPair<QString, QString>> t = {{"DM", "02"}, {"DS", "04"}, {"NP", "12"}, {"NR", "13"},
                                                         {"RC", "17"}, {"AP", "20"}, {"CH", "97"}, {"ND", "98"}};
        for (const auto &p : t)
            if (p.first == e)
                return p.second;
        // A title may already carry the numeric code instead of the acronym; it is then accepted
        // unchanged. Anything outside both lists stops the generation with an exception.
        static const QStringList codigos = {"02", "04", "12", "13", "17", "20", "97", "98"};
        if (codigos.contains(titulo.EspecieDoc))
            return titulo.EspecieDoc;
        throw EFxException(QStringLiteral("Espécie de documento informada incorretamente!"));
    }
    static const QList<QPair<QString, QString>> t = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
                                                     {"DS", "06"}, {"LC", "07"}, {"BDP", "08"}, {"BCC", "19"}};
    for (const auto &p : t)
        if (p.first == e)
            return p.second;
    // The 400 layout does not refuse unknown kinds: the text goes through as it came, and
    // GerarRegistroTransacao400 fills it up to two positions.
    return titulo.EspecieDoc;
}

QString TFxBancoSantander::CodigoCaracteristicaTitulo(const TFxTitulo &titulo)
{
    // Three kinds share code 5, and any kind without a case of its own falls back to 1.
    switch (titulo.CaracTitulo) {
    case TFxCaracTitulo::tcCaucionada: return QStringLiteral("3");
    case TFxCaracTitulo::tcDescontada: return QStringLiteral("4");
    case TFxCaracTitulo::tcCaucionadaRapComReg: return QStringLiteral("6");
    case TFxCaracTitulo::tcVinculada:
    case TFxCaracTitulo::tcDireta:
    case TFxCaracTitulo::tcSimplesRapComReg: return QStringLiteral("5");
    default: return QStringLiteral("1");
    }
}

QString TFxBancoSantander::CodigoTipoDiasProtesto(const TFxTitulo &titulo)
{
    // Serves as the default first instruction in MontarInstrucoesCobranca: calendar days give 1
    // and any other setting gives 2.
    return titulo.TipoDiasProtesto() == TFxTipoDiasIntrucao::diCorridos ? QStringLiteral("1") : QStringLiteral("2");
}

// Returns a different shape for each layout. In the 240 it is four characters, made of the protest
// code, two digits of days and the write-off code: 5 calendar days with both instructions empty
// give "1052". In the 400 it is just the two digits of days, and the protest order itself travels
// in the title's instructions, which this method updates.
QString TFxBancoSantander::MontarInstrucoesCobranca(TFxTitulo &titulo)
{
    if (Layout() == TFxLayoutRemessa::c240) {
        titulo.Instrucao1 = titulo.Instrucao1.trimmed();
        titulo.Instrucao2 = titulo.Instrucao2.trimmed();
        QString dias;
        static const QStringList validas = {"0", "1", "2", "3", "9"};
        // Both a valid date and a positive number of days are required. Otherwise the first
        // instruction is overwritten with 0, even if the title brought another code, so that code
        // and days agree.
        if (titulo.DataProtesto().isValid() && titulo.DiasDeProtesto() > 0) {
            if (!validas.contains(titulo.Instrucao1))
                titulo.Instrucao1 = CodigoTipoDiasProtesto(titulo);
            dias = NumeroNoCampo(QString::number(titulo.DiasDeProtesto()), 2, QStringLiteral("dias de protesto"));
        } else {
            titulo.Instrucao1 = QStringLiteral("0");
            dias = QStringLiteral("00");
        }
        // An empty second instruction counts as 2; a value other than 1, 2 or 3 raises an
        // exception, so a wrong write-off code never reaches the record.
        if (titulo.Instrucao2.isEmpty())
            titulo.Instrucao2 = QStringLiteral("2");
        else if (titulo.Instrucao2 != QLatin1String("1") && titulo.Instrucao2 != QLatin1String("2")
                 && titulo.Instrucao2 != QLatin1String("3"))
            throw EFxException(QStringLiteral("Código de Baixa/Devolução informado incorretamente!"));
        return titulo.Instrucao1.left(1) + dias + titulo.Instrucao2;
    }
    // A protest date on or before the due date means no protest, and the instructions are left
    // untouched.
    if (!titulo.DataProtesto().isValid() || titulo.DataProtesto() <= titulo.Vencimento())
        return QStringLiteral("00");
    const QString dias = NumeroNoCampo(QString::number(DiasEntre(titulo.Vencimento(), titulo.DataProtesto())), 2,
                                       QStringLiteral("dias de protesto"));
    // Code 06 goes into the first instruction if that is empty, else into the second, replacing
    // what was there. The test for an existing 06 makes a repeated call harmless: the second run
    // finds the code and changes nothing.
    if (titulo.Instrucao1.trimmed() != QLatin1String("06") && titulo.Instrucao2.trimmed() != QLatin1String("06")) {
        if (titulo.Instrucao1.trimmed().isEmpty())
            titulo.Instrucao1 = QStringLiteral("06");
        else
            titulo.Instrucao2 = QStringLiteral("06");
    }
    return dias;
}

QString TFxBancoSantander::TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    // Discounts and changes of other data have codes of their own in the 240 but are sent as 01 in
    // the 400. An occurrence without a case also becomes 01, and in the 240 that value decides
    // whether segments Q and S follow segment P.
    const bool c240 = Layout() == TFxLayoutRemessa::c240;
    switch (tipo) {
    case T::toRemessaBaixar: return QStringLiteral("02");
    case T::toRemessaConcederAbatimento: return QStringLiteral("04");
    case T::toRemessaCancelarAbatimento: return QStringLiteral("05");
    case T::toRemessaConcederDesconto: return c240 ? QStringLiteral("10") : QStringLiteral("01");
    case T::toRemessaCancelarDesconto: return c240 ? QStringLiteral("11") : QStringLiteral("01");
    case T::toRemessaAlterarVencimento: return QStringLiteral("06");
    case T::toRemessaProtestar: return QStringLiteral("09");
    case T::toRemessaCancelarInstrucaoProtesto: return QStringLiteral("18");
    case T::toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case T::toRemessaAlterarControleParticipante: return QStringLiteral("07");
    case T::toRemessaNaoProtestar: return QStringLiteral("98");
    case T::toRemessaAlterarOutrosDados: return c240 ? QStringLiteral("31") : QStringLiteral("01");
    default: return QStringLiteral("01");
    }
}

QString TFxBancoSantander::CodigoTipoCarteira()
{
    // A wallet type other than registered is reported as 2.
    return Cedente().TipoCarteira == TFxTipoCarteira::tctRegistrada ? QStringLiteral("1") : QStringLiteral("2");
}

QString TFxBancoSantander::CodigoCarteira(const QString &carteira)
{
    // Matching is on the exact text, both for the three-digit wallets and for their short forms.
    // The result 5 has a further effect: GerarRegistroTransacao400 writes the agency only for that
    // code. Other wallets are reduced to their first character, and an empty one gives 0 so that
    // the field stays numeric.
    if (carteira == QLatin1String("101") || carteira == QLatin1String("005"))
        return QStringLiteral("5");
    if (carteira == QLatin1String("201") || carteira == QLatin1String("006"))
        return QStringLiteral("6");
    if (carteira == QLatin1String("102") || carteira == QLatin1String("004"))
        return QStringLiteral("4");
    return carteira.isEmpty() ? QStringLiteral("0") : carteira.left(1);
}

QString TFxBancoSantander::CodigoTipoDocumento() { return Cedente().TipoDocumento == 2 ? QStringLiteral("2") : QStringLiteral("1"); }

QString TFxBancoSantander::MontarMensagemSegmentoR(const TFxTitulo &titulo)
{
    // The result has to fill the 80 positions from column 100 of segment R, so a title without
    // messages still yields spaces.
    if (titulo.Mensagem.isEmpty())
        return TextoDeEspacos(80);
    // The first line is padded to 40 so that the second starts at position 41. value(1) gives an
    // empty text when there is a single line, where at(1) would be out of range.
    return CompletarDireita(titulo.Mensagem.at(0), 40) + CompletarDireita(titulo.Mensagem.value(1), 40);
}

QString TFxBancoSantander::MontarMensagemSegmentoS(const TFxTitulo &titulo)
{
    // The first two messages belong to segment R, so this text starts at the third.
    if (titulo.Mensagem.size() <= 2)
        return TextoDeEspacos(200);
    QString r;
    // Takes indexes 2 to 6, at most five lines of 40 positions, which is exactly the 200 of the
    // field. With four messages two blocks are written and the final padding supplies the other
    // 120 positions; an eighth message and those after it are not sent.
    for (qsizetype i = 2; i < titulo.Mensagem.size() && i < 7; ++i)
        r += CompletarDireita(titulo.Mensagem.at(i), 40);
    return CompletarDireita(r, 200);
}
