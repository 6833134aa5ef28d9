// Caixa SICOB CNAB 240: headers, segments P, Q and R, trailers.

#include "boleto/banks/FxBancoCaixaSICOB.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// The second argument is the result for a type outside the three cases. Segment Q passes "9" for
// the payer and a blank for the guarantor, so a guarantor without a type leaves its position
// empty.
QString Pessoa1CaixaSICOB240(TFxPessoa p, const QString &nenhum)
{
    switch (p) {
    case TFxPessoa::pFisica: return QStringLiteral("1");
    case TFxPessoa::pJuridica: return QStringLiteral("2");
    case TFxPessoa::pOutras: return QStringLiteral("9");
    default: return nenhum;
    }
}
} // namespace

// The result goes into segments P, Q and R alike. Discounts, protest and the waiver of interest
// have codes of their own here; a type that is not listed is sent as "01".
QString TFxCaixaEconomicaSICOB::CodigoMovimento(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    switch (tipo) {
    case T::toRemessaBaixar: return QStringLiteral("02");
    case T::toRemessaConcederAbatimento: return QStringLiteral("04");
    case T::toRemessaCancelarAbatimento: return QStringLiteral("05");
    case T::toRemessaAlterarVencimento: return QStringLiteral("06");
    case T::toRemessaConcederDesconto: return QStringLiteral("07");
    case T::toRemessaCancelarDesconto: return QStringLiteral("08");
    case T::toRemessaProtestar: return QStringLiteral("09");
    case T::toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    case T::toRemessaDispensarJuros: return QStringLiteral("31");
    default: return QStringLiteral("01");
    }
}

QString TFxCaixaEconomicaSICOB::GerarRegistroHeader240(int numeroRemessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    // Needed only for the signature of CalcularDVCedente, which ignores the title, so another
    // title would give the same digits. The list must hold at least one title when this runs.
    const TFxTitulo &primeiro = *Boleto()->ListadeBoletos[0];
    const QString ag4 = NumeroNoCampo(ExtrairDigitos(UltimosCaracteres(c.Agencia(), 4)), 4, QStringLiteral("agência"));
    // Filled on the right up to eleven, whereas the account below takes the last eight characters
    // of the same code: 00300012345 gives 00012345, which then goes into a field of twelve.
    const QString codigo = CompletarDireita(c.CodigoCedente, 11, QLatin1Char('0'));
    // The three digits cover different texts: the agency with up to eleven characters of the code,
    // the last eight characters alone, and the whole agency with those eight.
    const QString dvAgencia = CalcularDVCedente(primeiro, true);
    const QString conta = NumeroNoCampo(UltimosCaracteres(c.CodigoCedente, 8), 12, QStringLiteral("conta"));
    const QString dvConta = CalcularDVCedente(primeiro, false);
    const QString dvAgConta = CalcularDVAgenciaConta(true);
    const QString digAg = CompletarEsquerda(c.AgenciaDigito.left(1), 1, QLatin1Char('0'));
    const QString ambiente = Boleto()->Homologacao ? QStringLiteral("REMESSA-TESTE") : QStringLiteral("REMESSA-PRODUCAO");

    RegistroFixo arquivo = TabelaHeaderArquivo240(numeroRemessa);
    // The cleared ranges are refilled exactly: 33-52 as 4+11+1+4, 59-72 as 12+1+1 and 172-240 as
    // 20+20+29. A changed width must be balanced within its range.
    arquivo.Remover(33, 20).Txt(33, 4, ag4).Txt(37, 11, codigo).Txt(48, 1, dvAgencia).Brancos(49, 4)
        .Txt(58, 1, digAg).Remover(59, 14).Txt(59, 12, conta).Txt(71, 1, dvConta).Txt(72, 1, dvAgConta)
        .Remover(103, 40).Txt(103, 40, QStringLiteral("CAIXA ECONOMICA FEDERAL")).Num(164, 3, 30).Num(167, 5, 0)
        .Remover(172, 69).Brancos(172, 20).Txt(192, 20, ambiente).Brancos(212, 29);
    RegistroFixo lote = TabelaHeaderLote240(numeroRemessa);
    // The beneficiary blocks begin one position further right than in the file header: the short
    // agency at 34 instead of 33, the account at 60 instead of 59, its two digits at 72 and 73.
    lote.Txt(12, 2, QStringLiteral("00")).Num(14, 3, 20).Remover(34, 20).Txt(34, 4, ag4).Txt(38, 11, codigo)
        .Txt(49, 1, dvAgencia).Brancos(50, 4).Num(54, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência"))
        .Txt(59, 1, digAg).Remover(60, 14).Txt(60, 12, conta).Txt(72, 1, dvConta).Txt(73, 1, dvAgConta);
    return arquivo.Montar() + kCrLf + lote.Montar();
}

// Returns three records, P, Q and R, with CRLF between them and none after the last. Segment R is
// sent even without a fine.
QString TFxCaixaEconomicaSICOB::GerarRegistroTransacao240(TFxTitulo &t)
{
    const TFxCedente &c = Cedente();
    const QString cmd = CodigoMovimento(t.OcorrenciaOriginal.Tipo);
    QString emissao;
    // Two codes differ from the SIGCB version of this switch: "52" and "22" here against "50" and
    // "20" there.
    switch (c.ResponEmissao) {
    case TFxResponEmissao::tbBancoEmite: emissao = QStringLiteral("11"); break;
    case TFxResponEmissao::tbBancoReemite: emissao = QStringLiteral("41"); break;
    case TFxResponEmissao::tbBancoNaoReemite: emissao = QStringLiteral("52"); break;
    default: emissao = QStringLiteral("22"); break;
    }
    static const QStringList especies = {"CH", "DM", "DMI", "DS", "DSI", "DR", "LC", "NCC", "NCE", "NCI", "NCR",
                                         "NP", "NPR", "TM", "TS", "NS", "RC", "FAT", "ND", "AP", "ME", "PC"};
    // The code is the place in the list plus one, so "DM" gives "02" and the last entry, "PC",
    // gives "22". The match is case-sensitive, and "NF", known to the SIGCB list, gives "99" here.
    const qsizetype ie = especies.indexOf(t.EspecieDoc);
    const QString especie = ie < 0 ? QStringLiteral("99") : CompletarEsquerda(QString::number(ie + 1), 2, QLatin1Char('0'));
    const bool juros = t.ValorMoraJuros > Currency();
    // Interest without a date starts the day after the due date: due on 31 May, it runs from 1
    // June.
    const QDate dataJuros = t.DataMoraJuros.isValid() ? t.DataMoraJuros : t.Vencimento().addDays(1);
    const bool desconto = t.ValorDesconto > Currency();
    // Strictly after the due date: a protest date equal to it counts as none, giving "3" at
    // position 221 and no days. The write-off date below follows the same rule.
    const bool protesto = t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento();
    const bool baixa = t.DataBaixa.isValid() && t.DataBaixa > t.Vencimento();
    const bool multa = t.PercentualMulta > 0;
    const TFxSacado &s = t.Sacado;
    const TFxSacadoAvalista &a = s.SacadoAvalista;

    // Positions 47-57 hold the ten-digit number and its check digit as one value, so 8200000123
    // fills 47-56 and the digit lands at 57. The digit at 37 is computed with the account padded
    // to twelve, while the headers pad it to eight.
    RegistroFixo p = Segmento240(QLatin1Char('P'), cmd);
    // A 15-digit "870" number does not fit these 11 positions: refused instead of cut.
    p.Num(18, 5, ExtrairDigitos(c.Agencia()), QStringLiteral("agência"))
        .Txt(23, 1, CompletarEsquerda(c.AgenciaDigito.left(1), 1, QLatin1Char('0')))
        .Num(24, 12, UltimosCaracteres(c.CodigoCedente, 8), QStringLiteral("conta"))
        .Txt(36, 1, CalcularDVCedente(t, false)).Txt(37, 1, CalcularDVAgenciaConta(false)).Brancos(38, 9)
        .Num(47, 11, FormatarNossoNumero(t) + CalcularDigitoVerificador(t), QStringLiteral("nosso número com dígito"))
        .Txt(58, 1, QStringLiteral("1")).Txt(59, 1, QStringLiteral("1")).Txt(60, 1, QStringLiteral("2")).Txt(61, 2, emissao)
        .Txt(63, 11, t.NumeroDocumento).Brancos(74, 4).Txt(78, 8, Data8(t.Vencimento()))
        .Num(86, 15, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Txt(101, 5, QStringLiteral("00000"))
        .Txt(106, 1, QStringLiteral("0")).Txt(107, 2, especie).Txt(109, 1, CodigoAceite(t)).Txt(110, 8, Data8(t.DataDocumento))
        .Txt(118, 1, juros ? QStringLiteral("1") : QStringLiteral("0")).Txt(119, 8, juros ? Data8(dataJuros) : Data8(QDate()))
        .Num(127, 15, Centavos(t.ValorMoraJuros), QStringLiteral("juros"))
        .Txt(142, 1, desconto ? QStringLiteral("1") : QStringLiteral("0"))
        .Txt(143, 8, desconto ? Data8(t.DataDesconto) : Data8(QDate()))
        .Num(151, 15, Centavos(t.ValorDesconto), QStringLiteral("desconto"))
        .Num(166, 15, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(181, 15, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(196, 25, t.SeuNumero.trimmed().isEmpty() ? t.NumeroDocumento : t.SeuNumero)
        .Txt(221, 1, protesto ? QStringLiteral("1") : QStringLiteral("3"))
        .Num(222, 2, protesto ? QString::number(DiasEntre(t.Vencimento(), t.DataProtesto())) : QString(), QStringLiteral("dias de protesto"))
        .Txt(224, 1, baixa ? QStringLiteral("1") : QStringLiteral("2"))
        .Num(225, 3, baixa ? QString::number(DiasEntre(t.Vencimento(), t.DataBaixa)) : QString(), QStringLiteral("dias para baixa"))
        .Txt(228, 2, QStringLiteral("09")).Brancos(230, 10).Brancos(240, 1);

    RegistroFixo q = Segmento240(QLatin1Char('Q'), cmd);
    // The guarantor's type comes from Pessoa alone; unlike the SIGCB segment Q, an empty name does
    // not change it.
    q.Txt(18, 1, Pessoa1CaixaSICOB240(s.Pessoa, QStringLiteral("9")))
        .Num(19, 15, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(34, 40, s.NomeSacado)
        .Txt(74, 40, s.Logradouro + QLatin1Char(' ') + s.Numero + QLatin1Char(' ') + s.Complemento)
        .Txt(114, 15, s.Bairro).Num(129, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(137, 15, s.Cidade).Txt(152, 2, s.UF)
        .Txt(154, 1, Pessoa1CaixaSICOB240(a.Pessoa, QStringLiteral(" ")))
        .Num(155, 15, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista")).Txt(170, 40, a.NomeAvalista)
        .Brancos(210, 3).Brancos(213, 20).Brancos(233, 8);

    // The rate is sent in hundredths, 2 percent as 200. llround keeps a product that lands just
    // below a whole number, as 0.29 * 100 does, from losing a unit.
    RegistroFixo r = Segmento240(QLatin1Char('R'), cmd);
    // The fine runs from its own date (the day after the due date when not given).
    r.Brancos(18, 48).Txt(66, 1, multa ? QStringLiteral("2") : QStringLiteral("0"))
        .Txt(67, 8, DataMultaTexto(t, QStringLiteral("ddmmyyyy")))
        .Num(75, 15, multa ? QString::number(std::llround(t.PercentualMulta * 100)) : QString(), QStringLiteral("multa"))
        .Brancos(90, 10).Brancos(100, 40).Brancos(140, 40).Brancos(180, 61);
    return p.Montar() + kCrLf + q.Montar() + kCrLf + r.Montar();
}

QString TFxCaixaEconomicaSICOB::GerarRegistroTrailler240(QStringList &remessa)
{
    // Stored before the trailer tables are built. IniciarLote waits until both records are text,
    // so the batch state stays untouched while they are being put together.
    QtdRegsLote = LinhasDeDetalhe(remessa);
    RegistroFixo lote = TabelaTraillerLote240(remessa);
    lote.Zeros(24, 6).Zeros(30, 17).Brancos(47, 6).Brancos(53, 17).Brancos(93, 6).Brancos(99, 17);
    RegistroFixo arquivo = TabelaTraillerArquivo240(remessa);
    arquivo.Brancos(30, 6);
    const QString r = lote.Montar() + kCrLf + arquivo.Montar();
    IniciarLote();
    return r;
}
