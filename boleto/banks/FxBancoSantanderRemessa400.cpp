// Santander CNAB 400: header, transaction record, one message record per line, trailer with the total.

#include "boleto/banks/FxBancoSantander.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/engine/FxBoletoUtil.h"
#include "dfe/util/FxTexto.h"

#include <cmath>

namespace {
// Dates before 2000 are written exactly like an invalid date: 31/12/1999 counts as no date, while
// 01/01/2000 is kept.
QString DataDesde2000(const QDate &d) { return d.isValid() && d >= QDate(2000, 1, 1) ? Data6(d) : Data6(QDate()); }
} // namespace

// The remittance number is ignored, and the common header table is built with 0.
void TFxBancoSantander::GerarRegistroHeader400(int, QStringList &remessa)
{
    IniciarLote();
    RegistroFixo h = TabelaHeader400(0);
    // Columns 101 to 394 are rebuilt as 16 zeros, 275 blanks and the text 000, which together make
    // the 294 positions removed. The last six columns keep what the common table put there.
    h.Num(27, 20, Cedente().CodigoTransmissao, QStringLiteral("código de transmissão")).Txt(80, 15, QStringLiteral("SANTANDER"))
        .Remover(101, 294).Zeros(101, 16).Brancos(117, 275).Txt(392, 3, QStringLiteral("000"));
    Adicionar400(remessa, h);
}

void TFxBancoSantander::GerarRegistroTransacao400(TFxTitulo &t, QStringList &remessa)
{
    const TFxCedente &c = Cedente();
    // The one-digit wallet code is needed twice: as a field of its own and to decide whether the
    // agency is written.
    const qint64 codCarteira = InteiroOuZero(CodigoCarteira(t.Carteira()));
    const QString dv = CalcularDigitoVerificador(t);
    const QString cmd = TipoOcorrenciaToCodRemessa(t.OcorrenciaOriginal.Tipo);
    const QString especie = CompletarEsquerda(CodigoEspecieDocumento(t), 2, QLatin1Char(' '));
    // Must run before the record is filled: it may store 06 in Instrucao1 or Instrucao2, which are
    // read for columns 157 to 160. Called later, the record would carry the days of protest
    // without the instruction.
    const QString diasProtesto = MontarInstrucoesCobranca(t);
    // Here the code is left-aligned and completed with zeros on the right, so one of 15 characters
    // gets five zeros behind it.
    const QString transmissao = CompletarDireita(c.CodigoTransmissao.trimmed(), 20, QLatin1Char('0'));
    // The last character of the account and the first of its digit close the detail record and are
    // repeated in the message records.
    const QString contaFinal = c.Conta().right(1);
    const QString digConta = CompletarEsquerda(c.ContaDigito, 1, QLatin1Char(' ')).left(1);
    const TFxSacado &s = t.Sacado;
    // The agency in columns 143 to 147 is filled only for wallet code 5; for the others an empty
    // text is passed. A fine sets column 78 to 4 and goes out with two implied decimals, 2% being
    // 200. The sequence number is the list size plus one, taken before the record is appended.
    RegistroFixo d(QStringLiteral("detalhe"), 400);
    // The record has room for 7 digits of the 12-digit number: a larger number is refused, since
    // cutting it would make two titles share one number.
    d.Txt(1, 1, QStringLiteral("1")).Txt(2, 2, c.TipoInscricao == TFxPessoa::pJuridica ? QStringLiteral("02") : QStringLiteral("01"))
        .Num(4, 14, ExtrairDigitos(c.CNPJCPF()), QStringLiteral("CNPJ/CPF do cedente")).Txt(18, 20, transmissao)
        .Txt(38, 25, t.SeuNumero).Num(63, 7, RemoverZerosEsquerda(t.NossoNumero()), QStringLiteral("nosso número"))
        .Txt(70, 1, dv).Txt(71, 6, DataDesde2000(t.DataAbatimento)).Brancos(77, 1)
        .Txt(78, 1, t.PercentualMulta > 0 ? QStringLiteral("4") : QStringLiteral("0"))
        .Num(79, 4, QString::number(std::llround(t.PercentualMulta * 100)), QStringLiteral("percentual de multa"))
        .Txt(83, 2, QStringLiteral("00")).Zeros(85, 13).Brancos(98, 4).Txt(102, 6, Data6(t.DataMulta))
        .Num(108, 1, codCarteira, QStringLiteral("código da carteira")).Txt(109, 2, cmd).Txt(111, 10, t.NumeroDocumento)
        .Txt(121, 6, Data6(t.Vencimento())).Num(127, 13, Centavos(t.ValorDocumento()), QStringLiteral("valor do título"))
        .Num(140, 3, Numero)
        .Num(143, 5, codCarteira == 5 ? ExtrairDigitos(c.Agencia()) + c.AgenciaDigito : QString(), QStringLiteral("agência"))
        .Txt(148, 2, especie).Txt(150, 1, QStringLiteral("N")).Txt(151, 6, Data6(t.DataDocumento))
        .Num(157, 2, t.Instrucao1.trimmed(), QStringLiteral("instrução 1")).Num(159, 2, t.Instrucao2.trimmed(), QStringLiteral("instrução 2"))
        .Num(161, 13, Centavos(t.ValorMoraJuros), QStringLiteral("juros")).Txt(174, 6, DataDesde2000(t.DataDesconto))
        .Num(180, 13, Centavos(t.ValorDesconto), QStringLiteral("desconto")).Num(193, 13, Centavos(t.ValorIOF), QStringLiteral("IOF"))
        .Num(206, 13, Centavos(t.ValorAbatimento), QStringLiteral("abatimento")).Txt(219, 2, CodigoTipoInscricaoSacado(t))
        .Num(221, 14, ExtrairDigitos(s.CNPJCPF), QStringLiteral("CNPJ/CPF do sacado")).Txt(235, 40, s.NomeSacado)
        .Txt(275, 40, s.Logradouro + QLatin1Char(' ') + s.Numero).Txt(315, 12, s.Bairro).Txt(327, 8, ExtrairDigitos(s.CEP))
        .Txt(335, 15, s.Cidade).Txt(350, 2, s.UF).Brancos(352, 30).Brancos(382, 1).Txt(383, 1, QStringLiteral("I"))
        .Txt(384, 1, contaFinal).Txt(385, 1, digConta).Brancos(386, 6).Num(392, 2, diasProtesto, QStringLiteral("dias de protesto"))
        .Brancos(394, 1).Num(395, 6, remessa.size() + 1);
    Adicionar400(remessa, d);
    // Produces one record per message, or none when the list is empty. The size of remessa is read
    // again on each pass, since the previous record has already been added: after a detail
    // numbered 2, two messages get 3 and 4.
    for (const QString &linha : t.Mensagem) {
        RegistroFixo m(QStringLiteral("mensagem"), 400);
        m.Txt(1, 1, QStringLiteral("2")).Brancos(2, 16).Num(18, 20, c.CodigoTransmissao, QStringLiteral("código de transmissão"))
            .Brancos(38, 10).Txt(48, 2, QStringLiteral("01")).Txt(50, 50, linha).Brancos(100, 283).Txt(383, 1, QStringLiteral("I"))
            .Txt(384, 1, contaFinal).Txt(385, 1, digConta).Brancos(386, 9).Num(395, 6, remessa.size() + 1);
        Adicionar400(remessa, m);
    }
}

void TFxBancoSantander::GerarRegistroTrailler400(QStringList &remessa)
{
    // The trailer counts itself: after five lines it is number 6, written both as the record count
    // in column 2 and as the sequence in column 395.
    const int seq = TotalDeLinhas(remessa) + 1;
    RegistroFixo r(QStringLiteral("trailer"), 400);
    // The accumulated total has to be read before IniciarLote runs below. The zeros cover columns
    // 21 to 394, up to the sequence number.
    r.Txt(1, 1, QStringLiteral("9")).Num(2, 6, seq).Num(8, 13, Centavos(VlrRegsCobranca), QStringLiteral("valor total"))
        .Zeros(21, 374).Num(395, 6, seq);
    Adicionar400(remessa, r);
    IniciarLote();
}
