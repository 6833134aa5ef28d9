// Bradesco detail records: CNAB 240 segments P, Q, R and the CNAB 400 detail (headers and
// trailers are the generic ones).

#include "boleto/banks/FxBancoBradesco.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

// Turns one title into segments P, Q and R, returned as one string of three lines that share the
// same movement code. Optional items such as protest, write-off, interest and discount are sent
// with their amount or days only when their condition holds.
QString TFxBancoBradesco::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    const QString cmd = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
    // One answer fills both columns 61 and 62.
    const QString resp = CodigoResponsavelEmissao();
    // A protest needs both a valid date and a positive number of days; failing either, column 221
    // gets "3" and no days are sent.
    const bool protesto = t.DataProtesto().isValid() && t.DiasDeProtesto() > 0;
    // A write-off date on or before the due date is ignored: column 224 then gets "2" with no
    // days. A date 30 days after it gives "1" and 30.
    const bool baixa = t.DataBaixa.isValid() && t.DataBaixa > t.Vencimento();
    const TFxSacado &s = t.Sacado;
    // Reduced to digits first, because segment Q cuts it by position into 5 and 3: "12345-678"
    // becomes "12345" and "678".
    const QString cep = ExtrairDigitos(s.CEP);
    // Wallet, number and check digit have separate columns here (38, 46 and 57). The number is
    // read straight from the title, without the zero filling that DefinirNossoNumeroEDigito gives
    // the 400 record. The participant's number falls back to the document number when empty.
    // Fields run without gaps from 18 to 240, so a change of width shifts those after it.
    RegistroFixo p = Segmento240(QLatin1Char('P'), cmd);
    p.Num(18, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(23, 1, CompletarDireita(c.AgenciaDigito, 1, QLatin1Char('0')))
        .Num(24, 12, c.Conta(), QStringLiteral("conta")).Txt(36, 1, DigitoContaComZero()).Brancos(37, 1)
        .Num(38, 3, t.Carteira(), QStringLiteral("carteira")).Txt(41, 5, QStringLiteral("00000"))
        .Num(46, 11, t.NossoNumero(), QStringLiteral("nosso número")).Txt(57, 1, CalcularDigitoVerificador(t))
        .Txt(58, 1, CodigoCaracteristicaTitulo(t)).Txt(59, 1, QStringLiteral("1")).Txt(60, 1, QStringLiteral("1"))
        .Txt(61, 1, resp).Txt(62, 1, resp).Txt(63, 15, t.NumeroDocumento).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Txt(101, 5, QStringLiteral("00000"))
        .Txt(106, 1, QStringLiteral("0")).Txt(107, 2, CodigoEspecieDocumento(t)).Txt(109, 1, CodigoAceite(t))
        .Txt(110, 8, Data8(t.DataDocumento)).Txt(118, 1, CodigoMoraJuros(t))
        .Txt(119, 8, DataMoraJurosTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(127, 15, t.ValorMoraJuros > Currency() ? Centavos(t.ValorMoraJuros) : QString(), QStringLiteral("juros"))
        .Txt(142, 1, CodigoDesconto(t)).Txt(143, 8, DataDescontoTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(151, 15, t.ValorDesconto > Currency() ? Centavos(t.ValorDesconto) : QString(), QStringLiteral("desconto"))
        .Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(196, 25, t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero)
        .Txt(221, 1, protesto ? CodigoTipoDiasProtesto(t) : QStringLiteral("3"))
        .Num(222, 2, protesto ? QString::number(t.DiasDeProtesto()) : QString(), QStringLiteral("dias de protesto"))
        .Txt(224, 1, baixa ? QStringLiteral("1") : QStringLiteral("2"))
        .Num(225, 3, baixa ? QString::number(DiasEntre(t.Vencimento(), t.DataBaixa)) : QString(), QStringLiteral("dias para baixa"))
        .Txt(228, 2, QStringLiteral("09")).Zeros(230, 10).Brancos(240, 1);

    // The guarantor's columns, from 154 to 209, are fixed at "0", zeros and blanks, so a guarantor
    // on the title does not reach this segment.
    RegistroFixo q = Segmento240(QLatin1Char('Q'), cmd);
    q.Txt(18, 1, s.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("1"))
        .Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(34, 40, s.NomeSacado)
        .Txt(74, 40, s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento)
        .Txt(114, 15, s.Bairro).Num(129, 5, cep.left(5), QStringLiteral("CEP")).Txt(134, 3, cep.mid(5, 3))
        .Txt(137, 15, s.Cidade).Txt(152, 2, s.UF).Txt(154, 1, QStringLiteral("0")).Zeros(155, 15).Brancos(170, 40)
        .Txt(210, 3, QStringLiteral("000")).Brancos(213, 20).Brancos(233, 8);

    // The amount goes as stored, times 100, with no conversion of a fixed fine: CodigoMulta in
    // column 66 says how to read it. Rounding keeps a value such as 1.15 from being sent as 114.
    const bool multa = t.PercentualMulta > 0;
    RegistroFixo r = Segmento240(QLatin1Char('R'), cmd);
    r.Txt(18, 1, QStringLiteral("0")).Zeros(19, 8).Zeros(27, 15).Txt(42, 1, QStringLiteral("0")).Zeros(43, 8).Zeros(51, 15)
        .Txt(66, 1, CodigoMulta(t)).Txt(67, 8, DataMultaTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(75, 15, multa ? QString::number(std::llround(t.PercentualMulta * 100)) : QString(), QStringLiteral("multa"))
        .Brancos(90, 10).Brancos(100, 40).Brancos(140, 40).Brancos(180, 20).Zeros(200, 8).Zeros(208, 3).Zeros(211, 5)
        .Brancos(216, 1).Zeros(217, 12).Brancos(229, 1).Brancos(230, 1).Txt(231, 1, QStringLiteral("3")).Brancos(232, 9);
    return p.Montar() + kCrLf + q.Montar() + kCrLf + r.Montar();
}

// Appends the 400-column detail of a title and, when there is one, its message record right after
// it. Unlike the 240 method it writes to the list itself, and the list size supplies the sequence
// numbers.
void TFxBancoBradesco::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    QString nn, dv;
    // Fills nn and dv together, so that a number left for the bank to assign goes as zeros with
    // digit "0" instead of a digit calculated over nothing.
    DefinirNossoNumeroEDigito(nn, dv, t);
    // The record has room only for a percentage, so a fixed fine is converted first: 5.00 on
    // 250.00 is 2 percent and goes as "0200" in column 67.
    const double multa = CalcularPercentualMulta(t);
    const TFxSacado &s = t.Sacado;
    // Agency, account and wallet are turned into numbers before they are placed, which drops
    // punctuation from the first two. Column 66 gets "2" when there is a fine. A discount date
    // before 2000 counts as none. The sequence number is the list size plus one, taken before the
    // record is appended: with the header alone in the list, the first title gets 2.
    RegistroFixo d(QStringLiteral("detalhe"), 400);
    d.Txt(1, 1, QStringLiteral("1")).Zeros(2, 19).Txt(21, 1, QStringLiteral("0"))
        .Num(22, 3, InteiroOuZero(t.Carteira()), QStringLiteral("carteira"))
        .Num(25, 5, InteiroDosDigitos(c.Agencia()), QStringLiteral("agência"))
        .Num(30, 7, InteiroDosDigitos(c.Conta()), QStringLiteral("conta"))
        .Num(37, 1, c.ContaDigito.trimmed(), QStringLiteral("dígito da conta")).Txt(38, 25, t.SeuNumero)
        .Txt(63, 3, QStringLiteral("000")).Txt(66, 1, t.PercentualMulta > 0 ? QStringLiteral("2") : QStringLiteral("0"))
        .Num(67, 4, QString::number(std::llround(multa * 100)), QStringLiteral("percentual de multa"))
        .Num(71, 11, nn, QStringLiteral("nosso número")).Txt(82, 1, dv)
        .Num(83, 10, Centavos(t.ValorDescontoAntDia), QStringLiteral("desconto por dia"))
        .Txt(93, 1, CodigoCarteiraEnvio(t)).Brancos(94, 1).Brancos(95, 10).Brancos(105, 1).Txt(106, 1, QStringLiteral("2"))
        .Brancos(107, 2).Txt(109, 2, TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo)).Txt(111, 10, t.NumeroDocumento)
        .Txt(121, 6, Data6(t.Vencimento())).Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título"))
        .Txt(140, 8, QStringLiteral("00000000")).Txt(148, 2, CodigoEspecieDocumento(t)).Txt(150, 1, QStringLiteral("N"))
        .Txt(151, 6, Data6(t.DataDocumento)).Txt(157, 4, MontarInstrucoesCobranca(t))
        .Num(161, 13, Centavos(t.ValorMoraJuros), QStringLiteral("juros"))
        .Txt(174, 6, t.DataDesconto.isValid() && t.DataDesconto >= QDate(2000, 1, 1) ? Data6(t.DataDesconto) : Data6(QDate()))
        .Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto"))
        .Num(193, 13, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(219, 2, CodigoTipoInscricaoSacado(t))
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 40, s.NomeSacado)
        .Txt(275, 40, s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento)
        .Txt(315, 12, s.Mensagem).Num(327, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(335, 60, t.Mensagem.value(0))
        .Num(395, 6, remessa.size() + 1);
    Adicionar400(remessa, d);
    // Must come after the detail is in the list, since the size passed on then counts that line.
    const QString mensagem = MontarRegistroMensagem(t, static_cast<int>(remessa.size()));
    // An empty message adds no line, so numbering continues unbroken. With one, header, title and
    // message take positions 1, 2 and 3, and the next title is numbered 4. The message joins the
    // list directly, not through Adicionar400, and is put in upper case here.
    if (!mensagem.isEmpty())
        remessa.append(mensagem.toUpper());
}
