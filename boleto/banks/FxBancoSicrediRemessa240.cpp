// Sicredi CNAB 240: headers, segments P, Q and R, trailers.

#include "boleto/banks/FxBancoSicredi.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Expects the account with its check digit as the last digit: 12345-6 gives 12345. An account
// without a separate digit would lose a real one. With no digits at all the result is empty.
QString ContaSemDigito(const QString &conta)
{
    const QString d = ExtrairDigitos(conta);
    return d.left(d.size() - 1);
}

QString CodigoMovimentoSicredi240(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    // The 240 movement codes are kept in a table of their own, and an occurrence that isn't listed
    // counts as 01. Codes 75 and 76 also change the protest field in GerarRegistroTransacao240.
    static const QList<QPair<T, const char *>> tabela = {
        {T::toRemessaBaixar, "02"}, {T::toRemessaConcederAbatimento, "04"}, {T::toRemessaCancelarAbatimento, "05"},
        {T::toRemessaConcederDesconto, "07"}, {T::toRemessaCancelarDesconto, "08"}, {T::toRemessaAlterarVencimento, "06"},
        {T::toRemessaProtestar, "09"}, {T::toRemessaCancelarInstrucaoProtestoBaixa, "10"},
        {T::toRemessaCancelarInstrucaoProtesto, "11"}, {T::toRemessaDispensarJuros, "13"},
        {T::toRemessaOutrasOcorrencias, "31"}, {T::toRemessaNegativacaoSerasa, "45"},
        {T::toRemessaExcluirNegativacaoSerasa, "75"}, {T::toRemessaAlterarJurosMora, "12"},
        {T::toRemessaAlterarDesconto, "16"}, {T::toRemessaNaoConcederDesconto, "17"},
        {T::toRemessaExcluirNegativacaoSerasaBaixar, "76"}};
    for (const auto &p : tabela)
        if (p.first == tipo)
            return QString::fromLatin1(p.second);
    return QStringLiteral("01");
}

// The caller chooses the code for someone neither individual nor company: 9 for the beneficiary
// and the payer, 0 for the guarantor.
QString Pessoa1Sicredi240(TFxPessoa p, const char *outra)
{
    return p == TFxPessoa::pFisica ? QStringLiteral("1") : p == TFxPessoa::pJuridica ? QStringLiteral("2") : QString::fromLatin1(outra);
}
} // namespace

QString TFxBancoSicredi::GerarRegistroHeader240(int numeroRemessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    const QString tipo = Pessoa1Sicredi240(c.TipoInscricao, "9");
    const QString digConta = c.ContaDigito.left(1);
    const QString dvAgConta = c.DigitoVerificadorAgenciaConta.left(1);
    RegistroFixo arquivo = TabelaHeaderArquivo240(numeroRemessa);
    // Columns 59 to 72 are cleared and refilled with 12 positions of account, one of its digit and
    // one of the joint digit of agency and account. An empty account digit is written as 0 here.
    arquivo.Txt(18, 1, tipo).Brancos(33, 20).Brancos(58, 1).Remover(59, 14)
        .Num(59, 12, ContaSemDigito(c.Conta()), QStringLiteral("conta")).Txt(71, 1, digConta.isEmpty() ? QStringLiteral("0") : digConta)
        .Txt(72, 1, dvAgConta).Txt(103, 30, QStringLiteral("SICREDI")).Txt(167, 5, QStringLiteral("01600")).Brancos(172, 69);
    RegistroFixo lote = TabelaHeaderLote240(numeroRemessa);
    // In the batch header the same 14-position block starts one column later, at 60, so the two
    // layouts can't share the field positions.
    lote.Txt(18, 1, tipo).Brancos(34, 20).Num(54, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Brancos(59, 1)
        .Remover(60, 14).Num(60, 12, ContaSemDigito(c.Conta()), QStringLiteral("conta")).Txt(72, 1, digConta).Txt(73, 1, dvAgConta);
    return (arquivo.Montar() + kCrLf + lote.Montar()).toUpper();
}

QString TFxBancoSicredi::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    const QString cmd = CodigoMovimentoSicredi240(t.OcorrenciaOriginal.Tipo);
    static const QList<QPair<QString, QString>> especies = {{"DMI", "03"}, {"DSI", "05"}, {"DR", "06"}, {"LC", "07"}, {"NP", "12"},
                                                            {"NPR", "13"}, {"NS", "16"}, {"RC", "17"}, {"ND", "19"}, {"BP", "32"}};
    // The kind has to match the table exactly; a kind not found is sent as 99.
    QString especie = QStringLiteral("99");
    for (const auto &p : especies)
        if (p.first == t.EspecieDoc)
            especie = p.second;
    QString emissao;
    // Two characters for columns 61 and 62 that depend on who issues the slip; responsibilities
    // not listed use 22.
    switch (c.ResponEmissao) {
    case TFxResponEmissao::tbBancoEmite: emissao = QStringLiteral("11"); break;
    case TFxResponEmissao::tbBancoReemite: emissao = QStringLiteral("41"); break;
    case TFxResponEmissao::tbBancoNaoReemite: emissao = QStringLiteral("52"); break;
    default: emissao = QStringLiteral("22"); break;
    }
    // Code 3 with zero days is the starting point, meaning neither of the conditions below
    // applies.
    QString protesto = QStringLiteral("3");
    int dias = 0;
    // Protest takes precedence over the negative listing. For the listing the date must be at
    // least 3 days after the due date: due on 10 May, 12 May leaves code 3 and 0 days, while 13
    // May gives code 8 and 3 days.
    if (t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento()) {
        protesto = QStringLiteral("1");
        dias = DiasEntre(t.Vencimento(), t.DataProtesto());
    } else if (t.DataNegativacao().isValid() && DiasEntre(t.Vencimento(), t.DataNegativacao()) >= 3) {
        protesto = QStringLiteral("8");
        dias = DiasEntre(t.Vencimento(), t.DataNegativacao());
    }
    // For the two commands that remove a negative listing, code 9 replaces whichever code was
    // chosen above; the days already counted are kept.
    if (cmd == QLatin1String("75") || cmd == QLatin1String("76"))
        protesto = QStringLiteral("9");
    // A code set in the title wins and is cut to its first character. Without one, the amount
    // decides: 1 when there is interest, 3 when there is none.
    const QString codMora = t.ValorMoraJuros > Currency() && t.CodigoMora().isEmpty() ? QStringLiteral("1")
        : (t.CodigoMora().isEmpty() ? QStringLiteral("3") : t.CodigoMora().left(1));
    const TFxSacado &s = t.Sacado;
    // Fitted to 8 positions first, so that the first five and the last three characters taken for
    // segment Q don't overlap.
    const QString cep = NumeroNoCampo(ExtrairDigitos(s.CEP), 8, QStringLiteral("CEP"));
    RegistroFixo p = Segmento240(QLatin1Char('P'), cmd);
    // The nosso número reuses the printed form with the separators removed and zeros added on the
    // right up to 20 positions: 24/200123-5 becomes 242001235 followed by eleven zeros. When the
    // discount is zero its date is written as an empty date, whatever the title holds.
    p.Num(18, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Brancos(23, 1)
        .Num(24, 12, ContaSemDigito(c.Conta()), QStringLiteral("conta")).Num(36, 1, c.ContaDigito, QStringLiteral("dígito da conta"))
        .Brancos(37, 1).Txt(38, 20, CompletarDireita(ExtrairDigitos(MontarCampoNossoNumero(t)), 20, QLatin1Char('0')))
        .Txt(58, 1, QStringLiteral("1")).Txt(59, 1, QStringLiteral("1")).Num(60, 1, c.TipoDocumento, QStringLiteral("tipo de documento"))
        .Txt(61, 2, emissao).Txt(63, 15, t.NumeroDocumento).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Txt(101, 5, QStringLiteral("00000"))
        .Brancos(106, 1).Txt(107, 2, especie).Txt(109, 1, CodigoAceite(t)).Txt(110, 8, Data8(t.DataDocumento))
        .Txt(118, 1, codMora).Txt(119, 8, Data8(t.DataMoraJuros)).Num(127, 15, Centavos(t.ValorMoraJuros), QStringLiteral("juros"))
        .Txt(142, 1, TipoDescontoToString(t.TipoDesconto))
        .Txt(143, 8, t.ValorDesconto.isZero() ? Data8(QDate()) : Data8(t.DataDesconto))
        .Num(151, 15, Centavos(t.ValorDesconto), QStringLiteral("desconto")).Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento")).Txt(196, 25, t.SeuNumero).Txt(221, 1, protesto)
        .Num(222, 2, dias, QStringLiteral("dias de protesto/negativação")).Txt(224, 1, QStringLiteral("1"))
        .Txt(225, 3, QStringLiteral("060")).Txt(228, 2, QStringLiteral("09")).Zeros(230, 10).Brancos(240, 1);

    const TFxSacadoAvalista &a = s.SacadoAvalista;
    RegistroFixo q = Segmento240(QLatin1Char('Q'), cmd);
    // This segment is generated for every command, not just for registration. The comma before the
    // street number is added only when there is a number, and names, district and city lose their
    // accents.
    q.Txt(18, 1, Pessoa1Sicredi240(s.Pessoa, "9")).Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado"))
        .Txt(34, 40, TextoSemAcentos(s.NomeSacado))
        .Txt(74, 40, (s.Logradouro + (s.Numero.isEmpty() ? QString() : QStringLiteral(", ") + s.Numero)).trimmed())
        .Txt(114, 15, TextoSemAcentos(s.Bairro)).Txt(129, 5, cep.left(5)).Txt(134, 3, cep.right(3))
        .Txt(137, 15, TextoSemAcentos(s.Cidade)).Txt(152, 2, CompletarEsquerda(s.UF, 2, QLatin1Char(' ')))
        .Txt(154, 1, Pessoa1Sicredi240(a.Pessoa, "0")).Num(155, 15, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista"))
        .Txt(170, 40, TextoSemAcentos(a.NomeAvalista)).Txt(210, 3, QStringLiteral("000")).Brancos(213, 20).Brancos(233, 8);

    RegistroFixo r = Segmento240(QLatin1Char('R'), cmd);
    // Also generated without a fine, which then passes an empty text to its field. A fine of 2% is
    // sent as 200, with two implied decimals. The dates of the second and third discounts are
    // emptied when their values are zero, and value() supplies empty texts for missing messages.
    r.Txt(18, 1, TipoDescontoToString(t.TipoDesconto2))
        .Txt(19, 8, t.ValorDesconto2.isZero() ? Data8(QDate()) : Data8(t.DataDesconto2))
        .Num(27, 15, Centavos(t.ValorDesconto2), QStringLiteral("desconto 2")).Txt(42, 1, TipoDescontoToString(t.TipoDesconto2))
        .Txt(43, 8, t.ValorDesconto3.isZero() ? Data8(QDate()) : Data8(t.DataDesconto3))
        .Num(51, 15, Centavos(t.ValorDesconto3), QStringLiteral("desconto 3")).Txt(66, 1, QStringLiteral("2"))
        .Txt(67, 8, Data8(t.DataMulta))
        .Num(75, 15, t.PercentualMulta > 0 ? QString::number(std::llround(t.PercentualMulta * 100)) : QString(), QStringLiteral("multa"))
        .Brancos(90, 10).Txt(100, 40, t.Mensagem.value(0)).Txt(140, 40, t.Mensagem.value(1)).Brancos(180, 20)
        .Txt(200, 8, QStringLiteral("00000000")).Txt(208, 3, QStringLiteral("000")).Txt(211, 5, QStringLiteral("00000")).Brancos(216, 1)
        .Zeros(217, 12).Brancos(229, 1).Brancos(230, 1).Txt(231, 1, QStringLiteral("0")).Brancos(232, 9);
    // Each title yields exactly three lines, in the order P, Q, R, converted to capitals after
    // they are assembled and with no line break at the end.
    return (p.Montar() + kCrLf + q.Montar() + kCrLf + r.Montar()).toUpper();
}

QString TFxBancoSicredi::GerarRegistroTrailler240(QStringList &remessa)
{
    // Takes the count from the lines already generated and stores it before the trailer tables are
    // built.
    QtdRegsLote = LinhasDeDetalhe(remessa);
    RegistroFixo lote = TabelaTraillerLote240(remessa);
    // Columns 24 to 115 of the common table are replaced by zeros; the file trailer is used as the
    // common table gives it.
    lote.Remover(24, 92).Zeros(24, 92);
    const QString r = lote.Montar() + kCrLf + TabelaTraillerArquivo240(remessa).Montar();
    // Runs after both trailers have been turned into text, so the reset has no effect on the
    // returned lines.
    IniciarLote();
    return r;
}
