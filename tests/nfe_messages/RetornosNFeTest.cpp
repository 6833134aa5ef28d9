/*
 * Checks how the readers of NF-e service replies turn XML text into fields. prot, retEvento and
 * eventoAssinado produce fragments that the tests join inside a root element, store in
 * Leitor.Arquivo and parse with LerXml or LerXML. Another group closes the loop with the writer:
 * novo prepares an event, lidoDeVolta generates it, wraps it as a stored event and reads it back,
 * so both sides must agree on the format. recusaMalformado runs several readers over bad numbers
 * and dates, which they report by returning false.
 */
#include "AuxiliaresMensagens.h"

#include "nfe/messages/RetEventoNFe.h"
#include "nfe/messages/RetornosNFe.h"

#include <gtest/gtest.h>

using namespace auxmsg;

namespace {

// The leading space belongs to the value, so it can be appended straight after the last attribute
// of an opening tag.
const QString ns = QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"");

// nProt fills both places marked %1, the Id and the nProt element, so one value identifies the
// protocol. The xMotivo text stays the same whatever cStat is given, so it says nothing about the
// status under test.
QString prot(const QString &chave, int cStat, const QString &nProt)
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%1\"><tpAmb>2</tpAmb><verAplic>SP_4</verAplic>"
                          "<chNFe>%2</chNFe><dhRecbto>2024-05-10T10:00:00-03:00</dhRecbto><nProt>%1</nProt>"
                          "<digVal>abc=</digVal><cStat>%3</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
                          "</infProt></protNFe>")
        .arg(nProt, chave)
        .arg(cStat);
}

// dest is a ready-made XML fragment placed after nSeqEvento; left at its default it adds no
// element. Each arg call replaces the lowest placeholder numbers still present, so the calls have
// to stay in this order: protocol, status, then key and dest together. The event type is fixed at
// 110111, even when the fragment is joined to an event of another type.
QString retEvento(int cStat, const QString &nProt, const QString &dest = QString())
{
    return QStringLiteral("<retEvento versao=\"1.00\"><infEvento Id=\"ID%1\"><tpAmb>2</tpAmb><verAplic>AN</verAplic>"
                          "<cOrgao>35</cOrgao><cStat>%2</cStat><xMotivo>Evento registrado</xMotivo>"
                          "<chNFe>%3</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento>"
                          "<nSeqEvento>1</nSeqEvento>%4<dhRegEvento>2024-05-10T10:00:00-03:00</dhRegEvento>"
                          "<nProt>%1</nProt></infEvento></retEvento>")
        .arg(nProt)
        .arg(cStat)
        .arg(Chave(35, kCNPJ, 55, 1, 1), dest);
}

// det goes unescaped into detEvento, and an empty one gives an empty element. The type stays
// 110150 even if det describes some other event. The Reference URI repeats the infEvento Id after
// a hash sign, and the author is identified by CPF.
QString eventoAssinado(const QString &det)
{
    return QStringLiteral("<evento versao=\"1.00\"><infEvento Id=\"ID110150x\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
                          "<CPF>%1</CPF><chNFe>%2</chNFe><dhEvento>2024-05-10T14:30:00-03:00</dhEvento>"
                          "<tpEvento>110150</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
                          "<detEvento versao=\"1.00\">%3</detEvento></infEvento>"
                          "<Signature><SignedInfo><Reference URI=\"#ID110150x\"><DigestValue>dg=</DigestValue>"
                          "</Reference></SignedInfo><SignatureValue>sv=</SignatureValue><KeyInfo><X509Data>"
                          "<X509Certificate>cert</X509Certificate></X509Data></KeyInfo></Signature></evento>")
        .arg(kCPF, Chave(35, kCNPJ, 55, 1, 1), det);
}

}  // namespace

TEST(RetEventoNFe, LoteComDoisRetornos)
{
    TRetEventoNFe r;
    // The batch has a cStat of its own, 128, ahead of the two retEvento blocks with 135 and 573.
    // Reading the wrong level would show up as a wrong status in r or in an item.
    r.Leitor.Arquivo = QStringLiteral("<retEnvEvento versao=\"1.00\"") + ns +
                       QStringLiteral("><idLote>5</idLote><tpAmb>2</tpAmb><verAplic>SP</verAplic><cOrgao>35</cOrgao>"
                                      "<cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo>") +
                       retEvento(135, QStringLiteral("135000000000001")) +
                       retEvento(573, QStringLiteral("135000000000002"), QStringLiteral("<CPFDest>") + kCPF +
                                                                              QStringLiteral("</CPFDest>")) +
                       QStringLiteral("</retEnvEvento>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.idLote, 5);
    EXPECT_EQ(r.cStat, 128);
    ASSERT_EQ(r.retEvento.Count(), 2);
    // The outcome has to be taken from the individual return: here one batch status covers two
    // events with different results.
    EXPECT_EQ(r.retEvento[0]->RetInfEvento.cStat, 135);
    EXPECT_EQ(r.retEvento[1]->RetInfEvento.cStat, 573);
    EXPECT_EQ(r.retEvento[1]->RetInfEvento.nProt, QStringLiteral("135000000000002"));
    // The text holds CPFDest and no CNPJ element for the recipient, so CNPJDest serves for both
    // identifiers.
    EXPECT_EQ(r.retEvento[1]->RetInfEvento.CNPJDest, kCPF);
    EXPECT_EQ(r.retEvento[0]->RetInfEvento.tpEvento, TpcnTpEvento::teCancelamento);
    // The stored XML must be cut at the limits of its own retEvento: it contains the first
    // protocol number and not the second.
    EXPECT_TRUE(r.retEvento[0]->RetInfEvento.XML.contains("135000000000001"));
    EXPECT_FALSE(r.retEvento[0]->RetInfEvento.XML.contains("135000000000002"));
}

TEST(RetEventoNFe, EventoArmazenadoComAutorizados)
{
    TRetEventoNFe r;
    // The detail's own %1 and %2 are filled before it reaches eventoAssinado, whose single-pass
    // arg would leave them in the output as plain text.
    r.Leitor.Arquivo = QStringLiteral("<procEventoNFe versao=\"1.00\">") +
                       eventoAssinado(QStringLiteral("<descEvento>Ator interessado na NF-e</descEvento><cOrgaoAutor>35"
                                                     "</cOrgaoAutor><tpAutor>1</tpAutor><autXML><CNPJ>%1</CNPJ></autXML>"
                                                     "<autXML><CPF>%2</CPF></autXML><tpAutorizacao>1</tpAutorizacao>")
                                          .arg(kCNPJ, kCPF)) +
                       retEvento(135, QStringLiteral("135000000000009")) + QStringLiteral("</procEventoNFe>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.InfEvento.id, QStringLiteral("ID110150x"));
    // The author's CPF is delivered in the CNPJ field.
    EXPECT_EQ(r.InfEvento.CNPJ, kCPF);
    // The text 1.00 comes out as 1, so versaoEvento has to be compared in its shortened form.
    EXPECT_EQ(r.InfEvento.versaoEvento, QStringLiteral("1"));
    EXPECT_EQ(r.InfEvento.tpEvento, TpcnTpEvento::teAtorInteressadoNFe);
    ASSERT_EQ(r.InfEvento.detEvento.autXML.Count(), 2);
    // The two autXML entries use different elements, CNPJ and CPF, but both end up in CNPJCPF and
    // keep their order.
    EXPECT_EQ(r.InfEvento.detEvento.autXML[0]->CNPJCPF, kCNPJ);
    EXPECT_EQ(r.InfEvento.detEvento.autXML[1]->CNPJCPF, kCPF);
    EXPECT_EQ(r.InfEvento.detEvento.tpAutorizacao, TAutorizacao::taPermite);
    // The URI keeps its hash sign, so it equals the event id only after that character is removed.
    EXPECT_EQ(r.signature.URI, QStringLiteral("#ID110150x"));
    EXPECT_EQ(r.signature.DigestValue, QStringLiteral("dg="));
    EXPECT_EQ(r.signature.X509Certificate, QStringLiteral("cert"));
    ASSERT_EQ(r.retEvento.Count(), 1);
    EXPECT_EQ(r.retEvento[0]->RetInfEvento.nProt, QStringLiteral("135000000000009"));
}

TEST(RetEventoNFe, SoEventoSemNadaENumeroRuim)
{
    TRetEventoNFe so;
    // A bare evento, without the procEventoNFe wrapper or a return, is accepted as a root;
    // retEvento simply stays empty.
    so.Leitor.Arquivo = eventoAssinado(QStringLiteral("<descEvento>Carta de Correcao</descEvento>"));
    EXPECT_TRUE(so.LerXml());
    EXPECT_EQ(so.retEvento.Count(), 0);
    // The input has no xCondUso element and its type is 110150. Only descEvento points to a
    // correction letter, and the standard condition text is expected all the same.
    EXPECT_EQ(so.InfEvento.detEvento.xCondUso(), TDetEvento::CondicoesCartaCorrecao());

    TRetEventoNFe nada;
    nada.Leitor.Arquivo = QStringLiteral("<outro/>");
    EXPECT_FALSE(nada.LerXml());

    TRetEventoNFe ruim;
    // idLote is sound and comes before the bad cStat, so the read fails with false but the batch
    // number already taken is still there.
    ruim.Leitor.Arquivo = QStringLiteral("<retEnvEvento><idLote>1</idLote><cStat>12x</cStat></retEnvEvento>");
    EXPECT_FALSE(ruim.LerXml());
    EXPECT_EQ(ruim.idLote, 1);
}

TEST(RetornosNFe, ReciboSoLeProtocolosCom104)
{
    const QString chaves[] = {Chave(35, kCNPJ, 55, 1, 1), Chave(35, kCNPJ, 55, 1, 2), Chave(35, kCNPJ, 55, 1, 3)};
    // One text serves both readers, with three protocols in it each time, so a difference in the
    // result can come only from cStat.
    const auto texto = [&](int cStat) {
        return QStringLiteral("<retConsReciNFe versao=\"4.00\"") + ns +
               QStringLiteral("><tpAmb>2</tpAmb><verAplic>SP</verAplic><nRec>351000000000001</nRec><cStat>%1</cStat>"
                              "<xMotivo>x</xMotivo><cUF>35</cUF><dhRecbto>2024-05-10T10:00:00-03:00</dhRecbto>")
                   .arg(cStat) +
               prot(chaves[0], 100, QStringLiteral("135000000000001")) +
               prot(chaves[1], 204, QStringLiteral("135000000000002")) +
               prot(chaves[2], 110, QStringLiteral("135000000000003")) + QStringLiteral("</retConsReciNFe>");
    };
    TRetConsReciDFe espera;
    // With 105 the protocols are present in the text but ignored. LerXML still answers true, so
    // true means the reply was read, not that results are ready.
    espera.Leitor.Arquivo = texto(105);
    ASSERT_TRUE(espera.LerXML());
    EXPECT_EQ(espera.cStat, 105);
    EXPECT_EQ(espera.nRec, QStringLiteral("351000000000001"));
    EXPECT_EQ(espera.ProtDFe.Count(), 0);

    TRetConsReciDFe pronto;
    pronto.Leitor.Arquivo = texto(104);
    // An empty string means no schema errors. Checking the test's own text first keeps the sample
    // in line with the published layout.
    EXPECT_EQ(ErrosSchema(pronto.Leitor.Arquivo, QStringLiteral("retConsReciNFe_v4.00.xsd")), std::string());
    ASSERT_TRUE(pronto.LerXML());
    ASSERT_EQ(pronto.ProtDFe.Count(), 3);
    // All three protocols are kept in document order whatever their status, 100, 204 or 110, and
    // each stored fragment must contain its own key.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pronto.ProtDFe[i]->chDFe, chaves[i]);
        EXPECT_TRUE(pronto.ProtDFe[i]->XMLprotDFe.contains(chaves[i]));
    }
    EXPECT_EQ(pronto.ProtDFe[1]->cStat, 204);
    EXPECT_EQ(pronto.ProtDFe[2]->nProt, QStringLiteral("135000000000003"));
}

TEST(RetornosNFe, ConsultaDeSituacao)
{
    const QString chave = Chave(35, kCNPJ, 55, 1, 1);
    // Leaves the root element open on purpose, so a caller can append blocks and must add the
    // closing tag itself.
    const auto cabecalho = [&](int cStat) {
        return QStringLiteral("<retConsSitNFe versao=\"4.00\"") + ns +
               QStringLiteral("><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>%1</cStat><xMotivo>x</xMotivo>"
                              "<cUF>35</cUF><dhRecbto>2024-05-10T10:00:00-03:00</dhRecbto><chNFe>%2</chNFe>")
                   .arg(cStat)
                   .arg(chave);
    };
    TRetConsSitNFe naoExiste;
    naoExiste.Leitor.Arquivo = cabecalho(217) + QStringLiteral("</retConsSitNFe>");
    ASSERT_TRUE(naoExiste.LerXml());
    EXPECT_EQ(naoExiste.cStat, 217);
    // Without a retCancNFe block the nested cStat stays 0, which is how a caller can tell that no
    // cancellation data came.
    EXPECT_EQ(naoExiste.retCancNFe.cStat, 0);
    EXPECT_EQ(naoExiste.procEventoNFe().Count(), 0);

    TRetConsSitNFe cancelada;
    // Protocol, cancellation and two stored events share one reply. Their protocol numbers end in
    // 01, 99, 10 and 11, so a value read from the wrong block is noticed.
    cancelada.Leitor.Arquivo =
        cabecalho(101) + prot(chave, 100, QStringLiteral("135000000000001")) +
        QStringLiteral("<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>101</cStat>"
                       "<xMotivo>Cancelada</xMotivo><cUF>35</cUF><chNFe>") +
        chave + QStringLiteral("</chNFe><nProt>135000000000099</nProt></infCanc></retCancNFe>") +
        QStringLiteral("<procEventoNFe versao=\"1.00\">") + eventoAssinado(QString()) +
        retEvento(135, QStringLiteral("135000000000010")) + QStringLiteral("</procEventoNFe>") +
        QStringLiteral("<procEventoNFe versao=\"1.00\">") + eventoAssinado(QString()) +
        retEvento(135, QStringLiteral("135000000000011")) + QStringLiteral("</procEventoNFe>") +
        QStringLiteral("</retConsSitNFe>");
    ASSERT_TRUE(cancelada.LerXml());
    EXPECT_EQ(cancelada.protNFe.nProt, QStringLiteral("135000000000001"));
    EXPECT_EQ(cancelada.protNFe.chNFe, chave);
    // The fragment is kept with its own enclosing tag, not just the content of protNFe.
    EXPECT_TRUE(cancelada.XMLprotNFe.startsWith(QStringLiteral("<protNFe")));
    // The header also carries 101, so this check alone would not reveal a mix-up; the nProt ending
    // in 99 does.
    EXPECT_EQ(cancelada.retCancNFe.cStat, 101);
    EXPECT_EQ(cancelada.retCancNFe.nProt, QStringLiteral("135000000000099"));
    ASSERT_EQ(cancelada.procEventoNFe().Count(), 2);
    // Each procEventoNFe is read into an event reader of its own, which has its own list of
    // returns. The protocol ending in 11 is therefore at index 0 of the second event, not at index
    // 1 of a shared list.
    EXPECT_EQ(cancelada.procEventoNFe()[1]->RetEventoNFe.retEvento[0]->RetInfEvento.nProt,
              QStringLiteral("135000000000011"));
}

TEST(RetornosNFe, CadastroInutilizacaoCscEStatus)
{
    TRetConsCad cad;
    // The reply has no infCad, yet one blank entry is expected in InfCad. A count of 1 does not
    // prove that a taxpayer was found, so the entry's fields have to be looked at.
    cad.Leitor.Arquivo = QStringLiteral("<retConsCad versao=\"2.00\"><infCons><verAplic>SP</verAplic><cStat>111</cStat>"
                                        "<xMotivo>Consulta cadastro com uma ocorrência</xMotivo><UF>SP</UF>"
                                        "<CNPJ>1234</CNPJ><dhCons>2024-05-10T10:00:00-03:00</dhCons><cUF>35</cUF>"
                                        "</infCons></retConsCad>");
    ASSERT_TRUE(cad.LerXML());
    EXPECT_EQ(cad.versao, QStringLiteral("2.00"));
    // The CNPJ is padded with zeros on the left to 14 digits, so 1234 becomes 00000000001234.
    EXPECT_EQ(cad.CNPJ, QStringLiteral("00000000001234"));
    ASSERT_EQ(cad.InfCad.Count(), 1);
    EXPECT_EQ(cad.InfCad[0]->xNome, QString());

    TRetConsCad dois;
    dois.Leitor.Arquivo = QStringLiteral("<retConsCad versao=\"2.00\"><infCons><cStat>112</cStat>"
                                         "<infCad><IE>1</IE><CNPJ>%1</CNPJ><xNome>A &amp; B</xNome>"
                                         "<dIniAtiv>2001-02-03</dIniAtiv></infCad><infCad><IE>2</IE><CPF>123</CPF>"
                                         "</infCad></infCons></retConsCad>")
                              .arg(kCNPJ);
    ASSERT_TRUE(dois.LerXML());
    ASSERT_EQ(dois.InfCad.Count(), 2);
    // The entity is decoded, so callers receive a plain ampersand.
    EXPECT_EQ(dois.InfCad[0]->xNome, QStringLiteral("A & B"));
    EXPECT_EQ(dois.InfCad[0]->dIniAtiv, QDate(2001, 2, 3));
    // A CPF is padded to 11 digits: 123 becomes 00000000123.
    EXPECT_EQ(dois.InfCad[1]->CPF, QStringLiteral("00000000123"));
    // infCons has no CPF directly below it; the value on the reply itself comes from the second
    // infCad.
    EXPECT_EQ(dois.CPF, QStringLiteral("00000000123"));

    TRetInutNFe soInf;
    // infInut is accepted as the root, without a retInutNFe around it.
    soInf.Leitor.Arquivo = QStringLiteral("<infInut><tpAmb>2</tpAmb><cStat>102</cStat><ano>24</ano>"
                                          "<nNFIni>10</nNFIni><nProt>135</nProt></infInut>");
    ASSERT_TRUE(soInf.LerXml());
    EXPECT_EQ(soInf.cStat, 102);
    EXPECT_EQ(soInf.nNFIni, 10);
    TRetInutNFe nenhum;
    nenhum.Leitor.Arquivo = QStringLiteral("<retOutro/>");
    EXPECT_FALSE(nenhum.LerXml());

    TRetAdmCSCNFCe csc;
    csc.Leitor.Arquivo = QStringLiteral("<retAdmCscNFCe versao=\"1.00\"><tpAmb>2</tpAmb><indOp>1</indOp>"
                                        "<cStat>150</cStat><xMotivo>ok</xMotivo></retAdmCscNFCe>");
    ASSERT_TRUE(csc.LerXml());
    // As with InfCad, a reply without dadosCsc still yields one entry, recognisable by an idCsc of
    // 0.
    ASSERT_EQ(csc.dadosCsc.Count(), 1);
    EXPECT_EQ(csc.dadosCsc[0]->idCsc, 0);

    TRetConsStatServ st;
    st.Leitor.Arquivo = QStringLiteral("<retConsStatServ versao=\"4.00\"") + ns +
                        QStringLiteral("><tpAmb>2</tpAmb><verAplic>SP</verAplic><cStat>107</cStat>"
                                       "<xMotivo>Servico em Operacao</xMotivo><cUF>35</cUF>"
                                       "<dhRecbto>2024-05-10T10:00:00-03:00</dhRecbto><tMed>1</tMed>"
                                       "</retConsStatServ>");
    EXPECT_EQ(ErrosSchema(st.Leitor.Arquivo, QStringLiteral("retConsStatServ_v4.00.xsd")), std::string());
    ASSERT_TRUE(st.LerXml());
    EXPECT_EQ(st.cStat, 107);
    EXPECT_EQ(st.tMed, 1);
    // The expected value is the time as written, 10:00, in a QDateTime built without an offset,
    // although the text carries -03:00.
    EXPECT_EQ(st.dhRecbto, QDateTime(QDate(2024, 5, 10), QTime(10, 0)));

    TretEnvNFe env;
    // The receipt number and waiting time sit one level down, inside infRec, and are read into the
    // nested object.
    env.Leitor.Arquivo = QStringLiteral("<retEnviNFe versao=\"4.00\"><tpAmb>2</tpAmb><cStat>103</cStat>"
                                        "<infRec><nRec>351000000000001</nRec><tMed>3</tMed></infRec></retEnviNFe>");
    ASSERT_TRUE(env.LerXml());
    EXPECT_EQ(env.infRec.nRec, QStringLiteral("351000000000001"));
    EXPECT_EQ(env.infRec.tMed, 3);
}

namespace {

// What the writer produced, read back as the stored event (procEventoNFe) of the service.
TRetEventoNFe lidoDeVolta(TEventoNFe &ev)
{
    // Works on the first event only, so ev must already hold one, as it does after novo.
    ev.Versao = QStringLiteral("1.00");
    TInfEventoCollectionItem &item = *ev.Evento[0];
    // Has to happen before GerarXML, because the generated text must already include the signature
    // that the caller checks after reading back.
    AssinarFicticio(item);
    // EXPECT is used because the ASSERT macros work only in functions returning void. The writer's
    // alerts are printed to show why generation failed.
    EXPECT_TRUE(ev.GerarXML()) << ev.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QString xml = ev.Gerador.ArquivoFormatoXML;
    // The space after the name keeps the search from stopping at a longer tag that begins with the
    // same letters.
    const qsizetype ini = xml.indexOf(QLatin1String("<evento "));
    TRetEventoNFe r;
    // The 9 is the length of the closing evento tag, so the cut includes it. With ini at 120 and
    // the closing tag at 900, mid takes 900 + 9 - 120 = 789 characters. The envelope of the batch
    // is dropped and a stored-event one put in its place.
    r.Leitor.Arquivo = QStringLiteral("<procEventoNFe versao=\"1.00\"") + ns + QLatin1Char('>') +
                       xml.mid(ini, xml.indexOf(QLatin1String("</evento>")) + 9 - ini) +
                       retEvento(135, QStringLiteral("135000000000005")) + QStringLiteral("</procEventoNFe>");
    EXPECT_TRUE(r.LerXml());
    return r;
}

// Returns a reference into an item owned by ev, so ev must outlive it. The caller adds the fields
// specific to the event type through it before handing ev to lidoDeVolta.
TInfEvento &novo(TEventoNFe &ev, TpcnTpEvento tipo)
{
    UsarFusoDasUFs();
    TInfEvento &inf = ev.New()->InfEvento;
    inf.tpAmb = TpcnTipoAmbiente::taHomologacao;
    inf.chNFe = Chave(35, kCNPJ, 55, 1, 1);
    inf.dhEvento = QDateTime(QDate(2024, 5, 10), QTime(14, 30, 0));
    inf.tpEvento = tipo;
    // Differs from the 1 that retEvento writes, so taking the sequence number from the return
    // instead of the event would be noticed.
    inf.nSeqEvento = 3;
    inf.detEvento.cOrgaoAutor = 35;
    inf.detEvento.tpAutor = TpcnTipoAutor::taEmpresaDestinataria;
    inf.detEvento.verAplic = QStringLiteral("Quelvar 1.0");
    return inf;
}

}  // namespace

TEST(RetEventoNFe, LeDeVoltaOQueOEscritorGerou)
{
    TEventoNFe epec;
    TInfEvento &e = novo(epec, TpcnTpEvento::teEPECNFe);
    // One minute before the event, 14:29:00, so dhEmi and dhEvento cannot be swapped without a
    // failure.
    e.detEvento.dhEmi = e.dhEvento.addSecs(-60);
    e.detEvento.tpNF = TpcnTipoNFe::tnSaida;
    e.detEvento.IE = QStringLiteral("123456789012");
    e.detEvento.dest.UF = QStringLiteral("RJ");
    e.detEvento.dest.CNPJCPF = kCPF;
    e.detEvento.dest.IE = QStringLiteral("12345678");
    e.detEvento.vNF = Currency::fromDouble(1500.75);
    e.detEvento.vICMS = Currency::fromDouble(270.14);
    e.detEvento.vST = Currency::fromDouble(3.5);
    const TRetEventoNFe a = lidoDeVolta(epec);
    // The test never assigns e.id. The reference still points at the item that lidoDeVolta had
    // generated, so this compares the id read with the one filled in along the way.
    EXPECT_EQ(a.InfEvento.id, e.id);
    EXPECT_EQ(a.InfEvento.cOrgao(), 35);
    EXPECT_EQ(a.InfEvento.tpAmb, TpcnTipoAmbiente::taHomologacao);
    // novo sets no CNPJ, only a key built with kCNPJ, and that is the value expected here.
    EXPECT_EQ(a.InfEvento.CNPJ, kCNPJ);
    EXPECT_EQ(a.InfEvento.chNFe, e.chNFe);
    EXPECT_EQ(a.InfEvento.dhEvento, e.dhEvento);
    EXPECT_EQ(a.InfEvento.tpEvento, TpcnTpEvento::teEPECNFe);
    EXPECT_EQ(a.InfEvento.nSeqEvento, 3);
    const TDetEvento &d = a.InfEvento.detEvento;
    EXPECT_EQ(d.descEvento, QStringLiteral("EPEC"));
    EXPECT_EQ(d.tpAutor, TpcnTipoAutor::taEmpresaDestinataria);
    EXPECT_EQ(d.verAplic, QStringLiteral("Quelvar 1.0"));
    EXPECT_EQ(d.dhEmi, e.detEvento.dhEmi);
    EXPECT_EQ(d.tpNF, TpcnTipoNFe::tnSaida);
    EXPECT_EQ(d.IE, QStringLiteral("123456789012"));
    EXPECT_EQ(d.dest.UF, QStringLiteral("RJ"));
    EXPECT_EQ(d.dest.CNPJCPF, kCPF);
    EXPECT_EQ(d.dest.IE, QStringLiteral("12345678"));
    // Amounts are compared as Currency values, so the cents must survive the trip through text
    // exactly.
    EXPECT_EQ(d.vNF, Currency::fromDouble(1500.75));
    EXPECT_EQ(d.vICMS, Currency::fromDouble(270.14));
    EXPECT_EQ(d.vST, Currency::fromDouble(3.5));
    EXPECT_EQ(a.signature.URI, QStringLiteral("#") + e.id);
    EXPECT_EQ(a.signature.DigestValue, DigestFicticio());

    // A separate TEventoNFe is needed because lidoDeVolta looks only at the first event of the one
    // it gets.
    TEventoNFe entrega;
    TInfEvento &c = novo(entrega, TpcnTpEvento::teComprEntregaNFe);
    c.detEvento.dhEntrega = c.dhEvento.addDays(-1);
    c.detEvento.nDoc = QStringLiteral("12345678");
    // The ampersand makes the writer escape the name and the reader decode it; a slip on either
    // side changes the text.
    c.detEvento.xNome = QStringLiteral("Ana & Filhos");
    c.detEvento.latGPS = -23.55052;
    c.detEvento.longGPS = -46.633308;
    c.detEvento.hashComprovante = DigestFicticio();
    c.detEvento.dhHashComprovante = c.dhEvento;
    const TRetEventoNFe b = lidoDeVolta(entrega);
    const TDetEvento &f = b.InfEvento.detEvento;
    EXPECT_EQ(f.dhEntrega, c.detEvento.dhEntrega);
    EXPECT_EQ(f.nDoc, QStringLiteral("12345678"));
    EXPECT_EQ(f.xNome, QStringLiteral("Ana & Filhos"));
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the writer must not drop
    // decimals: the longitude needs all six.
    EXPECT_DOUBLE_EQ(f.latGPS, -23.55052);
    EXPECT_DOUBLE_EQ(f.longGPS, -46.633308);
    EXPECT_EQ(f.hashComprovante, DigestFicticio());
    EXPECT_EQ(f.dhHashComprovante, c.dhEvento);
    EXPECT_EQ(f.cOrgaoAutor, 35);
    ASSERT_EQ(b.retEvento.Count(), 1);
    EXPECT_EQ(b.retEvento[0]->RetInfEvento.nProt, QStringLiteral("135000000000005"));
}

namespace {

// A reader given a malformed number or date answers false and keeps what it read before.
template <class Leitor, class Guardou>
void recusaMalformado(bool (Leitor::*ler)(), const QString &texto, Guardou guardou)
{
    // Leitor alone is the template's reader type, while r.Leitor is that object's member holding
    // the text.
    Leitor r;
    r.Leitor.Arquivo = texto;
    // The method comes as a member pointer because its spelling varies between readers, LerXml in
    // some and LerXML in others. The text is printed since the failure location is the same for
    // all of them.
    EXPECT_FALSE((r.*ler)()) << texto.toStdString();
    EXPECT_TRUE(guardou(r)) << texto.toStdString();
}

}  // namespace

TEST(RetornosNFe, NumeroOuDataMalformadosDaoFalsoEGuardamOLido)
{
    // The middle character is the letter O, not a zero, so this looks like 107 but is not a
    // number.
    const QString ruim = QStringLiteral("<cStat>1O7</cStat>");
    // The value checked by the lambda has to be one that is read before the bad field. Here
    // verAplic comes first and cStat fails after it.
    recusaMalformado(&TRetConsStatServ::LerXml,
                     QStringLiteral("<retConsStatServ versao=\"4.00\"><verAplic>SP</verAplic>") + ruim +
                         QStringLiteral("</retConsStatServ>"),
                     [](const TRetConsStatServ &r) { return r.verAplic == QLatin1String("SP"); });
    // No element precedes the bad one, so the version attribute of the root is what must survive.
    recusaMalformado(&TretEnvNFe::LerXml,
                     QStringLiteral("<retEnviNFe versao=\"4.00\">") + ruim + QStringLiteral("</retEnviNFe>"),
                     [](const TretEnvNFe &r) { return r.versao == QLatin1String("4.00"); });
    recusaMalformado(&TRetConsReciDFe::LerXML,
                     QStringLiteral("<retConsReciNFe><nRec>351000000000001</nRec>") + ruim +
                         QStringLiteral("</retConsReciNFe>"),
                     [](const TRetConsReciDFe &r) { return r.nRec == QLatin1String("351000000000001"); });
    // The date has the right shape but month 13 and day 40. The valid cStat was read before it and
    // is kept.
    recusaMalformado(&TRetConsSitNFe::LerXml,
                     QStringLiteral("<retConsSitNFe><cStat>100</cStat><dhRecbto>2024-13-40T10:00:00-03:00</dhRecbto>"
                                    "</retConsSitNFe>"),
                     [](const TRetConsSitNFe &r) { return r.cStat == 100; });
    recusaMalformado(&TRetInutNFe::LerXml,
                     QStringLiteral("<retInutNFe><infInut><cStat>102</cStat><ano>2x</ano></infInut></retInutNFe>"),
                     [](const TRetInutNFe &r) { return r.cStat == 102; });
    // February has no 30th, so a well-formed date can still be refused. The infCad entry is
    // already in the collection with its IE at that point and is not taken out again.
    recusaMalformado(&TRetConsCad::LerXML,
                     QStringLiteral("<retConsCad versao=\"2.00\"><infCons><cStat>111</cStat><infCad><IE>1</IE>"
                                    "<dIniAtiv>2001-02-30</dIniAtiv></infCad></infCons></retConsCad>"),
                     [](const TRetConsCad &r) {
                         return r.cStat == 111 && r.InfCad.Count() == 1 && r.InfCad[0]->IE == QLatin1String("1");
                     });
    // The bad number is one level down, in dadosCsc, and it still makes the whole read answer
    // false.
    recusaMalformado(&TRetAdmCSCNFCe::LerXml,
                     QStringLiteral("<retAdmCscNFCe><cStat>150</cStat><dadosCsc><idCsc>0a</idCsc></dadosCsc>"
                                    "</retAdmCscNFCe>"),
                     [](const TRetAdmCSCNFCe &r) { return r.cStat == 150; });
}
