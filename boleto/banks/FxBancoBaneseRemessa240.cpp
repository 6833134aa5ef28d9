// Banese CNAB 240: headers, segments P, Q and R, trailers.

#include "boleto/banks/FxBancoBanese.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Right-aligns text in n columns, keeping the last n characters if it is longer: "REMESSA-TESTE"
// in 20 columns gets seven spaces in front.
QString DireitaBanese240(const QString &t, int n) { return CompletarEsquerda(t, n, QLatin1Char(' ')).right(n); }
} // namespace

// Takes the nine digits of MontarCampoNossoNumero, check digit included, and drops the first two,
// which must be zeros: "001234567" travels as "1234567".
QString TFxBancoBanese::NossoNumeroRemessa(TFxTitulo &t)
{
    // Without this exit an empty number would turn into a number made of its check digit alone.
    if (t.NossoNumero().trimmed().isEmpty())
        return QString();
    const QString impresso = MontarCampoNossoNumero(t);
    // Only seven digits travel: a number with more would be cut and collide with another title.
    if (InteiroOuZero(impresso.left(2)) != 0)
        throw EFxException(QStringLiteral("Nosso número %1 não cabe nos 7 dígitos da remessa do Banese").arg(impresso));
    return impresso.mid(2, 7);
}

// Starts from the generic header tables and replaces the columns where Banese differs. Both
// headers come back as one string with a line break inside, so one call yields two records.
QString TFxBancoBanese::GerarRegistroHeader240(int numeroRemessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    const QString ambiente = Boleto()->Homologacao ? QStringLiteral("REMESSA-TESTE") : QStringLiteral("REMESSA-PRODUCAO");
    // Each Remover clears a stretch that the following calls must refill completely: columns 59 to
    // 72 become 12 of account, 1 of digit and 1 blank, and columns 172 to 240 become 20 + 20 + 29.
    RegistroFixo arquivo = TabelaHeaderArquivo240(numeroRemessa);
    arquivo.Txt(33, 20, NumeroNoCampo(c.Convenio, 20, QStringLiteral("convênio")))
        .Remover(59, 14).Num(59, 12, c.Conta(), QStringLiteral("conta")).Txt(71, 1, DigitoContaComZero()).Brancos(72, 1)
        .Txt(103, 30, QStringLiteral("BANESE")).Num(164, 3, 101).Num(167, 5, 0)
        .Remover(172, 69).Brancos(172, 20).Txt(192, 20, DireitaBanese240(ambiente, 20)).Brancos(212, 29);
    // The same account split as in the file header, one column further on: 60 to 71, 72 and 73.
    RegistroFixo lote = TabelaHeaderLote240(numeroRemessa);
    lote.Num(14, 3, 60).Num(54, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência"))
        .Remover(60, 14).Num(60, 12, c.Conta(), QStringLiteral("conta")).Txt(72, 1, DigitoContaComZero()).Brancos(73, 1)
        .Txt(74, 30, c.Nome);
    return arquivo.Montar() + kCrLf + lote.Montar();
}

// Turns one title into segments P, Q and R, returned as a single string of three lines. The flags
// worked out first decide which codes, dates and amounts are filled, so that a code and its amount
// agree.
QString TFxBancoBanese::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    // Only a write-off has its own code here; any other occurrence is sent as "01".
    const QString cmd = t.OcorrenciaOriginal.Tipo == TFxTipoOcorrencia::toRemessaBaixar ? QStringLiteral("02") : QStringLiteral("01");
    // The position in this list is the code sent, counted from 1: DM is second and gives "02", FAT
    // gives "18". Inserting or reordering entries changes the codes of those that follow.
    static const QStringList especies = {"CH", "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR", "NP", "NPR",
                                         "TM", "TS", "NS", "RC", "FAT", "ND", "AP", "ME", "PC", "NF", "DD", "CPR"};
    const qsizetype ie = especies.indexOf(t.EspecieDoc.toUpper());
    // A kind not in the list goes as "99".
    const QString especie = ie < 0 ? QStringLiteral("99") : CompletarEsquerda(QString::number(ie + 1), 2, QLatin1Char('0'));
    const bool juros = t.ValorMoraJuros > Currency();
    // An explicit code on the title wins, cut to one character. Without one, "1" goes with
    // interest and "3" with none.
    const QString codMora = juros && t.CodigoMora().isEmpty() ? QStringLiteral("1")
        : (t.CodigoMora().isEmpty() ? QStringLiteral("3") : t.CodigoMora().left(1));
    const bool desconto = t.ValorDesconto > Currency();
    const bool protesto = t.DataProtesto().isValid() && t.DiasDeProtesto() > 0;
    // The write-off date counts only when it is after the due date, since the record carries the
    // days between the two.
    const bool baixa = t.DataBaixa.isValid() && t.DataBaixa > t.Vencimento();
    // Sends "2" in column 224 when a protest date follows the due date and no write-off date
    // applies. Column 225 holds the real day count only when baixa is true, 15 for a write-off 15
    // days after the due date, and 60 otherwise.
    const bool naoBaixar = t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento() && !baixa;
    const bool multa = t.PercentualMulta > 0;
    const TFxSacado &s = t.Sacado;
    const TFxSacadoAvalista &a = s.SacadoAvalista;
    // Fields from 18 to 240 follow one another without gaps, so changing a width means moving its
    // neighbours. The participant's number falls back to the document number and is filled with
    // zeros on the left to 25 columns.
    RegistroFixo p = Segmento240(QLatin1Char('P'), cmd);
    p.Num(18, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(23, 1, DigitoAgenciaComZero())
        .Num(24, 12, c.Conta(), QStringLiteral("conta")).Txt(36, 1, DigitoContaComZero()).Brancos(37, 1)
        .Num(38, 20, NossoNumeroRemessa(t), QStringLiteral("nosso número")).Txt(58, 5, QStringLiteral("11122"))
        .Txt(63, 15, t.NumeroDocumento).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Txt(101, 5, QStringLiteral("00000"))
        .Brancos(106, 1).Txt(107, 2, especie).Txt(109, 1, CodigoAceite(t)).Txt(110, 8, Data8(t.DataDocumento))
        .Txt(118, 1, codMora).Txt(119, 8, juros ? Data8(t.DataMoraJuros) : Data8(QDate()))
        .Num(127, 15, juros ? Centavos(t.ValorMoraJuros) : QString(), QStringLiteral("juros"))
        .Txt(142, 1, desconto ? QStringLiteral("1") : QStringLiteral("0"))
        .Txt(143, 8, desconto ? Data8(t.DataDesconto) : Data8(QDate()))
        .Num(151, 15, desconto ? Centavos(t.ValorDesconto) : QString(), QStringLiteral("desconto"))
        .Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF")).Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(196, 25, CompletarEsquerda(t.SeuNumero.isEmpty() ? t.NumeroDocumento : t.SeuNumero, 25, QLatin1Char('0')))
        .Txt(221, 1, protesto ? QStringLiteral("1") : QStringLiteral("3"))
        .Num(222, 2, protesto ? QString::number(t.DiasDeProtesto()) : QString(), QStringLiteral("dias de protesto"))
        .Txt(224, 1, naoBaixar ? QStringLiteral("2") : QStringLiteral("1"))
        .Num(225, 3, baixa ? QString::number(DiasEntre(t.Vencimento(), t.DataBaixa)) : QStringLiteral("60"), QStringLiteral("dias para baixa"))
        .Txt(228, 2, QStringLiteral("09")).Zeros(230, 10).Txt(240, 1, QStringLiteral("1"));

    // The guarantor's type depends on the name: with no name it is "0", even if a document is
    // filled in.
    RegistroFixo q = Segmento240(QLatin1Char('Q'), cmd);
    q.Txt(18, 1, s.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("1"))
        .Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(34, 40, s.NomeSacado)
        .Txt(74, 40, s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento)
        .Txt(114, 15, s.Bairro).Num(129, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP"))
        .Txt(137, 15, s.Cidade).Txt(152, 2, s.UF)
        .Txt(154, 1, a.NomeAvalista.isEmpty() ? QStringLiteral("0") : (a.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("1")))
        .Num(155, 15, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista")).Txt(170, 40, a.NomeAvalista)
        .Txt(210, 3, QStringLiteral("000")).Zeros(213, 20).Brancos(233, 8);

    // Segment R goes out even without a fine, with type "0". Otherwise PercentualMulta is an
    // amount (type "1") or a percentage (type "2"), sent with two implied decimals: 2.5 becomes
    // 250. Rounding matters because 1.15 * 100 falls just under 115 in binary and a plain cut
    // would send 114.
    RegistroFixo r = Segmento240(QLatin1Char('R'), cmd);
    r.Txt(18, 1, QStringLiteral("0")).Zeros(19, 8).Zeros(27, 15).Txt(42, 1, QStringLiteral("0")).Zeros(43, 8).Zeros(51, 15)
        .Txt(66, 1, !multa ? QStringLiteral("0") : (t.MultaValorFixo ? QStringLiteral("1") : QStringLiteral("2")))
        .Txt(67, 8, DataMultaTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(75, 15, multa ? QString::number(std::llround(t.PercentualMulta * 100)) : QString(), QStringLiteral("multa"))
        .Brancos(90, 10).Brancos(100, 40).Brancos(140, 40).Brancos(180, 20).Zeros(200, 8).Zeros(208, 3).Zeros(211, 5)
        .Txt(216, 1, QStringLiteral("0")).Zeros(217, 12).Brancos(229, 2).Txt(231, 1, QStringLiteral("0")).Brancos(232, 9);
    return p.Montar() + kCrLf + q.Montar() + kCrLf + r.Montar();
}

QString TFxBancoBanese::GerarRegistroTrailler240(QStringList &remessa)
{
    // The detail lines are counted before the trailer tables are built.
    QtdRegsLote = LinhasDeDetalhe(remessa);
    // The text is kept in r so that IniciarLote starts the next batch only after both trailers are
    // assembled.
    const QString r = TabelaTraillerLote240(remessa).Montar() + kCrLf + TabelaTraillerArquivo240(remessa).Montar();
    IniciarLote();
    return r;
}
