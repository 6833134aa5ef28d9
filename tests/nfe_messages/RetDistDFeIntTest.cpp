/*
 * Builds distribution replies as XML text in memory and checks what TRetDistDFeInt::LerXml makes
 * of them. docZip compresses and Base64-encodes a document body, resposta wraps the result in a
 * fixed header, and the text goes into Leitor.Arquivo before the read. The reader then has to undo
 * both encodings and let the schema name decide which part of an item is filled: resDFe, resEvento
 * or procEvento. The cases go from an empty reply, through two compression formats and two ways of
 * writing accents, to unknown schemas and damaged content.
 */
#include "AuxiliaresMensagens.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxCompactacao.h"
#include "dfe/util/FxErros.h"
#include "nfe/messages/RetDistDFeInt.h"

#include <gtest/gtest.h>

using namespace auxmsg;

namespace {

// Compression runs first and Base64 second, so a reader must undo them in the opposite order. The
// nsu is padded to 15 digits: 10 becomes 000000000000010.
QString docZip(int nsu, const QString &schema, const QByteArray &documento,
               FormatoCompactacao formato = FormatoCompactacao::GZip)
{
    // The three-string arg fills the placeholders in one pass, so a percent sign inside schema or
    // the payload is not taken for another placeholder.
    return QStringLiteral("<docZip NSU=\"%1\" schema=\"%2\">%3</docZip>")
        .arg(QString::number(nsu).rightJustified(15, QLatin1Char('0')), schema,
             QString::fromLatin1(CodificarBase64(CompactarTexto(documento, formato))));
}

// An empty docs leaves out loteDistDFeInt altogether instead of writing an empty element. The docs
// text goes in with the last arg, so nothing inside it is expanded again. ultNSU and maxNSU are
// fixed at 12 and 99, whatever NSUs the documents carry.
QString resposta(int cStat, const QString &docs)
{
    return QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                          "<verAplic>AN_1</verAplic><cStat>%1</cStat><xMotivo>Documento localizado</xMotivo>"
                          "<dhResp>2024-05-10T10:00:00-03:00</dhResp><ultNSU>000000000000012</ultNSU>"
                          "<maxNSU>000000000000099</maxNSU>%2</retDistDFeInt>")
        .arg(cStat)
        .arg(docs.isEmpty() ? QString() : QStringLiteral("<loteDistDFeInt>") + docs + QStringLiteral("</loteDistDFeInt>"));
}

// xNome is pasted in as raw bytes, so a caller can choose between an entity and UTF-8, but has to
// supply text that is already valid inside an element. The cSitNFe of 3 is what the test expects
// back as snCancelado.
QByteArray resumoNota(const QByteArray &xNome)
{
    return "<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>" +
           Chave(35, kCNPJ, 55, 1, 7).toLatin1() + "</chNFe><CNPJ>" + kCNPJ.toLatin1() + "</CNPJ><xNome>" + xNome +
           "</xNome><IE>123</IE><dhEmi>2024-05-09T08:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>150.25</vNF>"
           "<digVal>abc=</digVal><dhRecbto>2024-05-09T08:01:00-03:00</dhRecbto><nProt>135000000000001</nProt>"
           "<cSitNFe>3</cSitNFe></resNFe>";
}

// The ide fragment is the caller's, which lets one helper produce both a date-only dEmi and a
// dhEmi with time and offset. The issuer has a CPF instead of a CNPJ, and the authorisation status
// is present only as cStat 100 in the protocol.
QByteArray notaCompleta(const QByteArray &ide)
{
    return "<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe" + Chave(35, kCNPJ, 55, 1, 8).toLatin1() +
           "\" versao=\"4.00\"><ide>" + ide + "<tpNF>1</tpNF></ide><emit><CPF>" + kCPF.toLatin1() +
           "</CPF><xNome>Emitente</xNome><IE>999</IE></emit><total><ICMSTot><vNF>10.00</vNF></ICMSTot></total>"
           "</infNFe></NFe><protNFe><infProt><digVal>d=</digVal><nProt>135000000000002</nProt><cStat>100</cStat>"
           "</infProt></protNFe></nfeProc>";
}

}  // namespace

TEST(RetDistDFeInt, SemDocumentosGuardaNSUs)
{
    TRetDistDFeInt r;
    // A reply without documents is still a successful read: LerXml answers true and the collection
    // stays empty.
    r.Leitor.Arquivo = resposta(137, QString());
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 137);
    EXPECT_EQ(r.ultNSU, QStringLiteral("000000000000012"));
    EXPECT_EQ(r.maxNSU, QStringLiteral("000000000000099"));
    EXPECT_EQ(r.docZip.Count(), 0);
    EXPECT_EQ(r.versao, QStringLiteral("1.01"));
    EXPECT_EQ(ErrosSchema(r.Leitor.Arquivo, QStringLiteral("retDistDFeInt_v1.01.xsd")), std::string());

    // An unexpected root element gives false, not an exception; exceptions are expected for
    // damaged documents further down.
    TRetDistDFeInt outro;
    outro.Leitor.Arquivo = QStringLiteral("<retOutro/>");
    EXPECT_FALSE(outro.LerXml());
}

TEST(RetDistDFeInt, ResumoEventoENotaEmGzipEDeflate)
{
    // ecirc is an HTML entity, not one of the five that XML predefines, so it has to be resolved
    // by name for xEvento to come out as Ciência.
    const QByteArray evento =
        "<resEvento versao=\"1.01\"><cOrgao>91</cOrgao><CNPJ>" + kCNPJ.toLatin1() + "</CNPJ><chNFe>" +
        Chave(35, kCNPJ, 55, 1, 7).toLatin1() +
        "</chNFe><dhEvento>2024-05-09T09:00:00-03:00</dhEvento><tpEvento>210210</tpEvento>"
        "<nSeqEvento>127</nSeqEvento><xEvento>Ci&ecirc;ncia</xEvento><nProt>1</nProt></resEvento>";
    TRetDistDFeInt r;
    // The first document uses Deflate and the other two the GZip default. The docZip element says
    // nothing about the format, so the reader has to tell them apart from the content.
    r.Leitor.Arquivo = resposta(138, docZip(10, QStringLiteral("resNFe_v1.01.xsd"), resumoNota("S&Eacute;RGIO"),
                                            FormatoCompactacao::Deflate) +
                                         docZip(11, QStringLiteral("resEvento_v1.01.xsd"), evento) +
                                         docZip(12, QStringLiteral("procNFe_v4.00.xsd"),
                                                notaCompleta("<dEmi>2009-03-04</dEmi>")));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.Count(), 3);
    const TdocZipCollectionItem &nota = *r.docZip[0];
    EXPECT_EQ(nota.NSU, QStringLiteral("000000000000010"));
    EXPECT_EQ(nota.schema, TSchemaDFe::schresNFe);
    EXPECT_EQ(nota.resDFe.xNome, QStringLiteral("SÉRGIO"));
    EXPECT_EQ(nota.resDFe.vNF, Currency::fromDouble(150.25));
    EXPECT_EQ(nota.resDFe.cSitDFe, TSituacaoDFe::snCancelado);
    EXPECT_EQ(nota.resDFe.tpNF, TpcnTipoNFe::tnSaida);
    // The item's XML starts with a declaration that resumoNota does not write, so it is not a
    // byte-for-byte copy of what was packed.
    EXPECT_TRUE(nota.XML.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe")));

    const TdocZipCollectionItem &ev = *r.docZip[1];
    EXPECT_EQ(ev.schema, TSchemaDFe::schresEvento);
    EXPECT_EQ(ev.resEvento.tpEvento, TpcnTpEvento::teManifDestCiencia);
    EXPECT_EQ(ev.resEvento.nSeqEvento, 127);
    EXPECT_EQ(ev.resEvento.xEvento, QStringLiteral("Ciência"));
    // The event does carry a chNFe, but it must not reach resDFe, which stays empty for this
    // schema.
    EXPECT_EQ(ev.resDFe.chDFe, QString());

    const TdocZipCollectionItem &completa = *r.docZip[2];
    EXPECT_EQ(completa.schema, TSchemaDFe::schprocNFe);
    EXPECT_EQ(completa.resDFe.chDFe, Chave(35, kCNPJ, 55, 1, 8));
    // CNPJCPF takes whichever identifier the issuer has, here the CPF.
    EXPECT_EQ(completa.resDFe.CNPJCPF, kCPF);
    EXPECT_EQ(completa.resDFe.xNome, QStringLiteral("Emitente"));
    // Only dEmi was supplied, so dhEmi is filled from a date without time and just the date part
    // is compared.
    EXPECT_EQ(completa.resDFe.dhEmi.date(), QDate(2009, 3, 4));
    EXPECT_EQ(completa.resDFe.vNF, Currency::fromDouble(10));
    EXPECT_EQ(completa.resDFe.cSitDFe, TSituacaoDFe::snAutorizado);
    EXPECT_EQ(completa.resDFe.nProt, QStringLiteral("135000000000002"));
}

TEST(RetDistDFeInt, TextoEmUtf8EEventoCompleto)
{
    // Accents are written as UTF-8 bytes here, the counterpart of the entities in the previous
    // test. The event and its return both hold an infEvento with an Id, which makes it possible to
    // see them being mixed up.
    const QByteArray proc =
        "<procEventoNFe versao=\"1.00\"><evento><infEvento Id=\"ID7901300000\"><cOrgao>91</cOrgao><tpAmb>2</tpAmb>"
        "<CNPJ>" + kCNPJ.toLatin1() + "</CNPJ><chNFe>" + Chave(35, kCNPJ, 55, 1, 7).toLatin1() +
        "</chNFe><tpEvento>790700</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versao=\"1.00\">"
        "<descEvento>Averba\xC3\xA7\xC3\xA3o</descEvento><itensAverbados><nItem>1</nItem></itensAverbados>"
        "<itensAverbados><nItem>2</nItem></itensAverbados></detEvento></infEvento></evento>"
        "<retEvento><infEvento Id=\"ID91\"><cStat>135</cStat><xMotivo>Registrado</xMotivo></infEvento></retEvento>"
        "</procEventoNFe>";
    TRetDistDFeInt r;
    r.Leitor.Arquivo = resposta(138, docZip(1, QStringLiteral("resNFe_v1.01.xsd"), resumoNota("JOS\xC3\x89")) +
                                         docZip(2, QStringLiteral("procEventoNFe_v1.00.xsd"), proc));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.docZip[0]->resDFe.xNome, QStringLiteral("JOSÉ"));
    EXPECT_TRUE(r.docZip[0]->XML.contains(QStringLiteral("JOSÉ")));
    const TprocEvento &e = r.docZip[1]->procEvento;
    EXPECT_EQ(e.Id, QStringLiteral("ID7901300000"));
    EXPECT_EQ(e.detEvento.descEvento, QStringLiteral("Averbação"));
    // Repeated itensAverbados siblings become separate items in document order, so index 1 holds
    // nItem 2.
    ASSERT_EQ(e.detEvento.itensAverbados.Count(), 2);
    EXPECT_EQ(e.detEvento.itensAverbados[1]->nItem, 2);
    EXPECT_EQ(e.RetinfEvento.cStat, 135);
    // Must come from the infEvento inside retEvento, while e.Id above comes from the one inside
    // evento.
    EXPECT_EQ(e.RetinfEvento.Id, QStringLiteral("ID91"));
}

TEST(RetDistDFeInt, EsquemaDesconhecidoNaoInterrompeAResposta)
{
    TRetDistDFeInt r;
    // The unknown schema sits between two known ones, so the third document is filled only if
    // reading goes on past it.
    r.Leitor.Arquivo = resposta(138, docZip(1, QStringLiteral("resNFe_v1.01.xsd"), resumoNota("A")) +
                                         docZip(2, QStringLiteral("resXYZ_v1.00.xsd"), "<resXYZ><n>B</n></resXYZ>") +
                                         docZip(3, QStringLiteral("procNFe_v4.00.xsd"),
                                                notaCompleta("<dhEmi>2024-05-08T09:00:00-03:00</dhEmi>"),
                                                FormatoCompactacao::Deflate) +
                                         QStringLiteral("<docZip NSU=\"000000000000004\" schema=\"novo_v1.00.xsd\">"
                                                        "H4sIAAAA</docZip>"));
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.docZip.Count(), 4);
    EXPECT_EQ(r.docZip[0]->schema, TSchemaDFe::schresNFe);
    EXPECT_EQ(r.docZip[0]->resDFe.xNome, QStringLiteral("A"));
    const TdocZipCollectionItem &novo = *r.docZip[1];
    // An unrecognised schema still gets its NSU, its unpacked text and its InfZip content, so a
    // caller can handle it separately. Unlike the resNFe case, the text has no XML declaration in
    // front.
    EXPECT_EQ(novo.schema, TSchemaDFe::schDesconhecido);
    EXPECT_EQ(novo.NSU, QStringLiteral("000000000000002"));
    EXPECT_EQ(novo.XML, QStringLiteral("<resXYZ><n>B</n></resXYZ>"));
    EXPECT_FALSE(novo.InfZip.isEmpty());
    EXPECT_TRUE(novo.resDFe.chDFe.isEmpty());
    EXPECT_EQ(r.docZip[2]->schema, TSchemaDFe::schprocNFe);
    EXPECT_EQ(r.docZip[2]->resDFe.chDFe, Chave(35, kCNPJ, 55, 1, 8));
    // Unknown and damaged: kept, with nothing to read.
    EXPECT_EQ(r.docZip[3]->schema, TSchemaDFe::schDesconhecido);
    EXPECT_TRUE(r.docZip[3]->XML.isEmpty());
}

TEST(RetDistDFeInt, DadosDanificados)
{
    TRetDistDFeInt danificado;
    danificado.Leitor.Arquivo = resposta(138, QStringLiteral("<docZip NSU=\"1\" schema=\"resNFe_v1.01.xsd\">H4sIAAAA"
                                                             "</docZip>"));
    // The same payload is tolerated under an unknown schema in the previous test; under a known
    // one it makes LerXml throw.
    EXPECT_THROW(danificado.LerXml(), EFxException);
}

TEST(RetDistDFeInt, ErroNoMeioGuardaOsDocumentosAnterioresEDizOMotivo)
{
    TRetDistDFeInt r;
    r.Leitor.Arquivo = resposta(138, docZip(1, QStringLiteral("resNFe_v1.01.xsd"), resumoNota("A")) +
                                         QStringLiteral("<docZip NSU=\"000000000000002\" schema=\"resEvento_v1.01.xsd\">"
                                                        "!!nao e base64!!</docZip>") +
                                         docZip(3, QStringLiteral("resNFe_v1.01.xsd"), resumoNota("C")));
    // The try block is written out because the message has to be inspected. ADD_FAILURE records a
    // missing exception without leaving the test, so the checks after it still run.
    try {
        r.LerXml();
        ADD_FAILURE() << "sem erro";
    } catch (const EFxException &e) {
        // The message must name the NSU of the document that failed, 2 here, so the user can tell
        // which one it was.
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("000000000000002")), -1) << e.what();
    }
    // Two of the three documents are counted after the throw, and index 0 and the header fields
    // remain usable. A caller that catches the exception can therefore keep what came before the
    // failure.
    ASSERT_EQ(r.docZip.Count(), 2);
    EXPECT_EQ(r.docZip[0]->resDFe.xNome, QStringLiteral("A"));
    EXPECT_EQ(r.cStat, 138);
}
