// The reader of NFS-e lists and messages in provider answers, over small answer fixtures.

#include "nfse/retornos/TRetornoNFSe.h"

#include "tests/nfse_retornos/LeituraTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// Checks what the list reader extracts from answers of different providers. Each test builds a
// Leitura, whose constructor already runs LerXml, and then looks at two collections of the result:
// notes in ListaNFSe.CompNFSe and messages in ListaNFSe.MsgRetorno. The returned flag is a
// separate matter, since an answer can fill a collection and still give false. Tests assert the
// count before using nota or msg, which index without a check of their own.
QString S(const char *t) { return QString::fromUtf8(t); }

// Id, number and verification code all derive from numero, so notes in one list can be told apart:
// "2" gives n2, 2 and CV2. The extra text is inserted as raw XML just before InfNfse closes.
QString compNfse(const char *numero, const char *extra = "")
{
    return S("<CompNfse><Nfse><InfNfse Id=\"n") + S(numero) + S("\"><Numero>") + S(numero)
        + S("</Numero><CodigoVerificacao>CV") + S(numero) + S("</CodigoVerificacao>"
            "<DataEmissao>2026-03-04T10:20:30</DataEmissao>") + S(extra) + S("</InfNfse></Nfse></CompNfse>");
}

// Both accessors return references into the reader held by this object, so they are valid only
// while it lives.
struct Leitura : teste::Leitura<TRetornoNFSe, P> {
    using teste::Leitura<TRetornoNFSe, P>::Leitura;
    TNFSe &nota(int i) { return r.ListaNFSe.CompNFSe.Items(i)->NFSe(); }
    TMsgRetornoNFSeCollectionItem &msg(int i) { return *r.ListaNFSe.MsgRetorno.Items(i); }
};

TEST(LeituraRetornoNFSe, DuasNotasNaListaComLoteEProtocoloDaResposta)
{
    // The ns3 prefix is not declared anywhere in this answer, so reading must not depend on
    // resolving namespaces. Batch number and protocol stand outside the notes.
    Leitura l(P::proGINFES, S("<ns3:ConsultarLoteRpsResposta xmlns=\"\"><NumeroLote>12</NumeroLote>"
                               "<Protocolo>P1</Protocolo><ns3:ListaNfse>") + compNfse("1") + compNfse("2")
                               + S("</ns3:ListaNfse></ns3:ConsultarLoteRpsResposta>"));
    EXPECT_TRUE(l.ok);
    ASSERT_EQ(l.r.ListaNFSe.CompNFSe.Count(), 2);
    EXPECT_EQ(l.nota(0).Numero, S("1"));
    EXPECT_EQ(l.nota(1).Numero, S("2"));
    EXPECT_EQ(l.nota(1).CodigoVerificacao, S("CV2"));
    // Both notes receive the batch number and protocol of the answer. Situacao is 4 although no
    // such element is in the fixture, and the stored XML starts at Nfse, without the CompNfse
    // around it.
    for (int i : {0, 1}) {
        EXPECT_EQ(l.nota(i).NumeroLote, S("12"));
        EXPECT_EQ(l.nota(i).Protocolo, S("P1"));
        EXPECT_EQ(l.nota(i).Situacao, S("4"));
        EXPECT_TRUE(l.nota(i).XML.startsWith(S("<Nfse>")));
    }
    EXPECT_EQ(l.r.Protocolo, S("P1"));
    EXPECT_EQ(l.r.ListaNFSe.MsgRetorno.Count(), 0);
}

TEST(LeituraRetornoNFSe, SemProtocoloNemLote)
{
    Leitura l(P::proABRASFv1, S("<ConsultarNfseResposta><ListaNfse>") + compNfse("7") + S("</ListaNfse></ConsultarNfseResposta>"));
    // A missing protocol or batch number reads as "0", not as an empty string, in the answer and
    // in its notes alike.
    EXPECT_EQ(l.r.Protocolo, S("0"));
    ASSERT_EQ(l.r.ListaNFSe.CompNFSe.Count(), 1);
    EXPECT_EQ(l.nota(0).Protocolo, S("0"));
    EXPECT_EQ(l.nota(0).NumeroLote, S("0"));
}

TEST(LeituraRetornoNFSe, CentiSemStatusETecnosSemLote)
{
    // An empty Status has to leave Situacao empty.
    Leitura centi(P::proCenti, S("<GerarNfseResposta><Status></Status></GerarNfseResposta>"));
    EXPECT_TRUE(centi.r.Situacao.isEmpty());
    // There is no note in this answer, yet one entry is expected, to carry the protocol, and the
    // result is false.
    Leitura tecnos(P::ProTecnos, S("<EnviarLoteRpsSincronoResposta><Protocolo>9</Protocolo></EnviarLoteRpsSincronoResposta>"));
    EXPECT_FALSE(tecnos.ok);
    ASSERT_EQ(tecnos.r.ListaNFSe.CompNFSe.Count(), 1);
    EXPECT_EQ(tecnos.nota(0).Protocolo, S("9"));
    EXPECT_EQ(tecnos.nota(0).NumeroLote, S("0"));
}

TEST(LeituraRetornoNFSe, TcCompNfseComCompNfseDentro)
{
    // The two nested wrappers both look like a note container; the note must be counted once.
    Leitura l(P::proABRASFv2, S("<ConsultarNfseResposta><ListaNfse><tcCompNfse>") + compNfse("5")
                                   + S("</tcCompNfse></ListaNfse></ConsultarNfseResposta>"));
    ASSERT_EQ(l.r.ListaNFSe.CompNFSe.Count(), 1);
    EXPECT_EQ(l.nota(0).Numero, S("5"));
}

TEST(LeituraRetornoNFSe, MensagensNaOrdemEFalhas)
{
    Leitura l(P::proABRASFv1,
              S("<EnviarLoteRpsResposta><ListaMensagemRetorno>"
                "<MensagemRetornoLote><Codigo>L1</Codigo><Mensagem>lote</Mensagem></MensagemRetornoLote>"
                "<MensagemRetorno><Codigo>E1</Codigo><Mensagem>um</Mensagem><Correcao>c1</Correcao></MensagemRetorno>"
                "<MensagemRetorno><Codigo>E2</Codigo><Mensagem>dois</Mensagem></MensagemRetorno>"
                "</ListaMensagemRetorno></EnviarLoteRpsResposta>"));
    // The order is by kind, not by position: L1 comes first in the document but last in the list,
    // after the MensagemRetorno entries E1 and E2.
    ASSERT_EQ(l.r.ListaNFSe.MsgRetorno.Count(), 3);
    EXPECT_EQ(l.msg(0).Codigo, S("E1"));
    EXPECT_EQ(l.msg(0).Correcao, S("c1"));
    EXPECT_EQ(l.msg(1).Codigo, S("E2"));
    EXPECT_EQ(l.msg(2).Codigo, S("L1"));

    Leitura f(P::proGINFES, S("<soap:Envelope><soap:Body><soap:Fault><faultcode>soap:Server</faultcode>"
                               "<faultstring>Falha interna</faultstring></soap:Fault></soap:Body></soap:Envelope>"));
    ASSERT_EQ(f.r.ListaNFSe.MsgRetorno.Count(), 1);
    // The prefix stays because it is part of the text here and not of a tag name.
    EXPECT_EQ(f.msg(0).Codigo, S("soap:Server"));
    EXPECT_EQ(f.msg(0).Mensagem, S("Falha interna"));
    EXPECT_TRUE(f.msg(0).Correcao.isEmpty());

    // A page that is not an answer yields neither notes nor messages.
    Leitura html(P::proGINFES, S("<html><body>Erro 500</body></html>"));
    EXPECT_EQ(html.r.ListaNFSe.MsgRetorno.Count(), 0);
    EXPECT_EQ(html.r.ListaNFSe.CompNFSe.Count(), 0);
}

TEST(LeituraRetornoNFSe, ErrosEAlertasDaMensagemRetorno)
{
    Leitura l(P::proEquiplano,
              S("<mensagemRetorno><listaErros><erro><cdMensagem>1</cdMensagem><dsMensagem>a</dsMensagem></erro>"
                "<erro><cdMensagem>2</cdMensagem></erro></listaErros><listaAlertas><alerta><cdMensagem>3</cdMensagem>"
                "</alerta><alerta><cdMensagem>4</cdMensagem></alerta><alerta><cdMensagem>5</cdMensagem></alerta>"
                "</listaAlertas></mensagemRetorno>"));
    // Two errors and then three alerts, numbered 1 to 5 in the document, so entry i must have code
    // i + 1. The second error has no text and still counts.
    ASSERT_EQ(l.r.ListaNFSe.MsgRetorno.Count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(l.msg(i).Codigo, QString::number(i + 1));
    EXPECT_EQ(l.msg(0).Mensagem, S("a"));
}

TEST(LeituraRetornoNFSe, IPMNotaBluGovernaSP)
{
    // The answer is plain text, not XML; the reader turns it into a code and a wording of its own.
    Leitura ipm(P::proIPM, S("Nao foi encontrado na tb.dcarq.unico a cidade(codmun) do Usuario: 123"));
    ASSERT_EQ(ipm.r.ListaNFSe.MsgRetorno.Count(), 1);
    EXPECT_EQ(ipm.msg(0).Codigo, S("00002"));
    EXPECT_EQ(ipm.msg(0).Mensagem, S("Usuário e/ou senha informados são inválidos"));

    // For this provider a root it does not expect still counts as read.
    Leitura blu(P::proNotaBlu, S("<Outra/>"));
    EXPECT_TRUE(blu.ok);

    // The OK! occurrence must not become a message. The cancellation block adds two: SitCan S
    // gives the notice and DatCan the line with the date.
    Leitura gov(P::proGoverna, S("<RetornoConsulta><DesOco>OK!</DesOco><DesOco>Falhou</DesOco></RetornoConsulta>"
                                  "<InfRetConsultaNotCan><SitCan>S</SitCan><DatCan>01/02/2026</DatCan>"
                                  "</InfRetConsultaNotCan>"));
    QStringList textos;
    for (int i = 0; i < gov.r.ListaNFSe.MsgRetorno.Count(); ++i)
        textos << gov.msg(i).Mensagem;
    EXPECT_EQ(textos, QStringList({S("Falhou"), S("Nota cancelada!"), S("Data de Cancelamento: 01/02/2026")}));
    EXPECT_TRUE(gov.ok);

    // Each ChaveNFeRPS outside an error becomes a message without a code that carries just its
    // key, and the error follows with its own key: two keys and one error make three.
    Leitura sp(P::proSP, S("<RetornoConsulta><Cabecalho><Sucesso>false</Sucesso></Cabecalho>"
                            "<ChaveNFeRPS><ChaveNFe><InscricaoPrestador>1</InscricaoPrestador><NumeroNFe>10</NumeroNFe>"
                            "</ChaveNFe></ChaveNFeRPS><ChaveNFeRPS><ChaveRPS><NumeroRPS>20</NumeroRPS></ChaveRPS>"
                            "</ChaveNFeRPS><Erro><Codigo>1305</Codigo><Descricao>RPS duplicado</Descricao>"
                            "<ChaveRPS><NumeroRPS>21</NumeroRPS></ChaveRPS></Erro></RetornoConsulta>"));
    ASSERT_EQ(sp.r.ListaNFSe.MsgRetorno.Count(), 3);
    EXPECT_EQ(sp.msg(0).ChaveNFeRPS.Numero, S("10"));
    EXPECT_TRUE(sp.msg(0).Codigo.isEmpty());
    EXPECT_EQ(sp.msg(1).ChaveNFeRPS.NumeroRPS, S("20"));
    EXPECT_EQ(sp.msg(2).Codigo, S("1305"));
    EXPECT_EQ(sp.msg(2).ChaveNFeRPS.NumeroRPS, S("21"));
    EXPECT_EQ(sp.r.ListaNFSe.Sucesso, S("false"));
}

} // namespace
