// The program's own RPS and its batch: the golden document of the fixture note, the edge cases of the
// taker, the items, the description and the taxes, and both checked against the ABRASF 1.00 schema.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include "emission/servicenote/EnvioServico.h"
#include "emission_servicenote/CasosRps.h"
#include "platform/crypto/SchemaValidator.h"
#include "platform/nfseutil/NFSeUtil.h"
#include "platform/ui/testing/ScriptedMessageService.h"

using servicoteste::notaFixa;

namespace {

// The trailing slash is needed because file names are appended directly to this path.
const QString kGolden = QStringLiteral(QUELVAR_SOURCE_DIR "/tests/emission_servicenote/golden/");

// A golden file that cannot be opened reads as an empty string, so it appears as a text mismatch
// in the comparison rather than as an error of its own.
QString golden(const QString& nome) {
  QFile f(kGolden + nome);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// The batch held to the schema the stand-in validates with.
QString errosDoLote(const QString& rps) {
  // The schema folder is set on the shared configuration before the schema is asked for below, and
  // it is not put back afterwards.
  ConfiguracaoNFSeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/ABRASF/1.00");
  const QString lote = loteRpsProprio(rpsParaLote(rps), 57, QStringLiteral("11222333000181"), QStringLiteral("123456"),
                                      notaFixa().namespaceAbrasf);
  const auto r = quelvar::crypto::validateAgainstSchema(lote.toUtf8(), NFSe_Util_Interface::esquemaDoLote());
  // Valid becomes the empty string, so callers assert isEmpty() and print the same text when the
  // assertion fails.
  return r.valid ? QString() : r.errors;
}

}  // namespace

TEST(RpsProprio, FixtureNoteMatchesTheGoldenDocumentAndItsBatchIsValid) {
  const QString rps = rpsProprio(notaFixa());
  // With the variable set, the file is rewritten from the current output before the comparison, so
  // that run compares the RPS with itself. The inner scope matters: QFile closes and flushes at
  // its end, before golden() reads the file again.
  if (qEnvironmentVariableIsSet("QUELVAR_REWRITE_GOLDEN")) {
    QFile f(kGolden + QStringLiteral("rps00042.xml"));
    // Opened without the Text flag, as in golden(), so the \r\n inside the description is neither
    // translated on writing nor on reading.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(rps.toUtf8());
  }
  EXPECT_EQ(rps, golden(QStringLiteral("rps00042.xml")));
  EXPECT_TRUE(errosDoLote(rps).isEmpty()) << errosDoLote(rps).toStdString();
  const QString lote = loteRpsProprio(rpsParaLote(rps), 57, QStringLiteral("11222333000181"), QStringLiteral("123456"),
                                      notaFixa().namespaceAbrasf);
  EXPECT_TRUE(lote.contains(QStringLiteral("<LoteRps id=\"lote57\"><NumeroLote>57</NumeroLote>")));
  EXPECT_TRUE(lote.contains(QStringLiteral(" xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\" ><LoteRps")));
  // An empty xmlns on an inner element would take it out of the default namespace declared on the
  // root, and the schema would no longer recognise it.
  EXPECT_FALSE(lote.contains(QStringLiteral("xmlns=\"\"")));
}

// One row of the table: mudar edits a fresh copy of the fixture note, contem lists text the RPS
// must have and naoContem text it must not have. nome becomes the test's suffix, so it must be
// unique and use only letters, digits and underscores.
struct CasoRps {
  const char* nome;
  // Must hold a callable even when nothing changes, because calling an empty std::function throws;
  // such rows pass an empty lambda.
  std::function<void(NotaServicoTela&)> mudar;
  QStringList contem, naoContem;
};

class RpsProprioCasos : public ::testing::TestWithParam<CasoRps> {};

TEST_P(RpsProprioCasos, WritesWhatTheNoteSays) {
  NotaServicoTela n = notaFixa();
  GetParam().mudar(n);
  const QString rps = rpsProprio(n);
  for (const QString& t : GetParam().contem) EXPECT_TRUE(rps.contains(t)) << t.toStdString() << "\n" << rps.toStdString();
  for (const QString& t : GetParam().naoContem) EXPECT_FALSE(rps.contains(t)) << t.toStdString();
  // Every row is also validated, so an edge case cannot pass on matching text while breaking the
  // schema.
  EXPECT_TRUE(errosDoLote(rps).isEmpty()) << errosDoLote(rps).toStdString();
}

// The amounts follow from the fixture's 1,50 x 100,00 = 150,00 at 5%, an ISS of 7,50. When
// retained, it moves from ValorIss to ValorIssRetido and the net is 150,00 - 7,50 = 142,50.
INSTANTIATE_TEST_SUITE_P(
    Casos, RpsProprioCasos,
    ::testing::Values(
        CasoRps{"Cnpj14", [](NotaServicoTela&) {}, {"<CpfCnpj><Cnpj>22333444000181</Cnpj></CpfCnpj>"}, {"<Cpf>"}},
        CasoRps{"CnpjCurtoDaOCpf",
                [](NotaServicoTela& n) {
                  // Three digits do not make a CNPJ, so the taker falls back to the CPF, written
                  // without its punctuation.
                  n.tomador.cnpj = "123";
                  n.tomador.cpf = "123.456.789-09";
                },
                {"<CpfCnpj><Cpf>12345678909</Cpf></CpfCnpj>"}, {"<Cnpj>123</Cnpj>"}},
        CasoRps{"ContatoVazio",
                [](NotaServicoTela& n) {
                  n.tomador.fone.clear();
                  // An e-mail of blanks counts as empty; the Contato element itself is still
                  // written.
                  n.tomador.email = "  ";
                },
                {"<Contato></Contato></Tomador>"}, {"<Telefone>", "<Email>"}},
        CasoRps{"DoisItens",
                [](NotaServicoTela& n) {
                  // The second item reaches only the description. The service code and the rate
                  // stay those of the first item, 1401 and 5% written as 0.050000, so neither 0702
                  // nor 0.020000 may appear.
                  n.itens << ItemServicoRps{"Instalação", "0702", 2, 2, 25, Currency::fromDouble(50)};
                },
                {"<Aliquota>0.050000</Aliquota>", "<ItemListaServico>1401</ItemListaServico>",
                 "<CodigoTributacaoMunicipio>1401</CodigoTributacaoMunicipio>",
                 "INSTALAcaO\r\n | Qtd...........: 2,00\r\n | Valor Unitario: 25,00\r\n | Valor Total...: 50,00"},
                {"0702", "0.020000"}},
        CasoRps{"AcentosMinusculosPerdemSoOAcento", [](NotaServicoTela&) {},
                {"<Discriminacao>MANUTENcaO DE COMPUTADOR\r\n | Qtd...........: 1,50\r\n | Valor Unitario: 100,00\r\n | Valor "
                 "Total...: 150,00</Discriminacao>"},
                {}},
        CasoRps{"LinhasDoMemoETributos",
                [](NotaServicoTela& n) {
                  // Each memo line gets its own " | " prefix, and one more prefix with nothing
                  // after it precedes the tax text. Accented letters lose the accent but stay
                  // lowercase, hence TReS.
                  n.memoAdicional = QStringList{"linha um", "dois", "três"};
                  n.comTributos = true;
                  n.textoTributos = "trib aprox r$ 10,00";
                },
                {" | LINHA UM\r\n | DOIS\r\n | TReS\r\n | \r\nTRIB APROX R$ 10,00</Discriminacao>"}, {}},
        CasoRps{"IssRetido",
                [](NotaServicoTela& n) { n.issRetido = true; },
                {"<IssRetido>1</IssRetido><ValorIssRetido>7.50</ValorIssRetido>", "<ValorLiquidoNfse>142.5000</ValorLiquidoNfse>"},
                {"<ValorIss>"}},
        CasoRps{"SimplesNacional",
                [](NotaServicoTela& n) { n.vTipoEmpresa = "S"; },
                {"<RegimeEspecialTributacao>1</RegimeEspecialTributacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"},
                {}},
        CasoRps{"CnaeSoDigitos",
                [](NotaServicoTela& n) { n.cnaeNFSe = "9511-8/00"; },
                {"<ItemListaServico>1401</ItemListaServico><CodigoCnae>9511800</CodigoCnae>"}, {}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(RpsProprio, MoneyEditThatIsNoNumberWritesNothing) {
  NotaServicoTela n = notaFixa();
  // Text that does not parse must stop the RPS with an exception, not pass as a zero amount.
  n.EdtSubTotal = QStringLiteral("cento e cinquenta");
  EXPECT_THROW(rpsProprio(n), std::runtime_error);
}

TEST(NfseSemInscricaoMunicipal, WarnsOnlyAServiceNoteOfAnIssuerWithoutRegistration) {
  ui::testing::ScriptedMessageService mensagens;
  EXPECT_FALSE(NfseSemInscricaoMunicipal(false, QString()));
  EXPECT_FALSE(NfseSemInscricaoMunicipal(true, QStringLiteral("123456")));
  // The expected message has to be scripted before the call that shows it; the two calls above
  // return false and expect none.
  mensagens.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Não será possível emitir a NFS-e sem a inscrição municipal do prestador. (Configurações do Vosk)!"))
      .caption(QStringLiteral("Atenção"))
      .icon(ui::Icon::Warning);
  // A registration made only of blanks counts as missing.
  EXPECT_TRUE(NfseSemInscricaoMunicipal(true, QStringLiteral("  ")));
  mensagens.verify();
}
