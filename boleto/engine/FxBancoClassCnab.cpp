// Generic CNAB 240 and CNAB 400 records and the code tables the bank writers fill them with.

#include "boleto/engine/FxBancoClass.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <QDateTime>

namespace {
QString Digitos(const QString &t) { return ExtrairDigitos(t); }

// The trimmed code zero-filled to 2.
QString Codigo2(const QString &t) { return CompletarEsquerda(t.trimmed(), 2, QLatin1Char('0')); }

QString Dias2(int dias)
{
    return NumeroNoCampo(QString::number(dias), 2, QStringLiteral("dias da instrução"));
}
} // namespace

// Matches EspecieDoc without regard to case, using a separate table per file format, so the same
// kind has different codes: DM is 01 in CNAB 400 and 02 in CNAB 240.
QString TFxBancoClass::CodigoEspecieDocumento(const TFxTitulo &titulo)
{
    const QString e = titulo.EspecieDoc.toUpper();
    if (Layout() == TFxLayoutRemessa::c400) {
        static const QList<QPair<QString, QString>> t400 = {
            {"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"CS", "04"}, {"REC", "05"},
            {"LC", "10"}, {"ND", "11"}, {"DS", "12"}, {"OU", "99"}};
        for (const auto &p : t400)
            if (p.first == e)
                return p.second;
        // An unlisted kind passes through as typed, which lets a caller supply the code itself;
        // the CNAB 240 branch answers 99 instead.
        return titulo.EspecieDoc;
    }
    // The code is the position in this list plus 1: NP at index 11 gives 12, CPR at index 24 gives
    // 25. Inserting or reordering entries would change the codes of those that follow.
    static const QStringList t240 = {"CH",  "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP", "NPR",
                                     "TM",  "TS", "NS",  "RC", "FAT", "ND", "AP", "ME",  "PC",  "NF",  "DD",  "CPR"};
    const qsizetype i = t240.indexOf(e);
    return i < 0 ? QStringLiteral("99") : CompletarEsquerda(QString::number(i + 1), 2, QLatin1Char('0'));
}

QString TFxBancoClass::CodigoTipoInscricaoSacado(const TFxTitulo &titulo)
{
    switch (titulo.Sacado.Pessoa) {
    case TFxPessoa::pFisica: return QStringLiteral("01");
    case TFxPessoa::pJuridica: return QStringLiteral("02");
    default: return QStringLiteral("99");
    }
}

QString TFxBancoClass::CodigoTipoInscricaoAvalista(const TFxTitulo &titulo)
{
    // Bank number 33 always gets 0 here, whatever the guarantor's data says. Unlike the payer's
    // code above, this one has a single digit.
    if (FxBanco()->Numero() == 33)
        return QStringLiteral("0");
    switch (titulo.Sacado.SacadoAvalista.Pessoa) {
    case TFxPessoa::pFisica: return QStringLiteral("1");
    case TFxPessoa::pJuridica: return QStringLiteral("2");
    case TFxPessoa::pOutras: return QStringLiteral("9");
    default: return QStringLiteral("0");
    }
}

QString TFxBancoClass::CodigoCarteiraEnvio(const TFxTitulo &titulo)
{
    return titulo.CarteiraEnvio == TFxCarteiraEnvio::tceCedente ? QStringLiteral("2") : QStringLiteral("1");
}

// Builds four digits, two for the instruction and two for a second instruction or a number of
// days. The tests run by priority: protest date, then occurrence code 31, then write-off date,
// then the two plain instructions.
QString TFxBancoClass::MontarInstrucoesCobranca(TFxTitulo &titulo)
{
    const QString i1 = Codigo2(titulo.Instrucao1);
    const QString i2 = Codigo2(titulo.Instrucao2);
    // The protest date must be strictly after the due date. With no first instruction, 06 is used:
    // due on 10 March and protest on 15 March gives 0605.
    if (titulo.DataProtesto().isValid() && titulo.DataProtesto() > titulo.Vencimento())
        return (i1 == QLatin1String("00") ? QStringLiteral("06") : i1) + Dias2(DiasEntre(titulo.Vencimento(), titulo.DataProtesto()));
    // The base TipoOcorrenciaToCodRemessa answers 01 for everything, so this branch applies only
    // to banks that override it.
    if (TipoOcorrenciaToCodRemessa(titulo.OcorrenciaOriginal.Tipo) == QLatin1String("31"))
        return QStringLiteral("9999");
    // Uses the second instruction, with no substitute when it is blank: the code stays 00 and is
    // followed by the days.
    if (titulo.DataBaixa.isValid() && titulo.DataBaixa > titulo.Vencimento())
        return i2 + Dias2(DiasEntre(titulo.Vencimento(), titulo.DataBaixa));
    return i1 + i2;
}

QString TFxBancoClass::CodigoCaracteristicaTitulo(const TFxTitulo &titulo)
{
    switch (titulo.CaracTitulo) {
    case TFxCaracTitulo::tcVinculada: return QStringLiteral("2");
    case TFxCaracTitulo::tcCaucionada: return QStringLiteral("3");
    case TFxCaracTitulo::tcDescontada: return QStringLiteral("4");
    case TFxCaracTitulo::tcVendor: return QStringLiteral("5");
    default: return QStringLiteral("1");
    }
}

QString TFxBancoClass::CodigoNegativacao(const TFxTitulo &titulo)
{
    switch (titulo.CodigoNegativacao) {
    case TFxCodigoNegativacao::cnProtestarCorrido: return QStringLiteral("1");
    case TFxCodigoNegativacao::cnProtestarUteis: return QStringLiteral("2");
    case TFxCodigoNegativacao::cnNaoProtestar: return QStringLiteral("3");
    case TFxCodigoNegativacao::cnNegativar: return QStringLiteral("7");
    case TFxCodigoNegativacao::cnNaoNegativar: return QStringLiteral("8");
    default: return QStringLiteral("0");
    }
}

QString TFxBancoClass::CodigoTipoDiasProtesto(const TFxTitulo &titulo)
{
    // Any type other than calendar days, including an unset one, counts as working days.
    return titulo.TipoDiasProtesto() == TFxTipoDiasIntrucao::diCorridos ? QStringLiteral("1") : QStringLiteral("2");
}

QString TFxBancoClass::CodigoAceite(const TFxTitulo &titulo)
{
    return titulo.Aceite == TFxAceiteTitulo::atSim ? QStringLiteral("A") : QStringLiteral("N");
}

QString TFxBancoClass::CodigoMoraJuros(const TFxTitulo &titulo)
{
    // A code entered on the title wins over the derived one, even when no interest amount is set.
    if (!titulo.CodigoMora().isEmpty())
        return titulo.CodigoMora();
    // A positive amount gives 2 for the monthly kinds and 1 for any other kind; without an amount
    // the answer is 3.
    if (titulo.ValorMoraJuros > Currency())
        return titulo.CodigoMoraJuros == TFxCodigoJuros::cjTaxaMensal || titulo.CodigoMoraJuros == TFxCodigoJuros::cjValorMensal
            ? QStringLiteral("2") : QStringLiteral("1");
    return QStringLiteral("3");
}

QString TFxBancoClass::DataMoraJurosTexto(const TFxTitulo &titulo, const QString &mascara)
{
    // Without an interest amount a null date is passed, so a date left on the title never reaches
    // the record. The discount date follows the same rule.
    return titulo.ValorMoraJuros > Currency() ? DataRegistro(titulo.DataMoraJuros, mascara) : DataRegistro(QDate(), mascara);
}

QString TFxBancoClass::CodigoDesconto(const TFxTitulo &titulo)
{
    if (!(titulo.ValorDesconto > Currency()))
        return QStringLiteral("0");
    // Any discount type other than the percentage until a given date is coded as 1, a fixed amount
    // included. A zero discount has already returned 0.
    return titulo.TipoDesconto == TFxTipoDesconto::tdPercentualAteDataInformada ? QStringLiteral("2") : QStringLiteral("1");
}

QString TFxBancoClass::DataDescontoTexto(const TFxTitulo &titulo, const QString &mascara)
{
    return titulo.ValorDesconto > Currency() ? DataRegistro(titulo.DataDesconto, mascara) : DataRegistro(QDate(), mascara);
}

QString TFxBancoClass::CodigoMulta(const TFxTitulo &titulo)
{
    return titulo.PercentualMulta > 0 ? QStringLiteral("2") : QStringLiteral("0");
}

QString TFxBancoClass::DataMultaTexto(const TFxTitulo &titulo, const QString &mascara)
{
    if (!(titulo.PercentualMulta > 0))
        return DataRegistro(QDate(), mascara);
    // Without a fine date the fine starts the day after the due date: due on 31 January gives 1
    // February. If both dates are missing, a null date is passed on.
    const QDate d = titulo.DataMulta.isValid() ? titulo.DataMulta
                                               : (titulo.Vencimento().isValid() ? titulo.Vencimento().addDays(1) : QDate());
    return DataRegistro(d, mascara);
}

QString TFxBancoClass::CodigoTipoInscricaoCedente()
{
    return Cedente().TipoInscricao == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("1");
}

QString TFxBancoClass::CodigoResponsavelEmissao()
{
    switch (Cedente().ResponEmissao) {
    case TFxResponEmissao::tbBancoEmite: return QStringLiteral("1");
    case TFxResponEmissao::tbBancoReemite: return QStringLiteral("4");
    case TFxResponEmissao::tbBancoNaoReemite: return QStringLiteral("5");
    default: return QStringLiteral("2");
    }
}

QString TFxBancoClass::ConvenioComZeros(int largura) { return NumeroNoCampo(Cedente().Convenio, largura, QStringLiteral("convênio")); }
// An empty branch or account digit is written as 0, while the combined branch and account digit
// below is written as a blank.
QString TFxBancoClass::DigitoAgenciaComZero() { return CompletarEsquerda(Cedente().AgenciaDigito, 1, QLatin1Char('0')); }
QString TFxBancoClass::DigitoContaComZero() { return CompletarEsquerda(Cedente().ContaDigito, 1, QLatin1Char('0')); }
QString TFxBancoClass::DigitoAgenciaContaComBranco()
{
    return CompletarEsquerda(Cedente().DigitoVerificadorAgenciaConta, 1, QLatin1Char(' '));
}

QString TFxBancoClass::TextoReservadoHeader()
{
    // 20 + 20 + 29 = 69 characters, exactly the space from position 172 to 240 of the file header;
    // an override has to fit the same width.
    return TextoDeEspacos(20) + CompletarDireita(QStringLiteral("REMESSA-PRODUCAO"), 20) + TextoDeEspacos(29);
}

// A non-blank text from an override replaces the whole account block in BlocoConta240.
QString TFxBancoClass::TextoComplementarHeader() { return QString(); }

// ---- CNAB 400 -------------------------------------------------------------------------------

void TFxBancoClass::Adicionar400(QStringList &remessa, const RegistroFixo &registro)
{
    // Capitals are applied to the finished line, so the field values need no conversion of their
    // own.
    remessa.append(registro.Montar().toUpper());
}

RegistroFixo TFxBancoClass::TabelaHeader400(int numeroRemessa)
{
    const TFxCedente &c = Cedente();
    // In the field calls the first number is the start position, counted from 1, and the second
    // the width. Each field starts where the previous one ends, for example 118 + 277 = 395, so
    // changing one width moves all the fields after it.
    RegistroFixo r(QStringLiteral("header"), 400);
    r.Txt(1, 11, QStringLiteral("01REMESSA01"))
        .Txt(12, 15, QStringLiteral("COBRANCA"))
        .Num(27, 20, c.CodigoCedente, QStringLiteral("código do cedente"))
        .Txt(47, 30, c.Nome)
        .Num(77, 3, Numero)
        .Txt(80, 15, Nome)
        .Txt(95, 6, Agora().date().toString(QStringLiteral("ddMMyy")))
        .Brancos(101, 7)
        .Txt(108, 3, CompletarEsquerda(CodParametroMovimento, 3, QLatin1Char(' ')))
        .Num(111, 7, numeroRemessa, QStringLiteral("número da remessa"))
        .Brancos(118, 277)
        .Num(395, 6, 1);
    return r;
}

void TFxBancoClass::GerarRegistroHeader400(int numeroRemessa, QStringList &remessa)
{
    // Clears totals left by an earlier file whose generation may have stopped before its trailer.
    ZerarContadores();
    Adicionar400(remessa, TabelaHeader400(numeroRemessa));
}

void TFxBancoClass::GerarRegistroTransacao400(TFxTitulo &, QStringList &) {}

int TFxBancoClass::TotalDeLinhas(const QStringList &remessa)
{
    int n = 0;
    // One entry can hold several records joined by CR LF, so entries are split before counting: an
    // entry with both CNAB 240 headers counts as 2. An empty entry still counts as 1.
    for (const QString &e : remessa)
        n += static_cast<int>(e.split(QStringLiteral("\r\n")).size());
    return n;
}

RegistroFixo TFxBancoClass::TabelaTrailler400(const QStringList &remessa)
{
    RegistroFixo r(QStringLiteral("trailer"), 400);
    // The trailer is not in the list yet, hence the plus 1: a header and three detail lines give
    // it number 5.
    r.Txt(1, 1, QStringLiteral("9")).Brancos(2, 393).Num(395, 6, TotalDeLinhas(remessa) + 1);
    return r;
}

void TFxBancoClass::GerarRegistroTrailler400(QStringList &remessa)
{
    // The trailer is built before the counters are cleared, so that an overriding table can still
    // use the totals.
    Adicionar400(remessa, TabelaTrailler400(remessa));
    ZerarContadores();
}

QString TFxBancoClass::MontarRegistroMensagem(TFxTitulo &titulo, int sequencia)
{
    // Entry 0 of the messages is not written in this record, so at least two entries are needed;
    // otherwise the result is empty and the caller has no line to add.
    if (titulo.Mensagem.size() < 2)
        return QString();
    QString nn, dv;
    // Takes number and digit by the same rules as the other records, so a slip issued by the bank
    // gets zeros here too.
    DefinirNossoNumeroEDigito(nn, dv, titulo);
    const TFxCedente &c = Cedente();
    // Up to four entries, 1 to 4, are used. Missing ones become empty text so their 80-character
    // fields keep their place, and later entries are left out.
    const auto linha = [&](int i) { return i < titulo.Mensagem.size() ? TextoSemAcentos(titulo.Mensagem.at(i)) : QString(); };
    RegistroFixo r(QStringLiteral("mensagem"), 400);
    r.Txt(1, 1, QStringLiteral("2"))
        .Txt(2, 80, linha(1)).Txt(82, 80, linha(2)).Txt(162, 80, linha(3)).Txt(242, 80, linha(4))
        .Zeros(322, 6).Zeros(328, 13).Zeros(341, 6).Zeros(347, 13).Brancos(360, 7)
        .Num(367, 3, InteiroOuZero(titulo.Carteira()), QStringLiteral("carteira"))
        .Num(370, 5, InteiroDosDigitos(c.Agencia()), QStringLiteral("agência"))
        .Num(375, 7, InteiroDosDigitos(c.Conta()), QStringLiteral("conta"))
        .Txt(382, 1, c.ContaDigito)
        .Num(383, 11, nn, QStringLiteral("nosso número"))
        .Txt(394, 1, dv)
        .Num(395, 6, sequencia + 1);
    return r.Montar();
}

// ---- CNAB 240 -------------------------------------------------------------------------------

void TFxBancoClass::AjustarDigitoAgenciaConta()
{
    // Changes the issuer's own data, not a copy: an account digit of 12 with no combined digit
    // sets the combined digit to 2. A combined digit already filled in is kept, so running it
    // again changes nothing.
    TFxCedente &c = Cedente();
    if (c.ContaDigito.size() > 1 && c.DigitoVerificadorAgenciaConta.trimmed().isEmpty())
        c.DigitoVerificadorAgenciaConta = c.ContaDigito.right(1);
}

QString TFxBancoClass::BlocoConta240()
{
    const QString comp = TextoComplementarHeader();
    // Yields 14 characters either way: the bank's own text as one number, or 12 for the account
    // plus one for each of the two digits.
    if (!comp.trimmed().isEmpty())
        return NumeroNoCampo(comp.trimmed(), 14, QStringLiteral("conta"));
    return NumeroNoCampo(Cedente().Conta(), 12, QStringLiteral("conta")) + DigitoContaComZero() + DigitoAgenciaContaComBranco();
}

RegistroFixo TFxBancoClass::TabelaHeaderArquivo240(int numeroRemessa)
{
    const TFxCedente &c = Cedente();
    // Read once, so that the date and time in the header belong to the same moment even around
    // midnight.
    const QDateTime agora = Agora();
    RegistroFixo r(QStringLiteral("header de arquivo"), 240);
    r.Num(1, 3, Numero).Num(4, 4, 0).Txt(8, 1, QStringLiteral("0")).Brancos(9, 9)
        .Txt(18, 1, CodigoTipoInscricaoCedente())
        .Num(19, 14, Digitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente"))
        .Txt(33, 20, ConvenioComZeros(20))
        .Num(53, 5, Digitos(c.Agencia()), QStringLiteral("agência"))
        .Txt(58, 1, DigitoAgenciaComZero())
        .Txt(59, 14, BlocoConta240())
        .Txt(73, 30, c.Nome).Txt(103, 30, Nome).Brancos(133, 10)
        .Txt(143, 1, QStringLiteral("1"))
        .Txt(144, 8, agora.date().toString(QStringLiteral("ddMMyyyy")))
        .Txt(152, 6, agora.time().toString(QStringLiteral("HHmmss")))
        .Num(158, 6, numeroRemessa, QStringLiteral("número da remessa"))
        .Num(164, 3, LayoutVersaoArquivo).Num(167, 5, DensidadeGravacao, QStringLiteral("densidade"))
        .Txt(172, 69, TextoReservadoHeader());
    return r;
}

RegistroFixo TFxBancoClass::TabelaHeaderLote240(int numeroRemessa)
{
    const TFxCedente &c = Cedente();
    RegistroFixo r(QStringLiteral("header de lote"), 240);
    // The tax number takes 15 positions here against 14 in the file header, so the fields from the
    // agreement number to the bank-account block sit one position further right. The two tables
    // cannot share offsets.
    r.Num(1, 3, Numero).Num(4, 4, 1).Txt(8, 1, QStringLiteral("1")).Txt(9, 1, QStringLiteral("R"))
        .Txt(10, 2, QStringLiteral("01")).Brancos(12, 2).Num(14, 3, LayoutVersaoLote).Brancos(17, 1)
        .Txt(18, 1, CodigoTipoInscricaoCedente())
        .Num(19, 15, Digitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente"))
        .Txt(34, 20, ConvenioComZeros(20))
        .Num(54, 5, c.Agencia(), QStringLiteral("agência"))
        .Txt(59, 1, DigitoAgenciaComZero())
        .Txt(60, 14, BlocoConta240())
        .Txt(74, 30, c.Nome).Brancos(104, 40).Brancos(144, 40)
        .Num(184, 8, numeroRemessa, QStringLiteral("número da remessa"))
        .Txt(192, 8, Agora().date().toString(QStringLiteral("ddMMyyyy")))
        .Zeros(200, 8).Brancos(208, 33);
    return r;
}

QString TFxBancoClass::GerarRegistroHeader240(int numeroRemessa)
{
    // Numbering restarts before any segment is built, and the digit adjustment precedes both
    // tables because each reads it through BlocoConta240.
    IniciarLote();
    AjustarDigitoAgenciaConta();
    // Both headers come back as one text joined by CR LF, which TotalDeLinhas counts as two lines.
    return TabelaHeaderArquivo240(numeroRemessa).Montar() + QStringLiteral("\r\n") + TabelaHeaderLote240(numeroRemessa).Montar();
}

QString TFxBancoClass::GerarRegistroTransacao240(TFxTitulo &) { return QString(); }

RegistroFixo TFxBancoClass::Segmento240(QChar segmento, const QString &codigoMovimento)
{
    RegistroFixo r(QStringLiteral("segmento ") + segmento, 240);
    // Each call uses up a record number, so build a segment only if it will be written; a
    // discarded one leaves a gap. Positions 1 to 17 are filled here and the bank writer continues
    // from 18.
    r.Num(1, 3, Numero).Num(4, 4, 1).Txt(8, 1, QStringLiteral("3"))
        .Num(9, 5, ProximoRegistroLote(), QStringLiteral("sequencial do registro"))
        .Txt(14, 1, QString(segmento)).Brancos(15, 1).Txt(16, 2, codigoMovimento);
    return r;
}

int TFxBancoClass::LinhasDeDetalhe(const QStringList &remessa)
{
    // Subtracts the file and batch headers, so the list must already contain both: with only the
    // headers the result is 0.
    return TotalDeLinhas(remessa) - 2;
}

RegistroFixo TFxBancoClass::TabelaTraillerLote240(const QStringList &)
{
    RegistroFixo r(QStringLiteral("trailer de lote"), 240);
    // The batch total includes its own header and trailer, hence plus 2. Three titles of two
    // segments each give 6 detail lines, so 8 records, while QtdRegsCobranca is 3.
    r.Num(1, 3, Numero).Num(4, 4, 1).Txt(8, 1, QStringLiteral("5")).Brancos(9, 9)
        .Num(18, 6, QtdRegsLote + 2).Num(24, 6, QtdRegsCobranca)
        .Num(30, 17, ValorEmCentavos(VlrRegsCobranca), QStringLiteral("valor total do lote"))
        .Zeros(47, 6).Zeros(53, 17).Zeros(70, 6).Zeros(76, 17).Zeros(93, 6).Zeros(99, 17)
        .Brancos(116, 8).Brancos(124, 117);
    return r;
}

RegistroFixo TFxBancoClass::TabelaTraillerArquivo240(const QStringList &)
{
    RegistroFixo r(QStringLiteral("trailer de arquivo"), 240);
    // Declares a single batch. The plus 4 covers the file and batch headers and both trailers: 6
    // detail lines give 10 records.
    r.Num(1, 3, Numero).Num(4, 4, 9999).Txt(8, 1, QStringLiteral("9")).Brancos(9, 9)
        .Num(18, 6, 1).Num(24, 6, QtdRegsLote + 4).Zeros(30, 6).Brancos(36, 205);
    return r;
}

QString TFxBancoClass::GerarRegistroTrailler240(QStringList &remessa)
{
    // Counted from what was written: every line after the two headers is a detail record.
    QtdRegsLote = LinhasDeDetalhe(remessa);
    try {
        const QString r = TabelaTraillerLote240(remessa).Montar() + QStringLiteral("\r\n")
            + TabelaTraillerArquivo240(remessa).Montar();
        // Resetting has to wait until both trailers are text, because they use the counters
        // cleared here.
        IniciarLote();
        return r;
    } catch (...) {
        // A trailer that cannot be built must not leave its counts behind for the next file, so
        // the state is reset before the error is passed on.
        IniciarLote();
        throw;
    }
}
