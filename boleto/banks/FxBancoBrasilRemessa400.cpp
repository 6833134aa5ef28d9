// Banco do Brasil CNAB 400: header, detail record ("7" for long agreements, "1" otherwise) with its
// fine record "5", generic trailer.

#include "boleto/banks/FxBancoBrasil.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Both protest cancellations share code 10. An occurrence missing from the table becomes 01, which
// also makes the detail below treat it as a new entry when it works out the days for receipt.
QString CodigoMovimentoBrasil400(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    static const QList<QPair<T, const char *>> tabela = {
        {T::toRemessaBaixar, "02"}, {T::toRemessaConcederAbatimento, "04"}, {T::toRemessaCancelarAbatimento, "05"},
        {T::toRemessaAlterarVencimento, "06"}, {T::toRemessaAlterarControleParticipante, "07"},
        {T::toRemessaAlterarNumeroControle, "08"}, {T::toRemessaProtestar, "09"},
        {T::toRemessaCancelarInstrucaoProtestoBaixa, "10"}, {T::toRemessaCancelarInstrucaoProtesto, "10"},
        {T::toRemessaDispensarJuros, "11"}, {T::toRemessaAlterarNomeEnderecoSacado, "12"},
        {T::toRemessaOutrasOcorrencias, "31"}, {T::toRemessaCancelarDesconto, "32"}, {T::toRemessaAlterarModalidade, "40"}};
    for (const auto &p : tabela)
        if (p.first == tipo)
            return QString::fromLatin1(p.second);
    return QStringLiteral("01");
}

QString EspecieBrasil400(const QString &e)
{
    static const QList<QPair<QString, QString>> t = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
                                                     {"LC", "08"}, {"DS", "12"}, {"ND", "13"}};
    for (const auto &p : t)
        if (p.first == e)
            return p.second;
    // Unlike the 240 conversion, an unlisted type is not passed through but becomes 00.
    return QStringLiteral("00");
}

// Pads to two digits: 6 becomes 06 and empty text becomes 00, so the result can no longer show
// that the instruction was missing.
QString Codigo2(const QString &t) { return CompletarEsquerda(t.trimmed(), 2, QLatin1Char('0')); }
} // namespace

void TFxBancoBrasil::GerarRegistroHeader400(int numeroRemessa, QStringList &remessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    const QString conv = c.Convenio.trimmed();
    const bool longo = conv.size() > 6;
    RegistroFixo h = TabelaHeader400(numeroRemessa);
    // Positions 27 to 46 are refilled as 4 + 1 + 8 + 1 + 6 = 20. The agreement goes at 41 when it
    // has up to 6 digits; a longer one leaves that field without a value.
    h.Remover(27, 20).Txt(27, 4, UltimosCaracteres(c.Agencia(), 4)).Txt(31, 1, c.AgenciaDigito)
        .Txt(32, 8, UltimosCaracteres(c.Conta(), 8)).Txt(40, 1, c.ContaDigito)
        .Num(41, 6, longo ? QString() : conv, QStringLiteral("convênio")).Txt(80, 15, QStringLiteral("BANCO DO BRASIL"))
        .Remover(101, 294).Num(101, 7, numeroRemessa, QStringLiteral("número da remessa"));
    // A long agreement is written at 130. Both branches fill 108 to 394 exactly, as 22 + 7 + 258
    // or as 287 blanks, and leave 395 onwards untouched.
    if (longo)
        h.Brancos(108, 22).Num(130, 7, conv, QStringLiteral("convênio")).Brancos(137, 258);
    else
        h.Brancos(108, 287);
    Adicionar400(remessa, h);
}

// Adds two records to remessa for the title, the detail and then its fine record. It may also
// overwrite the title's first instruction.
void TFxBancoBrasil::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    const QString conv = c.Convenio.trimmed();
    const bool longo = conv.size() > 6;
    const qint64 k = InteiroOuZero(t.Carteira());
    // Portfolios 11, 31 and 51 go without a number in every case; 12, 15 and 17 do so when the
    // client does not issue the slip. The title's own number is not consulted here, unlike in the
    // 240 layout.
    const bool semNumero = k == 11 || k == 31 || k == 51
        || ((k == 12 || k == 15 || k == 17) && c.ResponEmissao != TFxResponEmissao::tbCliEmite);
    const QString nn = semNumero ? QString() : FormatarNossoNumero(t);
    const QString dv = semNumero ? QStringLiteral(" ") : CalcularDigitoVerificador(t);
    const QString cmd = CodigoMovimentoBrasil400(t.OcorrenciaOriginal.Tipo);
    QString tipoCobranca = TextoDeEspacos(5);
    // The type stays as five blanks outside portfolios 11 and 17. It is read from the Cedente
    // settings, while the 240 segments use the title's own CaracTitulo.
    if (k == 11 || k == 17) {
        if (c.CaracTitulo == TFxCaracTitulo::tcVinculada)
            tipoCobranca = QStringLiteral("02VIN");
        else if (c.CaracTitulo == TFxCaracTitulo::tcDescontada)
            tipoCobranca = QStringLiteral("04DSC");
        else if (c.CaracTitulo == TFxCaracTitulo::tcVendor)
            tipoCobranca = QStringLiteral("08VDR");
    }
    const QString i1 = Codigo2(t.Instrucao1), i2 = Codigo2(t.Instrucao2);
    QString instrucoes, dias = QStringLiteral("  ");
    // Instruction 88 in either place keeps both instructions as given and takes the days from the
    // title.
    if (i1 == QLatin1String("88") || i2 == QLatin1String("88")) {
        instrucoes = i1 + i2;
        dias = NumeroNoCampo(QString::number(t.DiasDeProtesto()), 2, QStringLiteral("dias de protesto"));
    } else if (t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento()) {
        const int d = DiasEntre(t.Vencimento(), t.DataProtesto());
        // Three to five days have codes of their own; other counts use 06 with the days sent
        // separately. A gap of 4 gives 04 and blank days, a gap of 10 gives 06 and 10.
        const QString codigo = d >= 3 && d <= 5 ? Codigo2(QString::number(d)) : QStringLiteral("06");
        // An instruction given in the title wins over the derived code. The raw text is tested for
        // emptiness because Codigo2 has already turned an empty one into 00.
        instrucoes = (t.Instrucao1.trimmed().isEmpty() || i1 == codigo ? codigo : i1) + i2;
        if (codigo == QLatin1String("06"))
            dias = NumeroNoCampo(QString::number(d), 2, QStringLiteral("dias de protesto"));
    } else {
        // With no later protest date the first instruction becomes 07, and the title keeps this
        // value after the call.
        t.Instrucao1 = QStringLiteral("07");
        instrucoes = QStringLiteral("07") + i2;
    }
    const bool desconto = t.ValorDesconto > Currency();
    // No discount gives 000000. A discount dated after 1 January 2000 sends its date, and one
    // without such a date sends 777777.
    const QString dataDesconto = !desconto ? QStringLiteral("000000")
        : (t.DataDesconto.isValid() && t.DataDesconto > QDate(2000, 1, 1) ? Data6(t.DataDesconto) : QStringLiteral("777777"));
    const TFxSacado &s = t.Sacado;
    const TFxSacadoAvalista &a = s.SacadoAvalista;
    QString observacao;
    // The cuts make the text fit the 40 positions at 352: 21 + 5 + 14 for an unpunctuated CNPJ, 25
    // + 4 + 11 for a CPF. A message in the title replaces this text.
    if (!a.CNPJCPF.isEmpty())
        observacao = a.Pessoa == TFxPessoa::pJuridica ? a.NomeAvalista.left(21) + QStringLiteral(" CNPJ") + a.CNPJCPF
                                                      : a.NomeAvalista.left(25) + QStringLiteral(" CPF") + a.CNPJCPF;
    if (!t.Mensagem.join(QString()).isEmpty())
        observacao = t.Mensagem.value(0);
    // Counts the days from the due date to the payment limit, for new entries alone. A limit on or
    // before the due date gives 0.
    const int diasRecebimento = cmd == QLatin1String("01") && t.DataLimitePagto.isValid() && t.DataLimitePagto > t.Vencimento()
        ? DiasEntre(t.Vencimento(), t.DataLimitePagto) : 0;

    RegistroFixo d(QStringLiteral("detalhe"), 400);
    d.Txt(1, 1, longo ? QStringLiteral("7") : QStringLiteral("1"))
        .Txt(2, 2, c.TipoInscricao == TFxPessoa::pFisica ? QStringLiteral("01") : QStringLiteral("02"))
        .Num(4, 14, ExtrairDigitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente")).Num(18, 4, c.Agencia(), QStringLiteral("agência"))
        .Txt(22, 1, c.AgenciaDigito).Txt(23, 8, UltimosCaracteres(c.Conta(), 8)).Txt(31, 1, c.ContaDigito);
    // The two layouts differ from 32 to 101 and must both stop there, since the common fields
    // resume at 102. The long one has a 17-digit number and no check digit; the short one has 11
    // digits plus the check digit at 74.
    if (longo)
        d.Txt(32, 7, CompletarEsquerda(conv, 7, QLatin1Char(' '))).Txt(39, 25, t.SeuNumero)
            .Num(64, 17, nn, QStringLiteral("nosso número")).Txt(81, 4, QStringLiteral("0000")).Brancos(85, 3)
            .Txt(88, 1, a.CNPJCPF.isEmpty() ? QString() : QStringLiteral("A")).Brancos(89, 3)
            .Num(92, 3, c.Modalidade.trimmed(), QStringLiteral("variação")).Zeros(95, 7);
    else
        d.Txt(32, 6, CompletarEsquerda(conv, 6, QLatin1Char(' '))).Txt(38, 25, t.SeuNumero)
            .Txt(63, 11, semNumero ? QString(11, QLatin1Char('0')) : NumeroNoCampo(nn, 11, QStringLiteral("nosso número")))
            .Txt(74, 1, dv).Txt(75, 4, QStringLiteral("0000")).Brancos(79, 3)
            .Txt(82, 1, a.CNPJCPF.isEmpty() ? QString() : QStringLiteral("A")).Brancos(83, 3)
            .Num(86, 3, c.Modalidade.trimmed(), QStringLiteral("variação")).Zeros(89, 13);
    d.Txt(102, 5, tipoCobranca).Txt(107, 2, t.Carteira()).Txt(109, 2, cmd).Txt(111, 10, t.NumeroDocumento)
        .Txt(121, 6, Data6(t.Vencimento())).Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título"))
        .Txt(140, 3, QStringLiteral("001")).Txt(143, 4, QStringLiteral("0000")).Brancos(147, 1).Txt(148, 2, EspecieBrasil400(t.EspecieDoc))
        .Txt(150, 1, CodigoAceite(t)).Txt(151, 6, Data6(t.DataDocumento)).Txt(157, 4, instrucoes)
        .Num(161, 13, Centavos(t.ValorMoraJuros), QStringLiteral("juros")).Txt(174, 6, dataDesconto)
        .Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto")).Num(193, 13, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(219, 2, s.Pessoa == TFxPessoa::pFisica ? QStringLiteral("01") : s.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("02") : QStringLiteral("00"))
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 37, s.NomeSacado).Brancos(272, 3)
        .Txt(275, 40, s.Logradouro.trimmed() + QStringLiteral(", ") + s.Numero.trimmed() + QStringLiteral(", ") + s.Complemento.trimmed())
        .Txt(315, 12, s.Bairro.trimmed()).Txt(327, 8, CompletarEsquerda(ExtrairDigitos(s.CEP), 8, QLatin1Char(' ')))
        .Txt(335, 15, s.Cidade.trimmed()).Txt(350, 2, s.UF).Txt(352, 40, observacao).Txt(392, 2, dias).Brancos(394, 1)
        .Num(395, 6, remessa.size() + 1);
    // The detail must be added before the fine record is built, because each takes its sequence
    // number from the size of remessa: with just the header present, the detail is 2 and the fine
    // record 3.
    Adicionar400(remessa, d);

    const bool multa = t.PercentualMulta > 0;
    RegistroFixo m(QStringLiteral("multa"), 400);
    // This record is sent even without a fine, with code 9, because it also carries the days for
    // receipt. A fine of 2 percent is written as 200.
    m.Txt(1, 1, QStringLiteral("5")).Txt(2, 2, QStringLiteral("99"))
        .Txt(4, 1, !multa ? QStringLiteral("9") : (t.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2")))
        .Txt(5, 6, multa ? Data6(t.DataMulta) : Data6(QDate()))
        .Num(11, 12, std::llround(t.PercentualMulta * 100), QStringLiteral("multa"))
        .Num(23, 3, diasRecebimento, QStringLiteral("dias para recebimento")).Brancos(26, 369).Num(395, 6, remessa.size() + 1);
    Adicionar400(remessa, m);
}
