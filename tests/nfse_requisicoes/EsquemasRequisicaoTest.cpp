// The standard request bodies, wrapped in their message element around a written RPS, pass the
// published schemas (no network: the catalogue maps every import to the shared folder).

#include "nfse/requisicoes/TNFSeG.h"
#include "tests/nfse_writer/EscritaTeste.h"

#include "platform/crypto/SchemaValidator.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Builds request messages for several providers and schema versions and validates each one. Every
// table row drives the whole path: EscreverRps writes an RPS, corpo has TNFSeG generate the body
// around it, and the test wraps that body in the row's root element before calling
// validateAgainstSchema. Identifier and data version go into both the RPS and the body, and the
// namespace into both the RPS configuration and the root, so the parts of one message agree.
// QUELVAR_SHARED, when set in the environment before start-up, replaces the compiled-in folder.
const QString kSchemas = qEnvironmentVariable("QUELVAR_SHARED", QStringLiteral(QUELVAR_SHARED_DIR)) +
                         QStringLiteral("/schemas/nfse/");
// A schema matches elements by namespace as well as by name, so the 1.00 rows need the first URI
// and the 2.x rows the second.
const char *kAbrasf1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
const char *kAbrasf2 = "http://www.abrasf.org.br/nfse.xsd";

// Selects the generator in corpo. The root must suit it: SitLote goes inside
// ConsultarSituacaoLoteRpsEnvio in 1.00 but inside ConsultarLoteRpsEnvio in 2.03.
enum class Op { Lote, Sincrono, SitLote, Cancelar };

// Rows are filled by position, so a new field has to be added at the same place in each row.
struct Caso {
    const char *nome;
    P provedor;           // whose body is written
    TLayOutXML layout;    // of the RPS inside
    TVersaoNFSe versao;
    const char *xsd;
    const char *ns;
    const char *raiz;
    Op op;
    const char *identificador;
    const char *versaoDados;
};

QString corpo(const Caso &c, const QString &rps)
{
    TNFSeG g;
    g.Provedor = c.provedor;
    g.VersaoNFSe = c.versao;
    g.Identificador = QString::fromLatin1(c.identificador);
    g.VersaoDados = QString::fromLatin1(c.versaoDados);
    g.setCNPJ(QStringLiteral("11.222.333/0001-81"));
    g.IM = QStringLiteral("12345");
    g.NumeroLote = QStringLiteral("1");
    // Must equal the number of RPS in Notas; the caller passes one.
    g.QtdeNotas = 1;
    g.Notas = rps;
    g.Protocolo = QStringLiteral("123");
    g.NumeroNFSe = QStringLiteral("9");
    g.CodMunicipio = 3550308;
    g.CodigoCanc = QStringLiteral("1");
    g.IdCanc = QStringLiteral("C1");
    switch (c.op) {
    case Op::Lote: return g.Gera_DadosMsgEnviarLote();
    case Op::Sincrono: return g.Gera_DadosMsgEnviarSincrono();
    case Op::SitLote: return g.Gera_DadosMsgConsSitLote();
    case Op::Cancelar: return g.Gera_DadosMsgCancelarNFSe();
    }
    // No enumerator gets here. An empty body would leave a bare root, which the test expects the
    // schemas to refuse.
    return {};
}

TEST(EsquemasRequisicao, CorposPadraoPassamNosEsquemas)
{
    // libxml2 reads this variable when it first loads its catalogues, so it has to be set before
    // the first validation.
    qputenv("XML_CATALOG_FILES", (kSchemas + QStringLiteral("catalog.xml")).toUtf8());
    const TLayOutXML v1 = TLayOutXML::loABRASFv1, v2 = TLayOutXML::loABRASFv2;
    const TVersaoNFSe ve100 = TVersaoNFSe::ve100, ve200 = TVersaoNFSe::ve200;
    const Caso casos[] = {
        {"1.00 lote", P::proBHISS, v1, ve100, "ABRASF/1.00/nfse.xsd", kAbrasf1, "EnviarLoteRpsEnvio", Op::Lote, "id", ""},
        {"1.00 situacao", P::proBHISS, v1, ve100, "ABRASF/1.00/nfse.xsd", kAbrasf1, "ConsultarSituacaoLoteRpsEnvio",
         Op::SitLote, "id", ""},
        {"1.00 cancelamento", P::proBHISS, v1, ve100, "ABRASF/1.00/nfse.xsd", kAbrasf1, "CancelarNfseEnvio", Op::Cancelar,
         "id", ""},
        {"2.01 lote", P::proWebISSv2, v2, ve200, "ABRASF/2.01/nfse_v2-01.xsd", kAbrasf2, "EnviarLoteRpsEnvio", Op::Lote,
         "Id", "2.01"},
        {"2.02 sincrono", P::proWebISSv2, v2, ve200, "ABRASF/2.02/nfse_v2-02.xsd", kAbrasf2, "EnviarLoteRpsSincronoEnvio",
         Op::Sincrono, "Id", "2.02"},
        {"2.03 lote", P::proWebISSv2, v2, ve200, "ABRASF/2.03/nfse_v2-03.xsd", kAbrasf2, "EnviarLoteRpsEnvio", Op::Lote,
         "Id", "2.03"},
        {"2.03 situacao", P::proWebISSv2, v2, ve200, "ABRASF/2.03/nfse_v2-03.xsd", kAbrasf2, "ConsultarLoteRpsEnvio",
         Op::SitLote, "Id", "2.03"},
        {"2.04 Prestador", P::proSmarAPDABRASF, v2, ve200, "ABRASF/2.04/nfse_v2-04.xsd", kAbrasf2, "EnviarLoteRpsEnvio",
         Op::Lote, "Id", "2.04"},
        {"2.04 Prestador Giss", P::proGiss, v2, ve200, "ABRASF/2.04/nfse_v2-04.xsd", kAbrasf2, "EnviarLoteRpsEnvio",
         Op::Lote, "Id", "2.04"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Configuracao cfg;
        cfg.identificador = QString::fromLatin1(c.identificador);
        cfg.versao = QString::fromLatin1(c.versaoDados);
        cfg.url = QString::fromLatin1(c.ns);
        const RpsEscrito r = EscreverRps(c.layout, c.provedor, {}, cfg);
        // The body is joined with + instead of being passed to arg, so a percent sign in it cannot
        // be taken for a place marker.
        const QString xml = QStringLiteral("<%1 xmlns=\"%2\">").arg(QString::fromLatin1(c.raiz), QString::fromLatin1(c.ns))
            + corpo(c, r.xml) + QStringLiteral("</%1>").arg(QString::fromLatin1(c.raiz));
        const auto v = quelvar::crypto::validateAgainstSchema(xml.toUtf8(), kSchemas + QString::fromLatin1(c.xsd));
        // On failure both the validator's errors and the full message are printed, and the loop
        // goes on to the next row.
        EXPECT_TRUE(v.valid) << v.errors.toStdString() << "\n" << xml.toStdString();
        // The same message with an empty body is refused: the check has teeth.
        const QString vazio = QStringLiteral("<%1 xmlns=\"%2\"/>").arg(QString::fromLatin1(c.raiz), QString::fromLatin1(c.ns));
        EXPECT_FALSE(quelvar::crypto::validateAgainstSchema(vazio.toUtf8(), kSchemas + QString::fromLatin1(c.xsd)).valid);
    }
}

} // namespace
