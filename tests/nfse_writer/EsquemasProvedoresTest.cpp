// Every provider whose schema is kept in the shared folder: its RPS, written from one note with every
// group filled (intermediary, construction, deductions, taker abroad) inside the schema's batch message,
// passes that schema as published.

#include "tests/nfse_writer/EscritaTeste.h"

#include "platform/crypto/SchemaValidator.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Default folder for validar, and the place of the catalog even when the schemas come from
// elsewhere. Paths are joined to it directly, so it ends in a slash.
const QString kSchemas = PastaEsquemasNFSe();

// How the batch names the issuer.
enum class Emissor { Cnpj, CpfCnpj, Prestador };

// One provider's row, read by both lote, which builds the envelope, and validar, which sets up the
// writer. Rows are filled by position and stop at the last value they need, so a row that only
// wants another identificador still has to give assinatura as 0 before it.
struct Esquema {
    const char *nome;
    P provedor;
    TLayOutXML layout;
    const char *xsd;
    // Default namespace of the message root, and of LoteRps unless nsTipos is empty. It equals
    // nsTipos in most rows; GINFES and ISSNet keep the message and the types in two namespaces.
    const char *nsEnvio;
    const char *nsTipos;  // namespace of the RPS and of the batch's fields
    Emissor emissor;
    const char *versaoLote;  // LoteRps versao attribute; empty: none
    int assinatura = 0;  // kLote, kRps: where the schema requires a signature
    // Name of the identifying attribute, used for LoteRps and handed to the writer too. XML names
    // are case-sensitive, so "id" and "Id" are not interchangeable. An empty text leaves the
    // attribute off LoteRps.
    const char *identificador = "Id";
    // Version handed to the writer, apart from versaoLote, which only marks the envelope. Rows on
    // the same schema may differ here: SigCorp leaves it empty and SmarAPD ABRASF gives "2.03".
    const char *versaoDados = "";
    // Runs after completar, so it can replace what that set; rows without one use the completed
    // note as it is.
    AjusteModelo ajuste = {};
};

// Bits, not a sequence: kLote | kRps is 3 and asks for both signatures, and lote tests each with
// &.
constexpr int kLote = 1, kRps = 2;

const QString kAssinatura = AssinaturaDeForma();

// A schema without qualified elements (empty nsTipos) takes the batch's fields in no namespace.
QString lote(const Esquema &e, const QString &rps)
{
    // The batch's fields are first written with the prefix t, bound to nsTipos, while the root and
    // LoteRps use the default namespace. That lets one template serve schemas with one namespace
    // or two; the case with no types namespace is put right at the end.
    QString emissor;
    const QString doc = QStringLiteral("<t:Cnpj>11222333000181</t:Cnpj>");
    const QString im = QStringLiteral("<t:InscricaoMunicipal>12345</t:InscricaoMunicipal>");
    // Three shapes of the same issuer: a bare Cnpj, the Cnpj inside CpfCnpj, or that pair with the
    // registration inside Prestador. The registration follows the document in all three.
    switch (e.emissor) {
    case Emissor::Cnpj: emissor = doc + im; break;
    case Emissor::CpfCnpj: emissor = QStringLiteral("<t:CpfCnpj>") + doc + QStringLiteral("</t:CpfCnpj>") + im; break;
    case Emissor::Prestador:
        emissor = QStringLiteral("<t:Prestador><t:CpfCnpj>") + doc + QStringLiteral("</t:CpfCnpj>") + im +
                  QStringLiteral("</t:Prestador>");
        break;
    }
    const QString versao = QString::fromLatin1(e.versaoLote);
    const QString tipos = QString::fromLatin1(e.nsTipos);
    QString assinado = rps;
    // The last "</" opens the closing tag of the RPS root, so the signature becomes that root's
    // last child: in <Rps><A/></Rps> it lands just before </Rps>. This needs an RPS that ends with
    // its root's closing tag.
    if (e.assinatura & kRps)
        assinado.insert(assinado.lastIndexOf(QStringLiteral("</")), kAssinatura);
    // All values go in through a single arg call, so a percent sign inside the RPS text isn't
    // taken for a place marker. For BHISS, %7 is empty, %8 is the Id and %3 the version, giving
    // <LoteRps Id="lote1" versao="1.00">. With nsTipos empty, t is bound to urn:x, since XML
    // namespaces 1.0 doesn't let a prefix stand for no namespace, and %7 gives LoteRps xmlns="".
    QString texto = QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\" xmlns:t=\"%2\"><LoteRps%7%8%3>"
                                   "<t:NumeroLote>1</t:NumeroLote>%4<t:QuantidadeRps>1</t:QuantidadeRps><t:ListaRps%9>%5"
                                   "</t:ListaRps></LoteRps>%6</EnviarLoteRpsEnvio>")
                        .arg(QString::fromLatin1(e.nsEnvio), tipos.isEmpty() ? QStringLiteral("urn:x") : tipos,
                             versao.isEmpty() ? QString() : QStringLiteral(" versao=\"") + versao + QLatin1Char('"'),
                             emissor, assinado, (e.assinatura & kLote) ? kAssinatura : QString(),
                             tipos.isEmpty() ? QStringLiteral(" xmlns=\"\"") : QString(),
                             *e.identificador ? QStringLiteral(" %1=\"lote1\"").arg(QString::fromLatin1(e.identificador))
                                              : QString(),
                             // A root written without namespace takes the batch's.
                             QStringLiteral(" xmlns=\"%1\"").arg(tipos));
    // Dropping the prefix leaves these fields to the xmlns="" on LoteRps, so they end in no
    // namespace as the schema wants. The urn:x declaration stays on the root but nothing uses it
    // any more. The replacement runs over the whole text, the RPS included.
    if (tipos.isEmpty())
        texto.replace(QStringLiteral("<t:"), QStringLiteral("<")).replace(QStringLiteral("</t:"), QStringLiteral("</"));
    return texto;
}

// A note with the fields most schemas require, a withheld ISS so the responsible is written, and an
// intermediary.
void completar(TNFSe &n)
{
    // Works on the note it is given and replaces only these fields; the rest keeps the values
    // already there.
    n.IntermediarioServico.RazaoSocial = QStringLiteral("Agencia Intermediaria");
    n.IntermediarioServico.CpfCnpj = QStringLiteral("98765432000198");
    n.IntermediarioServico.InscricaoMunicipal = QStringLiteral("7788");
    n.IntermediarioServico.CodigoMunicipio = QStringLiteral("3550308");
    n.ConstrucaoCivil.CodigoObra = QStringLiteral("OB-1");
    n.ConstrucaoCivil.Art = QStringLiteral("ART-2");
    n.Servico.Valores.ValorDeducoes = Currency::fromInt(10);
    // State, municipality, country and NIF together make the taker a foreign one. A row that wants
    // a taker at home has to replace all four in its ajuste, not just one.
    n.Tomador.Endereco.UF = QStringLiteral("EX");
    n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("9999999");
    n.Tomador.Endereco.CodigoPais = 1600;
    n.Tomador.NifTomador = QStringLiteral("NIF123");
    // The flag and the amount go together: the first says the ISS is withheld, the second gives
    // the value to write for it.
    n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
    n.Servico.Valores.ValorIssRetido = Currency::fromInt(5);
    n.Servico.CodigoCnae = QStringLiteral("6201501");
    n.Servico.MunicipioIncidencia = 3550308;
    // Area code and number in one text; Sigep's row splits them.
    n.Tomador.Contato.Telefone = QStringLiteral("1155551234");
    n.RegimeEspecialTributacao = TnfseRegimeEspecialTributacao::retMicroempresaMunicipal;
}

// Writes, wraps and validates each row, going on after a failure. pasta is joined to the row's xsd
// without a separator, so a caller that passes its own folder must end it with a slash.
void validar(const std::vector<Esquema> &tabela, const QString &pasta = kSchemas)
{
    // Taken from kSchemas and not from pasta, so the ISSNet test, which validates from a temporary
    // folder, still has the catalog. libxml2 reads the variable when it first loads its catalogs,
    // hence before any validation.
    qputenv("XML_CATALOG_FILES", (kSchemas + QStringLiteral("catalog.xml")).toUtf8());
    for (const Esquema &e : tabela) {
        SCOPED_TRACE(e.nome);
        Configuracao cfg;
        // These three must agree with what lote puts in the envelope, which is why both read them
        // from the same row: an RPS written for another namespace or identifier would not fit the
        // batch around it.
        cfg.identificador = QString::fromLatin1(e.identificador);
        cfg.versao = QString::fromLatin1(e.versaoDados);
        cfg.url = QString::fromLatin1(e.nsTipos);
        // completar comes first so that the row has the last word. In fintelISS, for example, the
        // municipality code set by the row is the one written.
        const RpsEscrito r = EscreverRps(e.layout, e.provedor, [&e](TNFSe &n) {
            completar(n);
            if (e.ajuste)
                e.ajuste(n);
        }, cfg);
        EXPECT_TRUE(r.ok) << r.alertas.join(QLatin1Char('\n')).toStdString();
        const QString xml = lote(e, r.xml);
        const auto v = quelvar::crypto::validateAgainstSchema(xml.toUtf8(), pasta + QString::fromLatin1(e.xsd));
        EXPECT_TRUE(v.valid) << v.errors.toStdString() << "\n" << xml.toStdString();
    }
}

// Namespace names, compared character by character with the one the schema declares; nothing is
// fetched from them. Which one a provider uses doesn't follow from its layout: BHISS is written by
// the v1 layout and takes kAbrasf2.
constexpr const char *kAbrasf1 = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
constexpr const char *kAbrasf2 = "http://www.abrasf.org.br/nfse.xsd";

} // namespace

TEST(RpsNoEsquemaPublico, ABRASFv1)
{
    // Every row here names the issuer by a bare Cnpj. What varies is the namespace, the case of
    // the identifier, the version attribute and, for Betha and GINFES, a signature on the batch.
    // Betha also has an empty nsTipos, so its LoteRps goes out in no namespace.
    const TLayOutXML v1 = TLayOutXML::loABRASFv1;
    validar({
        {"ABRASF 1.00", P::proABRASFv1, v1, "ABRASF/1.00/nfse.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, "", 0, "id"},
        {"BHISS", P::proBHISS, v1, "BHISS/1.00/nfse.xsd", kAbrasf2, kAbrasf2, Emissor::Cnpj, "1.00"},
        {"DSF Sao Jose dos Campos", P::proDSFSJC, v1, "DSFSJC/1.00/nfse.xsd", kAbrasf2, kAbrasf2, Emissor::Cnpj, "1.00"},
        {"FISSLex", P::proFISSLex, v1, "FISSLex/1.00/nfse.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, "", 0, "id"},
        {"Curitiba", P::proIssCuritiba, v1, "ISSCuritiba/1.00/nfse.xsd",
         "http://isscuritiba.curitiba.pr.gov.br/iss/nfse.xsd", "http://isscuritiba.curitiba.pr.gov.br/iss/nfse.xsd",
         Emissor::Cnpj, "", 0, "id"},
        {"Lexsom", P::proLexsom, v1, "Lexsom/1.00/NFSE.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, "", 0, "id"},
        {"MetropolisWeb", P::proMetropolisWeb, v1, "MetropolisWeb/1.00/nfse.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, "", 0, "id"},
        {"Natal", P::proNatal, v1, "Natal/1.00/nfse.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, ""},
        {"Publica", P::proPublica, v1, "Publica/1.00/schema_nfse_v03.xsd", "http://www.publica.inf.br",
         "http://www.publica.inf.br", Emissor::Cnpj, "1.00", 0, "id"},
        {"Salvador", P::proSalvador, v1, "Salvador/1.00/nfse_salvador.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, "", 0, "id"},
        {"SimplISS", P::proSimplISS, v1, "SimplISS/1.00/nfse_3.xsd", "http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd",
         "http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd", Emissor::Cnpj, "", 0, "id", "", [](TNFSe &n) {
             // Adds an itemised service to the note for this provider alone, with a quantity of 1
             // at 100.
             auto *item = n.Servico.ItemServico.New();
             item->Descricao = QStringLiteral("Desenvolvimento");
             item->Quantidade = Currency::fromInt(1);
             item->ValorUnitario = Currency::fromInt(100);
         }},
        {"Tinus", P::proTinus, v1, "Tinus/1.00/nfsetempuri.xsd", "http://www.tinus.com.br", "http://www.tinus.com.br",
         Emissor::Cnpj, "", 0, "id"},
        {"Rio de Janeiro", P::proRJ, v1, "RJ/1.00/tipos_nfse_v01.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, ""},
        {"Tiplan", P::proTiplan, v1, "Tiplan/1.00/tipos_nfse_v01.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, ""},
        {"WebISS", P::proWebISS, v1, "WebISS/1.00/servico_enviar_lote_rps_envio.xsd", "http://www.abrasf.org.br/nfse",
         "http://www.abrasf.org.br/nfse", Emissor::Cnpj, ""},
        {"Betha", P::proBetha, v1, "Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd",
         "http://www.betha.com.br/e-nota-contribuinte-ws", "",
         Emissor::Cnpj, "", kLote},
        {"GINFES", P::proGINFES, v1, "GINFES/3.00/servico_enviar_lote_rps_envio_v03.xsd",
         "http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd", "http://www.ginfes.com.br/tipos_v03.xsd",
         Emissor::Cnpj, "", kLote},
        {"Abaco", P::proAbaco, v1, "Abaco/2.01/nfse_v2010.xsd", kAbrasf1, kAbrasf1, Emissor::Cnpj, "", 0, "id"},
    });
}

TEST(RpsNoEsquemaPublico, ABRASFv2)
{
    // The rows of version 2.04 name the issuer inside Prestador and the earlier ones by CpfCnpj,
    // so a new row has to pick the shape by its schema's version. Several providers share the
    // stored 2.02 or 2.04 file; their rows differ in the provider, and so check that its own
    // variations of the layout still fit the common schema.
    const TLayOutXML v2 = TLayOutXML::loABRASFv2;
    validar({
        {"ABRASF 2.01", P::proABRASFv2, v2, "ABRASF/2.01/nfse_v2-01.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.01"},
        {"ABRASF 2.02", P::proABRASFv2, v2, "ABRASF/2.02/nfse_v2-02.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.02"},
        {"ABRASF 2.03", P::proABRASFv2, v2, "ABRASF/2.03/nfse_v2-03.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.03", 0,
         "Id", "2.03"},
        {"ABRASF 2.04", P::proABRASFv2, v2, "ABRASF/2.04/nfse_v2-04.xsd", kAbrasf2, kAbrasf2, Emissor::Prestador, "2.04", 0,
         "Id", "2.04"},
        {"ABRASF 2.02 with a competence text", P::proABRASFv2, v2, "ABRASF/2.02/nfse_v2-02.xsd", kAbrasf2, kAbrasf2,
         Emissor::CpfCnpj, "2.02", 0, "Id", "2.02", [](TNFSe &n) { n.Competencia = QStringLiteral("2026-03-01T00:00:00"); }},
        {"WebISS v2", P::proWebISSv2, v2, "ABRASF/2.02/nfse_v2-02.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.02"},
        {"SisPMJP", P::proSisPMJP, v2, "ABRASF/2.02/nfse_v2-02.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.02"},
        {"Fiorilli", P::proFiorilli, v2, "ABRASF/2.02/nfse_v2-02.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.02"},
        {"EL v2", P::proELv2, v2, "ABRASF/2.04/nfse_v2-04.xsd", kAbrasf2, kAbrasf2, Emissor::Prestador, "2.04"},
        {"DSF v2", P::proDSFv2, v2, "ABRASF/2.04/nfse_v2-04.xsd", kAbrasf2, kAbrasf2, Emissor::Prestador, "2.04", 0, "Id",
         "2.04"},
        {"SmarAPD 2.3", P::proSmarAPDv23, v2, "ABRASF/2.04/nfse_v2-04.xsd", kAbrasf2, kAbrasf2, Emissor::Prestador,
         "2.04", 0, "Id", "2.04"},
        {"4R", P::pro4R, v2, "4R/2.00/nfsev20.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.00", kLote | kRps},
        {"Actcon 2.01", P::proActconv201, v2, "Actcon/2.01/nfse_v201.xsd",
         "http://nfevaladares.portalfacil.com.br/homologacao/schema/nfse_v201.xsd",
         "http://nfevaladares.portalfacil.com.br/homologacao/schema/nfse_v201.xsd", Emissor::CpfCnpj, "2.01", 0,
         "Id", "2.01"},
        {"Actcon 2.02", P::proActconv202, v2, "Actcon/2.02/nfse_v202.xsd",
         "http://nfejf.portalfacil.com.br/nfseserv/schema/nfse_v202.xsd",
         "http://nfejf.portalfacil.com.br/nfseserv/schema/nfse_v202.xsd", Emissor::CpfCnpj, "2.02"},
        {"Actcon 2.04", P::proActconv204, v2, "Actcon/2.04/nfse_v204.xsd",
         "https://nfeipatinga.portalfacil.com.br/webservices/2.04/nfse_v204.xsd",
         "https://nfeipatinga.portalfacil.com.br/webservices/2.04/nfse_v204.xsd", Emissor::Prestador, "2.04"},
        {"Betha v2", P::proBethav2, v2, "Bethav2/2.02/nfse_v202.xsd", "http://www.betha.com.br/e-nota-contribuinte-ws",
         "http://www.betha.com.br/e-nota-contribuinte-ws", Emissor::CpfCnpj, "2.02"},
        {"Goiania", P::proGoiania, v2, "Goiania/2.00/nfse_gyn_v02.xsd", "http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd",
         "http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd", Emissor::CpfCnpj, "2.00", kLote | kRps},
        {"GovDigital", P::proGovDigital, v2, "GovDigital/2.01/nfse.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.01",
         kLote | kRps},
        {"Porto Velho", P::proPVH, v2, "PVH/2.00/nfse_v2.0.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.00", kLote | kRps},
        {"SigCorp", P::proSigCorp, v2, "SigCorp/2.03/nfse_v2-03.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.03"},
        {"SmarAPD ABRASF", P::proSmarAPDABRASF, v2, "SmarAPDABRASF/2.03/nfse_v2-03.xsd", kAbrasf2, kAbrasf2,
         Emissor::CpfCnpj, "2.03", 0, "Id", "2.03"},
        {"Tiplan v2", P::proTiplanv2, v2, "Tiplanv2/2.03/nfse_v2-03.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.03"},
        {"fintelISS in Juiz de Fora", P::profintelISS, v2, "fintelISS/2.02/nfse.xsd", "", "", Emissor::CpfCnpj, "2.02",
         0, "Id", "", [](TNFSe &n) { n.Servico.CodigoMunicipio = QStringLiteral("3136702"); }},
        {"Sigep", P::proSigep, v2, "BSITBR/2.00/nfse-v2.xsd", kAbrasf2, kAbrasf2, Emissor::CpfCnpj, "2.00", kLote | kRps, "",
         "", [](TNFSe &n) {
             // Replaces the joined number from completar, 1155551234, with eight digits and a
             // separate DDD of three. This row also passes an empty identificador, so its LoteRps
             // has no identifying attribute.
             n.Tomador.Contato.Telefone = QStringLiteral("55551234");
             n.Tomador.Contato.DDD = QStringLiteral("011");
         }},
    });
}

// The stored ISSNet types hold one pattern in a syntax XSD does not have; a copy with that pattern
// written in XSD syntax checks the rest.
TEST(NFSeWABRASFv1, ISSNetPassesItsSchemaWithThePatternMended)
{
    // The folder is removed with its contents when tmp goes out of scope, so validation has to
    // happen inside this test.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir origem(kSchemas + QStringLiteral("ISSNet/1.00"));
    // All the schema files are copied, not just the one with the pattern, so that references
    // between them by relative name still resolve in the new folder.
    for (const QString &nome : origem.entryList({QStringLiteral("*.xsd")}, QDir::Files)) {
        QFile f(origem.filePath(nome));
        // ASSERT ends the test here: with a file missing from the copy, the later schema errors
        // would only mislead.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray texto = f.readAll();
        // XSD has no (?:...) groups, and its patterns always cover the whole value, so plain
        // groups without ^ and $ accept the same texts: 202603 passes as 20, 26, 03, while 202613
        // fails on the month. The search is for these exact bytes, and a file without them is
        // copied unchanged.
        texto.replace("^20(?:09|[1-9]\\d)(?:0[1-9]|1[0-2])$", "20(09|[1-9]\\d)(0[1-9]|1[0-2])");
        // Declared inside the loop so that it is closed, and its data flushed to disk, at the end
        // of each turn, before validar reads the copies.
        QFile copia(tmp.filePath(nome));
        ASSERT_TRUE(copia.open(QIODevice::WriteOnly));
        copia.write(texto);
    }
    const char *vsd = "http://www.issnetonline.com.br/webserviceabrasf/vsd/";
    // Esquema holds bare char pointers, so the joined texts need an owner that lives until validar
    // returns.
    static std::string envio = std::string(vsd) + "servico_enviar_lote_rps_envio.xsd";
    static std::string tipos = std::string(vsd) + "tipos_complexos.xsd";
    // The xsd is a plain file name because the copies lie directly in the temporary folder, and
    // the slash is added since path() comes without one. Unlike the rows of the ABRASFv1 table,
    // this provider takes the issuer inside CpfCnpj.
    validar({{"ISSNet", P::proISSNet, TLayOutXML::loABRASFv1, "servico_enviar_lote_rps_envio.xsd", envio.c_str(),
              tipos.c_str(), Emissor::CpfCnpj, "", 0, "id"}},
            tmp.path() + QLatin1Char('/'));
}
