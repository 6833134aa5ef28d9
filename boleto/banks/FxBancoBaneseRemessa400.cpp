// Banese CNAB 400: header, one transaction record per title, generic trailer.

#include "boleto/banks/FxBancoBanese.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Maps an occurrence to the two-digit movement code of the CNAB 400 detail. Types without a case,
// registration among them, fall to "01", so a new kind of instruction needs its own case or it
// goes out as an entry.
QString CodigoMovimentoBanese400(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    switch (tipo) {
    case T::toRemessaBaixar: return QStringLiteral("02");
    case T::toRemessaConcederAbatimento: return QStringLiteral("04");
    case T::toRemessaCancelarAbatimento: return QStringLiteral("05");
    case T::toRemessaAlterarVencimento: return QStringLiteral("06");
    case T::toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case T::toRemessaProtestar: return QStringLiteral("09");
    case T::toRemessaCancelarInstrucaoProtesto: return QStringLiteral("18");
    case T::toRemessaCancelarInstrucaoProtestoBaixa: return QStringLiteral("20");
    case T::toRemessaOutrasOcorrencias: return QStringLiteral("31");
    default: return QStringLiteral("01");
    }
}
} // namespace

// Adapts the generic header; the remittance number received is not used. The cleared stretches are
// refilled to the same width: 20 columns from 27 as 11 of account and 9 blanks, and 15 from 80 as
// 8 of name and 7 blanks. Blanks from 101 stop at 394, before the sequence number.
void TFxBancoBanese::GerarRegistroHeader400(int, QStringList &remessa)
{
    IniciarLote();
    RegistroFixo h = TabelaHeader400(0);
    h.Remover(27, 20).Num(27, 11, ExtrairDigitos(Cedente().Conta().trimmed().left(11)), QStringLiteral("conta"))
        .Brancos(38, 9).Remover(80, 15).Txt(80, 8, QStringLiteral("Banese")).Brancos(88, 7).Remover(101, 294).Brancos(101, 294);
    Adicionar400(remessa, h);
}

// Writes one title as one 400-column line. The values that depend on several fields are settled
// first, then the record is filled from left to right and appended.
void TFxBancoBanese::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    // The account is cut to 11 characters before punctuation is taken out, so separators count
    // towards the cut.
    const QString conta = NumeroNoCampo(ExtrairDigitos(c.Conta().trimmed().left(11)), 11, QStringLiteral("conta"));
    const TFxSacadoAvalista &a = t.Sacado.SacadoAvalista;
    QString tipoAvalista = QStringLiteral("0");
    // Here the guarantor's document decides, not the name as in segment Q of the 240 layout. A
    // document whose holder is neither a person nor a company gives "9".
    if (!a.CNPJCPF.isEmpty())
        tipoAvalista = a.Pessoa == TFxPessoa::pFisica ? QStringLiteral("1") : (a.Pessoa == TFxPessoa::pJuridica ? QStringLiteral("2") : QStringLiteral("9"));
    // When the bank issues the slip, in any of these three modes, the record carries "00000" and
    // "21" further on; otherwise "00501" and "01".
    const bool bancoEmite = c.ResponEmissao == TFxResponEmissao::tbBancoEmite || c.ResponEmissao == TFxResponEmissao::tbBancoReemite
        || c.ResponEmissao == TFxResponEmissao::tbBancoPreEmite;
    // Two codes of two digits each: "6" and an empty second one give "0600".
    QString instrucoes = CompletarEsquerda(t.Instrucao1.trimmed(), 2, QLatin1Char('0')) + CompletarEsquerda(t.Instrucao2.trimmed(), 2, QLatin1Char('0'));
    // A protest date after the due date replaces both instructions with "P6" and the days between
    // them: five days give "P605".
    if (t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento())
        instrucoes = QStringLiteral("P6") + NumeroNoCampo(QString::number(DiasEntre(t.Vencimento(), t.DataProtesto())), 2, QStringLiteral("dias de protesto"));
    const TFxSacado &s = t.Sacado;
    // Column 63 takes the last eight digits of the number, the check digit and a zero on the
    // right: "00000123" with digit 4 becomes "0000012340". A discount date before 2000 is treated
    // as no date. The sequence number is the list size plus one, so the first title after the
    // header gets 2; this holds only while each list entry is a single line.
    RegistroFixo d(QStringLiteral("detalhe"), 400);
    // The document is a number: zeros go on the left (an 11-digit CPF stays the same number).
    d.Txt(1, 1, QStringLiteral("1")).Txt(2, 2, c.TipoInscricao == TFxPessoa::pJuridica ? QStringLiteral("02") : QStringLiteral("01"))
        .Num(4, 14, ExtrairDigitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente")).Txt(18, 11, conta).Brancos(29, 9)
        .Txt(38, 25, t.SeuNumero)
        .Txt(63, 10, CompletarDireita(UltimosCaracteres(t.NossoNumero(), 8) + CalcularDigitoVerificador(t), 10, QLatin1Char('0')))
        .Txt(73, 1, t.PercentualMulta > 0 ? QStringLiteral("1") : QStringLiteral("0"))
        .Num(74, 9, QString::number(std::llround(t.PercentualMulta * 100)), QStringLiteral("multa")).Brancos(83, 6)
        .Txt(89, 2, QStringLiteral("00")).Txt(91, 2, QStringLiteral("00")).Txt(93, 1, tipoAvalista)
        .Num(94, 14, ExtrairDigitos(a.CNPJCPF), QStringLiteral("CNPJ/CPF do avalista"))
        .Txt(108, 1, QString::number(qAbs(InteiroOuZero(t.Carteira()))).left(1))
        .Txt(109, 2, CodigoMovimentoBanese400(t.OcorrenciaOriginal.Tipo)).Txt(111, 10, t.NumeroDocumento)
        .Txt(121, 6, Data6(t.Vencimento())).Txt(127, 3, QStringLiteral("000"))
        .Num(130, 10, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Num(140, 3, Numero)
        .Txt(143, 5, bancoEmite ? QStringLiteral("00000") : QStringLiteral("00501"))
        .Txt(148, 2, bancoEmite ? QStringLiteral("21") : QStringLiteral("01")).Txt(150, 1, CodigoAceite(t))
        .Txt(151, 6, Data6(t.DataDocumento)).Txt(157, 4, instrucoes)
        .Txt(161, 1, t.ValorMoraJuros > Currency() ? QStringLiteral("0") : QStringLiteral("9"))
        .Num(162, 12, Centavos(t.ValorMoraJuros), QStringLiteral("juros"))
        .Txt(174, 6, t.DataDesconto.isValid() && t.DataDesconto >= QDate(2000, 1, 1) ? Data6(t.DataDesconto) : Data6(QDate()))
        .Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto")).Num(193, 13, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento")).Txt(219, 2, CodigoTipoInscricaoSacado(t))
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 40, s.NomeSacado)
        .Txt(275, 40, s.Logradouro + s.Numero).Txt(315, 12, s.Bairro).Num(327, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP"))
        .Txt(335, 15, s.Cidade).Txt(350, 2, s.UF).Txt(352, 40, t.Mensagem.value(0)).Txt(392, 2, QStringLiteral("00"))
        .Txt(394, 1, QStringLiteral("0")).Num(395, 6, remessa.size() + 1);
    // Appending comes last, because the sequence number above was taken from the list size before
    // this record joined it.
    Adicionar400(remessa, d);
}
