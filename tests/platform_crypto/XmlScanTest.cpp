/*
 * Holds the one-pass XML reader to the results of slower, independent routes. Its canonical form
 * is compared with libxml2's, and signing and verifying in one pass are compared with the same
 * work on a parsed tree, down to bytes and error messages. Input the pass does not handle must be
 * refused by scanXml, while signEnveloped must still give what the tree gives. Signed results also
 * go to xmlsec1, so that two routes sharing a mistake would be noticed.
 */
#include "platform/crypto/CryptoError.h"
#include "platform/crypto/XmlScan.h"
#include "platform/crypto/XmlSigner.h"

#include "TestCertificates.h"
#include "testsupport/https/SampleNotes.h"
#include "testsupport/https/XmlSecCli.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <gtest/gtest.h>

using namespace quelvar::crypto;
using namespace quelvar::testsupport;

namespace {

// libxml2's own inclusive C14N of the whole document (its root element here).
QByteArray libxmlCanonical(const QByteArray& xml)
{
    // The flags forbid network access and keep parser messages off the test output; a failed parse
    // is seen only as a null document.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
    if (!doc)
        return "(malformed)";
    xmlChar* out = nullptr;
    // A null node set means the whole document, and the zero leaves comments out of the canonical
    // text.
    const int size = xmlC14NDocDumpMemory(doc, nullptr, XML_C14N_1_0, nullptr, 0, &out);
    // The bytes are copied here, so the libxml2 buffer can be released before returning.
    const QByteArray text(reinterpret_cast<const char*>(out), size);
    xmlFree(out);
    xmlFreeDoc(doc);
    return text;
}

// Collects the canonical text of the root element, which the scan hands to the sink in pieces.
// Text may already have been written when a scan fails, so the result counts only if ok is true:
// the scan must succeed and also find its target.
QByteArray scanCanonical(const QByteArray& xml, bool* ok)
{
    QByteArray out;
    ScanRequest request;
    request.root = true;
    request.sink = [&out](const char* data, qsizetype size) { out.append(data, size); };
    const ScanResult result = scanXml(xml, request);
    *ok = result.ok && result.targetFound;
    return out;
}

// Signs the same request both ways. Each route has its own handler, so a refusal by one does not
// keep the other from running and both messages can be compared. A refused route leaves its result
// empty.
QByteArray signedBoth(const SignRequest& request, QByteArray* onTree, QString* errorOne, QString* errorTree)
{
    QByteArray one;
    try {
        one = signEnveloped(request, sharedA1Certificate());
    } catch (const CryptoError& e) {
        *errorOne = e.message();
    }
    try {
        *onTree = signEnvelopedOnTree(request, sharedA1Certificate());
    } catch (const CryptoError& e) {
        *errorTree = e.message();
    }
    return one;
}

}  // namespace

// Documents of the plain shape, each read in one pass and written as libxml2 writes it.
TEST(XmlScan, CanonicalFormIsLibxml2sOnEveryPlainShape)
{
    // Each entry exercises a rule of canonical XML. The declaration and spare blanks go, quotes
    // become double and an empty element gets a separate end tag. Attributes are sorted by
    // character code, so z, b, a-b, A, _, a.b become A, _, a-b, a.b, b, z. A literal tab in an
    // attribute turns into a space, while one written as a reference stays a reference. A
    // namespace already in force is not declared again.
    const QByteArray cases[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a b='1'   c=\"2\"/>\n",
        "<?xml version='1.0' encoding='utf-8' standalone='yes' ?><a/>",
        "<a z=\"1\" b=\"2\" a-b=\"3\" A=\"4\" _=\"5\" a.b=\"6\"></a>",
        "<a v=\"&lt;&gt;&amp;&quot;&apos;\" w='\"x\"' t=\"a\tb\nc\" r=\"&#9;&#10;&#13;&#x20;\">&#13;&#x3E;&gt;]&#93;></a>",
        "<a>x &amp; y &lt; z &gt; w ' \" \t\n</a>",
        "<a>caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 &#233;&#x20AC;&#x1F600;</a>",
        "<a t=\"caf\xc3\xa9 &#x1F600;\"/>",
        "<a xmlns=\"http://h.example:8080/p;x=(1)\" xmlns:q=\"tag:a@b.c,2000:x*y\"/>",
        "<a xmlns=\"urn:a\" xmlns:z=\"urn:z\" xmlns:b=\"urn:b\"><b xmlns=\"urn:a\"><c xmlns=\"urn:c\"><d xmlns:z=\"urn:z\" "
        "xmlns:b=\"urn:other\"/></c></b></a>",
        "<a>\n  <b>1</b>\n  <c/>\n</a>",
        "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe1\"><x>1</x></infNFe></NFe>",
        "<a><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo/></Signature></a>",
    };
    for (const QByteArray& xml : cases) {
        bool ok = false;
        const QByteArray own = scanCanonical(xml, &ok);
        EXPECT_TRUE(ok) << xml.constData();
        // The expected text is computed by libxml2 at run time, so a new case needs only its
        // input.
        EXPECT_EQ(own, libxmlCanonical(xml)) << xml.constData();
    }
}

// What the pass does not take (malformed, or a shape left to the parser) it refuses instead of guessing.
TEST(XmlScan, MalformedOrOtherShapesAreLeftToTheParser)
{
    // Two kinds of input are mixed here. Some are not XML at all, such as a repeated attribute, a
    // surrogate written as a reference or an overlong UTF-8 sequence. Others are well formed but
    // outside the plain shape, such as comments, CDATA, prefixed elements, a byte order mark or a
    // carriage return. The scan has to say no to both, since a wrong yes would yield canonical
    // text that differs from the parser's.
    const QByteArray cases[] = {
        "", "<a>", "<a></b>", "<a b=\"1\" b=\"2\"/>", "<a b=1/>", "<a>]]></a>", "<a>&nbsp;</a>", "<a>&#0;</a>",
        "<a>&#xD800;</a>", "<a>\x01</a>", "<a>\r\n</a>", "<a>\xc3</a>", "<a>\xc0\x80</a>", "<a>\xed\xa0\x80</a>",
        "<a>\xef\xbf\xbe</a>", "<a b=\"<\"/>", "<a/><b/>", "<a/>x", " <?xml version=\"1.0\"?><a/>",
        "<?xml version=\"1.1\"?><a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\xba?><a/>",
        "<?xml version=\"1.0\" encoding=UTF-8?><a/>", "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", "<!DOCTYPE a><a/>",
        "<a><!-- c --></a>", "<a><![CDATA[x]]></a>", "<a><?p x?></a>", "<p:a xmlns:p=\"urn:p\"/>",
        "<a xml:lang=\"pt\"/>", "<a xmlns=\"\"/>", "<a xmlns:p=\"urn:a b\"/>", "<a xmlns:p=\"urn:&amp;\"/>",
        "<a xmlns=\"nfe\"/>", "<a xmlns=\"http://a.]b/nfe\"/>", "<a xmlns=\"http://a:b/\"/>", "<a xmlns=\"h://w:/x\"/>", "<a xmlns=\"urn:a%2\"/>",
        "<a xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"/>", "\xef\xbb\xbf<a/>", "<a\xc3\xa9/>",
        "<a>&#x110000;</a>", "<a>&#X41;</a>", "<a b='1'c='2'/>",
    };
    for (const QByteArray& xml : cases) {
        bool ok = true;
        scanCanonical(xml, &ok);
        EXPECT_FALSE(ok) << xml.constData();
    }
}

TEST(XmlScan, SigningAndVerifyingInOnePassEqualTheTreeOnNotes)
{
    // The sizes run from a single item to a very large note. Only the three-item note starts with
    // an XML declaration, so both beginnings are covered.
    for (int items : {1, 3, 990}) {
        for (bool sha256 : {false, true}) {
            SignRequest request;
            request.xml = (items == 3 ? QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") : QByteArray())
                          + sampleNFe(items);
            request.signatureTemplate = sampleSignatureTemplate("#NFe" + sampleNFeKey(), sha256);
            request.docElement = "NFe";
            QByteArray onTree;
            QString errorOne, errorTree;
            const QByteArray one = signedBoth(request, &onTree, &errorOne, &errorTree);
            // Two refusals would also compare equal, so the signature must exist before the
            // outputs are compared.
            ASSERT_FALSE(one.isEmpty()) << errorOne.toStdString();
            EXPECT_EQ(one, onTree) << items;

            QByteArray changed = one;
            // The blank after the number keeps the pattern from matching 10 or 100, so product
            // text numbered 1 is what changes.
            changed.replace("<xProd>PRODUTO DE TESTE NUMERO 1 ", "<xProd>PRODUTO DE TESTE NUMERO 7 ");
            for (const QByteArray& xml : {one, changed}) {
                const Certificate trusted = Certificate::fromDer(sharedPki().caDer());
                // An empty certificate means no issuer to check against; the second round adds the
                // CA. The verdict must be the same for both.
                for (const Certificate& authority : {Certificate(), trusted}) {
                    const VerifyResult a = verifyEnveloped(xml, "Id", authority);
                    const VerifyResult b = verifyEnvelopedOnTree(xml, "Id", authority);
                    EXPECT_EQ(a.valid, xml == one);
                    EXPECT_EQ(a.valid, b.valid);
                    EXPECT_EQ(a.message, b.message);
                    EXPECT_EQ(a.signatures, b.signatures);
                    // The signed part is reported even when the digest is wrong, so this holds for
                    // the changed note too.
                    ASSERT_EQ(a.signedParts.size(), 1u);
                    EXPECT_EQ(a.signedParts[0].uri, b.signedParts[0].uri);
                    EXPECT_EQ(a.signedParts[0].certificate.der(), b.signedParts[0].certificate.der());
                }
            }
            if (items == 3) {
                const CliResult cli = xmlsecVerify(one, sharedPki().caPem());
                EXPECT_TRUE(cli.ok) << cli.output.toStdString();
            }
        }
    }
}

// Notes that stretch the one-pass reading (entities, namespaces declared around the note, the Id
// repeated, the root signed, nested targets) and those it leaves to the tree: the same bytes or the
// same refusal either way, and the signature checks in process and with xmlsec1.
TEST(XmlScan, SigningInOnePassEqualsTheTreeOnEveryShape)
{
    // One document with the request made from it: docElement names the element that receives the
    // signature, and uri names the signed element by its Id.
    struct Case {
        QByteArray xml;
        QByteArray docElement;
        // An empty uri signs the document from its root.
        QByteArray uri;
        // The namespace and the name, joined by a colon, of the element whose Id is signed;
        // xmlsec1 has to be told which one carries it.
        QString idNode;  // for xmlsec1
        QByteArray afterTemplate = {};
        bool verifies = true;  // whitespace after the template is digested but not written, on the tree too
    };
    // Canonical writing changes this fragment: the tab reference, the escaped signs, the reference
    // beyond 16 bits and the empty element all come out in a set form, while blanks and line
    // breaks in the content are kept.
    const QByteArray inf = "<infNFe versao=\"4.00\" Id=\"NFe1\"><x a=\"&amp;&#9;\" b=\"2\">&lt;caf\xc3\xa9&gt; &#x1F600;</x>"
                           "<y/>\n </infNFe>";
    const QString n = QStringLiteral("urn:n:infNFe");
    // Where i and infNFe share an Id, the first in document order is the one signed, so xmlsec1 is
    // pointed at i. The later entries bring a comment, an xml:lang attribute, an Id that nothing
    // carries, a missing end tag and an undefined entity.
    const Case cases[] = {
        {"<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + inf + "</NFe>", "NFe", "#NFe1",
         QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe")},
        {"<?xml version=\"1.0\"?><lote xmlns:b=\"urn:b\" xmlns:a=\"urn:a\"><NFe xmlns=\"urn:n\">" + inf + "</NFe></lote>",
         "NFe", "#NFe1", n},
        {"<NFe xmlns=\"urn:n\"><i Id=\"NFe1\"/>" + inf + "</NFe>", "NFe", "#NFe1", QStringLiteral("urn:n:i")},
        {"<NFe xmlns=\"urn:n\" Id=\"NFe1\"><infNFe>1</infNFe></NFe>", "NFe", "#NFe1", QStringLiteral("urn:n:NFe")},
        {"<NFe xmlns=\"urn:n\"><a Id=\"x\"/>" + inf + "</NFe>", "NFe", "#NFe1", n},
        {"<NFe xmlns=\"urn:n\"><infNFe>1</infNFe></NFe>", "NFe", "", n},
        {"<NFe xmlns=\"urn:n\"><infNFe>1</infNFe></NFe>", "", "", n},
        {"<NFe xmlns=\"urn:n\"><infNFe>1</infNFe></NFe>", "NFe", "", n, " ", false},
        {"<e><NFe xmlns=\"urn:n\"><a><infNFe Id=\"NFe1\">1</infNFe></a></NFe><NFe/></e>", "NFe", "#NFe1", n},
        {"<NFe xmlns=\"urn:n\"><!-- c --><infNFe Id=\"NFe1\">1</infNFe></NFe>", "NFe", "#NFe1", n},
        {"<NFe xmlns=\"urn:n\" xml:lang=\"pt\"><infNFe Id=\"NFe1\">1</infNFe></NFe>", "NFe", "#NFe1", n},
        {"<NFe xmlns=\"urn:n\"><infNFe Id=\"NFe2\">1</infNFe></NFe>", "NFe", "#NFe1", n},
        {"<NFe xmlns=\"urn:n\"><infNFe Id=\"NFe1\">1</infNFe>", "NFe", "#NFe1", n},
        {"<NFe xmlns=\"urn:n\"><infNFe Id=\"NFe1\">&x;</infNFe></NFe>", "NFe", "#NFe1", n},
    };
    for (const Case& c : cases) {
        SignRequest request;
        request.xml = c.xml;
        request.signatureTemplate = sampleSignatureTemplate(c.uri) + c.afterTemplate;
        request.docElement = c.docElement;
        QByteArray onTree;
        QString errorOne, errorTree;
        const QByteArray one = signedBoth(request, &onTree, &errorOne, &errorTree);
        EXPECT_EQ(one, onTree) << c.xml.constData();
        EXPECT_EQ(errorOne, errorTree) << c.xml.constData();
        // A refused document has no signature to check; for it, the equal messages above are the
        // whole test.
        if (one.isEmpty() || !c.verifies)
            continue;
        const VerifyResult own = verifyEnveloped(one);
        EXPECT_TRUE(own.valid) << c.xml.constData() << " " << own.message.toStdString();
        EXPECT_EQ(own.message, verifyEnvelopedOnTree(one).message);
        const CliResult cli = xmlsecVerify(one, sharedPki().caPem(), c.idNode);
        EXPECT_TRUE(cli.ok) << c.xml.constData() << " " << cli.output.toStdString();
    }
}

// A batch of two signed notes, one where the same note comes twice (the second reference then
// points at the first copy), and one with a changed item: the same verdict, message and parts either way.
TEST(XmlScan, VerifyingSeveralSignaturesInOnePassEqualsTheTree)
{
    QByteArray notes[2];
    for (int i = 0; i < 2; ++i) {
        // The second note gets another key by overwriting its first four digits. The key is copied
        // first, since replace changes the array it is called on.
        const QByteArray key = i == 0 ? sampleNFeKey() : QByteArray(sampleNFeKey()).replace(0, 4, "3199");
        SignRequest request;
        // The key is swapped throughout the note before signing, so the Id and the reference
        // agree. The notes have two and three items.
        request.xml = sampleNFe(2 + i).replace(sampleNFeKey(), key);
        request.signatureTemplate = sampleSignatureTemplate("#NFe" + key);
        request.docElement = "NFe";
        notes[i] = signEnveloped(request, sharedA1Certificate());
    }
    // The notes were signed on their own and now sit under an element with another default
    // namespace. Their digests still hold only because each note declares its own.
    const QByteArray batch = "<lote xmlns=\"urn:l\">" + notes[0] + notes[1] + "</lote>";
    const QByteArray sameKey = "<lote xmlns=\"urn:l\">" + notes[0] + notes[0] + "</lote>";
    QByteArray broken = batch;
    // Only the second note has a third item, so one signature breaks and the other stays good; the
    // batch as a whole must then be invalid.
    broken.replace("<xProd>PRODUTO DE TESTE NUMERO 3 ", "<xProd>PRODUTO DE TESTE NUMERO 9 ");
    for (const QByteArray& xml : {batch, sameKey, broken}) {
        const VerifyResult a = verifyEnveloped(xml);
        const VerifyResult b = verifyEnvelopedOnTree(xml);
        EXPECT_EQ(a.valid, xml != broken);
        EXPECT_EQ(a.valid, b.valid);
        EXPECT_EQ(a.message, b.message);
        // Both signatures are counted even when one of them fails.
        EXPECT_EQ(a.signatures, 2);
        ASSERT_EQ(a.signedParts.size(), b.signedParts.size());
        for (size_t i = 0; i < a.signedParts.size(); ++i)
            EXPECT_EQ(a.signedParts[i].uri, b.signedParts[i].uri);
    }
}
