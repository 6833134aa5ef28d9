// Sicredi CNAB 400: header, detail (charging types A and C), informative, guarantor and
// second-discount records, trailer.

#include "boleto/banks/FxBancoSicredi.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Translates an occurrence type into the two-digit instruction of the detail record. The result
// matters twice in GerarRegistroTransacao400: it is written at 109, and for type A "31" also
// decides whether position 71 is filled.
QString CodigoMovimentoSicredi400(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    // Built once, on the first call, and searched in order.
    static const QList<QPair<T, const char *>> tabela = {
        {T::toRemessaBaixar, "02"}, {T::toRemessaConcederAbatimento, "04"}, {T::toRemessaCancelarAbatimento, "05"},
        {T::toRemessaAlterarVencimento, "06"}, {T::toRemessaProtestar, "09"},
        {T::toRemessaCancelarInstrucaoProtestoBaixa, "18"}, {T::toRemessaCancelarInstrucaoProtesto, "19"},
        {T::toRemessaOutrasOcorrencias, "31"}, {T::toRemessaNegativacaoSerasa, "45"},
        {T::toRemessaExcluirNegativacaoSerasa, "75"}, {T::toRemessaExcluirNegativacaoSerasaBaixar, "76"}};
    for (const auto &p : tabela)
        if (p.first == tipo)
            return QString::fromLatin1(p.second);
    // A type absent from the table is sent as "01", so a newly supported occurrence needs its own
    // row or it goes out under that code.
    return QStringLiteral("01");
}

// The comparison is exact, with no trimming or change of case. A species outside the table gets
// "A", the same letter as "DMI", so "DM" also comes out as "A".
QString LetraEspecie(const QString &e)
{
    static const QList<QPair<QString, QString>> t = {{"DMI", "A"}, {"DR", "B"}, {"NP", "C"}, {"NR", "D"}, {"NS", "E"},
                                                     {"RC", "G"}, {"LC", "H"}, {"ND", "I"}, {"DSI", "J"}, {"OS", "K"}};
    for (const auto &p : t)
        if (p.first == e)
            return p.second;
    return QStringLiteral("A");
}

// An invalid date and a date before 2000 both take the form Data6 gives to an empty date:
// 31/12/1999 is written as no date, 01/01/2000 as itself.
QString Desde2000(const QDate &d) { return d.isValid() && d >= QDate(2000, 1, 1) ? Data6(d) : Data6(QDate()); }

// Instruction "06" and its days when the date is at least three days after the due date.
QPair<QString, QString> Prazo(const QDate &vencimento, const QDate &data)
{
    // With a due date on the 10th, the 15th gives 5 days and the pair "06", "05"; the 12th gives 2
    // days and "00", "00". The caller writes both halves side by side, so they have to come from
    // the same decision.
    const int dias = DiasEntre(vencimento, data);
    if (data.isValid() && dias >= 3)
        return {QStringLiteral("06"), NumeroNoCampo(QString::number(dias), 2, QStringLiteral("dias de protesto/negativação"))};
    return {QStringLiteral("00"), QStringLiteral("00")};
}
} // namespace

// Takes the shared header table and replaces parts of it. What is put back must fill the removed
// range exactly: from 27, the widths 5 + 14 + 31 make the 50 removed, and from 95, 8 + 8 + 7 + 273
// + 4 make the 300.
void TFxBancoSicredi::GerarRegistroHeader400(int numeroRemessa, QStringList &remessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    RegistroFixo h = TabelaHeader400(numeroRemessa);
    h.Remover(27, 50).Num(27, 5, c.CodigoCedente, QStringLiteral("código do beneficiário"))
        .Num(32, 14, ExtrairDigitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente")).Brancos(46, 31)
        .Txt(80, 15, QStringLiteral("SICREDI")).Remover(95, 300).Txt(95, 8, Agora().date().toString(QStringLiteral("yyyyMMdd")))
        .Brancos(103, 8).Num(111, 7, numeroRemessa, QStringLiteral("número da remessa")).Brancos(118, 273)
        .Txt(391, 4, QStringLiteral("2.00"));
    Adicionar400(remessa, h);
}

// Adds the detail record first, then the optional informative, guarantor and second-discount
// records of the same title. Each takes its sequence number from remessa.size() + 1, so a record
// has to be added before the next one is built.
void TFxBancoSicredi::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    const QString cmd = CodigoMovimentoSicredi400(t.OcorrenciaOriginal.Tipo);
    const auto protesto = Prazo(t.Vencimento(), t.DataProtesto());
    const auto negativacao = Prazo(t.Vencimento(), t.DataNegativacao());
    const TFxSacado &s = t.Sacado;
    const TFxSacadoAvalista &a = s.SacadoAvalista;
    const QString docSacado = ExtrairDigitos(s.CNPJCPF);
    // This changes the title itself, not just the record. It must come before the detail is built,
    // because position 19 reads the code back from the title.
    if (t.CodigoMora() != QLatin1String("A") && t.CodigoMora() != QLatin1String("B"))
        t.SetCodigoMora(QStringLiteral("A"));
    bool ok = false;
    const int modalidade = c.Modalidade.trimmed().toInt(&ok);
    // Text that is not a number, empty text included, counts as type A, as do "1" and "01".
    // Another number, such as "3", selects type C.
    const bool tipoA = !ok || modalidade == 1;
    // Only the digits of the formatted number are kept, since separators have no place in the
    // numeric field at 48. The records that follow the detail reuse this value.
    const QString nn = ExtrairDigitos(MontarCampoNossoNumero(t));
    const bool carne = t.TipoImpressao == TFxTipoImpressao::tipCarne;
    // Instalment and total are filled only for a booklet and only when above zero; otherwise both
    // fields receive empty text.
    const QString parcela = carne && t.Parcela() > 0 ? NumeroNoCampo(QString::number(t.Parcela()), 2, QStringLiteral("parcela")) : QString();
    const QString total = carne && t.TotalParcelas() > 0 ? NumeroNoCampo(QString::number(t.TotalParcelas()), 2, QStringLiteral("total de parcelas")) : QString();

    // Fields are given as start position, counted from 1, and width. Each start is the previous
    // start plus its width, so changing one width moves all that follows: 83 with width 10 leads
    // to 93.
    RegistroFixo d(QStringLiteral("detalhe"), 400);
    d.Txt(1, 1, QStringLiteral("1")).Txt(2, 1, tipoA ? QStringLiteral("A") : QStringLiteral("C")).Txt(3, 1, tipoA ? QStringLiteral("A") : QString())
        .Txt(4, 1, carne ? QStringLiteral("B") : QStringLiteral("A")).Brancos(5, 12).Txt(17, 1, QStringLiteral("A"))
        .Txt(18, 1, TipoDescontoToString(t.TipoDesconto)).Txt(19, 1, t.CodigoMora()).Brancos(20, 28)
        .Num(48, 9, nn, QStringLiteral("nosso número"));
    // The two charging types divide this stretch differently, but both branches must cover 57 to
    // 74 exactly, because the common fields resume at 75.
    if (tipoA)
        d.Brancos(57, 6).Txt(63, 8, Agora().date().toString(QStringLiteral("yyyyMMdd")))
            .Txt(71, 1, cmd == QLatin1String("31") ? CompOcorrenciaOutrosDadosToCodigo(t.OcorrenciaOriginal.ComplementoOutrosDados) : QString())
            .Txt(72, 1, t.CarteiraEnvio == TFxCarteiraEnvio::tceBanco ? QStringLiteral("S") : QStringLiteral("N")).Brancos(73, 1)
            .Txt(74, 1, c.ResponEmissao != TFxResponEmissao::tbCliEmite || t.CarteiraEnvio != TFxCarteiraEnvio::tceCedente
                            ? QStringLiteral("A") : QStringLiteral("B"));
    else
        d.Brancos(57, 1).Txt(58, 1, QStringLiteral("B")).Brancos(59, 13)
            .Txt(72, 1, t.CarteiraEnvio == TFxCarteiraEnvio::tceBanco ? QStringLiteral("S") : QStringLiteral("N")).Brancos(73, 2);
    // The fine is a percentage with two implied decimals, so 2.5 becomes 250. Rounding matters:
    // 0.29 * 100 falls just under 29 in binary and truncation would give 28. Type C leaves
    // acceptance, protest, negative listing and rebate without a value. A payer document under 12
    // digits is marked "1", which includes an empty one.
    d.Txt(75, 2, parcela).Txt(77, 2, total).Brancos(79, 4)
        .Num(83, 10, Centavos(t.ValorDescontoAntDia), QStringLiteral("desconto por dia"))
        .Num(93, 4, std::llround(t.PercentualMulta * 100), QStringLiteral("multa")).Brancos(97, 12).Txt(109, 2, cmd)
        .Txt(111, 10, t.NumeroDocumento).Txt(121, 6, Data6(t.Vencimento()))
        .Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Brancos(140, 9)
        .Txt(149, 1, LetraEspecie(t.EspecieDoc))
        .Txt(150, 1, tipoA ? (t.Aceite == TFxAceiteTitulo::atSim ? QStringLiteral("S") : QStringLiteral("N")) : QString())
        .Txt(151, 6, Data6(t.DataDocumento)).Txt(157, 2, tipoA ? protesto.first : QString())
        .Txt(159, 2, tipoA ? protesto.second : QString()).Num(161, 13, Centavos(t.ValorMoraJuros), QStringLiteral("juros"))
        .Txt(174, 6, Desde2000(t.DataDesconto)).Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto"))
        .Txt(193, 2, tipoA ? negativacao.first : QString()).Txt(195, 2, tipoA ? negativacao.second : QString())
        .Zeros(197, 9).Num(206, 13, tipoA ? Centavos(t.ValorAbatimento) : QString(), QStringLiteral("abatimento"))
        .Txt(219, 1, docSacado.size() < 12 ? QStringLiteral("1") : QStringLiteral("2")).Txt(220, 1, tipoA ? QStringLiteral("0") : QString())
        .Num(221, 14, docSacado, QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 40, TextoSemAcentos(s.NomeSacado));
    const QString virgula = QStringLiteral(",");
    // Type A puts city and state into the single address field and carries the guarantor at 340
    // and 354. Type C gives city and state their own fields at 335 and 360. Both branches end at
    // 394, just before the sequence number.
    if (tipoA)
        d.Txt(275, 40, TextoSemAcentos(s.Logradouro + virgula + s.Numero + virgula + s.Bairro + virgula + s.Cidade + virgula + s.UF))
            .Txt(315, 5, QStringLiteral("00000")).Txt(320, 6, QStringLiteral("000000")).Brancos(326, 1).Txt(327, 8, ExtrairDigitos(s.CEP))
            .Txt(335, 5, QStringLiteral("00000")).Txt(340, 14, ExtrairDigitos(a.CNPJCPF)).Txt(354, 41, TextoSemAcentos(s.Avalista()));
    else
        d.Txt(275, 40, TextoSemAcentos(s.Logradouro + virgula + s.Numero + virgula + s.Bairro)).Txt(315, 5, QStringLiteral("00000"))
            .Txt(320, 6, QStringLiteral("000000")).Brancos(326, 1).Txt(327, 8, ExtrairDigitos(s.CEP))
            .Txt(335, 25, TextoSemAcentos(s.Cidade)).Txt(360, 2, s.UF).Txt(362, 5, QStringLiteral("00000")).Brancos(367, 28);
    d.Num(395, 6, remessa.size() + 1);
    Adicionar400(remessa, d);

    // Eight lines are two records of four. The loop below stops after two records, so without this
    // check a ninth line would be dropped silently.
    if (t.Informativo.size() > 8)
        throw EFxException(QStringLiteral("O Sicredi aceita no máximo 8 linhas de informativo; o título %1 tem %2")
                               .arg(t.NumeroDocumento).arg(t.Informativo.size()));
    // No lines produce no record, four produce one, and five produce two.
    for (int bloco = 0; bloco < 2 && bloco * 4 < t.Informativo.size(); ++bloco) {
        RegistroFixo i(QStringLiteral("informativo"), 400);
        // Type A identifies the title by its document number, type C by its nosso número. The "C"
        // at 19 appears only on the first record of a type C title.
        i.Txt(1, 2, QStringLiteral("5E")).Num(3, 5, c.CodigoCedente, QStringLiteral("código do beneficiário"))
            .Txt(8, 10, tipoA ? t.NumeroDocumento : NumeroNoCampo(nn, 10, QStringLiteral("nosso número"))).Brancos(18, 1)
            .Txt(19, 1, bloco == 0 && !tipoA ? QStringLiteral("C") : QStringLiteral("A"));
        for (int k = 0; k < 4; ++k) {
            const int linha = bloco * 4 + k;
            // The four slots start at 20, 102, 184 and 266. Two of the 82 positions hold the line
            // number, leaving 80 for text. With five lines, the second record has "05" with its
            // text and then "06" to "08" alone, because value() returns empty text past the end.
            i.Txt(20 + 82 * k, 82, CompletarEsquerda(QString::number(linha + 1), 2, QLatin1Char('0')) + t.Informativo.value(linha));
        }
        i.Brancos(348, 47).Num(395, 6, remessa.size() + 1);
        Adicionar400(remessa, i);
    }
    const auto preenchido = [](const QString &v) { return !v.trimmed().isEmpty(); };
    // The guarantor record needs all six of these values. Number, district and complement may be
    // missing, and then only leave their commas in the address.
    if (preenchido(a.NomeAvalista) && preenchido(a.CNPJCPF) && preenchido(a.Logradouro) && preenchido(a.CEP) && preenchido(a.UF)
        && preenchido(a.Cidade)) {
        RegistroFixo g(QStringLiteral("sacador avalista"), 400);
        // The nosso número is padded with spaces on the left, which aligns it to the right of its
        // 15 positions.
        g.Txt(1, 1, QStringLiteral("6")).Txt(2, 15, CompletarEsquerda(nn, 15, QLatin1Char(' '))).Txt(17, 10, t.NumeroDocumento)
            .Txt(27, 5, QStringLiteral("00000")).Num(32, 14, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista"))
            .Txt(46, 41, TextoSemAcentos(a.NomeAvalista))
            .Txt(87, 45, TextoSemAcentos(a.Logradouro + virgula + a.Numero + virgula + a.Bairro + virgula + a.Complemento))
            .Txt(132, 20, TextoSemAcentos(a.Cidade)).Txt(152, 8, a.CEP).Txt(160, 2, a.UF).Brancos(162, 233)
            .Num(395, 6, remessa.size() + 1);
        Adicionar400(remessa, g);
    }
    // Both an amount above zero and a valid date are required. A valid date before 2000 still
    // passes here, but Desde2000 then writes it as empty.
    if (t.ValorDesconto2 > Currency() && t.DataDesconto2.isValid()) {
        RegistroFixo e(QStringLiteral("segundo desconto"), 400);
        e.Txt(1, 1, QStringLiteral("7")).Txt(2, 15, CompletarEsquerda(nn, 15, QLatin1Char(' '))).Txt(17, 10, t.NumeroDocumento)
            .Num(27, 14, docSacado, QStringLiteral("CNPJ/CPF do sacado")).Num(41, 14, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista"))
            .Txt(55, 6, Desde2000(t.DataDesconto2)).Num(61, 13, Centavos(t.ValorDesconto2), QStringLiteral("desconto 2"))
            .Txt(74, 6, QStringLiteral("000000")).Zeros(80, 13).Brancos(93, 302).Num(395, 6, remessa.size() + 1);
        Adicionar400(remessa, e);
    }
}

void TFxBancoSicredi::GerarRegistroTrailler400(QStringList &remessa)
{
    // Unlike the records above, the trailer numbers itself from TotalDeLinhas rather than from the
    // size of the list.
    RegistroFixo r(QStringLiteral("trailer"), 400);
    r.Txt(1, 1, QStringLiteral("9")).Txt(2, 1, QStringLiteral("1")).Num(3, 3, Numero)
        .Num(6, 5, Cedente().CodigoCedente, QStringLiteral("código do beneficiário")).Brancos(11, 384)
        .Num(395, 6, TotalDeLinhas(remessa) + 1);
    Adicionar400(remessa, r);
    IniciarLote();
}
