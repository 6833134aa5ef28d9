// DF-e distribution against the authority double over loopback HTTPS with the client certificate
// required: pages, the three kinds of query, file names and folders of the received documents.

#include "InstalacaoServicos.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxCompactacao.h"
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "dfe/validators/ChaveAcesso.h"

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

// Builds a valid key of another document model. The model is the two digits at offset 20, after
// state (2), year and month (4) and CNPJ (14); modelo must have two characters or the length
// changes. The 44th digit is computed again because it covers the replaced ones.
QString chaveModelo(int n, const char *modelo)
{
    QString base = chave(n).left(43);
    base.replace(20, 2, QLatin1String(modelo));
    int dv = 0;
    DigitoChaveAcesso(base, dv);
    return base + QString::number(dv);
}

// The name goes into the XML as given, so the caller has to escape it. The dates lie in January
// 2024, which decides the folder 202401 when files are sorted by document date.
QByteArray resumoNota(const QString &ch, const QString &nome = QStringLiteral("FORNECEDOR"))
{
    return ("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>" + ch + "</chNFe><CNPJ>" + kCnpj +
            "</CNPJ><xNome>" + nome +
            "</xNome><IE>123456</IE><dhEmi>2024-01-10T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1.00</vNF>"
            "<digVal>a=</digVal><dhRecbto>2024-01-10T10:00:00-03:00</dhRecbto><nProt>135</nProt><cSitNFe>1</cSitNFe></resNFe>")
        .toUtf8();
}

// Type 210210 and sequence 1 are what the file name is made of: 210210, the key, then 01.
QByteArray resumoEvento(const QString &ch)
{
    return ("<resEvento versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cOrgao>35</cOrgao><CNPJ>" + kCnpj +
            "</CNPJ><chNFe>" + ch +
            "</chNFe><dhEvento>2024-01-11T09:00:00-03:00</dhEvento><tpEvento>210210</tpEvento><nSeqEvento>1</nSeqEvento>"
            "<xEvento>Ciencia da Operacao</xEvento><dhRecbto>2024-01-11T09:00:01-03:00</dhRecbto><nProt>135</nProt></resEvento>")
        .toUtf8();
}

// The key stands both in the Id and in the protocol. Status 100 in the protocol is what makes the
// note count as authorised, and the total of 10.50 is read back by the test of names and
// summaries.
QByteArray notaCompleta(const QString &ch)
{
    return ("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe" + ch +
            "\" versao=\"4.00\"><ide><dhEmi>2024-02-01T08:00:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>" + kCnpj +
            "</CNPJ><xNome>FORNECEDOR</xNome><IE>123456</IE></emit><total><ICMSTot><vNF>10.50</vNF></ICMSTot></total>"
            "</infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" + ch +
            "</chNFe><dhRecbto>2024-02-01T08:01:00-03:00</dhRecbto><nProt>135000000000001</nProt><digVal>a=</digVal>"
            "<cStat>100</cStat></infProt></protNFe></nfeProc>")
        .toUtf8();
}

// The event time is in May 2023, a month none of the other documents uses, so the folder shows
// which date was taken. The Id holds type, key and sequence in the same order as the file name.
QByteArray eventoCompleto(const QString &ch)
{
    return ("<procEventoNFe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\">"
            "<infEvento Id=\"ID110111" + ch + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>" + kCnpj + "</CNPJ><chNFe>" + ch +
            "</chNFe><dhEvento>2023-05-20T10:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
            "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>1</nProt>"
            "<xJust>Venda desfeita pelo cliente</xJust></detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento>"
            "<tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
            "<chNFe>" + ch + "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
            "<dhRegEvento>2023-05-20T10:00:05-03:00</dhRegEvento><nProt>135000000000002</nProt></infEvento></retEvento>"
            "</procEventoNFe>")
        .toUtf8();
}
}  // namespace

// Walks through the whole queue as a client would, passing the last NSU received to the next call,
// once for each compression the double can use.
TEST(DistribuicaoDFe, PaginasDeAte50PorUltimoNSUEmGzipEDeflate)
{
    for (const bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflate" : "gzip");
        Instalacao s;
        s.arquivos().DownloadDFe.PathDownload = s.dir.filePath(QStringLiteral("down"));
        // 53 documents make one full page of 50, a rest of 3 and then an empty answer, so three
        // calls cover every kind of page.
        for (int i = 1; i <= 53; ++i)
            s.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumoNota(chave(i)));
        s.sefaz.setDeflateNaDistribuicao(deflate);
        // A reference to the one service behind the calls below: each call replaces the results of
        // the one before, so they have to be checked before the next.
        TDistribuicaoDFe &d = s.Servicos().DistribuicaoDFe;

        ASSERT_TRUE(s.nfe.DistribuicaoDFePorUltNSU(35, kCnpj, QStringLiteral("0"))) << d.Msg.toStdString();
        EXPECT_EQ(d.retDistDFeInt().cStat, 138);
        // ultNSU is the last number delivered on this page and maxNSU the highest there is, both
        // padded to 15 digits. As long as they differ there is more to fetch.
        EXPECT_EQ(d.retDistDFeInt().ultNSU, QStringLiteral("000000000000050"));
        EXPECT_EQ(d.retDistDFeInt().maxNSU, QStringLiteral("000000000000053"));
        ASSERT_EQ(d.ListaArqs.size(), 50);
        EXPECT_EQ(d.ListaArqs.first(), chave(1) + QStringLiteral("-resNFe.xml"));
        EXPECT_EQ(d.ListaArqs.last(), chave(50) + QStringLiteral("-resNFe.xml"));
        EXPECT_EQ(d.NomeArq, d.ListaArqs.last());
        // The name is also kept on each document; index 49 is the 50th and last one of the page,
        // the same one NomeArq is left pointing to.
        EXPECT_EQ(d.retDistDFeInt().docZip[49]->NomeArq, d.ListaArqs.last());

        ASSERT_TRUE(s.nfe.DistribuicaoDFePorUltNSU(35, kCnpj, d.retDistDFeInt().ultNSU));
        EXPECT_EQ(d.ListaArqs, (QStringList{chave(51) + QStringLiteral("-resNFe.xml"), chave(52) + QStringLiteral("-resNFe.xml"),
                                            chave(53) + QStringLiteral("-resNFe.xml")}));

        // Asking again from 53 finds nothing. That is a normal answer and not an error: the call
        // returns true with status 137, the list of the previous page is emptied and ultNSU stays
        // at 53.
        ASSERT_TRUE(s.nfe.DistribuicaoDFePorUltNSU(35, kCnpj, d.retDistDFeInt().ultNSU));
        EXPECT_EQ(d.retDistDFeInt().cStat, 137);
        EXPECT_EQ(d.Msg, QStringLiteral("Nenhum documento localizado para o destinatário"));
        EXPECT_TRUE(d.ListaArqs.isEmpty());
        EXPECT_EQ(d.retDistDFeInt().ultNSU, QStringLiteral("000000000000053"));

        // 50 + 3 + 0 files: the pages neither overlap nor leave a gap.
        EXPECT_EQ(s.arquivosSalvos(QStringLiteral("-resNFe.xml")).size(), 53);
        // This must equal one whole log entry, as contains on a string list compares complete
        // elements. The time of the answer varies, so it is formatted from the value the service
        // read.
        EXPECT_TRUE(s.log.contains(QStringLiteral("Versão Layout: 1.01 \r\nAmbiente: 2 \r\nVersão Aplicativo: SP_NFE_SIMULADA \r\n"
                                                  "Status Código: 137 \r\nStatus Descrição: Nenhum documento localizado para o "
                                                  "destinatário \r\nResposta: ") +
                                   FormatarDataHora(d.retDistDFeInt().dhResp) +
                                   QStringLiteral(" \r\nÚltimo NSU: 000000000000053 \r\nMáximo NSU: 000000000000053 \r\n")))
            << s.log.join(QLatin1Char('\n')).toStdString();
        conferirHttps(s, 3);
    }
}

// One page mixes all four kinds of document. Every one of them gets a name in ListaArqs, but the
// two events are written to disk only when SalvarEvento is on.
TEST(DistribuicaoDFe, ResumosECompletosNomeadosESalvosConformeSalvarEvento)
{
    const QString evResumo = QStringLiteral("210210") + chave(5) + QStringLiteral("01-resEventoNFe.xml");
    const QString evCompleto = QStringLiteral("110111") + chave(7) + QStringLiteral("01-procEventoNFe.xml");
    for (const bool salvarEvento : {false, true}) {
        SCOPED_TRACE(salvarEvento ? "SalvarEvento" : "sem SalvarEvento");
        Instalacao s;
        s.arquivos().SalvarEvento = salvarEvento;
        s.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"),
                                  resumoNota(chave(5), QStringLiteral("JOS&Eacute; &amp; FILHOS")));
        s.sefaz.publicarDocumento(QStringLiteral("resEvento_v1.01.xsd"), resumoEvento(chave(5)));
        s.sefaz.publicarDocumento(QStringLiteral("procNFe_v4.00.xsd"), notaCompleta(chave(7)));
        s.sefaz.publicarDocumento(QStringLiteral("procEventoNFe_v1.00.xsd"), eventoCompleto(chave(7)));
        TDistribuicaoDFe &d = s.Servicos().DistribuicaoDFe;
        ASSERT_TRUE(s.nfe.DistribuicaoDFePorUltNSU(35, kCnpj, QStringLiteral("0"))) << d.Msg.toStdString();
        // The list follows the order of publication and names the events in both rounds, so a name
        // in it is no proof that the file exists.
        EXPECT_EQ(d.ListaArqs, (QStringList{chave(5) + QStringLiteral("-resNFe.xml"), evResumo,
                                            chave(7) + QStringLiteral("-nfe.xml"), evCompleto}));
        // The part before the dash has 6 digits of type, 44 of key and 2 of sequence: 52.
        EXPECT_EQ(evResumo.section(QLatin1Char('-'), 0, 0).size(), 52);
        EXPECT_EQ(d.retDistDFeInt().docZip[0]->resDFe.xNome, QStringLiteral("JOSÉ & FILHOS"));
        // A full note brings no summary of its own, so these fields have to be filled from the
        // note and its protocol.
        const TresDFe &completa = d.retDistDFeInt().docZip[2]->resDFe;
        EXPECT_EQ(completa.chDFe, chave(7));
        EXPECT_EQ(completa.CNPJCPF, kCnpj);
        EXPECT_EQ(completa.vNF, Currency::fromDouble(10.5));
        EXPECT_EQ(completa.cSitDFe, TSituacaoDFe::snAutorizado);

        QStringList esperados{chave(5) + QStringLiteral("-resNFe.xml"), chave(7) + QStringLiteral("-nfe.xml")};
        if (salvarEvento)
            esperados << evResumo << evCompleto;
        QStringList salvos;
        // Only names the service listed are compared, so other XML saved in the same tree does not
        // disturb the result.
        for (const QString &f : s.arquivosSalvos(QStringLiteral(".xml")))
            if (d.ListaArqs.contains(QFileInfo(f).fileName()))
                salvos << QFileInfo(f).fileName();
        // Files on disk come in no order of delivery, so both lists are sorted before they are
        // compared.
        esperados.sort();
        salvos.sort();
        EXPECT_EQ(salvos, esperados);
    }
}

TEST(DistribuicaoDFe, PorNSUEPorChave)
{
    Instalacao s;
    s.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumoNota(chave(5)));
    s.sefaz.publicarDocumento(QStringLiteral("resEvento_v1.01.xsd"), resumoEvento(chave(5)));
    s.sefaz.publicarDocumento(QStringLiteral("procNFe_v4.00.xsd"), notaCompleta(chave(7)));
    TDistribuicaoDFe &d = s.Servicos().DistribuicaoDFe;
    d.CNPJCPF = kCnpj;
    // The number is the position in the order of publication, so 2 is the event summary. The short
    // form given here has to reach the request padded to 15 digits.
    d.NSU = QStringLiteral("2");
    ASSERT_TRUE(d.Executar()) << d.Msg.toStdString();
    ASSERT_EQ(d.retDistDFeInt().docZip.Count(), 1);
    EXPECT_EQ(d.retDistDFeInt().docZip[0]->NSU, QStringLiteral("000000000000002"));
    EXPECT_EQ(d.retDistDFeInt().docZip[0]->schema, TSchemaDFe::schresEvento);
    EXPECT_TRUE(s.server->received().last().body.contains("<consNSU><NSU>000000000000002</NSU></consNSU>"));

    // The same service was last used with an NSU. The request must now carry the key as its query,
    // and the answer must replace the earlier list.
    ASSERT_TRUE(s.nfe.DistribuicaoDFePorChaveNFe(35, kCnpj, chave(7)));
    EXPECT_EQ(d.ListaArqs, QStringList{chave(7) + QStringLiteral("-nfe.xml")});
    EXPECT_TRUE(s.server->received().last().body.contains(("<consChNFe><chNFe>" + chave(7) + "</chNFe></consChNFe>").toUtf8()));
    conferirHttps(s, 2);
}

// With a folder for each month, EmissaoPathNFe decides which month is used: that of the document
// or the current one.
TEST(DistribuicaoDFe, PastaPelaDataDoDocumentoOuDeHoje)
{
    const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
    for (const bool pelaEmissao : {true, false}) {
        SCOPED_TRACE(pelaEmissao ? "EmissaoPathNFe" : "data de hoje");
        Instalacao s;
        s.arquivos().EmissaoPathNFe = pelaEmissao;
        s.arquivos().SalvarEvento = true;
        s.arquivos().SetSepararPorMes(true);
        s.arquivos().DownloadDFe.PathDownload = s.dir.filePath(QStringLiteral("down"));
        s.sefaz.publicarDocumento(QStringLiteral("procEventoNFe_v1.00.xsd"), eventoCompleto(chave(7)));
        s.sefaz.publicarDocumento(QStringLiteral("resNFe_v1.01.xsd"), resumoNota(chave(8)));
        ASSERT_TRUE(s.nfe.DistribuicaoDFePorUltNSU(35, kCnpj, QStringLiteral("0")));
        // A full event has no summary: it is filed by its own event time.
        EXPECT_EQ(s.arquivosSalvos(QStringLiteral("-procEventoNFe.xml")),
                  QStringList{QStringLiteral("down/") + (pelaEmissao ? QStringLiteral("202305") : hoje) + QStringLiteral("/110111") +
                              chave(7) + QStringLiteral("01-procEventoNFe.xml")});
        EXPECT_EQ(s.arquivosSalvos(QStringLiteral("-resNFe.xml")),
                  QStringList{QStringLiteral("down/") + (pelaEmissao ? QStringLiteral("202401") : hoje) + QLatin1Char('/') +
                              chave(8) + QStringLiteral("-resNFe.xml")});
    }
}

TEST(DistribuicaoDFe, EnderecoNacionalPeloModeloDaChaveSemCabecalho)
{
    struct Caso {
        QString chave;
        bool nfceConfigurada;
        const char *caminho;
    };
    // A key outranks the configuration: chave(9) goes to /ws although NFC-e is configured, and a
    // key of model 65 goes to /nfce although it is not. Only without a key does the configured
    // model decide, as the last two cases show.
    for (const Caso &c : {Caso{chave(9), true, "/ws"}, Caso{chaveModelo(9, "65"), false, "/nfce"},
                          Caso{QString(), true, "/nfce"}, Caso{QString(), false, "/ws"}}) {
        SCOPED_TRACE(c.caminho + c.chave.toStdString());
        Instalacao s;
        if (c.nfceConfigurada)
            s.nfe.Configuracoes()->Geral()->SetModeloDF(TpcnModeloDF::moNFCe);
        TDistribuicaoDFe &d = s.Servicos().DistribuicaoDFe;
        d.CNPJCPF = kCnpj;
        d.chNFe = c.chave;
        ASSERT_TRUE(d.Executar()) << d.Msg.toStdString();
        // The service has a layout version of its own, 1.01, unlike the 4.00 of the notes it
        // delivers.
        EXPECT_EQ(d.VersaoServico, QStringLiteral("1.01"));
        const HttpsTestServer::Request r = s.server->received().last();
        EXPECT_EQ(r.path, QByteArray(c.caminho));
        EXPECT_EQ(r.headers.value("soapaction"), ('"' + kWsdl + "NFeDistribuicaoDFe/nfeDistDFeInteresse\"").toUtf8());
        EXPECT_TRUE(r.body.contains(("<nfeDistDFeInteresse xmlns=\"" + kWsdl + "NFeDistribuicaoDFe\"><nfeDadosMsg>").toUtf8()));
        // Searches the whole body for the bare word, so a SOAP header is noticed whatever
        // namespace prefix it has.
        EXPECT_FALSE(r.body.contains("Header"));
    }
}

// Both failures throw instead of returning false, but their texts differ: a refusal gives just the
// authority's reason, a transport failure names the service and adds advice to try again.
TEST(DistribuicaoDFe, RecusaEFalhaDeTransmissaoLevantamErro)
{
    Instalacao s;
    s.sefaz.roteirizar(SefazSimulada::Servico::Distribuicao, 593);
    try {
        s.nfe.DistribuicaoDFePorUltNSU(35, kCnpj, QStringLiteral("0"));
        FAIL() << "esperava erro";
    } catch (const EFxDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Rejeição"));
    }
    // Uses the same installation after the refusal, so this also shows that the service can be
    // called again once it has thrown.
    s.sefaz.falhar(SefazSimulada::Falha::Http500SoapFault);
    try {
        s.nfe.DistribuicaoDFePorUltNSU(35, kCnpj, QStringLiteral("0"));
        FAIL() << "esperava erro";
    } catch (const EFxDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.\r\n")))
            << e.what();
    }
    // The status has to return to idle on the error path too.
    EXPECT_EQ(s.nfe.Status(), TStatusFxNFe::stIdle);
}

// A page is decoded completely before anything is saved, so one bad document keeps the good ones
// before it off the disk as well.
TEST(DistribuicaoDFe, DocumentoDanificadoFalhaSemSalvarNada)
{
    Instalacao s;
    // An answer whose second document does not decode.
    s.server->setHandler([](const HttpsTestServer::Request &) {
        // The first document is built properly, compressed and then Base64 encoded. The second
        // contains '%', which is not in the Base64 alphabet, so the failure can only come from
        // that one.
        const QByteArray bom = CodificarBase64(CompactarTexto(resumoNota(chave(1))));
        HttpsTestServer::Response r;
        r.body = "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
                 "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
                 "<cStat>138</cStat><xMotivo>Documento localizado</xMotivo><ultNSU>000000000000002</ultNSU>"
                 "<maxNSU>000000000000002</maxNSU><loteDistDFeInt><docZip NSU=\"000000000000001\" schema=\"resNFe_v1.01.xsd\">" +
                 bom + "</docZip><docZip NSU=\"000000000000002\" schema=\"resNFe_v1.01.xsd\">H4sI%%%</docZip></loteDistDFeInt>"
                       "</retDistDFeInt></nfeResultMsg></soap:Body></soap:Envelope>";
        return r;
    });
    TDistribuicaoDFe &d = s.Servicos().DistribuicaoDFe;
    try {
        s.nfe.DistribuicaoDFePorUltNSU(35, kCnpj, QStringLiteral("0"));
        FAIL() << "esperava erro";
    } catch (const EFxDFeException &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("WebService Distribuição de DFe:\r\n"))) << e.what();
        // The message must contain the NSU of the document that failed, so that it can be found
        // within the page.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("000000000000002"))) << e.what();
    }
    // Both entries exist and the first is already decoded, yet no name is listed and no file is
    // written: the failure came between reading and saving.
    ASSERT_EQ(d.retDistDFeInt().docZip.Count(), 2);
    EXPECT_EQ(d.retDistDFeInt().docZip[0]->resDFe.chDFe, chave(1));
    EXPECT_TRUE(d.ListaArqs.isEmpty());
    EXPECT_TRUE(s.arquivosSalvos(QStringLiteral("-resNFe.xml")).isEmpty());
    EXPECT_EQ(s.nfe.Status(), TStatusFxNFe::stIdle);
}
