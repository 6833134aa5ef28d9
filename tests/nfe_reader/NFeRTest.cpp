/*
 * Checks the reader TNFeR on texts made by the writer and then altered: entities, broken input,
 * odd numbering, line breaks, raw bytes, older versions and the values it substitutes on purpose.
 * Most tests get their text from xmlDaBase, change one spot and pass it to ler, which returns a
 * new model to inspect. The last part compares the index TCamposXml, built for one group, with the
 * plain search of TNoXml over whole documents. There the plain search is the reference, so a
 * change to either one has to keep both in step.
 */
#include "nfe_writer/ApoioNFe.h"
#include "nfe_writer/CasosNFe.h"

#include "dfe/util/FxErros.h"
#include "dfe/validators/FusoHorario.h"
#include "nfe/reader/CamposXml.h"
#include "nfe/reader/NFeR.h"
#include "nfe/writer/NFeW.h"

#include <libxml/tree.h>

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace apoio;

namespace {
// The note passed in is changed, as it gets signature data before being written. Adjust the model
// before the call and the text after it.
QString xmlDaBase(TNFe &nfe)
{
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    AssinaturaFicticia(nfe);
    TNFeW w(nfe);
    w.GerarXml();
    return w.Gerador().ArquivoFormatoXML;
}

// The reader fills the model it was given by reference, so it can go away while the model is
// returned. If reading throws, the exception passes on to the caller and the model is freed.
std::unique_ptr<TNFe> ler(const QString &xml)
{
    auto n = std::make_unique<TNFe>();
    TNFeR r(*n);
    r.Arquivo = xml;
    r.LerXml();
    return n;
}

// A filled model that must survive a failed reading untouched.
std::unique_ptr<TNFe> modeloPreenchido()
{
    auto n = NotaBase();
    n->Ide.natOp = QStringLiteral("ORIGINAL");
    return n;
}
} // namespace

TEST(NFeR, EntidadeDecodificadaUmaSoVez)
{
    auto base = NotaBase();
    QString xml = xmlDaBase(*base);
    // Three kinds of content in one name: an entity that was itself escaped, a numeric reference,
    // and escaped tags. One decoding turns &amp;lt; into the text &lt; and stops there; a second
    // one would make it a bare bracket.
    xml.replace(QStringLiteral("<xNome>EMPRESA TESTE LTDA</xNome>"),
                QStringLiteral("<xNome>A &amp;lt;b&amp;gt; &#65; &lt;/xNome&gt;&lt;IE&gt;1&lt;/IE&gt;</xNome>"));
    auto n = ler(xml);
    EXPECT_EQ(n->Emit.xNome, QStringLiteral("A &lt;b&gt; A </xNome><IE>1</IE>"));
    // The IE inside the name is mere text, so the issuer's real IE must still be the one read.
    EXPECT_EQ(n->Emit.IE, QStringLiteral("110042490114"));

    // Written back, the text is escaped again and reads the same.
    TNFeW w(*n);
    w.GerarXml();
    EXPECT_EQ(ler(w.Gerador().ArquivoFormatoXML)->Emit.xNome, n->Emit.xNome);
}

TEST(NFeR, ErrosDeixamOModeloIntacto)
{
    auto base = NotaBase();
    const QString xml = xmlDaBase(*base);
    // Each case spoils the base note in one respect and gives a part of the message expected for
    // it. They range from a missing attribute and a text cut in half to values that are
    // well-formed XML but not a date, a number or a document of the right length.
    struct Caso {
        const char *nome;
        QString texto;
        const char *mensagem;
    } casos[] = {
        {"sem Id", QString(xml).replace(QRegularExpression(QStringLiteral(" Id=\"NFe[0-9]+\"")), QString()),
         "Não encontrei o atributo: Id"},
        {"sem versao", QString(xml).replace(QStringLiteral("<infNFe versao=\"4.00\""), QStringLiteral("<infNFe")),
         "Não encontrei o atributo: versao"},
        {"mal formado", xml.left(xml.size() / 2), "XML mal formado"},
        {"entidade declarada",
         QStringLiteral("<!DOCTYPE NFe [<!ENTITY x \"y\">]>") + xml, "declaração de tipo de documento"},
        {"data invalida", QString(xml).replace(QStringLiteral("2023-06-07T10:15:00"), QStringLiteral("2023-13-45T10:15:00")),
         "não é uma data"},
        {"item sem numero", QString(xml).replace(QStringLiteral("nItem=\"1\""), QStringLiteral("nItem=\"x\"")),
         "não é um número"},
        {"retTransp sem municipio",
         QString(xml).replace(QStringLiteral("<modFrete>9</modFrete>"),
                              QStringLiteral("<modFrete>9</modFrete><retTransp><vServ>1.00</vServ></retTransp>")),
         "não é um número"},
        // Written back, a CPF of 12 digits would become a CNPJ and a CNPJ of 11 a CPF.
        {"CPF de 12 digitos", QString(xml).replace(QStringLiteral("<CPF>11144477735</CPF>"), QStringLiteral("<CPF>014345733812</CPF>")),
         "dest/CPF: '014345733812' tem 12 dígitos; um CPF tem 11"},
        {"CNPJ de 11 digitos",
         QString(xml).replace(QStringLiteral("<CNPJ>12345678000195</CNPJ>"), QStringLiteral("<CNPJ>12345678901</CNPJ>")),
         "CNPJ: '12345678901' tem 11 dígitos; um CNPJ tem 14"},
    };
    for (const Caso &k : casos) {
        // A new model for each case, so what one reading did cannot hide what the next one does.
        auto n = modeloPreenchido();
        TNFeR r(*n);
        r.Arquivo = k.texto;
        try {
            r.LerXml();
            // Reached only when nothing was thrown, which counts as a failure.
            ADD_FAILURE() << k.nome << " não levantou";
        } catch (const EFxException &e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(k.mensagem))) << k.nome << ": " << e.what();
        }
        // Both the changed natOp and the single item must survive, so the reader may not touch the
        // caller's model until the whole text has been accepted. This matters most for errors
        // found late, such as a bad value in an item.
        EXPECT_EQ(n->Ide.natOp, QStringLiteral("ORIGINAL")) << k.nome;
        EXPECT_EQ(n->Det.Count(), 1) << k.nome;
    }
}

TEST(NFeR, VersaoDoInfNFeENaoDoNfeProc)
{
    auto base = NotaBase();
    QString xml = xmlDaBase(*base);
    // The wrapper says 3.10 and infNFe says 4.00. The inner one describes the note's layout, so
    // 4.0 is expected.
    xml = QStringLiteral("<nfeProc versao=\"3.10\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + xml +
          QStringLiteral("</nfeProc>");
    EXPECT_DOUBLE_EQ(ler(xml)->infNFe.Versao, 4.0);
}

TEST(NFeR, ItensNumeradosComoEscritos)
{
    auto base = NotaBase();
    NovoItem(*base);
    // 5 and 9 instead of 1 and 2: numbers given by position would be noticed.
    base->Det[0]->Prod.nItem = 5;
    base->Det[1]->Prod.nItem = 9;
    auto n = ler(xmlDaBase(*base));
    ASSERT_EQ(n->Det.Count(), 2);
    EXPECT_EQ(n->Det[0]->Prod.nItem, 5);
    EXPECT_EQ(n->Det[1]->Prod.nItem, 9);
    EXPECT_EQ(n->Det[1]->Prod.cProd, QStringLiteral("P2"));
}

TEST(NFeR, QuebrasDeLinhaNaoMudamALeitura)
{
    auto base = NotaBase();
    const QString xml = xmlDaBase(*base);
    QString comQuebras = xml;
    // Puts a line break between neighbouring tags, which adds blank text nodes to the tree; the
    // reader must not take them for fields.
    comQuebras.replace(QStringLiteral("><"), QStringLiteral(">\r\n<"));
    auto a = ler(xml);
    auto b = ler(comQuebras);
    EXPECT_EQ(b->Det[0]->Prod.xProd, a->Det[0]->Prod.xProd);
    EXPECT_EQ(b->Det[0]->Imposto.ICMS.vBC, a->Det[0]->Imposto.ICMS.vBC);
}

// The file's own UTF-8 bytes (a byte-order mark and blank lines before it, accented text) read into the
// same note as its text; a cut file names the same line either way.
TEST(NFeR, BytesDoArquivoLidosComoOTexto)
{
    auto base = NotaBase();
    const QString texto = QStringLiteral("\n\n") + xmlDaBase(*base).replace(QStringLiteral("<xNome>EMPRESA TESTE LTDA</xNome>"),
                                                                          QStringLiteral("<xNome>AÇÚCAR &amp; CAFÉ LTDA</xNome>"));
    // The mark exists only in the bytes, in front of the two blank lines that both forms have.
    const QByteArray bytes = "\xEF\xBB\xBF" + texto.toUtf8();
    TNFe doTexto, dosBytes;
    TNFeR lerTexto(doTexto);
    lerTexto.Arquivo = texto;
    ASSERT_TRUE(lerTexto.LerXml());
    ASSERT_TRUE(TNFeR(dosBytes).LerXml(bytes));
    EXPECT_EQ(dosBytes.Emit.xNome, QStringLiteral("AÇÚCAR & CAFÉ LTDA"));
    // Writing both models again compares them whole, beyond the name checked above.
    TNFeW a(doTexto), b(dosBytes);
    a.GerarXml();
    b.GerarXml();
    EXPECT_EQ(b.Gerador().ArquivoFormatoXML, a.Gerador().ArquivoFormatoXML);

    // Cutting before the recipient leaves open elements, so both readings have to fail, and at the
    // same place.
    const qsizetype corte = texto.indexOf(QStringLiteral("<dest>"));
    TNFe n;
    TNFeR cortadoTexto(n);
    cortadoTexto.Arquivo = texto.left(corte);
    QString erroTexto, erroBytes;
    try {
        cortadoTexto.LerXml();
    } catch (const EFxException &e) {
        erroTexto = e.Message();
    }
    try {
        TNFeR(n).LerXml(bytes.left(bytes.indexOf("<dest>")));
    } catch (const EFxException &e) {
        erroBytes = e.Message();
    }
    EXPECT_TRUE(erroTexto.startsWith(QStringLiteral("XML mal formado: linha 3:"))) << erroTexto.toStdString();
    EXPECT_EQ(erroBytes, erroTexto);
}

// Substitutions the reader makes on purpose; each changes the model or the XML written back.
TEST(NFeRPerdas, PaisPadraoNoEnderecoDoEmitente)
{
    auto base = NotaBase();
    QString xml = xmlDaBase(*base);
    ASSERT_TRUE(xml.contains(QStringLiteral("<cPais>1058</cPais><xPais>BRASIL</xPais>")));
    // The pattern includes the phone that follows, so a country pair with something else after it
    // stays as it was.
    xml.replace(QStringLiteral("<cPais>1058</cPais><xPais>BRASIL</xPais><fone>"), QStringLiteral("<fone>"));
    auto n = ler(xml);
    EXPECT_EQ(n->Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(n->Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
}

TEST(NFeRPerdas, CodigoNumericoZeroViraMenosDois)
{
    auto base = NotaBase();
    QString xml = xmlDaBase(*base);
    xml.replace(QRegularExpression(QStringLiteral("<cNF>[0-9]+</cNF>")), QStringLiteral("<cNF>0</cNF>"));
    // A code of 0 is not kept: the model gets -2 in its place, so 0 cannot be told from a -2
    // afterwards.
    EXPECT_EQ(ler(xml)->Ide.cNF, -2);
}

TEST(NFeRPerdas, SemDestinatarioNaoContribuinte)
{
    auto base = NotaBase(65);
    auto n = ler(xmlDaBase(*base));
    EXPECT_EQ(n->Dest.indIEDest, TpcnindIEDest::inNaoContribuinte);
}

TEST(NFeRPerdas, IpiSemGrupoInternoPelaDirecao)
{
    auto base = NotaBase();
    QString xml = xmlDaBase(*base);
    // This IPI has cEnq but no inner group, so there is no CST to read and the reader derives one
    // from tpNF: 1 gives ipi03 and 0 gives ipi53.
    xml.replace(QStringLiteral("<ICMS>"), QStringLiteral("<IPI><cEnq>999</cEnq></IPI><ICMS>"));
    EXPECT_EQ(ler(xml)->Det[0]->Imposto.IPI.CST, TpcnCstIpi::ipi03);
    // Changes the same text again, so the two readings differ in tpNF alone.
    xml.replace(QStringLiteral("<tpNF>1</tpNF>"), QStringLiteral("<tpNF>0</tpNF>"));
    EXPECT_EQ(ler(xml)->Det[0]->Imposto.IPI.CST, TpcnCstIpi::ipi53);
}

TEST(NFeRPerdas, ModeloDoProdutorSemZeros)
{
    auto base = NotaBase();
    TNFrefCollectionItem *r = base->Ide.NFref.New();
    r->RefNFP.cUF = 35;
    r->RefNFP.AAMM = QStringLiteral("2305");
    r->RefNFP.CNPJCPF = QStringLiteral("11144477735");
    r->RefNFP.IE = QStringLiteral("ISENTO");
    r->RefNFP.modelo = QStringLiteral("04");
    r->RefNFP.serie = 1;
    r->RefNFP.nNF = 7;
    const QString xml = xmlDaBase(*base);
    // Confirms that the writer keeps the zero, so the change from 04 to 4 happens in the reading.
    EXPECT_TRUE(xml.contains(QStringLiteral("<mod>04</mod>")));
    auto n = ler(xml);
    EXPECT_EQ(n->Ide.NFref[0]->RefNFP.modelo, QStringLiteral("4"));
    // Both kinds of reference have a modelo; the one read for the producer's note must not spill
    // over into RefECF.
    EXPECT_EQ(n->Ide.NFref[0]->RefECF.modelo, TpcnECFModRef::ECFModRefVazio);
}

TEST(NFeRPerdas, RefinamentoDoIcms)
{
    auto base = NotaBase();
    base->Det[0]->Imposto.ICMS.CST = TpcnCSTIcms::cstRep60;
    auto n = ler(xmlDaBase(*base));
    // The refined value has to come back, not the plain cst60, and CSOSN must stay empty beside
    // it.
    EXPECT_EQ(n->Det[0]->Imposto.ICMS.CST, TpcnCSTIcms::cstRep60);
    EXPECT_EQ(n->Det[0]->Imposto.ICMS.CSOSN, TpcnCSOSNIcms::csosnVazio);
}

TEST(NFeR, VersoesAnteriores)
{
    auto base = NotaBase(65);
    base->infNFe.Versao = 3.10;
    base->pag.New()->tPag = TpcnFormaPagamento::fpCheque;
    const QString xml = xmlDaBase(*base);
    // In 3.10 each payment is written as a pag of its own: the one from the base note and the one
    // added here make two.
    EXPECT_EQ(xml.count(QStringLiteral("<pag>")), 2);
    auto n = ler(xml);
    EXPECT_EQ(n->pag.Count(), 2);
    EXPECT_EQ(n->pag[1]->tPag, TpcnFormaPagamento::fpCheque);
    EXPECT_EQ(n->Ide.indIntermed, TindIntermed::iiSemOperacao);

    auto antiga = NotaBase();
    antiga->infNFe.Versao = 2.0;
    auto v2 = ler(xmlDaBase(*antiga));
    EXPECT_EQ(v2->Ide.dEmi.date(), QDate(2023, 6, 7));
    // The payment of the base note does not come back from a 2.00 text. For the issue only the day
    // is compared, not the time.
    EXPECT_EQ(v2->pag.Count(), 0);
}

namespace {
// Collects a node and its siblings with all they contain, each parent before its children, so the
// result is in document order. Text and comment nodes are passed over.
void elementos(xmlNode *no, std::vector<xmlNode *> &todos)
{
    for (; no; no = no->next)
        if (no->type == XML_ELEMENT_NODE) {
            todos.push_back(no);
            elementos(no->children, todos);
        }
}

// Every field a group's index finds is the one the plain search of the tree finds: the first
// element below whose name matches in any case, with the same text.
void conferirIndice(const QString &xml, const char *nome)
{
    QString erro;
    const auto doc = TDocumentoXml::Ler(xml, erro);
    ASSERT_TRUE(doc) << nome << erro.toStdString();
    // The list holds bare pointers into the libxml2 tree, so doc has to stay in scope as long as
    // they are used.
    std::vector<xmlNode *> todos;
    elementos(doc->Raiz().Ptr(), todos);
    // Starts with names meant to miss, among them the empty one. The loop then adds each element
    // name as written, in upper and in lower case, to test the match in any case.
    QSet<QByteArray> nomes = {"inexistente", "", "X"};
    for (xmlNode *no : todos) {
        const QByteArray n(reinterpret_cast<const char *>(no->name));
        nomes << n << n.toUpper() << n.toLower();
    }
    // Each element in turn serves as the group and is asked for each name of the document, so most
    // questions are about fields it does not have. The work grows with elements times names, which
    // is why the notes used here are small.
    for (xmlNode *no : todos) {
        const TNoXml g(no);
        const TCamposXml campos(g);
        for (const QByteArray &n : nomes) {
            const TNomeCampo tag = TNomeCampo::DoTexto(n.constData());
            const TNoXml esperado = g.Campo(QString::fromUtf8(n));
            ASSERT_EQ(campos.Tem(tag), esperado.Existe()) << nome << " " << g.Nome().toStdString() << "/" << n.constData();
            // Compared for absent fields as well, so the index must give the same text as the
            // search when there is nothing to find.
            ASSERT_EQ(campos.Texto(tag), esperado.Conteudo()) << nome << " " << n.constData();
        }
    }
}
} // namespace

TEST(CamposDoGrupo, IndiceAchaOQueABuscaAcha)
{
    auto nfe = NotaBase(55);
    // With three items the same names occur again and again, so an index that kept the last match
    // instead of the first would give another text.
    while (nfe->Det.Count() < 3)
        NovoItem(*nfe);
    conferirIndice(xmlDaBase(*nfe), "NF-e de 3 itens");
    conferirIndice(xmlDaBase(*NotaBase(65)), "NFC-e");
    for (const CasoNFe &k : CasosDeGrupos()) {
        auto n = NotaBase(55);
        k.montar(*n);
        conferirIndice(xmlDaBase(*n), k.nome);
    }
}
