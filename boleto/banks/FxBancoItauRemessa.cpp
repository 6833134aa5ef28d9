// Itaú remittance: CNAB 240 segments P, Q, R (generic headers and trailers) and the CNAB 400
// header and title records "1", "2", "5", "61" and "62".

#include "boleto/banks/FxBancoItau.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Empty parts still leave their separators, so "Rua A" without number or complement ends in two
// spaces.
QString Endereco(const QString &l, const QString &n, const QString &c) { return l + QLatin1Char(' ') + n + QLatin1Char(' ') + c; }
// Aligns to the right in 3 positions: "19" becomes " 19".
QString CarteiraBrancos(const QString &c) { return CompletarEsquerda(c, 3, QLatin1Char(' ')); }
// Writes the fine with two implied decimals, whether it is an amount or a percentage: 2.5 gives
// 250. Rounding matters because 0.29 * 100 is slightly below 29 in a double and truncation would
// give 28.
QString Multa100(const TFxTitulo &t) { return QString::number(std::llround(t.PercentualMulta * 100)); }
} // namespace

// Returns the segments of one title as a single text: P, Q and, for some movement codes, R,
// separated by line breaks. There is no break after the last one.
QString TFxBancoItau::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    // Kept in a member and passed to each segment, so P, Q and R of a title carry the same
    // movement code. It also decides below whether R is written.
    fTipoOcorrenciaRemessa = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
    // Has to run before the next test, which reads the date it assigns; otherwise the previous
    // title's date would be used.
    AtribuirProtestoNegativacao(t);
    // Both flags need a valid date strictly after the due date. When a flag is false, its day
    // count in segment P is sent as empty text.
    const bool protesto = fDataProtestoNegativacao.isValid() && fDataProtestoNegativacao > t.Vencimento();
    const bool baixa = t.DataBaixa.isValid() && t.DataBaixa > t.Vencimento();
    const TFxSacado &s = t.Sacado;
    // Segmento240 supplies the segment's opening part, so the fields added here start at position
    // 18 and run without gaps to 240.
    RegistroFixo p = Segmento240(QLatin1Char('P'), fTipoOcorrenciaRemessa);
    // Interest and discount amounts are passed as empty text when not positive, while IOF and
    // rebate are converted whatever their value. The write-off code at 224 and its days at 225
    // both follow baixa, so they cannot disagree.
    p.Txt(18, 1, QStringLiteral("0")).Num(19, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Brancos(23, 1)
        .Txt(24, 7, QStringLiteral("0000000")).Num(31, 5, ExtrairDigitos(c.Conta()), QStringLiteral("conta")).Brancos(36, 1)
        .Txt(37, 1, c.ContaDigito).Txt(38, 3, CarteiraBrancos(t.Carteira()))
        .Num(41, 8, t.NossoNumero(), QStringLiteral("nosso número")).Txt(49, 1, CalcularDigitoVerificador(t)).Brancos(50, 8)
        .Txt(58, 5, QStringLiteral("00000")).Txt(63, 10, t.NumeroDocumento).Brancos(73, 5).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Txt(101, 5, QStringLiteral("00000"))
        .Txt(106, 1, QStringLiteral("0")).Txt(107, 2, CodigoEspecieDocumento(t)).Txt(109, 1, CodigoAceite(t))
        .Txt(110, 8, Data8(t.DataDocumento)).Txt(118, 1, QStringLiteral("0"))
        .Txt(119, 8, DataMoraJurosTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(127, 15, t.ValorMoraJuros > Currency() ? Centavos(t.ValorMoraJuros) : QString(), QStringLiteral("juros"))
        .Txt(142, 1, QStringLiteral("0")).Txt(143, 8, DataDescontoTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(151, 15, t.ValorDesconto > Currency() ? Centavos(t.ValorDesconto) : QString(), QStringLiteral("desconto"))
        .Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(196, 25, t.SeuNumero).Txt(221, 1, CodigoNegativacao(t))
        .Num(222, 2, protesto ? fDiasProtestoNegativacao : QString(), QStringLiteral("dias de protesto"))
        .Txt(224, 1, baixa ? QStringLiteral("1") : QStringLiteral("0"))
        .Num(225, 2, baixa ? QString::number(DiasEntre(t.Vencimento(), t.DataBaixa)) : QString(), QStringLiteral("dias para baixa"))
        .Zeros(227, 13).Brancos(240, 1);

    // Segment Q identifies the payer and then, from position 154, the guarantor. Street, number
    // and complement share one 40-position field.
    RegistroFixo q = Segmento240(QLatin1Char('Q'), fTipoOcorrenciaRemessa);
    q.Txt(18, 1, CodigoTipoInscricaoSacado(t)).Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado"))
        .Txt(34, 30, s.NomeSacado).Brancos(64, 10).Txt(74, 40, Endereco(s.Logradouro, s.Numero, s.Complemento))
        .Txt(114, 15, s.Bairro).Num(129, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(137, 15, s.Cidade)
        .Txt(152, 2, s.UF).Txt(154, 1, CodigoTipoInscricaoAvalista(t))
        .Num(155, 15, ExtrairDigitos(s.SacadoAvalista.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista"))
        .Txt(170, 30, s.SacadoAvalista.NomeAvalista).Brancos(200, 10).Txt(210, 3, QStringLiteral("000")).Brancos(213, 28);
    QStringList segmentos{p.Montar(), q.Montar()};

    // The CNAB 240 code table gives 01 to many occurrence types, and to those it does not list, so
    // these get an R segment as well as plain registrations.
    static const QStringList comR = {"01", "49", "31"};
    if (comR.contains(fTipoOcorrenciaRemessa)) {
        const bool multa = t.PercentualMulta > 0;
        // R is written for these codes even when the title has no fine. Position 66 then holds 0
        // and the amount is empty.
        RegistroFixo r = Segmento240(QLatin1Char('R'), fTipoOcorrenciaRemessa);
        // Position 66 tells how to read the amount at 75: 1 means a fixed value, 2 a percentage.
        // With 2.50, the field carries 250 in both cases, so the two must change together.
        r.Txt(18, 1, QStringLiteral("0")).Zeros(19, 8).Zeros(27, 15).Txt(42, 1, QStringLiteral("0")).Zeros(43, 8).Zeros(51, 15)
            .Txt(66, 1, !multa ? QStringLiteral("0") : (t.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2")))
            .Txt(67, 8, multa ? Data8(t.DataMulta) : Data8(QDate()))
            .Num(75, 15, multa ? Multa100(t) : QString(), QStringLiteral("multa")).Brancos(90, 10).Brancos(100, 40)
            .Brancos(140, 60).Zeros(200, 8).Zeros(208, 8).Brancos(216, 1).Zeros(217, 12).Brancos(229, 2)
            .Txt(231, 1, QStringLiteral("0")).Brancos(232, 9);
        segmentos.append(r.Montar());
    }
    return segmentos.join(kCrLf);
}

// The remittance number is ignored; the generic table is asked for with 0.
void TFxBancoItau::GerarRegistroHeader400(int, QStringList &remessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    RegistroFixo h = TabelaHeader400(0);
    // Agency, account and digit replace the generic fields at 27-46: 4 + 2 + 5 + 1 + 8 makes the
    // same 20 positions. Blanks then cover 101-394, leaving the closing six positions of the
    // generic header in place.
    h.Remover(27, 20).Num(27, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(31, 2, QStringLiteral("00"))
        .Num(33, 5, c.Conta(), QStringLiteral("conta")).Num(38, 1, c.ContaDigito, QStringLiteral("dígito da conta"))
        .Brancos(39, 8).Remover(101, 294).Brancos(101, 294);
    Adicionar400(remessa, h);
}

// Builds the message record but does not add it to the file. Without messages it returns empty
// text, which the caller must check. The sequencia argument is the number of lines already
// written, and the record takes the next one.
QString TFxBancoItau::MontarRegistroMensagem(TFxTitulo &t, int sequencia)
{
    if (t.Mensagem.isEmpty())
        return QString();
    RegistroFixo r(QStringLiteral("mensagem"), 400);
    r.Txt(1, 2, QStringLiteral("62"));
    // Five slots of 69 positions start at 3, 72, 141, 210 and 279, ending at 347, just before the
    // blanks at 348. Missing messages leave their slot blank, and a sixth or later message is not
    // sent.
    for (int i = 0; i < 5; ++i)
        r.Txt(3 + 69 * i, 69, t.Mensagem.value(i));
    r.Brancos(348, 47).Num(395, 6, sequencia + 1);
    return r.Montar();
}

// Appends between one and three lines per title. Wallets in carteiras61 get record 61 and perhaps
// a message record; the others get record 1, followed by a fine record and a guarantor record when
// the title has that data.
void TFxBancoItau::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    const QString cmd = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
    const QString especie = CodigoEspecieDocumento(t);
    // Pads the one-digit type to the two positions used in CNAB 400, so 1 becomes 01.
    const QString tipoSacado = CompletarEsquerda(CodigoTipoInscricaoSacado(t), 2, QLatin1Char('0'));
    (void)MontarInstrucoesCobranca(t);
    // Needed before the protest test further down. The instruction call just above likewise has to
    // precede the detail record, because it may fill the Instrucao1 written at position 157.
    AtribuirProtestoNegativacao(t);
    const TFxSacado &s = t.Sacado;
    const TFxSacadoAvalista &a = s.SacadoAvalista;
    // Captures the list by reference and counts it at each call, so every record is numbered as it
    // is built. With only the header present, the detail is 2, the fine 3 and the guarantor 4.
    // Each record must be added before the next one asks for its number.
    const auto seq = [&remessa] { return remessa.size() + 1; };
    static const QStringList carteiras61 = {"102", "103", "107", "172", "173", "196"};

    if (carteiras61.contains(t.Carteira().trimmed())) {
        // Built just to obtain the check digit, the last character of the text: "172/00012345-7"
        // yields 7 for position 26.
        const QString campoNN = MontarCampoNossoNumero(t);
        RegistroFixo r(QStringLiteral("detalhe 61"), 400);
        r.Txt(1, 2, QStringLiteral("61")).Num(3, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(7, 2, QStringLiteral("00"))
            .Num(9, 5, ExtrairDigitos(c.Conta()), QStringLiteral("conta")).Txt(14, 1, c.ContaDigito)
            .Txt(15, 3, CarteiraBrancos(t.Carteira())).Num(18, 8, t.NossoNumero(), QStringLiteral("nosso número"))
            .Txt(26, 1, campoNN.right(1)).Txt(27, 1, QStringLiteral("0")).Txt(28, 4, QStringLiteral("R$"))
            .Num(32, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Txt(45, 10, t.SeuNumero)
            .Txt(55, 6, Data6(t.Vencimento())).Num(61, 2, especie, QStringLiteral("espécie")).Txt(63, 1, CodigoAceite(t))
            .Txt(64, 6, Data6(t.DataDocumento)).Txt(70, 2, tipoSacado)
            .Num(72, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(87, 30, s.NomeSacado)
            .Brancos(117, 9).Txt(126, 40, Endereco(s.Logradouro, s.Numero, s.Complemento)).Txt(166, 12, s.Bairro)
            .Num(178, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(186, 15, s.Cidade).Txt(201, 2, s.UF)
            .Txt(203, 30, a.NomeAvalista).Brancos(233, 4).Txt(237, 55, TextoSemAcentos(t.LocalPagamento)).Brancos(292, 55)
            .Txt(347, 2, QStringLiteral("01")).Txt(349, 15, CompletarDireita(a.CNPJCPF, 15, QLatin1Char('0'))).Brancos(364, 31)
            .Num(395, 6, seq());
        Adicionar400(remessa, r);
        const QString mensagem = MontarRegistroMensagem(t, static_cast<int>(remessa.size()));
        // Skipping an empty message keeps the line numbers continuous. The text goes straight into
        // the list rather than through Adicionar400, so upper-casing is done here.
        if (!mensagem.isEmpty())
            remessa.append(mensagem.toUpper());
        // Leaves before the fine and guarantor records, which are therefore not written for these
        // wallets.
        return;
    }

    // A date cleared by AtribuirProtestoNegativacao is invalid, so negativation codes 3 and 8 end
    // here as false and the days at 392 stay empty.
    const bool protesto = DataProtestoNegativacao().isValid() && DataProtestoNegativacao() > t.Vencimento();
    RegistroFixo r(QStringLiteral("detalhe"), 400);
    // The title number goes without its check digit here, unlike in record 61. Amounts are sent in
    // cents, so 1234.56 takes the form 123456 in its 13 positions. The date at 386 goes with the
    // interest amount at 161, and the one at 174 with the discount at 180.
    r.Txt(1, 1, QStringLiteral("1")).Num(2, 2, CodigoTipoInscricaoCedente(), QStringLiteral("tipo de inscrição"))
        .Num(4, 14, ExtrairDigitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente"))
        .Num(18, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(22, 2, QStringLiteral("00"))
        .Num(24, 5, ExtrairDigitos(c.Conta()), QStringLiteral("conta")).Txt(29, 1, c.ContaDigito).Brancos(30, 4)
        .Txt(34, 4, QStringLiteral("0000")).Txt(38, 25, t.SeuNumero).Num(63, 8, t.NossoNumero(), QStringLiteral("nosso número"))
        .Zeros(71, 13).Txt(84, 3, CarteiraBrancos(t.Carteira())).Brancos(87, 21).Txt(108, 1, QStringLiteral("I"))
        .Txt(109, 2, cmd).Txt(111, 10, t.NumeroDocumento).Txt(121, 6, Data6(t.Vencimento()))
        .Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Num(140, 3, Numero)
        .Txt(143, 5, QStringLiteral("00000")).Num(148, 2, especie, QStringLiteral("espécie")).Txt(150, 1, CodigoAceite(t))
        .Txt(151, 6, Data6(t.DataDocumento)).Num(157, 2, t.Instrucao1.trimmed(), QStringLiteral("instrução 1"))
        .Num(159, 2, t.Instrucao2.trimmed(), QStringLiteral("instrução 2"))
        .Num(161, 13, Centavos(t.ValorMoraJuros), QStringLiteral("juros")).Txt(174, 6, DataDescontoTexto(t, QStringLiteral("ddmmyy")))
        .Num(180, 13, t.ValorDesconto > Currency() ? Centavos(t.ValorDesconto) : QString(), QStringLiteral("desconto"))
        .Num(193, 13, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento")).Txt(219, 2, tipoSacado)
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 30, s.NomeSacado)
        .Brancos(265, 10).Txt(275, 40, Endereco(s.Logradouro, s.Numero, s.Complemento)).Txt(315, 12, s.Bairro)
        .Num(327, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(335, 15, s.Cidade).Txt(350, 2, s.UF)
        .Txt(352, 30, a.NomeAvalista).Brancos(382, 4).Txt(386, 6, DataMoraJurosTexto(t, QStringLiteral("ddmmyy")))
        .Num(392, 2, protesto ? DiasProtestoNegativacao() : QString(), QStringLiteral("dias de protesto")).Brancos(394, 1)
        .Num(395, 6, seq());
    Adicionar400(remessa, r);
    // The fine has no field in the detail record, so it follows as a line of its own. Position 2
    // says whether the number at 11 is a fixed value (1) or a percentage (2); Multa100 scales both
    // by 100.
    if (t.PercentualMulta > 0) {
        RegistroFixo m(QStringLiteral("multa"), 400);
        m.Txt(1, 1, QStringLiteral("2")).Txt(2, 1, t.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2"))
            .Txt(3, 8, Data8(t.DataMulta)).Num(11, 13, Multa100(t), QStringLiteral("multa")).Brancos(24, 371).Num(395, 6, seq());
        Adicionar400(remessa, m);
    }
    // The e-mail decides whether this record exists: a guarantor without one is sent just by name,
    // at position 352 of the detail, and the address is left out.
    if (!a.Email.isEmpty()) {
        RegistroFixo g(QStringLiteral("sacador avalista"), 400);
        g.Txt(1, 1, QStringLiteral("5")).Txt(2, 120, a.Email).Txt(122, 2, tipoSacado)
            .Num(124, 14, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista"))
            .Txt(138, 40, Endereco(a.Logradouro, a.Numero, a.Complemento)).Txt(178, 12, a.Bairro)
            .Num(190, 8, ExtrairDigitos(a.CEP), QStringLiteral("CEP do avalista")).Txt(198, 15, a.Cidade).Txt(213, 2, a.UF)
            .Brancos(215, 180).Num(395, 6, seq());
        Adicionar400(remessa, g);
    }
}
