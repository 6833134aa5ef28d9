// Caixa SIGCB CNAB 240: headers, segments P, Q, R and S (messages), trailers.

#include "boleto/banks/FxBancoCaixa.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// The two-digit code is the one-based place in the list: "DM" at index 1 becomes "02" and "CPR" at
// index 24 becomes "25". New kinds can only go at the end, since an insertion renumbers those
// after it. Case is ignored; an unknown or empty kind gives "99".
QString EspecieCaixa240(const QString &especie)
{
    static const QStringList t = {"CH",  "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP", "NPR",
                                  "TM",  "TS", "NS",  "RC", "FAT", "ND", "AP", "ME",  "PC",  "NF",  "DD",  "CPR"};
    const qsizetype i = t.indexOf(especie.toUpper());
    return i < 0 ? QStringLiteral("99") : CompletarEsquerda(QString::number(i + 1), 2, QLatin1Char('0'));
}
} // namespace

// Builds the file header and the batch header as two records joined by one CRLF, starting from the
// engine's tables and replacing the Caixa ranges. Where Remover clears a range, the calls after it
// must refill it without gap or overlap: 33-72 in the file header is 20+5+1+7+6+1 positions.
QString TFxCaixaEconomica::GerarRegistroHeader240(int numeroRemessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    // Filled on the right, so a six-digit code 123456 goes out as 1234560 in both headers.
    const QString codigo = CompletarDireita(FormatarCodigoCedente(), 7, QLatin1Char('0'));
    const QString digAg = CompletarDireita(c.AgenciaDigito, 1, QLatin1Char('0'));
    RegistroFixo arquivo = TabelaHeaderArquivo240(numeroRemessa);
    arquivo.Remover(33, 40).Zeros(33, 20).Num(53, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência"))
        .Txt(58, 1, digAg).Txt(59, 7, codigo).Zeros(66, 6).Txt(72, 1, QStringLiteral("0"))
        .Txt(103, 30, QStringLiteral("CAIXA ECONOMICA FEDERAL")).Num(167, 5, 0)
        .Remover(172, 69).Brancos(172, 20)
        .Txt(192, 20, Boleto()->Homologacao ? QStringLiteral("REMESSA-TESTE") : QStringLiteral("REMESSA-PRODUCAO"))
        .Brancos(212, 4).Brancos(216, 25);
    RegistroFixo lote = TabelaHeaderLote240(numeroRemessa);
    // The order of fields differs from the file header: 34-73 is refilled as 7+13+5+1+6+7+1.
    // Positions 60-65 take the code a second time only when it has six digits; for a seven-digit
    // code, already whole at 34-40, an empty string is passed.
    lote.Txt(12, 2, QStringLiteral("00")).Remover(34, 40).Txt(34, 7, codigo).Zeros(41, 13)
        .Num(54, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(59, 1, digAg)
        .Num(60, 6, FormatarCodigoCedente().size() == 6 ? FormatarCodigoCedente() : QString(), QStringLiteral("código do beneficiário"))
        .Zeros(66, 7).Txt(73, 1, QStringLiteral("0"));
    return arquivo.Montar() + kCrLf + lote.Montar();
}

// The shape depends on the line count, and GerarRegistroTransacao240 chooses the field by the same
// limit of two: one or two lines come back as running text for 140 positions, three to five as
// slots of 40 for 200 positions. No lines give an empty string.
QString TFxCaixaEconomica::MontarMensagemSegmentoS(const TFxTitulo &t)
{
    const QStringList &m = t.Mensagem;
    if (m.size() == 1)
        return m.at(0);
    if (m.size() == 2)
        return m.at(0) + QStringLiteral(" / ") + m.at(1);
    // Five lines of 40 fit; every line is written in order, none is dropped silently.
    if (m.size() > 5)
        throw EFxException(QStringLiteral("O segmento S da Caixa comporta no máximo 5 linhas de mensagem; o título %1 tem %2")
                               .arg(t.NumeroDocumento).arg(m.size()));
    QString r;
    for (const QString &linha : m)
        r += CompletarDireita(linha, 40);
    return r;
}

// Returns segments P, Q and R, plus S when the title has messages, as one string with CRLF between
// records and none after the last. In the field calls the first number is a one-based start and
// the second a length.
QString TFxCaixaEconomica::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    const QString modalidade = FormatarModalidade(t);
    // The first two characters are cut because positions 41-42 already carry the modality. A blank
    // number stays blank instead of being formatted.
    const QString nn = t.NossoNumero().trimmed().isEmpty() ? QString() : FormatarNossoNumero(t).mid(2);
    const QString cmd = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
    const QString codigo = CompletarDireita(FormatarCodigoCedente(), 7, QLatin1Char('0'));
    QString emissao;
    switch (c.ResponEmissao) {
    case TFxResponEmissao::tbBancoEmite: emissao = QStringLiteral("11"); break;
    case TFxResponEmissao::tbBancoReemite: emissao = QStringLiteral("41"); break;
    case TFxResponEmissao::tbBancoNaoReemite: emissao = QStringLiteral("50"); break;
    default: emissao = QStringLiteral("20"); break;
    }
    const bool juros = t.ValorMoraJuros > Currency();
    // A code set on the title wins even without interest, cut to its first character. With no
    // code, interest above zero gives "1" and no interest gives "3".
    const QString codMora = juros && t.CodigoMora().isEmpty() ? QStringLiteral("1")
        : (t.CodigoMora().isEmpty() ? QStringLiteral("3") : t.CodigoMora().left(1));
    const bool desconto = t.ValorDesconto > Currency();
    // This test needs a positive day count and drives positions 221-223, while protestoApos
    // compares dates and only affects position 224.
    const bool protesto = t.DataProtesto().isValid() && t.DiasDeProtesto() > 0;
    const bool protestoApos = t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento();
    const bool baixaApos = t.DataBaixa.isValid() && t.DataBaixa > t.Vencimento();
    const bool multa = t.PercentualMulta > 0;
    const TFxSacado &s = t.Sacado;
    const TFxSacadoAvalista &a = s.SacadoAvalista;

    RegistroFixo p = Segmento240(QLatin1Char('P'), cmd);
    // Interest and discount send an empty date and value when their amount is not above zero. Days
    // to write-off are counted from the due date: due on 10 March with DataBaixa on 9 April gives
    // 30.
    p.Num(18, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(23, 1, CompletarDireita(c.AgenciaDigito, 1, QLatin1Char('0')))
        .Txt(24, 7, codigo).Zeros(31, 10).Txt(41, 2, modalidade).Num(43, 15, nn, QStringLiteral("nosso número"))
        .Txt(58, 1, QStringLiteral("1")).Txt(59, 1, QStringLiteral("1")).Txt(60, 1, QStringLiteral("2")).Txt(61, 2, emissao)
        .Txt(63, 11, t.NumeroDocumento).Brancos(74, 4).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Zeros(101, 5)
        .Txt(106, 1, QStringLiteral("0")).Txt(107, 2, EspecieCaixa240(t.EspecieDoc)).Txt(109, 1, CodigoAceite(t))
        .Txt(110, 8, Data8(t.DataDocumento)).Txt(118, 1, codMora)
        .Txt(119, 8, juros ? Data8(t.DataMoraJuros) : Data8(QDate()))
        .Num(127, 15, juros ? Centavos(t.ValorMoraJuros) : QString(), QStringLiteral("juros"))
        .Txt(142, 1, !desconto ? QStringLiteral("0")
                               : (t.TipoDesconto == TFxTipoDesconto::tdPercentualAteDataInformada ? QStringLiteral("2") : QStringLiteral("1")))
        .Txt(143, 8, desconto ? Data8(t.DataDesconto) : Data8(QDate()))
        .Num(151, 15, desconto ? Centavos(t.ValorDesconto) : QString(), QStringLiteral("desconto"))
        .Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(196, 25, t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero)
        .Txt(221, 1, protesto ? QStringLiteral("1") : QStringLiteral("3"))
        .Num(222, 2, protesto ? QString::number(t.DiasDeProtesto()) : QString(), QStringLiteral("dias de protesto"))
        .Txt(224, 1, protestoApos && !baixaApos ? QStringLiteral("2") : QStringLiteral("1"))
        .Num(225, 3, baixaApos ? QString::number(DiasEntre(t.Vencimento(), t.DataBaixa)) : QString(), QStringLiteral("dias para baixa"))
        .Txt(228, 2, QStringLiteral("09")).Zeros(230, 10).Brancos(240, 1);

    RegistroFixo q = Segmento240(QLatin1Char('Q'), cmd);
    // The guarantor's type follows the name: without one it is "0", whatever Pessoa holds.
    // Positions 210-212 are blank only for file layout 50.
    q.Txt(18, 1, s.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("1"))
        .Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(34, 40, s.NomeSacado)
        .Txt(74, 40, s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento)
        .Txt(114, 15, s.Bairro).Num(129, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(137, 15, s.Cidade).Txt(152, 2, s.UF)
        .Txt(154, 1, a.NomeAvalista.isEmpty() ? QStringLiteral("0")
                                              : (a.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("1")))
        .Num(155, 15, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista")).Txt(170, 40, a.NomeAvalista)
        .Txt(210, 3, LayoutVersaoArquivo == 50 ? QString() : QStringLiteral("000")).Brancos(213, 20).Brancos(233, 8);

    RegistroFixo r = Segmento240(QLatin1Char('R'), cmd);
    // Segment R goes out even without a fine. Both kinds of fine are scaled by 100, so 2 percent
    // is sent as 200 and a fixed 5.50 as 550, and position 66 tells them apart. Rounding matters
    // because 0.29 * 100 lands just below 29 in floating point and truncation would give 28.
    r.Txt(18, 1, QStringLiteral("0")).Zeros(19, 8).Zeros(27, 15).Txt(42, 1, QStringLiteral("0")).Zeros(43, 8).Zeros(51, 15)
        .Txt(66, 1, !multa ? QStringLiteral("0") : (t.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2")))
        .Txt(67, 8, DataMultaTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(75, 15, multa ? QString::number(std::llround(t.PercentualMulta * 100)) : QString(), QStringLiteral("multa"))
        .Brancos(90, 10).Brancos(100, 40).Brancos(140, 40).Txt(180, 50, s.Email).Brancos(230, 11);
    QStringList segmentos{p.Montar(), q.Montar(), r.Montar()};

    if (!t.Mensagem.isEmpty()) {
        RegistroFixo e = Segmento240(QLatin1Char('S'), cmd);
        // Both forms fill the record up to 240: text of 140 at 21 with "00" on either side, or
        // five slots of 40 from 19 to 218.
        if (t.Mensagem.size() <= 2)
            e.Txt(18, 1, QStringLiteral("2")).Txt(19, 2, QStringLiteral("00")).Txt(21, 140, MontarMensagemSegmentoS(t))
                .Txt(161, 2, QStringLiteral("00")).Brancos(163, 78);
        else
            e.Txt(18, 1, QStringLiteral("3")).Txt(19, 200, MontarMensagemSegmentoS(t)).Brancos(219, 22);
        segmentos.append(e.Montar());
    }
    return segmentos.join(kCrLf);
}

QString TFxCaixaEconomica::GerarRegistroTrailler240(QStringList &remessa)
{
    // The count is stored before either trailer table is built, and IniciarLote comes last, once
    // both records are already text.
    QtdRegsLote = LinhasDeDetalhe(remessa);
    RegistroFixo lote = TabelaTraillerLote240(remessa);
    lote.Remover(93, 148).Brancos(93, 31).Brancos(124, 117);
    RegistroFixo arquivo = TabelaTraillerArquivo240(remessa);
    arquivo.Remover(30, 6).Brancos(30, 6);
    const QString r = lote.Montar() + kCrLf + arquivo.Montar();
    IniciarLote();
    return r;
}
