// Caixa SIGCB CNAB 400: header, transaction record with its message record, generic trailer.

#include "boleto/banks/FxBancoCaixa.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

namespace {
// These codes belong to the 400 layout and do not match TFxCaixaEconomicaSICOB::CodigoMovimento:
// granting a rebate is "03" here and "04" there. A type that is not listed is sent as "01".
QString CodigoMovimentoCaixa400(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    switch (tipo) {
    case T::toRemessaBaixar: return QStringLiteral("02");
    case T::toRemessaConcederAbatimento: return QStringLiteral("03");
    case T::toRemessaCancelarAbatimento: return QStringLiteral("04");
    case T::toRemessaAlterarVencimento: return QStringLiteral("05");
    case T::toRemessaAlterarUsoEmpresa: return QStringLiteral("06");
    case T::toRemessaAlterarPrazoProtesto: return QStringLiteral("07");
    case T::toRemessaAlterarPrazoDevolucao: return QStringLiteral("08");
    case T::toRemessaAlterarOutrosDados: return QStringLiteral("09");
    case T::toRemessaAlterarDadosEmissaoBloqueto: return QStringLiteral("10");
    case T::toRemessaAlterarProtestoDevolucao: return QStringLiteral("11");
    case T::toRemessaAlterarDevolucaoProtesto: return QStringLiteral("12");
    default: return QStringLiteral("01");
    }
}

// The match is exact, case included, so "DM" gives "01" while "dm" gives "00", the same result as
// an unknown kind.
QString EspecieCaixa400(const QString &e)
{
    static const QList<QPair<QString, QString>> t = {{"DM", "01"}, {"NP", "02"}, {"DS", "03"},
                                                     {"NS", "05"}, {"LC", "06"}, {"OU", "09"}};
    for (const auto &p : t)
        if (p.first == e)
            return p.second;
    return QStringLiteral("00");
}
} // namespace

// Starts from the engine's header table and replaces two ranges. 27-46 becomes agency, beneficiary
// code and blanks (4+7+9); 101-394 becomes "007" for seven-digit codes or blanks otherwise, then
// filler and the remittance number (3+286+5).
void TFxCaixaEconomica::GerarRegistroHeader400(int numeroRemessa, QStringList &remessa)
{
    IniciarLote();
    RegistroFixo h = TabelaHeader400(numeroRemessa);
    h.Remover(27, 20).Txt(27, 4, UltimosCaracteres(Cedente().Agencia(), 4)).Txt(31, 7, FormatarCodigoCedente()).Brancos(38, 9)
        .Txt(80, 15, QStringLiteral("C ECON FEDERAL")).Remover(101, 294)
        .Txt(101, 3, CodigoCedente7() ? QStringLiteral("007") : QString()).Brancos(104, 286)
        .Num(390, 5, numeroRemessa, QStringLiteral("número da remessa"));
    Adicionar400(remessa, h);
}

// Adds the detail record and, when the title has messages, a second record right after it that
// repeats the beneficiary, modality, nosso número and command. The title is changed on the way:
// Instrucao1 and Instrucao2 are overwritten.
void TFxCaixaEconomica::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    const QString modalidade = FormatarModalidade(t);
    // Modality 11 sends no number at all. Otherwise the first two characters are dropped, as the
    // modality has its own field at 57-58.
    const QString nn = CodigoModalidade(t.Carteira(), t) == 11 ? QString() : FormatarNossoNumero(t).mid(2);
    const QString codigo = FormatarCodigoCedente();
    const QString agencia4 = UltimosCaracteres(ExtrairDigitos(c.Agencia()), 4);
    // Both forms fill ten positions: code 1234567 gives 0001234567, without the agency, while code
    // 123456 at agency 01234 gives 1234123456.
    const QString blocoCedente = codigo.size() == 7 ? QStringLiteral("000") + codigo : agencia4 + codigo;
    const bool bancoEmite = c.ResponEmissao != TFxResponEmissao::tbCliEmite && c.ResponEmissao != TFxResponEmissao::tbBancoPreEmite;
    const QString dataJuros = t.ValorMoraJuros > Currency() ? Data6(t.DataMoraJuros) : Data6(QDate());
    const bool desconto = t.ValorDesconto > Currency();
    QString codDesconto = QStringLiteral("0");
    if (desconto) {
        // The enum's ordinal is itself the code, so reordering TFxTipoDesconto would change the
        // file. Values outside 1 to 6 become "1".
        const int k = static_cast<int>(t.TipoDesconto);
        codDesconto = k >= 1 && k <= 6 ? QString::number(k) : QStringLiteral("1");
    }
    // Three outcomes: zeros without a discount, the date itself when it is later than 1 January
    // 2000, and "777777" for a discount whose date is missing or not later than that.
    const QString dataDesconto = !desconto ? QStringLiteral("000000")
        : (t.DataDesconto.isValid() && t.DataDesconto > QDate(2000, 1, 1) ? Data6(t.DataDesconto) : QStringLiteral("777777"));
    const bool multa = t.PercentualMulta > 0;
    // Without a date of its own the fine takes the interest date, which is an empty date when no
    // interest is charged.
    const QString dataMulta = !multa ? QStringLiteral("000000") : (t.DataMulta.isValid() ? Data6(t.DataMulta) : dataJuros);
    // A fixed fine is the amount itself; only a percentage is taken of the face value.
    const double valorMulta = t.MultaValorFixo ? t.PercentualMulta : t.PercentualMulta * t.ValorDocumento().toDouble() / 100;
    const bool protesto = t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento();
    const bool baixa = t.DataBaixa.isValid() && t.DataBaixa > t.Vencimento();
    // Values the caller put in these two fields are lost; Instrucao3 is sent as given, only
    // trimmed.
    t.Instrucao1 = protesto ? QStringLiteral("01") : QStringLiteral("02");
    t.Instrucao2 = QStringLiteral("00");
    // Protest wins when both dates fall after the due date; with neither, 99 is sent. The count
    // runs from the due date, so due on 10 March with protest on 15 March gives 5.
    const QString dias = protesto ? QString::number(DiasEntre(t.Vencimento(), t.DataProtesto()))
                                  : (baixa ? QString::number(DiasEntre(t.Vencimento(), t.DataBaixa)) : QStringLiteral("99"));
    const QString cmd = CodigoMovimentoCaixa400(t.OcorrenciaOriginal.Tipo);
    const QString tipoCedente = c.TipoInscricao == TFxPessoa::pJuridica ? QStringLiteral("02") : QStringLiteral("01");
    const TFxSacado &s = t.Sacado;
    // Taken before anything is added, because the record number is the line's place in remessa:
    // with only the header present, the detail is 2 and its message record 3.
    const int antes = static_cast<int>(remessa.size());

    RegistroFixo d(QStringLiteral("detalhe"), 400);
    d.Txt(1, 1, QStringLiteral("1")).Txt(2, 2, tipoCedente).Num(4, 14, ExtrairDigitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente"))
        .Num(18, 10, blocoCedente, QStringLiteral("agência e código do beneficiário"))
        .Txt(28, 2, bancoEmite ? QStringLiteral("11") : QStringLiteral("20")).Txt(30, 2, QStringLiteral("00")).Txt(32, 25, t.SeuNumero)
        .Txt(57, 2, modalidade).Num(59, 15, nn, QStringLiteral("nosso número")).Brancos(74, 3).Brancos(77, 1)
        .Txt(78, 6, dataJuros).Txt(84, 1, codDesconto).Brancos(85, 22).Txt(107, 2, QStringLiteral("01")).Txt(109, 2, cmd)
        .Txt(111, 10, t.NumeroDocumento).Txt(121, 6, Data6(t.Vencimento()))
        .Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Num(140, 3, Numero)
        .Txt(143, 5, QStringLiteral("00000")).Txt(148, 2, EspecieCaixa400(t.EspecieDoc)).Txt(150, 1, CodigoAceite(t))
        .Txt(151, 6, Data6(t.DataDocumento)).Txt(157, 2, t.Instrucao1).Txt(159, 2, t.Instrucao2)
        .Num(161, 13, Centavos(t.ValorMoraJuros), QStringLiteral("juros")).Txt(174, 6, dataDesconto)
        .Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto")).Num(193, 13, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(219, 2, s.Pessoa == TFxPessoa::pFisica ? QStringLiteral("01") : QStringLiteral("02"))
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 40, s.NomeSacado)
        .Txt(275, 40, s.Logradouro.trimmed() + QStringLiteral(", ") + s.Numero.trimmed() + QLatin1Char(' ') + s.Complemento.trimmed())
        .Txt(315, 12, s.Bairro).Num(327, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(335, 15, s.Cidade.trimmed())
        .Txt(350, 2, s.UF).Txt(352, 6, dataMulta).Num(358, 10, ValorEmCentavos(valorMulta), QStringLiteral("multa"))
        .Txt(368, 22, s.SacadoAvalista.NomeAvalista).Num(390, 2, t.Instrucao3.trimmed(), QStringLiteral("instrução 3"))
        .Num(392, 2, dias, QStringLiteral("dias de protesto/devolução")).Txt(394, 1, QStringLiteral("1")).Num(395, 6, antes + 1);
    Adicionar400(remessa, d);
    if (t.Mensagem.isEmpty())
        return;
    if (t.Mensagem.size() > 6)
        throw EFxException(QStringLiteral("O registro de mensagens da Caixa comporta no máximo 6 linhas; o título %1 tem %2")
                               .arg(t.NumeroDocumento).arg(t.Mensagem.size()));
    RegistroFixo m(QStringLiteral("mensagem"), 400);
    m.Txt(1, 1, QStringLiteral("2")).Txt(2, 2, tipoCedente).Num(4, 14, ExtrairDigitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente"))
        .Txt(18, 4, agencia4).Txt(22, 7, codigo).Brancos(29, 3).Brancos(32, 25).Txt(57, 2, modalidade)
        .Num(59, 15, nn, QStringLiteral("nosso número")).Brancos(74, 33).Txt(107, 2, QStringLiteral("01")).Txt(109, 2, cmd)
        .Brancos(111, 29).Num(140, 3, Numero);
    // The slots start at 143, 183 and so on up to 343, and the last ends at 382. value(i) returns
    // an empty string past the last message line, so a shorter list needs no bounds check.
    for (int i = 0; i < 6; ++i)
        m.Txt(143 + 40 * i, 40, t.Mensagem.value(i));
    m.Brancos(383, 12).Num(395, 6, antes + 2);
    Adicionar400(remessa, m);
}
