// The situation answers of the providers that do not answer in the ABRASF form, each read onto the
// situation codes and the message list, and the description each numbering gives.

#include "nfse/component/OperacoesEnvioNFSe.h"

#include <gtest/gtest.h>

namespace quelvar::nfse::teste {

namespace {

using P = TnfseProvedor;

// The answer object sits on the heap so a reading can be returned by value; inf() and msg() hand
// out references into it, good only while the Leitura lives.
struct Leitura {
    std::unique_ptr<TretSitLote> r = std::make_unique<TretSitLote>();
    bool ok = false;
    const TInfSit &inf() const { return r->InfSit; }
    // Items(i) is dereferenced with no bounds check here, which is why each test asserts the
    // message count before it asks for a message. Keep the ASSERT, not an EXPECT: going on after a
    // short list would read past its end.
    const TMsgRetornoNFSeCollectionItem &msg(qsizetype i) const { return *r->InfSit.MsgRetorno.Items(i); }
};

// Provedor goes in before LerXml because the same call reads a different layout for each provider.
// The result of LerXml is kept in ok instead of being asserted, so that a test can also examine an
// answer that was not read.
Leitura ler(P provedor, const char *resposta)
{
    Leitura l;
    l.r->Provedor = provedor;
    l.r->Leitor.Arquivo = QString::fromUtf8(resposta);
    l.ok = l.r->LerXml();
    return l;
}

// The answer lists its alert before its errors, yet the message list holds the errors first: E1
// and E2 at 0 and 1, then A1 at 2. The stLote value is passed on unchanged, as the Equiplano
// numbering.
TEST(SituacaoDoLote, EquiplanoErrosEDepoisOAlerta)
{
    const Leitura l = ler(P::proEquiplano,
                          "<es:esConsultarSituacaoLoteRpsResposta xmlns:es=\"http://www.equiplano.com.br/esnfs\">"
                          "<nrLoteRps>12</nrLoteRps><stLote>2</stLote><mensagemRetorno>"
                          "<listaAlertas><alerta><cdMensagem>A1</cdMensagem><dsMensagem>Aviso</dsMensagem>"
                          "<dsCorrecao>Nada</dsCorrecao></alerta></listaAlertas>"
                          "<listaErros><erro><cdMensagem>E1</cdMensagem><dsMensagem>Primeiro</dsMensagem>"
                          "<dsCorrecao>C1</dsCorrecao></erro><erro><cdMensagem>E2</cdMensagem><dsMensagem>Segundo</dsMensagem>"
                          "<dsCorrecao>C2</dsCorrecao></erro></listaErros></mensagemRetorno>"
                          "</es:esConsultarSituacaoLoteRpsResposta>");
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.inf().NumeroLote, "12");
    EXPECT_EQ(l.inf().Situacao, "2");
    ASSERT_EQ(l.inf().MsgRetorno.Count(), 3);
    EXPECT_EQ(l.msg(0).Codigo, "E1");
    EXPECT_EQ(l.msg(1).Mensagem, "Segundo");
    EXPECT_EQ(l.msg(1).Correcao, "C2");
    EXPECT_EQ(l.msg(2).Codigo, "A1");
    EXPECT_EQ(l.msg(2).Correcao, "Nada");
}

// Each mensagens text is split at its dash, "L001 - Aviso do lote" giving code L001 and the rest
// as message. The second has only blanks after the dash, and that ends the reading: L003 is not
// reached and the count stays at 1.
TEST(SituacaoDoLote, ELMensagensAteAPrimeiraVazia)
{
    const Leitura l = ler(P::proEL,
                          "<return><numeroLote>7</numeroLote><situacaoLoteRps>3</situacaoLoteRps>"
                          "<mensagens>L001 - Aviso do lote</mensagens><mensagens>L002 -   </mensagens>"
                          "<mensagens>L003 - Nunca lida</mensagens></return>");
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.inf().NumeroLote, "7");
    EXPECT_EQ(l.inf().Situacao, "3");
    ASSERT_EQ(l.inf().MsgRetorno.Count(), 1);
    EXPECT_EQ(l.msg(0).Codigo, "L001");
    EXPECT_EQ(l.msg(0).Mensagem, "Aviso do lote");
}

// This answer has no situation code, so one is derived from Sucesso: "true" gives "4" and "false"
// gives "2". An Erro beside a true Sucesso does not change that.
TEST(SituacaoDoLote, SPSucessoComAlertaEErro)
{
    const Leitura l = ler(P::proSP,
                          "<RetornoInformacoesLote xmlns=\"http://www.prefeitura.sp.gov.br/nfe\"><Cabecalho Versao=\"1\">"
                          "<Sucesso>true</Sucesso><InformacoesLote><NumeroLote>321</NumeroLote>"
                          "<InscricaoPrestador>39616924</InscricaoPrestador><CPFCNPJRemetente><CNPJ>99999997000100</CNPJ>"
                          "</CPFCNPJRemetente><DataEnvioLote>2026-12-01T10:20:30</DataEnvioLote>"
                          "<QtdeNotasProcessadas>2</QtdeNotasProcessadas><TempoProcessamento>5</TempoProcessamento>"
                          "<ValorTotalServicos>150.50</ValorTotalServicos></InformacoesLote></Cabecalho>"
                          "<Alerta><Codigo>203</Codigo><Descricao>Alerta um</Descricao><ChaveRPS>"
                          "<InscricaoPrestador>39616924</InscricaoPrestador><SerieRPS>A</SerieRPS><NumeroRPS>5</NumeroRPS>"
                          "</ChaveRPS></Alerta><Erro><Codigo>1057</Codigo><Descricao>Erro um</Descricao><ChaveNFe>"
                          "<InscricaoPrestador>39616924</InscricaoPrestador><Numero>88</Numero>"
                          "<CodigoVerificacao>ABCD1234</CodigoVerificacao></ChaveNFe></Erro></RetornoInformacoesLote>");
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.inf().Sucesso, "true");
    EXPECT_EQ(l.inf().Situacao, "4");
    EXPECT_EQ(l.inf().InformacoesLote.NumeroLote, "321");
    EXPECT_EQ(l.inf().InformacoesLote.CPFCNPJRemetente, "99999997000100");
    EXPECT_EQ(l.inf().InformacoesLote.QtdNotasProcessadas, 2);
    EXPECT_EQ(l.inf().InformacoesLote.TempoProcessamento, 5);
    EXPECT_EQ(l.inf().InformacoesLote.DataEnvioLote, QDateTime(QDate(2026, 12, 1), QTime(10, 20, 30)));
    // Alert and error share one list here, in the order of the answer. ChaveRPS and ChaveNFe both
    // land in ChaveNFeRPS: the alert fills NumeroRPS and SerieRPS, the error fills Numero and
    // CodigoVerificacao.
    ASSERT_EQ(l.inf().MsgRetorno.Count(), 2);
    EXPECT_EQ(l.msg(0).Codigo, "203");
    EXPECT_EQ(l.msg(0).ChaveNFeRPS.NumeroRPS, "5");
    EXPECT_EQ(l.msg(0).ChaveNFeRPS.SerieRPS, "A");
    EXPECT_EQ(l.msg(1).Codigo, "1057");
    EXPECT_EQ(l.msg(1).Mensagem, "Erro um");
    EXPECT_EQ(l.msg(1).ChaveNFeRPS.Numero, "88");
    EXPECT_EQ(l.msg(1).ChaveNFeRPS.CodigoVerificacao, "ABCD1234");

    // The namespace and the messages may be missing and the flag is still read; a different root
    // element, as in the last check, makes LerXml return false.
    const Leitura falso = ler(P::proSP, "<RetornoInformacoesLote><Cabecalho><Sucesso>false</Sucesso></Cabecalho>"
                                        "</RetornoInformacoesLote>");
    EXPECT_EQ(falso.inf().Situacao, "2");
    EXPECT_FALSE(ler(P::proSP, "<Outra/>").ok);
}

// The batch's own numbers are turned into the common codes: 100 reads as "2", 200 as "3" and 217
// as "1". In the first answer the second note carries 217, but the result remains "2".
TEST(SituacaoDoLote, InfiscFicaComASituacaoDaUltimaNotaQueATem)
{
    const Leitura l = ler(P::proInfisc,
                          "<resConsultaLote><cLote>44</cLote><sit>100</sit>"
                          "<NFSe><chvAcessoNFSe>CHAVE1</chvAcessoNFSe><sit>100</sit></NFSe>"
                          "<NFSe><chvAcessoNFSe>CHAVE2</chvAcessoNFSe><sit>217</sit><motivos>"
                          "<mot>123 Error no tomador</mot><mot>Em processamento</mot></motivos></NFSe>"
                          "</resConsultaLote>");
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.inf().NumeroLote, "44");
    EXPECT_EQ(l.inf().Situacao, "2");
    // Both reasons come from the second note, so they carry its key CHAVE2, while sit holds 100
    // and not that note's 217. The number that opens a reason becomes the code and the text is
    // kept whole; a reason without a number gets an empty code.
    ASSERT_EQ(l.inf().MsgRetorno.Count(), 2);
    EXPECT_EQ(l.msg(0).Codigo, "123");
    EXPECT_EQ(l.msg(0).Mensagem, "123 Error no tomador");
    EXPECT_EQ(l.msg(0).chvAcessoNFSe, "CHAVE2");
    EXPECT_EQ(l.msg(0).sit, "100");
    EXPECT_EQ(l.msg(1).Codigo, "");

    // Here the reason hangs directly from the batch, outside any NFSe group, so it is still listed
    // but has no access key.
    const Leitura recusado = ler(P::proInfiscv11, "<resConsultaLote><cLote>45</cLote><sit>200</sit>"
                                                  "<mot>Lote rejeitado</mot></resConsultaLote>");
    EXPECT_EQ(recusado.inf().Situacao, "3");
    ASSERT_EQ(recusado.inf().MsgRetorno.Count(), 1);
    EXPECT_EQ(recusado.msg(0).Mensagem, "Lote rejeitado");
    EXPECT_EQ(recusado.msg(0).chvAcessoNFSe, "");
    EXPECT_EQ(ler(P::proInfisc, "<resConsultaLote><sit>217</sit></resConsultaLote>").inf().Situacao, "1");
}

// The fields change names on the way: Id becomes Sucesso, Protocolo becomes NumeroLote and PrtXSts
// becomes Situacao.
TEST(SituacaoDoLote, CONAMProtocoloAceitoEMensagens)
{
    const Leitura l = ler(P::proCONAM,
                          "<Sdt_consultaprotocoloout><Id>Arquivo Aceito</Id><Protocolo>998</Protocolo><PrtXSts>3</PrtXSts>"
                          "<Messages><Message><Id>M1</Id><Description>Primeira</Description></Message>"
                          "<Message><Id>M2</Id><Description>Segunda</Description></Message></Messages>"
                          "</Sdt_consultaprotocoloout>");
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.inf().Situacao, "3");
    EXPECT_EQ(l.inf().Sucesso, "Arquivo Aceito");
    EXPECT_EQ(l.inf().NumeroLote, "998");
    ASSERT_EQ(l.inf().MsgRetorno.Count(), 2);
    EXPECT_EQ(l.msg(1).Codigo, "M2");
    EXPECT_EQ(l.msg(1).Mensagem, "Segunda");
    // Unlike SP, a foreign root still returns true here and just leaves the fields empty. For this
    // provider the caller has to look at Situacao, since the return value does not tell the two
    // cases apart.
    const Leitura nada = ler(P::proCONAM, "<Outra><PrtXSts>3</PrtXSts></Outra>");
    EXPECT_TRUE(nada.ok);
    EXPECT_EQ(nada.inf().Situacao, "");
}

// CHAVE, ERRO and STATUS repeat as flat siblings within a single INCONSISTENCIA, so they can only
// be paired by position: the second CHAVE goes with the second ERRO and the second STATUS. The
// answer has no situation, so Situacao stays empty although the reading succeeds.
TEST(SituacaoDoLote, AssessorPublicoInconsistencias)
{
    const Leitura l = ler(P::proAssessorPublico,
                          "<NFSE><LOTE>17</LOTE><INCONSISTENCIA><CHAVE>K1</CHAVE><ERRO>Falta o tomador</ERRO>"
                          "<STATUS>Rejeitado</STATUS><CHAVE>K2</CHAVE><ERRO>Valor</ERRO><STATUS>Corrigir</STATUS>"
                          "</INCONSISTENCIA></NFSE>");
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.inf().NumeroLote, "17");
    EXPECT_EQ(l.inf().Situacao, "");
    ASSERT_EQ(l.inf().MsgRetorno.Count(), 2);
    EXPECT_EQ(l.msg(0).Codigo, "K1");
    EXPECT_EQ(l.msg(0).Mensagem, "Falta o tomador");
    EXPECT_EQ(l.msg(0).Correcao, "Rejeitado");
    EXPECT_EQ(l.msg(1).Codigo, "K2");
    EXPECT_EQ(l.msg(1).Correcao, "Corrigir");
}

// The body does hold a Situacao of 4, but for these providers it is the provider and not the
// content that decides: the reading returns false and the value is not picked up.
TEST(SituacaoDoLote, SemSituacaoDoProvedorNadaELido)
{
    for (P p : {P::proIssDSF, P::proNFSeBrasil, P::proSiat}) {
        const Leitura l = ler(p, "<ConsultarSituacaoLoteRpsResposta><Situacao>4</Situacao></ConsultarSituacaoLoteRpsResposta>");
        EXPECT_FALSE(l.ok);
        EXPECT_EQ(l.inf().Situacao, "");
    }
}

// Codes 3 and 4 mean opposite things at Equiplano and EL: 3 is plain success at the first and
// success with warnings at the second. A code must therefore be described with the provider that
// gave it. An empty code has no description at EL, while GINFES describes both an empty and an
// unknown code as not received.
TEST(SituacaoDoLote, DescricaoPelaNumeracaoDoProvedor)
{
    EXPECT_EQ(DescricaoSituacaoLote(P::proEquiplano, "4"), "Lote Processado com avisos");
    EXPECT_EQ(DescricaoSituacaoLote(P::proEquiplano, "3"), "Lote Processado com sucesso");
    EXPECT_EQ(DescricaoSituacaoLote(P::proEL, "3"), "Lote Processado com avisos");
    EXPECT_EQ(DescricaoSituacaoLote(P::proEL, "4"), "Lote Processado com sucesso");
    EXPECT_EQ(DescricaoSituacaoLote(P::proEL, "1"), "Aguardando processamento");
    EXPECT_EQ(DescricaoSituacaoLote(P::proEL, ""), "");
    EXPECT_EQ(DescricaoSituacaoLote(P::proEquiplano, "2"), QStringLiteral("Não Processado, lote com erro"));
    EXPECT_EQ(DescricaoSituacaoLote(P::proGINFES, "2"), QStringLiteral("Lote não Processado."));
    EXPECT_EQ(DescricaoSituacaoLote(P::proGINFES, ""), QStringLiteral("Lote não Recebido."));
    EXPECT_EQ(DescricaoSituacaoLote(P::proGINFES, "9"), QStringLiteral("Lote não Recebido."));
}

} // namespace

} // namespace quelvar::nfse::teste
