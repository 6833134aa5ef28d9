/*
 * Runs signed notes and a small status request through validateAgainstSchema and checks the
 * verdict and the error text. Notes are signed first with the shared certificate, because the
 * schema demands the signature block, and are then edited to break one rule at a time. Bad input,
 * a missing schema file included, must come back as an invalid result and not as an exception.
 */
#include "platform/crypto/SchemaValidator.h"
#include "platform/crypto/XmlSigner.h"

#include "TestCertificates.h"
#include "testsupport/https/SampleNotes.h"

#include <gtest/gtest.h>

using namespace quelvar::crypto;
using namespace quelvar::testsupport;

namespace {

// The directory macro is joined to the literals at compile time, so the build must define it as a
// quoted string.
QString schema(const char* name) { return QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/") + QLatin1String(name); }

// The reference in the template has to match the Id of the sample note, so both are built from the
// same key.
QByteArray signedNote(int items)
{
    SignRequest request;
    request.xml = sampleNFe(items);
    request.signatureTemplate = sampleSignatureTemplate("#NFe" + sampleNFeKey());
    request.docElement = "NFe";
    return signEnveloped(request, sharedA1Certificate());
}

}  // namespace

TEST(SchemaValidator, SignedNoteIsValidAgainstTheOfficialSchema)
{
    const SchemaResult result = validateAgainstSchema(signedNote(2), schema("nfe_v4.00.xsd"));
    EXPECT_TRUE(result.valid) << result.errors.toStdString();
    EXPECT_TRUE(result.errors.isEmpty());
}

TEST(SchemaValidator, ReportsEachBreach)
{
    const struct {
        const char* from;
        // The three edits stand for a value that is not allowed, a required element that is gone
        // and an element the layout does not know.
        const char* to;
    } cases[] = {
        {"<mod>55</mod>", "<mod>56</mod>"},
        {"<cUF>35</cUF>", ""},
        {"<CRT>3</CRT>", "<CRT>3</CRT><extra>1</extra>"},
    };
    for (const auto& c : cases) {
        QByteArray xml = signedNote(1);
        // The edit comes after signing, so the digest no longer matches, but a schema looks at
        // structure and values only. If a pattern stopped matching the sample, the note would stay
        // valid and the check below would fail, so a stale pattern cannot go unnoticed.
        xml.replace(c.from, c.to);
        const SchemaResult result = validateAgainstSchema(xml, schema("nfe_v4.00.xsd"));
        EXPECT_FALSE(result.valid) << c.from;
        EXPECT_FALSE(result.errors.isEmpty());
    }
    // The signature block is part of the layout: an unsigned note is refused.
    EXPECT_FALSE(validateAgainstSchema(sampleNFe(1), schema("nfe_v4.00.xsd")).valid);
}

TEST(SchemaValidator, SmallRequestAndBadInputs)
{
    const QByteArray status = "<consStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                              "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>";
    EXPECT_TRUE(validateAgainstSchema(status, schema("consStatServ_v4.00.xsd")).valid);
    QByteArray wrong = status;
    // The service name is fixed by the schema, so another word of the same length is still
    // refused.
    wrong.replace("STATUS", "ESTADO");
    EXPECT_FALSE(validateAgainstSchema(wrong, schema("consStatServ_v4.00.xsd")).valid);
    const SchemaResult malformed = validateAgainstSchema("<consStatServ>", schema("consStatServ_v4.00.xsd"));
    EXPECT_FALSE(malformed.valid);
    EXPECT_TRUE(malformed.errors.startsWith(QStringLiteral("XML mal formado")));
    EXPECT_FALSE(validateAgainstSchema(status, schema("nao-existe.xsd")).valid);
}

TEST(SchemaValidator, EntitiesAreNotExpandedAndNothingIsFetched)
{
    // The entity points at a local file. Had it been expanded, its text would become the value of
    // xServ and could be quoted in the schema error, which is why the message is searched for the
    // usual start of that file.
    const QByteArray hostile = "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                               "<consStatServ versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>2</tpAmb>"
                               "<cUF>35</cUF><xServ>&e;</xServ></consStatServ>";
    const SchemaResult result = validateAgainstSchema(hostile, schema("consStatServ_v4.00.xsd"));
    EXPECT_FALSE(result.valid);
    EXPECT_FALSE(result.errors.contains(QStringLiteral("root:")));
}
