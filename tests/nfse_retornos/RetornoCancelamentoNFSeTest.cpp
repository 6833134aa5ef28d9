// The cancellation-answer reader.

#include "nfse/retornos/TretCancNFSe.h"

#include "tests/nfse_retornos/LeituraTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// Reads cancellation answers of many providers and checks how each one's way of reporting success
// or refusal ends up in InfCanc. Leitura runs the reader on construction; the tests then ask
// cancelada, codigos or the fields directly. Success has no single form in the result: depending
// on the provider it shows as a valid DataHora, or as Sucesso holding "S" or "True". Code using
// the result must allow for that, and must not take the return value of LerXml as proof of
// cancellation.
QString S(const char *t) { return QString::fromUtf8(t); }

// A cancellation counts as done here when DataHora is valid, whatever Sucesso says.
struct Leitura : teste::Leitura<TretCancNFSe, P> {
    using teste::Leitura<TretCancNFSe, P>::Leitura;
    QStringList codigos() const { return codigosDe(r.InfCanc.MsgRetorno); }
    bool cancelada() const { return r.InfCanc.DataHora.isValid(); }
};

TEST(RetornoCancelamentoNFSe, ABRASF)
{
    Leitura l(P::proABRASFv1, S("<CancelarNfseResposta><Cancelamento><Confirmacao Id=\"CF1\"><Pedido>"
                                 "<InfPedidoCancelamento Id=\"P1\"><IdentificacaoNfse><Numero>9</Numero></IdentificacaoNfse>"
                                 "<CodigoCancelamento>1</CodigoCancelamento></InfPedidoCancelamento></Pedido>"
                                 "<DataHora>2026-03-04T10:00:00</DataHora></Confirmacao></Cancelamento>"
                                 "</CancelarNfseResposta>"));
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.r.InfCanc.DataHora, QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    // Confirmacao holds the Id attribute of its element, not its content, and the request's
    // identifier likewise comes from the attribute P1.
    EXPECT_EQ(l.r.InfCanc.Confirmacao, S("CF1"));
    EXPECT_EQ(l.r.InfCanc.Pedido.InfID.ID, S("P1"));
    EXPECT_EQ(l.r.InfCanc.Pedido.CodigoCancelamento, S("1"));

    // The Fault stands after the answer's root as a second top-level element; its code is still
    // collected, behind the listed messages.
    Leitura m(P::proABRASFv2, S("<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo>"
                                 "</MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo></MensagemRetorno>"
                                 "</ListaMensagemRetorno></CancelarNfseResposta><Fault><faultcode>F</faultcode></Fault>"));
    EXPECT_EQ(m.codigos(), QStringList({S("E1"), S("E2"), S("F")}));
    EXPECT_FALSE(m.cancelada());
}

TEST(RetornoCancelamentoNFSe, GINFESEAdm)
{
    // The message lies beside the answer element and not inside it, and has to be found there.
    Leitura recusa(P::proGINFES, S("<CancelarNfseResposta><Sucesso>false</Sucesso></CancelarNfseResposta>"
                                    "<MensagemRetorno><Codigo>E79</Codigo><Mensagem>Nota ja cancelada</Mensagem>"
                                    "</MensagemRetorno>"));
    EXPECT_FALSE(recusa.cancelada());
    EXPECT_EQ(recusa.codigos(), QStringList{S("E79")});
    Leitura aceita(P::proGINFES, S("<CancelarNfseResposta><Sucesso>true</Sucesso><DataHora>2026-03-04T10:00:00</DataHora>"
                                    "</CancelarNfseResposta><MensagemRetorno><Mensagem>Nota CANCELADA com Sucesso</Mensagem>"
                                    "</MensagemRetorno>"));
    EXPECT_TRUE(aceita.cancelada());
    // The text that confirms the cancellation is not kept as a message, so callers do not see an
    // accepted request as one with errors.
    EXPECT_EQ(aceita.r.InfCanc.MsgRetorno.Count(), 0);

    // The entry with code 05 reports success: it sets Sucesso to "S" and is left out of the list,
    // while E2 stays as a real message.
    Leitura adm(P::proAdm, S("<CancelarNfseEnvioResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>05</Codigo>"
                              "<Mensagem>Nota cancelada com sucesso</Mensagem></MensagemRetorno><MensagemRetorno>"
                              "<Codigo>E2</Codigo><Mensagem>outro</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
                              "</CancelarNfseEnvioResposta>"));
    EXPECT_EQ(adm.r.InfCanc.Sucesso, S("S"));
    EXPECT_EQ(adm.codigos(), QStringList{S("E2")});
}

TEST(RetornoCancelamentoNFSe, ISSDSFNotasEMensagens)
{
    Leitura l(P::proIssDSF, S("<RetornoCancelamentoNFSe><Cabecalho><Sucesso>true</Sucesso></Cabecalho><NotasCanceladas>"
                               "<Nota><NumeroNota>1</NumeroNota></Nota><Nota><NumeroNota>2</NumeroNota></Nota></NotasCanceladas>"
                               "<Alertas><Alerta><Codigo>A1</Codigo></Alerta><Alerta><Codigo>A2</Codigo></Alerta></Alertas>"
                               "<Erros><Erro><Codigo>E1</Codigo></Erro></Erros></RetornoCancelamentoNFSe>"));
    // The answer gives no date at all, only Sucesso true, so a valid DataHora must be supplied by
    // the reader.
    EXPECT_TRUE(l.cancelada());
    // Alerts come before errors, each group in document order.
    EXPECT_EQ(l.codigos(), QStringList({S("A1"), S("A2"), S("E1")}));
    ASSERT_EQ(l.r.InfCanc.NotasCanceladas.Count(), 2);
    EXPECT_EQ(l.r.InfCanc.NotasCanceladas.Items(1)->NumeroNota, S("2"));
}

TEST(RetornoCancelamentoNFSe, SucessoComoPalavra)
{
    struct Caso {
        P provedor;
        const char *texto;
        bool sucesso;
    };
    // The refusals contain the letters of the word too, as in insucesso, so a plain substring
    // search would take them for success. Both lower case and a capital S must be accepted.
    for (const Caso &c : {Caso{P::proSMARAPD, "<retorno>Cancelada com sucesso</retorno>", true},
                          Caso{P::proSMARAPD, "<retorno>insucesso ao cancelar</retorno>", false},
                          Caso{P::proAssessorPublico, "<R>Sucesso</R>", true},
                          Caso{P::proAssessorPublico, "<R>Insucesso</R>", false}}) {
        SCOPED_TRACE(c.texto);
        Leitura l(c.provedor, S(c.texto));
        // Only "S" means success; the refusal rows accept any other value.
        EXPECT_EQ(l.r.InfCanc.Sucesso == S("S"), c.sucesso);
        // The answer's text is kept as one message in either case.
        EXPECT_EQ(l.r.InfCanc.MsgRetorno.Count(), 1);
    }
}

TEST(RetornoCancelamentoNFSe, CONAMIPMGovernaSigIss)
{
    // As with IssDSF, Retorno true without any date must still produce a valid DataHora.
    Leitura conamOk(P::proCONAM, S("<Sdt_retornocancelanfe><Retorno>true</Retorno></Sdt_retornocancelanfe>"));
    EXPECT_TRUE(conamOk.cancelada());
    Leitura conamRecusa(P::proCONAM, S("<Sdt_retornocancelanfe><Retorno>false</Retorno><Messages><Message><Id>12</Id>"
                                        "<Description>Nota inexistente</Description></Message></Messages>"
                                        "</Sdt_retornocancelanfe>"));
    EXPECT_FALSE(conamRecusa.cancelada());
    EXPECT_EQ(conamRecusa.codigos(), QStringList{S("12")});

    // The codigo element holds code and text together: 00001 leads to Sucesso "True", and the part
    // after the dash becomes MsgCanc.
    Leitura ipm(P::proIPM, S("<retorno><mensagem><codigo>00001 - Cancelada</codigo></mensagem></retorno>"));
    EXPECT_TRUE(ipm.ok);
    EXPECT_EQ(ipm.r.InfCanc.Sucesso, S("True"));
    EXPECT_EQ(ipm.r.InfCanc.MsgCanc, S("Cancelada"));

    Leitura gov(P::proGoverna, S("<RetornoLoteCancelamento><InfRetNotCan><FlgRet>F</FlgRet><DesOco>erro um</DesOco>"
                                  "</InfRetNotCan><InfRetNotCan><FlgRet>F</FlgRet><DesOco>erro dois</DesOco></InfRetNotCan>"
                                  "</RetornoLoteCancelamento>"));
    // Each InfRetNotCan block gives a message of its own, so the second must not overwrite the
    // first.
    ASSERT_EQ(gov.r.InfCanc.MsgRetorno.Count(), 2);
    EXPECT_EQ(gov.r.InfCanc.MsgRetorno.Items(1)->Mensagem, S("erro dois"));

    Leitura sig(P::proSigIss, S("<RetornoNota><Resultado>2</Resultado></RetornoNota>"));
    EXPECT_FALSE(sig.ok);
    ASSERT_EQ(sig.r.InfCanc.MsgRetorno.Count(), 1);
    // The 2 from Resultado is not passed on as the code: the message has code 0 and a text chosen
    // by the reader, and LerXml gives false.
    EXPECT_EQ(sig.r.InfCanc.MsgRetorno.Items(0)->Codigo, S("0"));
    EXPECT_EQ(sig.r.InfCanc.MsgRetorno.Items(0)->Mensagem, S("Nota Não Existe"));
}

} // namespace
