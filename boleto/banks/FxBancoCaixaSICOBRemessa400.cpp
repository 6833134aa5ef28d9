// Caixa SICOB CNAB 400: header, transaction record, trailer.

#include "boleto/banks/FxBancoCaixaSICOB.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// An occurrence type without a case here goes out as 01, so a new type that needs another movement
// code must get its own case.
QString CodigoMovimentoCaixaSICOB400(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    switch (tipo) {
    case T::toRemessaBaixar: return QStringLiteral("02");
    case T::toRemessaConcederAbatimento: return QStringLiteral("04");
    case T::toRemessaCancelarAbatimento: return QStringLiteral("05");
    case T::toRemessaAlterarVencimento: return QStringLiteral("06");
    case T::toRemessaAlterarControleParticipante: return QStringLiteral("07");
    case T::toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case T::toRemessaProtestar: return QStringLiteral("09");
    // Both cancellation types share code 10, so the file does not tell them apart.
    case T::toRemessaCancelarInstrucaoProtestoBaixa:
    case T::toRemessaCancelarInstrucaoProtesto: return QStringLiteral("10");
    case T::toRemessaDispensarJuros: return QStringLiteral("11");
    case T::toRemessaAlterarNomeEnderecoSacado: return QStringLiteral("12");
    case T::toRemessaOutrasOcorrencias: return QStringLiteral("31");
    case T::toRemessaCancelarDesconto: return QStringLiteral("32");
    default: return QStringLiteral("01");
    }
}

// Linear search with an exact, case-sensitive match. "DM" gives 01, while "dm" or "DM " finds
// nothing and gives 00, because the caller passes EspecieDoc as it stands.
QString EspecieCaixaSICOB400(const QString &e)
{
    static const QList<QPair<QString, QString>> t = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"},
                                                     {"LC", "08"}, {"DS", "12"}, {"ND", "13"}};
    for (const auto &p : t)
        if (p.first == e)
            return p.second;
    return QStringLiteral("00");
}
} // namespace

void TFxCaixaEconomicaSICOB::GerarRegistroHeader400(int numeroRemessa, QStringList &remessa)
{
    IniciarLote();
    // The assignor code comes from the first title in the list, so the list must hold at least one
    // title when the header is written. The generic fields at 27-46 are taken out and refilled
    // with 16 + 4 positions. The block from 101 is refilled with 289 blanks and the 5-digit
    // remittance number, 294 in all, which leaves 395-400 as the generic table set them.
    RegistroFixo h = TabelaHeader400(numeroRemessa);
    h.Remover(27, 20).Num(27, 16, ExtrairDigitos(MontarCampoCodigoCedente(*Boleto()->ListadeBoletos[0])), QStringLiteral("código do cedente"))
        .Brancos(43, 4).Txt(80, 15, QStringLiteral("C ECON FEDERAL")).Remover(101, 294).Brancos(101, 289)
        .Num(390, 5, numeroRemessa, QStringLiteral("número da remessa"));
    Adicionar400(remessa, h);
}

// Appends one 400-position detail line for the title. It can also change the title itself, since
// Instrucao1 is overwritten when there is no protest.
void TFxCaixaEconomicaSICOB::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    const int carteira = NumeroCarteira(t.Carteira());
    // Wallet 11, and wallet 12 unless the client issues the slip, go out without a title number:
    // the fields at 63 and 73 then get empty text.
    const bool semNumero = carteira == 11 || (carteira == 12 && c.ResponEmissao != TFxResponEmissao::tbCliEmite);
    // The protest date must fall strictly after the due date. One equal to the due date counts as
    // no protest and leaves the days at 392 empty.
    const bool protesto = t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento();
    // Must come before the record is built, because position 157 reads Instrucao1. It replaces
    // whatever instruction the title carried, and the change outlives this call.
    if (!protesto)
        t.Instrucao1 = QStringLiteral("07");
    const bool desconto = t.ValorDesconto > Currency();
    // Three outcomes: zeros without a discount, the real date when it is later than 1 January
    // 2000, and 777777 for a discount whose date is missing or not later than that day.
    const QString dataDesconto = !desconto ? QStringLiteral("000000")
        : (t.DataDesconto.isValid() && t.DataDesconto > QDate(2000, 1, 1) ? Data6(t.DataDesconto) : QStringLiteral("777777"));
    // A fixed fine is the amount itself; otherwise a percentage of the face value.
    const double multa = t.MultaValorFixo ? t.PercentualMulta : t.ValorDocumento().toDouble() * t.PercentualMulta / 100;
    const TFxSacado &s = t.Sacado;
    // Fields are given as 1-based position and width, and each starts where the one before ends:
    // 38 with width 25 is followed by 63. Widening a field means shifting its neighbours so that
    // the total stays 400.
    RegistroFixo d(QStringLiteral("detalhe"), 400);
    // An agreement of more than 6 characters makes this a type 7 record: "123456" gives 1,
    // "1234567" gives 7. The two person fields have opposite fallbacks: for the assignor, whatever
    // is not pJuridica becomes 01, while for the payer whatever is not pFisica becomes 02. The
    // sequence at 395 is the list size before this record is added, plus one, so a list holding
    // one line gives 2.
    d.Txt(1, 1, c.Convenio.trimmed().size() > 6 ? QStringLiteral("7") : QStringLiteral("1"))
        .Txt(2, 2, c.TipoInscricao == TFxPessoa::pJuridica ? QStringLiteral("02") : QStringLiteral("01"))
        .Num(4, 14, ExtrairDigitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente"))
        .Num(18, 16, ExtrairDigitos(MontarCampoCodigoCedente(t)), QStringLiteral("código do cedente")).Brancos(34, 2)
        .Txt(36, 2, QStringLiteral("00")).Txt(38, 25, t.SeuNumero)
        // The 15-digit "870" number does not fit these 10 positions: refused instead of cut.
        .Num(63, 10, semNumero ? QString() : FormatarNossoNumero(t), QStringLiteral("nosso número"))
        .Txt(73, 1, semNumero ? QString() : CalcularDigitoVerificador(t)).Brancos(74, 3).Txt(77, 30, t.Mensagem.value(0))
        .Num(107, 2, carteira).Txt(109, 2, CodigoMovimentoCaixaSICOB400(t.OcorrenciaOriginal.Tipo)).Txt(111, 10, t.NumeroDocumento)
        .Txt(121, 6, Data6(t.Vencimento())).Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título"))
        .Num(140, 3, Numero).Txt(143, 5, QStringLiteral("00000")).Txt(148, 2, EspecieCaixaSICOB400(t.EspecieDoc))
        .Txt(150, 1, CodigoAceite(t)).Txt(151, 6, Data6(t.DataDocumento))
        .Num(157, 2, t.Instrucao1.trimmed(), QStringLiteral("instrução 1")).Num(159, 2, t.Instrucao2.trimmed(), QStringLiteral("instrução 2"))
        .Num(161, 13, Centavos(t.ValorMoraJuros), QStringLiteral("juros")).Txt(174, 6, dataDesconto)
        .Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto")).Num(193, 13, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento"))
        .Txt(219, 2, s.Pessoa == TFxPessoa::pFisica ? QStringLiteral("01") : QStringLiteral("02"))
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 40, s.NomeSacado)
        .Txt(275, 40, s.Logradouro.trimmed() + QStringLiteral(", ") + s.Numero.trimmed() + QLatin1Char(' ') + s.Complemento.trimmed())
        .Txt(315, 12, s.Bairro).Num(327, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(335, 15, s.Cidade.trimmed())
        .Txt(350, 2, s.UF).Txt(352, 6, t.ValorMoraJuros > Currency() ? Data6(t.DataMoraJuros) : Data6(QDate()))
        .Num(358, 10, ValorEmCentavos(multa), QStringLiteral("multa"))
        // The guarantor's name belongs here, not the payer's.
        .Txt(368, 22, s.SacadoAvalista.NomeAvalista).Txt(390, 2, QStringLiteral("00"))
        .Num(392, 2, protesto ? QString::number(DiasEntre(t.Vencimento(), t.DataProtesto())) : QString(), QStringLiteral("dias de protesto"))
        .Txt(394, 1, QStringLiteral("1")).Num(395, 6, remessa.size() + 1);
    Adicionar400(remessa, d);
}

