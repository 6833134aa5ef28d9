// The answers of the provider families with their own layouts, one row each: the notes an answer carries
// (number and verification code, read through the family's note reader), the batch receipt accepted and
// refused, and the cancellation confirmed and refused.

#include "nfse/retornos/TRetornoNFSe.h"
#include "nfse/retornos/TretCancNFSe.h"
#include "nfse/retornos/TretEnvLote.h"

#include "tests/nfse_retornos/LeituraTeste.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// UTF-8 decoding matters here: one expected message, "Nota Não Existe", has an accented letter.
QString S(const char *t) { return QString::fromUtf8(t); }

// Reads a sample answer from the source tree; QUELVAR_SOURCE_DIR has to be a string literal, as it
// is joined to the path by literal concatenation. A file that can't be opened gives a null string,
// which the emptiness check in the loop catches for rows that use the file alone. Where the text
// is wrapped in another element, a missing file shows up at the note count instead.
QString arquivo(const char *nome)
{
    QFile f(S(QUELVAR_SOURCE_DIR "/tests/nfse_reader/respostas/") + S(nome));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The answer is a QString and not a literal because several rows load it from a file or wrap it at
// run time. The number and code belong to the first note, however many are expected.
struct CasoNotas {
    const char *nome;
    P provedor;
    QString resposta;
    int notas;
    // An empty codigo means the verification code is not checked, not that it must be empty.
    const char *numero, *codigo;
};

// Shared by the receipt and the cancellation tests. The ok column is the reader's own result and
// is separate from the provider's decision: a refused batch often reads with true, because the
// refusal was understood and is reported through the codes.
struct CasoMensagens {
    const char *nome;
    P provedor;
    const char *resposta;
    bool ok;
    // Receipt: the protocol; cancellation: "cancelada" when dated.
    const char *protocolo;
    // The exact codes in order. A list holding one empty string means one message without a code,
    // while an empty list means no message at all.
    QStringList codigos;
    // Number of note keys expected in the receipt; rows that expect none leave it out. The
    // cancellation test doesn't look at it.
    int chaves = 0;
};

} // namespace

TEST(RetornoFamiliasNFSe, NotasDaRespostaPeloLeitorDaFamilia)
{
    // The Infisc sample loses its XML declaration before it is wrapped, since a declaration may
    // stand only at the very start of a document; the removed text must match the file's first
    // line exactly, quotes included. The IPM answer repeats the authentication code AUT9 outside
    // the note, and still only one note may result. In the Equiplano and Governa rows the RPS
    // numbers 15 and 16 stand beside the note numbers 77 and 89, so a reader that mixed the two
    // would fail.
    const CasoNotas casos[] = {
        {"ISSDSF", P::proIssDSF, arquivo("DSF_ConsultaNFSe.xml"), 1, "4522", "EF56GH78"},
        {"SP", P::proSP, arquivo("SP_NFe.xml"), 1, "901", "XY12ZW34"},
        {"Infisc", P::proInfisc, S("<resPedidoLoteNFSe>") + arquivo("Infisc_v10.xml").remove(S("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) +
                                  S("</resPedidoLoteNFSe>"), 1, "321", "000321123"},
        {"EL", P::proEL, arquivo("EL_notasFiscais.xml"), 2, "654", ""},
        {"Agili", P::proAgili, arquivo("Agili_v2.xml"), 1, "2026000321", "ABCD1234EFGH"},
        // The note of DadosNota, then the item the answer's Resultado 1 adds.
        {"SigIss", P::proSigIss, arquivo("SigISS_DadosNota.xml"), 2, "321", "AB12CD34"},
        {"AssessorPublico", P::proAssessorPublico, S("<retorno>") + arquivo("AssessorPublico_NOTA.xml") + S("</retorno>"), 1,
         "321", ""},
        {"IPM", P::proIPM, S("<retorno><mensagem><codigo>00001 - Sucesso</codigo></mensagem><nfse><nf><numero_nfse>55"
                              "</numero_nfse><serie_nfse>1</serie_nfse><data_nfse>04/03/2026</data_nfse><hora_nfse>10:00:00"
                              "</hora_nfse><codigo_autenticidade>AUT9</codigo_autenticidade><valor_total>100,00</valor_total>"
                              "</nf></nfse><cod_verificador_autenticidade>AUT9</cod_verificador_autenticidade></retorno>"), 1, "55",
         "AUT9"},
        // The issued note under nfdok is a note, even with an nfd inside it.
        {"SMARAPD", P::proSMARAPD, S("<nfdok><nfd><NumeroNota>321</NumeroNota><ChaveValidacao>K9</ChaveValidacao>"
                                      "<DataEmissao>2024-03-05T10:20:30</DataEmissao><SituacaoNf>Normal</SituacaoNf>"
                                      "<ITENS><Servico>Suporte</Servico><ValorTotal>100,00</ValorTotal></ITENS></nfd></nfdok>"),
         1, "321", "K9"},
        {"Equiplano", P::proEquiplano, S("<es:consultarNfseResposta><listaNfse><nfse><nrNfse>77</nrNfse><cdAutenticacao>AB12"
                                          "</cdAutenticacao><dtEmissaoNfs>2024-03-05T10:20:30</dtEmissaoNfs><nrRps>15</nrRps>"
                                          "</nfse></listaNfse></es:consultarNfseResposta>"), 1, "77", "AB12"},
        // The consultation's note, then the item the Governa block adds for the answer.
        {"Governa", P::proGoverna, S("<RetornoConsultaRPS><Nfse><NumNot>89</NumNot><NumRps>16</NumRps><CodVer>V2</CodVer>"
                                      "<DtemiNfse>05/03/2026</DtemiNfse><ItemNfse><DesSvc>Hora</DesSvc><QdeSvc>2</QdeSvc>"
                                      "<VlrUnt>50,00</VlrUnt></ItemNfse></Nfse></RetornoConsultaRPS>"), 2, "89", "V2"},
    };
    for (const CasoNotas &c : casos) {
        // Adds the row's name to each failure message, as all rows share the same assertion lines.
        SCOPED_TRACE(c.nome);
        // An ASSERT leaves the whole test, so the rows after a failing one are not run.
        ASSERT_FALSE(c.resposta.isEmpty());
        teste::Leitura<TRetornoNFSe, P> l(c.provedor, c.resposta);
        EXPECT_TRUE(l.ok);
        // Must hold before item 0 is read below.
        ASSERT_EQ(l.r.ListaNFSe.CompNFSe.Count(), c.notas);
        // Only the first item is looked into; where two are expected, the second is merely
        // counted.
        const TNFSe &n = l.r.ListaNFSe.CompNFSe.Items(0)->NFSe();
        EXPECT_EQ(n.Numero, S(c.numero));
        // Skipped for EL and AssessorPublico, whose rows give no code.
        if (*c.codigo)
            EXPECT_EQ(n.CodigoVerificacao, S(c.codigo));
    }
}

TEST(RetornoFamiliasNFSe, ReciboDoLoteAceitoERecusado)
{
    // The protocol comes from a different place in each family: the batch number for ISSDSF (31),
    // cLote for Infisc (77), the verification code for IPM (AUT), the note number for SigIss (321)
    // and the bare Mensagem text for AssessorPublico (123). Codes may have to be cut out of a
    // sentence: "123 Error no lote" gives 123, "E001 - Erro no RPS" gives E001 and "00150 - Campo
    // invalido" gives 00150. Text that is not XML, as in the Siat row, gives one message without a
    // code and still reads with true.
    const CasoMensagens casos[] = {
        {"ISSDSF aceito", P::proIssDSF, "<RetornoEnvioLoteRPS><Cabecalho><Sucesso>true</Sucesso><NumeroLote>31</NumeroLote>"
         "<DataEnvioLote>2026-03-04T10:00:00</DataEnvioLote></Cabecalho></RetornoEnvioLoteRPS>", true, "31", {}},
        {"ISSDSF recusado", P::proIssDSF, "<RetornoEnvioLoteRPS><Cabecalho><Sucesso>false</Sucesso></Cabecalho><Erros><Erro>"
         "<Codigo>201</Codigo><Descricao>Lote invalido</Descricao></Erro></Erros></RetornoEnvioLoteRPS>", true, "", {S("201")}},
        {"Siat sem XML", P::proSiat, "Servico indisponivel", true, "", {S("")}},
        {"CTA com chave", P::proCTA, "<RetornoEnvioLoteRPS><Cabecalho><Sucesso>true</Sucesso><NumeroLote>5</NumeroLote>"
         "</Cabecalho><ChavesNFSeRPS><ChaveNFSeRPS><NumeroNFe>10</NumeroNFe><NumeroRPS>3</NumeroRPS></ChaveNFSeRPS>"
         "</ChavesNFSeRPS></RetornoEnvioLoteRPS>", true, "5", {}, 1},
        {"Equiplano aceito", P::proEquiplano, "<es:enviarLoteRpsResposta><nrLote>4</nrLote><nrProtocolo>P4</nrProtocolo>"
         "<dtRecebimento>2026-03-04T10:00:00</dtRecebimento></es:enviarLoteRpsResposta>", true, "P4", {}},
        {"Equiplano recusado", P::proEquiplano, "<es:enviarLoteRpsResposta><mensagemRetorno><listaErros><erro><cdMensagem>E1"
         "</cdMensagem><dsMensagem>CNPJ</dsMensagem></erro></listaErros></mensagemRetorno></es:enviarLoteRpsResposta>", true,
         "", {S("E1")}},
        {"Infisc aceito", P::proInfisc, "<confirmaLote><sit>100</sit><cLote>77</cLote><dhRecbto>2026-03-04T10:00:00"
         "</dhRecbto></confirmaLote>", true, "77", {}},
        {"Infisc recusado", P::proInfiscv11, "<confirmaLote><sit>200</sit><mot>123 Error no lote</mot><CNPJ>1</CNPJ>"
         "</confirmaLote>", true, "", {S("123")}},
        {"EL aceito", P::proEL, "<retorno><numeroLote>6</numeroLote><numeroProtocolo>P6</numeroProtocolo></retorno>", true,
         "P6", {}},
        {"EL recusado", P::proEL, "<retorno><mensagens>E001 - Erro no RPS</mensagens></retorno>", true, "", {S("E001")}},
        {"CONAM aceito", P::proCONAM, "<Sdt_processarpsout><Id>Arquivo Aceito</Id><Protocolo>99</Protocolo>"
         "</Sdt_processarpsout>", true, "99", {}},
        {"CONAM recusado", P::proCONAM, "<Sdt_processarpsout><Id>Arquivo com erros</Id><Messages><Message><Id>12</Id>"
         "<Description>Data</Description></Message></Messages></Sdt_processarpsout>", true, "", {S("12")}},
        {"Governa aceito", P::proGoverna, "<RetornoLoteRps><DesOco>OK!</DesOco><InfRetRps><FlgRet>V</FlgRet><NumNot>88"
         "</NumNot><CodVer>V1</CodVer><NumRPS>15</NumRPS></InfRetRps></RetornoLoteRps>", true, "0", {}, 1},
        {"Governa recusado", P::proGoverna, "<RetornoLoteRps><DesOco>Chave invalida</DesOco><InfRetRps><FlgRet>F</FlgRet>"
         "</InfRetRps></RetornoLoteRps>", true, "", {S("")}},
        {"NotaBlu aceito", P::proNotaBlu, "<RetornoEnvioLoteRPS><Cabecalho><Sucesso>true</Sucesso><InformacoesLote>"
         "<NumeroLote>12</NumeroLote></InformacoesLote></Cabecalho><ChaveNFeRPS><ChaveNFe><NumeroNFe>10</NumeroNFe>"
         "</ChaveNFe></ChaveNFeRPS></RetornoEnvioLoteRPS>", true, "12", {}, 1},
        {"SP recusado", P::proSP, "<RetornoEnvioLoteRPS><Cabecalho><Sucesso>false</Sucesso></Cabecalho><Erro><Codigo>1305"
         "</Codigo><Descricao>RPS duplicado</Descricao></Erro></RetornoEnvioLoteRPS>", true, "", {S("1305")}},
        {"IPM aceito", P::proIPM, "<retorno><mensagem><codigo>00001 - Sucesso</codigo></mensagem><numero_nfse>55"
         "</numero_nfse><serie_nfse>1</serie_nfse><data_nfse>04/03/2026</data_nfse><hora_nfse>10:00:00</hora_nfse>"
         "<cod_verificador_autenticidade>AUT</cod_verificador_autenticidade></retorno>", true, "AUT", {}, 1},
        {"IPM recusado", P::proIPM, "<retorno><mensagem><codigo>00150 - Campo invalido</codigo></mensagem></retorno>", false,
         "", {S("00150")}},
        {"AssessorPublico aceito", P::proAssessorPublico, "<Mensagem>123</Mensagem>", true, "123", {}},
        {"AssessorPublico recusado", P::proAssessorPublico, "<ERRO>Lote invalido</ERRO>", false, "", {S("")}},
        {"SigIss aceito", P::proSigIss, "<GerarNotaResponse><Resultado xsi:type=\"xsd:int\">1</Resultado><Nota "
         "xsi:type=\"xsd:int\">321</Nota></GerarNotaResponse>", true, "321", {}},
        {"SigIss recusado", P::proSigIss, "<GerarNotaResponse><Resultado>2</Resultado><DescricaoErros><item><id>7</id>"
         "<DescricaoErro>CNPJ</DescricaoErro></item></DescricaoErros></GerarNotaResponse>", true, "", {S("7")}},
        {"GeisWeb recusado", P::proGeisWeb, "<EnviaLoteRpsResposta><EnviaLoteRpsResposta><Msg><Erro>E1</Erro><Status>"
         "Recusado</Status></Msg></EnviaLoteRpsResposta></EnviaLoteRpsResposta>", true, "", {S("E1")}},
    };
    for (const CasoMensagens &c : casos) {
        SCOPED_TRACE(c.nome);
        teste::Leitura<TretEnvLote, P> l(c.provedor, S(c.resposta));
        // Just two rows expect false, the refusals of IPM and AssessorPublico; the other refusals
        // read with true.
        EXPECT_EQ(l.ok, c.ok);
        // An accepted Governa batch is expected to have the protocol "0", which is not the same as
        // the empty protocol of a refusal.
        EXPECT_EQ(l.r.InfRec.Protocolo, S(c.protocolo));
        // The whole list is compared, so an accepted row also proves that no message was added.
        EXPECT_EQ(l.codigosDe(l.r.InfRec.MsgRetorno), c.codigos);
        // CTA, Governa, NotaBlu and the accepted IPM row expect one key each. The accepted SigIss
        // row expects none, although its answer names note 321.
        EXPECT_EQ(l.r.InfRec.ListaChaveNFeRPS.Count(), c.chaves);
    }
}

TEST(RetornoFamiliasNFSe, CancelamentoConfirmadoERecusado)
{
    // A cancellation counts as confirmed when DataHora is valid, even if the answer gives no date,
    // as for Siat, EL, SP and Giap. Two rows go against first impressions: Governa answers with
    // flag F that the note is already cancelled, which counts as cancelled and also leaves a
    // message without a code; GeisWeb has the status Cancelada but is expected to give only a
    // message with code N and no date. For EGoverneISS the code "Erro" is supplied by the reader,
    // because the answer holds only true and a text.
    const CasoMensagens casos[] = {
        {"Siat confirmado", P::proSiat, "<RetornoCancelamentoNFSe><Cabecalho><Sucesso>true</Sucesso></Cabecalho>"
         "<NotasCanceladas><Nota><NumeroNota>9</NumeroNota></Nota></NotasCanceladas></RetornoCancelamentoNFSe>", true,
         "cancelada", {}},
        {"CTA recusado", P::proCTA, "<RetornoCancelamentoNFSe><Cabecalho><Sucesso>false</Sucesso></Cabecalho><Erros><Erro>"
         "<Codigo>301</Codigo><Descricao>Nota inexistente</Descricao></Erro></Erros></RetornoCancelamentoNFSe>", true, "",
         {S("301")}},
        {"Equiplano confirmado", P::proEquiplano, "<es:cancelarNfseResposta><Sucesso>true</Sucesso><dtCancelamento>"
         "2026-03-04T10:00:00</dtCancelamento></es:cancelarNfseResposta>", true, "cancelada", {}},
        {"Equiplano recusado", P::proEquiplano, "<es:cancelarNfseResposta><mensagemRetorno><listaErros><erro><cdMensagem>"
         "E5</cdMensagem><dsMensagem>Nota</dsMensagem></erro></listaErros></mensagemRetorno></es:cancelarNfseResposta>",
         true, "", {S("E5")}},
        {"Infisc confirmado", P::proInfisc, "<resCancelaNFSe><sit>100</sit><CNPJ>1</CNPJ><chvAcessoNFS-e>K</chvAcessoNFS-e>"
         "<dhRecbto>2026-03-04T10:00:00</dhRecbto><nProt>P</nProt></resCancelaNFSe>", true, "cancelada", {}},
        {"Infisc recusado", P::proInfiscv11, "<resCancelaNFSe><sit>200</sit><mot>217 Error nota</mot><nProt>P</nProt>"
         "</resCancelaNFSe>", true, "", {S("217")}},
        {"EL confirmado", P::proEL, "<retorno><situacao>C</situacao></retorno>", false, "cancelada", {}},
        {"EGoverneISS recusado", P::proEgoverneISS, "<CancelarResponse><Erro>true</Erro><MensagemErro>Nota nao encontrada"
         "</MensagemErro></CancelarResponse>", true, "", {S("Erro")}},
        {"SP confirmado", P::proSP, "<RetornoCancelamentoNFe><Cabecalho><Sucesso>true</Sucesso></Cabecalho>"
         "</RetornoCancelamentoNFe>", true, "cancelada", {}},
        {"NotaBlu recusado", P::proNotaBlu, "<RetornoCancelamentoNFe><Cabecalho><Sucesso>false</Sucesso></Cabecalho><Erro>"
         "<Codigo>1305</Codigo><Descricao>x</Descricao></Erro></RetornoCancelamentoNFe>", true, "", {S("1305")}},
        {"GeisWeb", P::proGeisWeb, "<CancelaNfseResposta><CancelaNfseResposta><Msg><Erro>N</Erro><Status>Cancelada</Status>"
         "</Msg></CancelaNfseResposta></CancelaNfseResposta>", true, "", {S("N")}},
        {"Giap confirmado", P::proGiap, "<nfeResposta><notaFiscal><statusEmissao>200</statusEmissao><numeroNota>55"
         "</numeroNota></notaFiscal></nfeResposta>", true, "cancelada", {}},
        {"Giap recusado", P::proGiap, "<nfeResposta><notaFiscal><statusEmissao>400</statusEmissao><messages code=\"E10\" "
         "message=\"Nota inexistente: confira o numero\"/></notaFiscal></nfeResposta>", false, "", {S("E10")}},
        {"IPM recusado", P::proIPM, "<retorno><mensagem><codigo>00123 - Nota inexistente</codigo></mensagem></retorno>",
         false, "", {S("00123")}},
        {"Governa ja cancelada", P::proGoverna, "<RetornoLoteCancelamento><InfRetNotCan><FlgRet>F</FlgRet><DesOco>Nota ja "
         "cancelada</DesOco></InfRetNotCan></RetornoLoteCancelamento>", true, "cancelada", {S("")}},
    };
    for (const CasoMensagens &c : casos) {
        SCOPED_TRACE(c.nome);
        teste::Leitura<TretCancNFSe, P> l(c.provedor, S(c.resposta));
        // Expected false for EL's confirmation and for the refusals of Giap and IPM. The EL row
        // shows that a false result can come with a dated cancellation, so neither check stands in
        // for the other.
        EXPECT_EQ(l.ok, c.ok);
        // Both sides are booleans: the date must be valid exactly when the row says cancelada. The
        // QByteArray makes == compare the characters; between two plain char pointers it would
        // compare addresses.
        EXPECT_EQ(l.r.InfCanc.DataHora.isValid(), QByteArray(c.protocolo) == "cancelada");
        EXPECT_EQ(l.codigosDe(l.r.InfCanc.MsgRetorno), c.codigos);
    }
}

// The blocks proper to some providers, read after the common message groups.
TEST(RetornoFamiliasNFSe, BlocosDosProvedores)
{
    // Kept apart from CasoMensagens because these rows also check the text of the first message
    // and may expect a note instead of messages.
    struct Caso {
        const char *nome;
        P provedor;
        const char *resposta;
        bool ok;
        QStringList codigos;
        // Compared only if the answer gave a message; rows that expect a note leave it empty.
        const char *primeiraMensagem;
        int notas;
        // Used only when notas is above zero, so the message rows leave it out.
        const char *numero = "";
    };
    // Several codes here are not in the answer and come from the reader: A0000 for a WebFisco item
    // that says OK, "Erro" for one that says anything else, and 0 with its text for a Giap note
    // that does not exist. SigIss joins process and error into one message, P and E giving "P: E".
    // An EL text without a leading code, "Erro no lote", is kept whole and its code stays empty.
    // For iiBrasilv2 the note takes NumeroNfse 9, not NumeroRps 1.
    const Caso casos[] = {
        {"NFSeBrasil", P::proNFSeBrasil, "<RespostaLoteRps><erros><erro>Falha A</erro><erro>Falha B</erro></erros></RespostaLoteRps>", true,
         {S(""), S("")}, "Falha A", 0},
        {"EGoverneISS recusa", P::proEgoverneISS, "<EmitirResponse><Erro>true</Erro><MensagemErro>Chave invalida"
         "</MensagemErro></EmitirResponse>", true, {S("Erro")}, "Chave invalida", 0},
        {"EGoverneISS emitida", P::proEgoverneISS, "<EmitirResponse><Erro>false</Erro><Autenticador>AU</Autenticador><Link>"
         "http://nota</Link><Numero>12</Numero></EmitirResponse>", true, {}, "", 1, "12"},
        {"CONAM", P::proCONAM, "<Sdt_consultanotasprotocoloout><Messages><Message><Id>5</Id><Description>Data invalida</Description>"
         "</Message></Messages></Sdt_consultanotasprotocoloout>", true, {S("5")}, "Data invalida", 0},
        {"SpeedGov", P::proSpeedGov, "<ConsultarLoteRpsResposta><MensagemRetorno><Codigo>S1</Codigo><Mensagem>m</Mensagem></MensagemRetorno>"
         "</ConsultarLoteRpsResposta>", true, {S("S1")}, "m", 0},
        {"Coplan", P::proCoplan, "<MensagemRetorno><Codigo>C1</Codigo><Mensagem>c</Mensagem></MensagemRetorno>", true,
         {S("C1")}, "c", 0},
        {"EL", P::proEL, "<mensagens>Erro no lote</mensagens>", true, {S("")}, "Erro no lote", 0},
        {"Giap sem nota", P::proGiap, "<consultaResposta><notaExiste>Nao</notaExiste></consultaResposta>", false, {S("0")},
         "Nota Não Existe", 0},
        {"iiBrasilv2", P::proiiBrasilv2, "<InformacoesNfse><NumeroRps>1</NumeroRps><NumeroNfse>9</NumeroNfse>"
         "<CodigoVerificacao>CV</CodigoVerificacao></InformacoesNfse>", true, {}, "", 1, "9"},
        {"WebFisco", P::proWebFisco, "<item xsi:type=\"tns:EnvNfe\"><okk xsi:type=\"xsd:string\">OK</okk></item>"
         "<item xsi:type=\"tns:EnvNfe\"><okk xsi:type=\"xsd:string\">Falha</okk></item>", true,
         {S("A0000"), S("Erro")}, "OK", 0},
        {"SigIss emitida", P::proSigIss, "<RetornoNota><Resultado>1</Resultado><Nota>77</Nota><LinkImpressao>http://l"
         "</LinkImpressao></RetornoNota>", true, {}, "", 1, "77"},
        {"SigIss recusa", P::proSigIss, "<RetornoNota><Resultado>2</Resultado><DescricaoErros><item><id>3</id>"
         "<DescricaoProcesso>P</DescricaoProcesso><DescricaoErro>E</DescricaoErro></item></DescricaoErros></RetornoNota>",
         false, {S("3")}, "P: E", 0},
        {"GeisWeb", P::proGeisWeb, "<ConsultaLoteRpsResposta><ConsultaLoteRpsResposta><Msg><Erro>G1</Erro><Status>s"
         "</Status></Msg></ConsultaLoteRpsResposta></ConsultaLoteRpsResposta>", true, {S("G1")}, "s", 0},
        {"AssessorPublico", P::proAssessorPublico, "<retorno><INCONSISTENCIA><ERRO>Campo X</ERRO><ERRO>Campo Y</ERRO>"
         "</INCONSISTENCIA></retorno>", true, {S(""), S("")}, "Campo X", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        teste::Leitura<TRetornoNFSe, P> l(c.provedor, S(c.resposta));
        EXPECT_EQ(l.ok, c.ok);
        // A reference into the reader's result, valid while l lives, that is, to the end of this
        // pass.
        const TMsgRetornoNFSeCollection &m = l.r.ListaNFSe.MsgRetorno;
        EXPECT_EQ(l.codigosDe(m), c.codigos);
        // Item 0 exists only when there is a message; the count itself was checked through the
        // codes above.
        if (m.Count() > 0)
            EXPECT_EQ(m.Items(0)->Mensagem, S(c.primeiraMensagem));
        // Runs for message rows too, where it proves that an error answer adds no note.
        ASSERT_EQ(l.r.ListaNFSe.CompNFSe.Count(), c.notas);
        if (c.notas > 0)
            EXPECT_EQ(l.r.ListaNFSe.CompNFSe.Items(0)->NFSe().Numero, S(c.numero));
    }
}
