// Banco do Nordeste CNAB 400: header, one detail record per title, generic trailer.

#include "boleto/banks/FxBancoNordeste.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Types without a case become 01. The two cancellation types have separate codes here, 18 and 19,
// so they must not be merged into one case.
QString CodigoMovimentoNordeste400(TFxTipoOcorrencia tipo)
{
    using T = TFxTipoOcorrencia;
    switch (tipo) {
    case T::toRemessaBaixar: return QStringLiteral("02");
    case T::toRemessaConcederAbatimento: return QStringLiteral("04");
    case T::toRemessaCancelarAbatimento: return QStringLiteral("05");
    case T::toRemessaAlterarVencimento: return QStringLiteral("06");
    case T::toRemessaProtestar: return QStringLiteral("09");
    case T::toRemessaCancelarInstrucaoProtestoBaixa: return QStringLiteral("18");
    case T::toRemessaCancelarInstrucaoProtesto: return QStringLiteral("19");
    case T::toRemessaAlterarNumeroControle: return QStringLiteral("08");
    case T::toRemessaOutrasOcorrencias: return QStringLiteral("31");
    default: return QStringLiteral("01");
    }
}
} // namespace

void TFxBancoNordeste::GerarRegistroHeader400(int, QStringList &remessa)
{
    IniciarLote();
    const TFxCedente &c = Cedente();
    RegistroFixo h = TabelaHeader400(0);
    // The assignor block keeps the 20 positions it replaces, 27-46: agency 4, zeros 2, account 7,
    // digit 1 and blanks 6. The second refill covers 101-394 and leaves the last six positions of
    // the generic header alone.
    h.Remover(27, 20).Num(27, 4, ExtrairDigitos(c.Agencia()), QStringLiteral("agência")).Txt(31, 2, QStringLiteral("00"))
        .Num(33, 7, ExtrairDigitos(c.Conta()), QStringLiteral("conta")).Num(40, 1, c.ContaDigito, QStringLiteral("dígito da conta"))
        .Brancos(41, 6).Txt(80, 15, QStringLiteral("B. DO NORDESTE")).Remover(101, 294).Brancos(101, 294);
    Adicionar400(remessa, h);
}

void TFxBancoNordeste::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    const QString cmd = CodigoMovimentoNordeste400(t.OcorrenciaOriginal.Tipo);
    static const QList<QPair<QString, QString>> especies = {{"DM", "01"}, {"NP", "02"}, {"NS", "03"},
                                                            {"CS", "04"}, {"ND", "11"}, {"DS", "12"}};
    // Starts from the title's own text, so a kind missing from the table is sent unchanged. "DM "
    // is trimmed for the comparison and gives 01, whereas "RC" stays "RC".
    QString especie = t.EspecieDoc;
    for (const auto &p : especies)
        if (p.first == t.EspecieDoc.trimmed())
            especie = p.second;
    // Always ends up as four characters for position 157, in order of priority. A protest date
    // after the due date comes first: 5 days give "0605". Next, movement 31 gives "9999".
    // Otherwise the two instructions are padded and joined, so "7" and an empty one give "0700".
    QString instrucoes;
    if (t.DataProtesto().isValid() && t.DataProtesto() > t.Vencimento())
        instrucoes = QStringLiteral("06") + NumeroNoCampo(QString::number(DiasEntre(t.Vencimento(), t.DataProtesto())), 2, QStringLiteral("dias de protesto"));
    else if (cmd == QLatin1String("31"))
        instrucoes = QStringLiteral("9999");
    else
        instrucoes = CompletarEsquerda(t.Instrucao1.trimmed(), 2, QLatin1Char('0')) + CompletarEsquerda(t.Instrucao2.trimmed(), 2, QLatin1Char('0'));
    const bool bancoEmite = c.ResponEmissao == TFxResponEmissao::tbBancoEmite;
    QString especieCobranca = QStringLiteral("I");
    if (c.CaracTitulo == TFxCaracTitulo::tcSimples)
        especieCobranca = bancoEmite ? QStringLiteral("1") : QStringLiteral("4");
    else if (c.CaracTitulo == TFxCaracTitulo::tcVinculada)
        especieCobranca = bancoEmite ? QStringLiteral("2") : QStringLiteral("5");
    const double doc = t.ValorDocumento().toDouble();
    // The record takes the fine as a percentage, so a fixed amount is converted: 10.00 on a title
    // of 500.00 is 2 percent. The test on doc avoids dividing by zero and gives 0 for a title
    // without value.
    const double percentual = t.MultaValorFixo ? (doc > 0 ? t.PercentualMulta / doc * 100 : 0) : t.PercentualMulta;
    const TFxSacado &s = t.Sacado;
    RegistroFixo d(QStringLiteral("detalhe"), 400);
    // The fine at 32 has two positions and no decimals, so truncation sends 2.5 percent as 2. The
    // discount amount appears twice, at 87 and at 180, and both must come from the same value. The
    // discount date at 174 is accepted from 1 January 2000 onwards, that day included. The days at
    // 392 come from DiasDeProtesto, with 99 for less than one, while the instruction at 157 counts
    // them from the dates.
    d.Txt(1, 1, QStringLiteral("1")).Brancos(2, 16).Num(18, 4, InteiroDosDigitos(c.Agencia()), QStringLiteral("agência"))
        .Txt(22, 2, QStringLiteral("00")).Num(24, 7, InteiroDosDigitos(c.Conta()), QStringLiteral("conta"))
        .Num(31, 1, c.ContaDigito, QStringLiteral("dígito da conta"))
        .Num(32, 2, static_cast<qint64>(std::trunc(percentual)), QStringLiteral("percentual de multa")).Brancos(34, 4)
        .Txt(38, 25, t.SeuNumero).Num(63, 7, t.NossoNumero(), QStringLiteral("nosso número")).Txt(70, 1, CalcularDigitoVerificador(t))
        .Zeros(71, 10).Zeros(81, 6).Num(87, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto")).Brancos(100, 8)
        .Txt(108, 1, especieCobranca).Txt(109, 2, cmd).Txt(111, 10, t.NumeroDocumento).Txt(121, 6, Data6(t.Vencimento()))
        .Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título")).Zeros(140, 7).Brancos(147, 1)
        .Txt(148, 2, especie).Txt(150, 1, t.Aceite == TFxAceiteTitulo::atSim ? QStringLiteral("S") : QStringLiteral("N"))
        .Txt(151, 6, Data6(t.DataDocumento)).Txt(157, 4, instrucoes)
        .Num(161, 13, Centavos(t.ValorMoraJuros), QStringLiteral("juros"))
        .Txt(174, 6, t.DataDesconto.isValid() && t.DataDesconto >= QDate(2000, 1, 1) ? Data6(t.DataDesconto) : Data6(QDate()))
        .Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto")).Num(193, 13, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento")).Txt(219, 2, CodigoTipoInscricaoSacado(t))
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 40, s.NomeSacado)
        .Txt(275, 40, s.Logradouro + QLatin1Char(' ') + s.Numero).Txt(315, 12, s.Complemento)
        .Num(327, 8, ExtrairDigitos(s.CEP), QStringLiteral("CEP")).Txt(335, 15, s.Cidade).Txt(350, 2, s.UF)
        .Txt(352, 40, t.Mensagem.value(0))
        .Num(392, 2, t.DiasDeProtesto() < 1 ? QStringLiteral("99") : QString::number(t.DiasDeProtesto()), QStringLiteral("dias de protesto"))
        .Txt(394, 1, QStringLiteral("0")).Num(395, 6, remessa.size() + 1);
    // Added after the record has taken its number from the list size; adding first would shift the
    // sequence by one.
    Adicionar400(remessa, d);
}

