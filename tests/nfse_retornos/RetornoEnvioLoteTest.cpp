// The batch-receipt reader, one provider family per case.

#include "nfse/retornos/TretEnvLote.h"

#include "tests/nfse_retornos/LeituraTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// Answers and expected values both pass through fromUtf8, so the comparisons are made between
// decoded strings.
QString S(const char *t) { return QString::fromUtf8(t); }

// Constructing one performs the whole read: each test passes the provider and the answer's text,
// then takes the outcome from ok and the filled receipt from r.
struct Leitura : teste::Leitura<TretEnvLote, P> {
    using teste::Leitura<TretEnvLote, P>::Leitura;
    // Codes come as a list in message order, so one comparison checks number, order and repeats
    // together.
    QStringList codigos() const { return codigosDe(r.InfRec.MsgRetorno); }
};

TEST(RetornoEnvioLote, ABRASFReciboEListaDeMensagens)
{
    // Each element here carries the ns3 prefix, while the asserted fields are filled as if it were
    // absent; the date and time are taken as they stand in the text.
    Leitura l(P::proABRASFv1, S("<ns3:EnviarLoteRpsResposta><ns3:NumeroLote>15</ns3:NumeroLote>"
                                 "<ns3:DataRecebimento>2026-03-04T10:20:30</ns3:DataRecebimento>"
                                 "<ns3:Protocolo>ABC</ns3:Protocolo></ns3:EnviarLoteRpsResposta>"));
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.r.InfRec.NumeroLote, S("15"));
    EXPECT_EQ(l.r.InfRec.Protocolo, S("ABC"));
    EXPECT_EQ(l.r.InfRec.DataRecebimento, QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));

    // A date with no time part still counts as a receipt date and becomes midnight of that day.
    Leitura d(P::proABRASFv2, S("<EnviarLoteRpsResposta><DataRecebimento>2026-03-04</DataRecebimento></EnviarLoteRpsResposta>"));
    EXPECT_EQ(d.r.InfRec.DataRecebimento, QDateTime(QDate(2026, 3, 4), QTime(0, 0)));

    // Inside a list only the list's messages count; without one, every message of the answer.
    const QString fora = S("<Outro><MensagemRetorno><Codigo>X</Codigo></MensagemRetorno></Outro>");
    // X stands outside the list and E1 inside it, so only E1 may come back.
    Leitura lista(P::proABRASFv1, S("<R>") + fora + S("<ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo>"
                                   "<Numero>3</Numero><Tipo>1</Tipo></MensagemRetorno></ListaMensagemRetorno></R>"));
    EXPECT_EQ(lista.codigos(), QStringList{S("E1")});
    // The message's own Numero is the RPS number, so it lands under IdentificacaoRps and not in
    // the code.
    EXPECT_EQ(lista.r.InfRec.MsgRetorno.Items(0)->IdentificacaoRps.Numero, S("3"));
    // The same block twice must give two messages: repeats are kept, not merged.
    Leitura todas(P::proABRASFv1, S("<R>") + fora + fora + S("</R>"));
    EXPECT_EQ(todas.codigos(), QStringList({S("X"), S("X")}));
}

TEST(RetornoEnvioLote, FalhaSoapComCodeEReason)
{
    // A SOAP fault becomes an ordinary message: Code goes to Codigo, Reason to Mensagem and Detail
    // to Correcao.
    Leitura l(P::proGINFES, S("<soap12:Envelope><soap12:Body><soap12:Fault><Code>Receiver</Code><Reason>Fora do ar</Reason>"
                               "<Detail>tente depois</Detail></soap12:Fault></soap12:Body></soap12:Envelope>"));
    // ASSERT, because the lines below index item 0.
    ASSERT_EQ(l.r.InfRec.MsgRetorno.Count(), 1);
    EXPECT_EQ(l.r.InfRec.MsgRetorno.Items(0)->Codigo, S("Receiver"));
    EXPECT_EQ(l.r.InfRec.MsgRetorno.Items(0)->Mensagem, S("Fora do ar"));
    EXPECT_EQ(l.r.InfRec.MsgRetorno.Items(0)->Correcao, S("tente depois"));
}

TEST(RetornoEnvioLote, ISSDSFAlertasDepoisErros)
{
    // Three alerts against two errors: a loop that used one group's count for the other would lose
    // or invent a code.
    Leitura l(P::proIssDSF, S("<RetornoEnvioLoteRPS><Cabecalho><Sucesso>true</Sucesso><NumeroLote>8</NumeroLote>"
                               "<DataEnvioLote>2026-03-04T08:00:00</DataEnvioLote></Cabecalho><Alertas>"
                               "<Alerta><Codigo>A1</Codigo></Alerta><Alerta><Codigo>A2</Codigo></Alerta>"
                               "<Alerta><Codigo>A3</Codigo></Alerta></Alertas><Erros><Erro><Codigo>E1</Codigo></Erro>"
                               "<Erro><Codigo>E2</Codigo></Erro></Erros></RetornoEnvioLoteRPS>"));
    EXPECT_EQ(l.codigos(), QStringList({S("A1"), S("A2"), S("A3"), S("E1"), S("E2")}));
    // This layout has no protocol element in the answer, so the batch number 8 serves as the
    // protocol.
    EXPECT_EQ(l.r.InfRec.Protocolo, S("8"));
    EXPECT_EQ(l.r.InfRec.Sucesso, S("true"));
}

TEST(RetornoEnvioLote, SPFriburgoSmarapdGiap)
{
    // Success with batch number 0 leaves the protocol empty, though NumeroLote itself keeps the
    // text 0.
    Leitura sp(P::proSP, S("<RetornoEnvioLoteRPS><Cabecalho><Sucesso>true</Sucesso><InformacoesLote>"
                            "<NumeroLote>0</NumeroLote><CPFCNPJRemetente><CNPJ>11222333000181</CNPJ></CPFCNPJRemetente>"
                            "</InformacoesLote></Cabecalho></RetornoEnvioLoteRPS>"));
    EXPECT_TRUE(sp.r.InfRec.Protocolo.isEmpty());
    EXPECT_EQ(sp.r.InfRec.NumeroLote, S("0"));
    EXPECT_EQ(sp.r.InfRec.InformacoesLote.CPFCNPJRemetente, S("11222333000181"));

    // The answer holds both a protocol and an error; the receipt is expected to report error 1 and
    // leave the protocol empty.
    Leitura fri(P::proFriburgo, S("<R><Protocolo>77</Protocolo><Erro><ErroID>1</ErroID><ErroMensagem>x</ErroMensagem>"
                                   "</Erro></R>"));
    EXPECT_TRUE(fri.r.InfRec.Protocolo.isEmpty());
    EXPECT_EQ(fri.codigos(), QStringList{S("1")});

    // An accepted batch says <Erro>false</Erro>: the receipt is read and nothing is reported.
    Leitura aceito(P::proSMARAPD, S("<recibo><codrecibo>991</codrecibo><datahora>04/03/2026 10:00</datahora>"
                                    "<Erro>false</Erro></recibo>"));
    EXPECT_EQ(aceito.r.InfRec.Protocolo, S("991"));
    // The day comes first: 04/03/2026 is 4 March, not 3 April.
    EXPECT_EQ(aceito.r.InfRec.DataRecebimento.date(), QDate(2026, 3, 4));
    EXPECT_EQ(aceito.r.InfRec.MsgRetorno.Count(), 0);
    // With Erro true the text of mensagem is reported; contains allows other text around it.
    Leitura recusado(P::proSMARAPD, S("<recibo><Erro>true</Erro><mensagem>CNPJ invalido</mensagem></recibo>"));
    EXPECT_TRUE(recusado.r.InfRec.Protocolo.isEmpty());
    ASSERT_EQ(recusado.r.InfRec.MsgRetorno.Count(), 1);
    EXPECT_TRUE(recusado.r.InfRec.MsgRetorno.Items(0)->Mensagem.contains(S("CNPJ invalido")));

    // One answer mixes a refused note (400) and an issued one (200). The first gives the message,
    // cut at the colon into Mensagem and Correcao; the second gives the key, and the read as a
    // whole succeeds.
    Leitura giap(P::proGiap, S("<nfeResposta><notaFiscal><statusEmissao>400</statusEmissao>"
                                "<messages code=\"E10\" message=\"Valor invalido: corrija o valor\"/></notaFiscal>"
                                "<notaFiscal><statusEmissao>200</statusEmissao><numeroNota>55</numeroNota>"
                                "<codigoVerificacao>K9</codigoVerificacao></notaFiscal></nfeResposta>"));
    EXPECT_TRUE(giap.ok);
    // The answer has no Sucesso element: the reader supplies this text itself, with a capital T.
    EXPECT_EQ(giap.r.InfRec.Sucesso, S("True"));
    ASSERT_EQ(giap.r.InfRec.ListaChaveNFeRPS.Count(), 1);
    EXPECT_EQ(giap.r.InfRec.ListaChaveNFeRPS.Items(0)->ChaveNFeRPS.Numero, S("55"));
    ASSERT_EQ(giap.r.InfRec.MsgRetorno.Count(), 1);
    EXPECT_EQ(giap.r.InfRec.MsgRetorno.Items(0)->Codigo, S("E10"));
    EXPECT_EQ(giap.r.InfRec.MsgRetorno.Items(0)->Mensagem, S("Valor invalido"));
    EXPECT_EQ(giap.r.InfRec.MsgRetorno.Items(0)->Correcao, S("corrija o valor"));
}

TEST(RetornoEnvioLote, DataInvalidaDaFalseGuardandoOLido)
{
    // A date that can't be parsed turns the result to false, but the batch number must survive.
    Leitura l(P::proEquiplano, S("<R><nrLote>4</nrLote><dtRecebimento>ontem</dtRecebimento></R>"));
    EXPECT_FALSE(l.ok);
    EXPECT_EQ(l.r.InfRec.NumeroLote, S("4"));
}

} // namespace
