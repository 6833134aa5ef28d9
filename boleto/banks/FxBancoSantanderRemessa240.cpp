// Santander CNAB 240: headers, segment P, and Q, R (with a fine) and S for registrations.

#include "boleto/banks/FxBancoSantander.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxNumeros.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

QString TFxBancoSantander::GerarRegistroHeader240(int numeroRemessa)
{
    // Called here and again once the trailer is assembled, so that both ends of a remittance pass
    // through the same reset.
    IniciarLote();
    const TFxCedente &c = Cedente();
    const QString cnpj = ExtrairDigitos(c.CNPJCPF());
    // Right-aligned in 15 positions with spaces; the same text goes into the file header and the
    // batch header.
    const QString transmissao = CompletarEsquerda(c.CodigoTransmissao, 15, QLatin1Char(' '));
    RegistroFixo arquivo = TabelaHeaderArquivo240(numeroRemessa);
    // Arguments are start column and width. Remover clears columns 9 to 72 of the common table,
    // and the fields put back must cover the same 64 positions: 8 + 1 + 15 + 15 + 25. Changing one
    // width without the others leaves a gap or an overlap.
    arquivo.Remover(9, 64).Brancos(9, 8).Txt(17, 1, CodigoTipoInscricaoCedente())
        .Num(18, 15, cnpj, QStringLiteral("CNPJ/CPF do cedente")).Txt(33, 15, transmissao).Brancos(48, 25)
        .Brancos(152, 6).Remover(167, 74).Brancos(167, 74);
    RegistroFixo lote = TabelaHeaderLote240(numeroRemessa);
    // The same replacement for the batch: 20 + 15 + 5 refill the 40 columns from 34, and blanks
    // refill the 41 from 200 to the end of the line.
    lote.Remover(34, 40).Brancos(34, 20).Txt(54, 15, transmissao).Brancos(69, 5).Remover(200, 41).Brancos(200, 41);
    return arquivo.Montar() + kCrLf + lote.Montar();
}

QString TFxBancoSantander::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    const QString cmd = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
    // Agency and its digit travel as one number of 5 positions: 1234 and 5 give 12345.
    const QString agencia = NumeroNoCampo(ExtrairDigitos(c.Agencia()) + c.AgenciaDigito, 5, QStringLiteral("agência"));
    const QString digitosConta = ExtrairDigitos(c.Conta());
    // Keeps the last 9 digits of the account and adds the check digit, to fit 10 positions. For
    // 01234567890 the cut starts at index 2 and gives 234567890; qMax keeps the start at 0 for
    // accounts with fewer than 9 digits.
    const QString conta = digitosConta.mid(qMax<qsizetype>(0, digitosConta.size() - 9), 9) + ExtrairDigitos(c.ContaDigito);
    // The check digit is appended before the leading zeros are removed, so 000000000123 with digit
    // 4 becomes 1234.
    const QString nn = RemoverZerosEsquerda(t.NossoNumero() + CalcularDigitoVerificador(t));
    const double jurosTruncados = TruncarDecimais(t.ValorMoraJuros.toDouble(), CasasDecimaisMoraJuros);
    QString codMora = CodigoMoraJuros(t);
    QString dataMora = DataMoraJurosTexto(t, QStringLiteral("ddmmyyyy"));
    // The test uses the truncated interest, so an amount that vanishes at the configured number of
    // decimals counts as none. Code 3 and a zero date then replace what the title asked for,
    // keeping code, date and value consistent.
    if (!(jurosTruncados > 0)) {
        codMora = QStringLiteral("3");
        dataMora = QStringLiteral("00000000");
    }
    // Reads the code after the adjustment above: code 2 takes the specially formatted value, and
    // the others take the amount in cents.
    const QString valorMora = codMora == QLatin1String("2") ? FormatarValorMoraJuros(15, t) : Centavos(t.ValorMoraJuros);
    const QString instrucoes = MontarInstrucoesCobranca(t);
    // Days from the due date to the write-off date, for example 30 from 1 to 31 March; without a
    // valid date the field gets an empty text.
    const QString diasBaixa = t.DataBaixa.isValid() ? QString::number(DiasEntre(t.Vencimento(), t.DataBaixa)) : QString();
    const QString especie = CodigoEspecieDocumento(t);
    const TFxSacado &s = t.Sacado;

    QStringList segmentos;
    RegistroFixo p = Segmento240(QLatin1Char('P'), cmd);
    // The fields run without gaps from column 18 to 240, each starting where the previous one
    // ends. The account is written twice on purpose of the record shape, in columns 23 to 32 and
    // 33 to 42, and the four characters of instrucoes fill 221 to 224.
    p.Txt(18, 5, agencia).Num(23, 10, conta, QStringLiteral("conta")).Num(33, 10, conta, QStringLiteral("conta"))
        .Brancos(43, 2).Num(45, 13, nn, QStringLiteral("nosso número"))
        .Txt(58, 1, CodigoCaracteristicaTitulo(t)).Txt(59, 1, CodigoTipoCarteira()).Txt(60, 1, CodigoTipoDocumento())
        .Brancos(61, 2).Txt(63, 15, t.NumeroDocumento).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título"))
        .Txt(101, 4, QStringLiteral("0000")).Txt(105, 1, QStringLiteral("0")).Brancos(106, 1)
        .Txt(107, 2, especie).Txt(109, 1, CodigoAceite(t)).Txt(110, 8, Data8(t.DataDocumento))
        .Txt(118, 1, codMora).Txt(119, 8, dataMora).Num(127, 15, valorMora, QStringLiteral("juros"))
        .Txt(142, 1, CodigoDesconto(t)).Txt(143, 8, DataDescontoTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(151, 15, Centavos(t.ValorDesconto), QStringLiteral("desconto"))
        .Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(196, 25, t.SeuNumero).Txt(221, 4, instrucoes).Txt(225, 1, QStringLiteral("0"))
        .Num(226, 2, diasBaixa, QStringLiteral("dias para baixa")).Txt(228, 2, QStringLiteral("00")).Brancos(230, 11);
    segmentos.append(p.Montar());
    // Payer, fine and message segments accompany code 01 only; for another command, such as a
    // write-off, segment P is the whole answer.
    if (cmd == QLatin1String("01")) {
        // The postal code is split over two fields: 01310200 gives 01310 and 200.
        const QString cep = ExtrairDigitos(s.CEP);
        RegistroFixo q = Segmento240(QLatin1Char('Q'), cmd);
        // The payer type comes as two characters, as the 400 record uses it; this field has one
        // position, so the second character is taken.
        q.Txt(18, 1, CodigoTipoInscricaoSacado(t).mid(1, 1))
            .Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado"))
            .Txt(34, 40, s.NomeSacado.trimmed())
            .Txt(74, 40, s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento)
            .Txt(114, 15, s.Bairro.trimmed()).Num(129, 5, cep.left(5), QStringLiteral("CEP"))
            .Num(134, 3, cep.mid(5, 3), QStringLiteral("sufixo do CEP")).Txt(137, 15, s.Cidade.trimmed()).Txt(152, 2, s.UF)
            .Txt(154, 1, CodigoTipoInscricaoAvalista(t))
            .Num(155, 15, ExtrairDigitos(s.SacadoAvalista.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista"))
            .Txt(170, 40, s.SacadoAvalista.NomeAvalista).Txt(210, 12, QStringLiteral("000000000000")).Brancos(222, 19);
        segmentos.append(q.Montar());
        // Segment R is omitted when there is no fine. The amount is sent with two implied
        // decimals, so 2.5 becomes 250, and llround keeps binary fractions from losing a
        // hundredth. MultaValorFixo decides whether the number is marked as a fixed value or a
        // percentage.
        if (t.PercentualMulta > 0) {
            RegistroFixo r = Segmento240(QLatin1Char('R'), cmd);
            r.Txt(18, 1, QStringLiteral("0")).Txt(19, 8, QStringLiteral("00000000")).Zeros(27, 15).Brancos(42, 24)
                .Txt(66, 1, t.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2")).Txt(67, 8, Data8(t.DataMulta))
                .Num(75, 15, QString::number(std::llround(t.PercentualMulta * 100)), QStringLiteral("multa"))
                .Brancos(90, 10).Txt(100, 80, MontarMensagemSegmentoR(t)).Brancos(180, 61);
            segmentos.append(r.Montar());
        }
        RegistroFixo e = Segmento240(QLatin1Char('S'), cmd);
        // The 200 positions from column 19 take the messages from the third on; blanks complete
        // the line to 240.
        e.Txt(18, 1, QStringLiteral("2")).Txt(19, 200, MontarMensagemSegmentoS(t)).Brancos(219, 22);
        segmentos.append(e.Montar());
    }
    return segmentos.join(kCrLf);
}

QString TFxBancoSantander::GerarRegistroTrailler240(QStringList &remessa)
{
    // Counted from the lines already generated, and stored before the trailer tables are built.
    QtdRegsLote = LinhasDeDetalhe(remessa);
    RegistroFixo lote = TabelaTraillerLote240(remessa);
    // Blanks replace everything from column 24 to 240 of the common batch trailer; the file
    // trailer gets the same treatment from column 30.
    lote.Remover(24, 217).Brancos(24, 217);
    RegistroFixo arquivo = TabelaTraillerArquivo240(remessa);
    arquivo.Remover(30, 211).Brancos(30, 211);
    const QString r = lote.Montar() + kCrLf + arquivo.Montar();
    // The text is already assembled in r, so resetting the batch here cannot alter the trailer
    // being returned.
    IniciarLote();
    return r;
}
