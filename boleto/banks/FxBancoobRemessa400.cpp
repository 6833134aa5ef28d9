// Sicoob CNAB 400: header, one transaction record per title, generic trailer.

#include "boleto/banks/FxBancoob.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// The codes are specific to this layout: waiving interest is "11" here and "13" in the 240 file,
// and changing payer data is "12" here and "23" there. Unlisted occurrences become "01".
QString CodigoMovimentoBancoob400(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    switch (tipo) {
    case T::toRemessaBaixar: return QStringLiteral("02");
    case T::toRemessaConcederAbatimento: return QStringLiteral("04");
    case T::toRemessaCancelarAbatimento: return QStringLiteral("05");
    case T::toRemessaAlterarVencimento: return QStringLiteral("06");
    case T::toRemessaProtestar: return QStringLiteral("09");
    case T::toRemessaCancelarInstrucaoProtestoBaixa: return QStringLiteral("10");
    case T::toRemessaDispensarJuros: return QStringLiteral("11");
    case T::toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case T::toRemessaOutrasOcorrencias: return QStringLiteral("31");
    case T::toRemessaBaixaporPagtoDiretoCedente: return QStringLiteral("34");
    case T::toRemessaAlterarDadosPagador: return QStringLiteral("12");
    default: return QStringLiteral("01");
    }
}
// Yields exactly n characters, aligned right. For n = 4, "123" gains a leading space, and "12345"
// loses its first digit and becomes "2345".
QString DireitaBancoob400(const QString &t, int n) { return CompletarEsquerda(t, n, QLatin1Char(' ')).right(n); }
} // namespace

void TFxBancoob::GerarRegistroHeader400(int numeroRemessa, QStringList &remessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    RegistroFixo h = TabelaHeader400(numeroRemessa);
    // Each removed range is rebuilt to the same width: 8 + 7 for the 15 positions from 12, 4 + 1 +
    // 9 + 6 for the 20 from 27, and 7 + 287 for the 294 from 101. The sequence number after 394
    // stays as the shared table set it.
    h.Remover(12, 15).Txt(12, 8, QStringLiteral("COBRANÇA")).Brancos(20, 7).Remover(27, 20)
        .Txt(27, 4, DireitaBancoob400(ExtrairDigitos(c.Agencia()), 4)).Txt(31, 1, c.AgenciaDigito.left(1))
        .Num(32, 9, c.CodigoCedente.trimmed(), QStringLiteral("código do cedente")).Brancos(41, 6).Txt(47, 30, c.Nome)
        .Remover(77, 18).Txt(77, 18, QStringLiteral("756BANCOOBCED")).Remover(101, 294)
        .Num(101, 7, numeroRemessa, QStringLiteral("número da remessa")).Brancos(108, 287);
    Adicionar400(remessa, h);
}

void TFxBancoob::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    // The check stands before the record is built, so a title without a carteira leaves the list
    // untouched.
    if (t.Carteira().isEmpty())
        throw EFxException(QStringLiteral("Carteira Inválida.\r\n"));
    const TFxCedente &c = Cedente();
    static const QList<QPair<QString, QString>> especies = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},
                                                            {"CS", "04"}, {"ND", "11"}, {"DS", "12"}};
    // Starts as the title's own text, so a species missing from the table goes to the record
    // unconverted. Trimming applies to the comparison: "DM " still finds "01".
    QString especie = t.EspecieDoc;
    for (const auto &p : especies)
        if (p.first == t.EspecieDoc.trimmed())
            especie = p.second;
    QString mensagem;
    // Lines are trimmed and joined with nothing between them, so the last word of one runs into
    // the first of the next. The result goes to the 40 positions at 352.
    for (const QString &l : t.Mensagem)
        mensagem += l.trimmed();
    const TFxSacado &s = t.Sacado;
    // The fields run without gaps from 1 to 400, and the agency appears twice, at 18 and at 143.
    // The fine has four implied decimals here, not the two used in the 240 segment: 2 percent
    // becomes 20000. Instalments below 1 are sent as 1. The sequence number is read from the list
    // before this record joins it, so with one entry already there the record is number 2.
    RegistroFixo d(QStringLiteral("detalhe"), 400);
    d.Txt(1, 1, QStringLiteral("1")).Txt(2, 2, c.TipoInscricao == TFxPessoa::pJuridica ? QStringLiteral("02") : QStringLiteral("01"))
        .Txt(4, 14, DireitaBancoob400(ExtrairDigitos(c.CNPJCPF()), 14)).Num(18, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência"))
        .Num(22, 1, c.AgenciaDigito, QStringLiteral("dígito da agência"))
        .Num(23, 8, UltimosCaracteres(ExtrairDigitos(c.Conta()), 8), QStringLiteral("conta")).Txt(31, 1, c.ContaDigito.left(1))
        .Txt(32, 6, QStringLiteral("000000")).Txt(38, 25, t.SeuNumero.trimmed())
        .Num(63, 12, t.NossoNumero() + CalcularDigitoVerificador(t), QStringLiteral("nosso número"))
        .Num(75, 2, t.Parcela() < 1 ? 1 : t.Parcela(), QStringLiteral("parcela")).Txt(77, 2, QStringLiteral("00"))
        .Brancos(79, 3).Brancos(82, 1).Brancos(83, 3).Txt(86, 3, QStringLiteral("000")).Txt(89, 1, QStringLiteral("0"))
        .Txt(90, 5, QStringLiteral("00000")).Txt(95, 1, QStringLiteral("0")).Txt(96, 6, QStringLiteral("000000")).Brancos(102, 4)
        .Txt(106, 1, c.ResponEmissao == TFxResponEmissao::tbCliEmite ? QStringLiteral("2") : QStringLiteral("1"))
        .Num(107, 2, c.Modalidade.trimmed(), QStringLiteral("modalidade")).Txt(109, 2, CodigoMovimentoBancoob400(t.OcorrenciaOriginal.Tipo))
        .Txt(111, 10, t.NumeroDocumento.trimmed()).Txt(121, 6, Data6(t.Vencimento()))
        .Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Num(140, 3, Numero)
        .Num(143, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(147, 1, c.AgenciaDigito.left(1))
        .Txt(148, 2, especie).Txt(150, 1, t.Aceite == TFxAceiteTitulo::atSim ? QStringLiteral("1") : QStringLiteral("0"))
        .Txt(151, 6, Data6(t.DataDocumento)).Num(157, 2, t.Instrucao1.trimmed(), QStringLiteral("instrução 1"))
        .Num(159, 2, t.Instrucao2.trimmed(), QStringLiteral("instrução 2"))
        .Num(161, 6, t.ValorMoraJuros.raw(), QStringLiteral("juros"))
        .Num(167, 6, std::llround(t.PercentualMulta * 10000), QStringLiteral("multa"))
        .Txt(173, 1, t.CarteiraEnvio == TFxCarteiraEnvio::tceCedente ? QStringLiteral("2") : QStringLiteral("1"))
        .Txt(174, 6, Data6(t.DataDesconto)).Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto"))
        .Txt(193, 1, QStringLiteral("9")).Zeros(194, 12).Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento")).Txt(219, 2, CodigoTipoInscricaoSacado(t))
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 40, s.NomeSacado)
        .Txt(275, 37, s.Logradouro + QLatin1Char(' ') + s.Numero).Txt(312, 15, s.Bairro).Txt(327, 8, ExtrairDigitos(s.CEP))
        .Txt(335, 15, s.Cidade).Txt(350, 2, s.UF).Txt(352, 40, mensagem)
        .Num(392, 2, t.DiasDeProtesto(), QStringLiteral("dias de protesto")).Brancos(394, 1).Num(395, 6, remessa.size() + 1);
    // Added only once complete, so an exception raised while filling a field leaves no partial
    // record in the list.
    Adicionar400(remessa, d);
}
