// NotaFiscal.GerarXML of a note whose municipality is served by a provider outside the ABRASF families:
// the component reads Cidades.ini and the provider's file, picks the provider's layout and writes its
// RPS with the settings of that file; where the provider publishes a schema, the RPS inside that
// schema's batch message passes it.

#include "InstalacaoNFSe.h"

#include "nfse/component/DescritorOperacaoNFSe.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TNFSeWebService.h"

#include "nfse_writer/NotasOutrosLayouts.h"
#include "platform/crypto/SchemaValidator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quelvar::nfse::teste {

namespace {

using P = TnfseProvedor;

// Both ini paths of the component get this one folder, so a municipality added to the table below
// needs its entry and its provider's file here.
const QString kArqIni = QStringLiteral(QUELVAR_FIXTURES_DIR "/ArqINI/Outros");

// The component of an issuer in `municipio`, as the login sets it up, with the sample certificate
// (the SP family signs its RPS text with it).
struct ComponenteNoMunicipio {
    // Declared before the component so that it is destroyed after it: members go in reverse order,
    // and the folder must still exist while the component shuts down.
    QTemporaryDir dir;
    TFxNFSe nfse;

    // Certificate, folders, environment and ini paths are all in place before the municipality is
    // set, so a finished object can go straight to GerarXML. The tests read Provedor() immediately
    // after construction, with no further call in between.
    ComponenteNoMunicipio(int municipio, TpcnTipoAmbiente ambiente)
    {
        TConfiguracoesNFSe &c = *nfse.Configuracoes();
        c.Geral()->SetSSLLib(TSSLLib::libWinCrypt);
        c.Certificados()->SetDadosPFX(pkiNFSe().cliente.pfx);
        c.Certificados()->SetSenha("1234");
        c.Arquivos()->SetPathSalvar(dir.filePath(QStringLiteral("salvar")));
        c.Arquivos()->PathNFSe = dir.filePath(QStringLiteral("nfse"));
        c.Arquivos()->PathRPS = dir.filePath(QStringLiteral("rps"));
        // Set for each case because some layouts depend on it: the EgoverneISS flag and the
        // WebFisco accounts differ between production and homologation.
        c.WebServices()->Ambiente = ambiente;
        TGeralConfNFSe &g = *c.Geral();
        g.PathIniCidades = kArqIni;
        g.PathIniProvedor = kArqIni;
        // Kept as the last step, after both ini folders, so that whatever is looked up for the
        // code is looked up in the fixtures.
        g.SetCodigoMunicipio(municipio);
    }
};

// One row of the table: which provider a municipality must lead to, how the model note is
// adjusted, and what the XML must look like. The rows are filled by position, so a field moved or
// inserted here shifts every row. The last three have defaults; a row that only needs another
// environment still has to spell out an empty schema and a null batch function before it.
struct CasoLayout {
    // Also becomes the name of the generated test, with hyphens removed because GoogleTest does
    // not accept them: "Infisc-v11" runs as Infiscv11. It must therefore be unique in the table,
    // which is why the production and homologation rows of one provider carry different texts.
    const char *provedor;
    int municipio;
    // Compared before any XML is written, so a wrong municipality lookup is told apart from a
    // wrong layout.
    P esperado;
    // Runs after PreencherModelo and so states only what differs from the model note.
    AjusteModelo nota;
    // The root element as it opens: name, prefix and namespace declaration.
    const char *abertura;
    // Each text may stand anywhere in the XML, and their order among themselves is not checked.
    // Where the order of elements matters, a row puts the neighbours into one text, as in
    // <PASNF><Numero>321</Numero><Data>.
    std::vector<const char *> trechos;
    // Empty when the provider publishes no schema.
    const char *xsd = "";
    // Wraps the RPS in the provider's batch message, which is what the schema describes. It is
    // called without a null check as soon as xsd is not empty, so the two must be given together.
    QString (*lote)(const QString &rps) = nullptr;
    TpcnTipoAmbiente ambiente = TpcnTipoAmbiente::taHomologacao;
};

// Shared by both Agili rows, whose layouts open differently from the same data. Number 12 and
// series B come back joined in the Id "rps12B".
void notaAgili(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("12");
    n.IdentificacaoRps.Serie = QStringLiteral("B");
    n.Prestador.ChaveAcesso = QStringLiteral("0123456789abcdef0123456789abcdef");
    n.Tomador.Endereco.TipoLogradouro = QStringLiteral("Rua");
    n.Tomador.Endereco.CodigoPais = 1058;
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("5108402");
    // Written with punctuation here; the Agiliv2 row expects the digits alone, 6201501.
    n.Servico.CodigoCnae = QStringLiteral("6201-5/01");
    n.Servico.MunicipioIncidencia = 5108402;
    auto *i = n.Servico.ItemServico.New();
    i->CodLCServ = QStringLiteral("0107");
    i->Discriminacao = QStringLiteral("Suporte");
    i->Quantidade = Currency::fromInt(2);
    i->ValorUnitario = Currency::fromInt(50);
}

// Serves the homologation and the production row of EgoverneISS, so nothing that depends on the
// environment is set here.
void notaEgoverneISS(TNFSe &n)
{
    n.Prestador.ChaveAcesso = QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    n.PrestadorServico.Endereco.CEP = QStringLiteral("06010000");
    n.PrestadorServico.Endereco.xMunicipio = QStringLiteral("Osasco");
    n.PrestadorServico.Endereco.Endereco = QStringLiteral("Rua B");
    n.PrestadorServico.Endereco.UF = QStringLiteral("SP");
    n.Tomador.Endereco.xMunicipio = QStringLiteral("Sao Paulo");
    n.Tomador.Endereco.xPais = QStringLiteral("BRASIL");
    // The area code is expected as an element of its own: the homologation row looks for
    // <rgm2:DDD>11</rgm2:DDD>.
    n.Tomador.Contato.Telefone = QStringLiteral("(11) 5555-1234");
}

// The single item repeats the note's total, one unit at 1500.5, so item and note agree. The layout
// writes the amount with a comma and two decimals, 1500,50, and the service code 14.01 without its
// dot, 1401.
void notaIPM(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.IdentificacaoRps.Serie = QStringLiteral("1");
    // Copies the date the model note already has, so this function only works after
    // PreencherModelo.
    n.DataEmissaoRps = n.DataEmissao;
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("8357");
    // Emptied so that no code coming from the model note stays in the IPM one.
    n.Servico.CodigoTributacaoMunicipio.clear();
    n.Servico.Valores.ValorServicos = Currency::fromDouble(1500.5);
    auto *i = n.Servico.ItemServico.New();
    i->Descricao = QStringLiteral("Manutencao");
    i->ItemListaServico = QStringLiteral("14.01");
    i->Quantidade = Currency::fromInt(1);
    i->ValorUnitario = Currency::fromDouble(1500.5);
    i->ValorServicos = Currency::fromDouble(1500.5);
}

// Used by the layout table and by the masking test below, which puts a recognisable key in place
// of the one set here. The municipal registration 12345 is what the row expects in CodCadBic, and
// the item quantity 2 is expected as 2,00.
void notaGoverna(TNFSe &n)
{
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.CodigoVerificacao = QStringLiteral("ABC");
    n.Prestador.InscricaoMunicipal = QStringLiteral("12345");
    // Thirty characters, the same length as the key the masking test replaces it with.
    n.Prestador.ChaveAcesso = QString(30, QLatin1Char('K'));
    n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3104007");
    n.Servico.CodigoTributacaoMunicipio = QStringLiteral("0107");
    n.Tomador.Contato.Telefone = QStringLiteral("1132221234");
    n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("ISENTO");
    n.Tomador.IdentificacaoTomador.InscricaoMunicipal = QStringLiteral("998877");
    n.Tomador.Endereco.xMunicipio = QStringLiteral("Sao Paulo");
    n.Tomador.Endereco.CEP = QStringLiteral("01001000");
    n.Servico.Valores.DescricaoOutrasRetencoes = QStringLiteral("Nenhuma");
    n.OutrasInformacoes = QStringLiteral("Contrato 12");
    n.TipoRecolhimento = QStringLiteral("A");
    auto *i = n.Servico.ItemServico.New();
    i->Quantidade = Currency::fromInt(2);
    i->ValorUnitario = Currency::fromDouble(7.5);
    i->Descricao = QStringLiteral("HORA TECNICA");
}

// GoogleTest finds this overload through the namespace of CasoLayout, so it has to stay beside the
// type. Without it a failing case would be printed as raw bytes instead of the provider's name.
void PrintTo(const CasoLayout &c, std::ostream *os) { *os << c.provedor; }

// Holds no state of its own: each case builds its component inside the test body, with its own
// temporary folder.
class LayoutDoProvedor : public ::testing::TestWithParam<CasoLayout> {};

// Takes a row through the whole path: component for the municipality, model note, adjustment,
// signature where the provider wants one, XML, text checks and, for rows with a schema, validation
// of the batch. The text checks use EXPECT, so one run shows every fragment that is missing.
TEST_P(LayoutDoProvedor, GerarXMLEscreveOLeiauteDoProvedor)
{
    const CasoLayout &c = GetParam();
    ComponenteNoMunicipio m(c.municipio, c.ambiente);
    // Fatal, because with another provider every check below would fail for the same reason and
    // hide it.
    ASSERT_EQ(m.nfse.Configuracoes()->Geral()->Provedor(), c.esperado);
    NotaFiscal &nota = m.nfse.NotasFiscais().Add();
    // The model goes first and the row's adjustment second; the other way round the model would
    // write over the adjusted fields, and notaIPM would copy a date not yet filled in.
    PreencherModelo(nota.NFSe());
    c.nota(nota.NFSe());
    // The signature is calculated once the note has its final values and before the XML is
    // written, since GerarXML only carries along what the note's Assinatura holds at that moment.
    if (c.esperado == P::proSP || c.esperado == P::proNotaBlu)
        nota.CalcularAssinaturaRps();

    const QString xml = nota.GerarXML();
    // The alerts are printed on failure, so the message shows what the component complained about.
    EXPECT_TRUE(nota.Alertas().isEmpty()) << nota.Alertas().toStdString();
    // The note must keep exactly the text that was returned, not a second rendering of it.
    EXPECT_EQ(nota.XMLOriginal(), xml);
    // Anchored at the first character: an XML declaration or a blank before the root element would
    // fail here.
    EXPECT_TRUE(xml.startsWith(QString::fromUtf8(c.abertura))) << xml.toStdString();
    for (const char *t : c.trechos)
        EXPECT_TRUE(xml.contains(QString::fromUtf8(t))) << t << "\n" << xml.toStdString();
    // Compared with the value in the note rather than with a fixed text. The <Assinatura> opening
    // that these rows look for would be met by any content.
    if (c.esperado == P::proSP || c.esperado == P::proNotaBlu)
        EXPECT_TRUE(xml.contains(QStringLiteral("<Assinatura>%1</Assinatura>").arg(nota.NFSe().Assinatura)));

    // Looks at the first character, so the field may be empty but not null. A row without a schema
    // ends here as passed, on its text checks alone.
    if (!*c.xsd)
        return;
    // File names are appended directly to this path, here and for the schema, so it has to end in
    // a separator.
    const QString esquemas = PastaEsquemasNFSe();
    // The variable through which libxml2 learns its XML catalogs, here the one kept with the
    // schemas. It is set before the validator is called and stays set for the rest of the process.
    qputenv("XML_CATALOG_FILES", (esquemas + QStringLiteral("catalog.xml")).toUtf8());
    const QString lote = c.lote(xml);
    // The whole batch is validated, not the bare RPS, so a failure may also come from the wrapper;
    // the message prints both the errors and the batch.
    const auto v = quelvar::crypto::validateAgainstSchema(lote.toUtf8(), esquemas + QString::fromLatin1(c.xsd));
    EXPECT_TRUE(v.valid) << v.errors.toStdString() << "\n" << lote.toStdString();
}

// The issuer's credentials an RPS carries never reach a saved copy of the request.
TEST(CredenciaisDoRps, MascaradasNasCopiasDoPedido)
{
    // The adjustment is a plain function pointer, so the lambdas of the table cannot capture
    // anything; the secret is repeated in the row for that reason.
    struct Caso {
        const char *provedor;
        int municipio;
        void (*nota)(TNFSe &);
        const char *segredo;
    };
    // The secret does not sit in the same field for each provider: SigIss takes it from Senha,
    // Governa and EgoverneISS from ChaveAcesso.
    const Caso casos[] = {
        {"SigIss", 4113700, [](TNFSe &n) { n.Prestador.Senha = QStringLiteral("s3nha"); }, "s3nha"},
        {"Governa", 3104007, [](TNFSe &n) {
             // Called first because it sets a key of its own, which the next statement then
             // replaces.
             notaGoverna(n);
             n.Prestador.ChaveAcesso = QStringLiteral("CHAVE-DE-ACESSO-GOVERNA-123456");
         }, "CHAVE-DE-ACESSO-GOVERNA-123456"},
        {"EgoverneISS", 3534401, [](TNFSe &n) { n.Prestador.ChaveAcesso = QStringLiteral("0f1e2d3c-4b5a"); }, "0f1e2d3c-4b5a"},
    };
    for (const Caso &c : casos) {
        // All providers share one test, so this adds the provider's name to any failure inside the
        // loop.
        SCOPED_TRACE(c.provedor);
        // A new component in each round, so that neither note nor provider settings of the
        // previous one remain.
        ComponenteNoMunicipio m(c.municipio, TpcnTipoAmbiente::taHomologacao);
        NotaFiscal &nota = m.nfse.NotasFiscais().Add();
        PreencherModelo(nota.NFSe());
        c.nota(nota.NFSe());
        const QString xml = nota.GerarXML();
        // The secret must be in the real XML first. If the layout stopped writing it, the check on
        // the copy would pass without having masked anything.
        ASSERT_TRUE(xml.contains(QLatin1String(c.segredo))) << xml.toStdString();
        // Only built to reach Mascarar; nothing is sent. The operation given is the same for all
        // three providers.
        TNFSeWebService ws(&m.nfse, &m.nfse.NotasFiscais(), operacoes::GerarLote());
        const QString copia = ws.Mascarar(xml);
        EXPECT_FALSE(copia.contains(QLatin1String(c.segredo))) << copia.toStdString();
        // The value is replaced by asterisks, not removed together with its element.
        EXPECT_TRUE(copia.contains(QStringLiteral("********")));
    }
}

// One test per row. The rows with a schema also name the function that builds their batch; the
// others leave both at their defaults. Rows whose function is shared with another provider, or
// needs one more value, wrap it in a lambda that calls it first and then changes the field.
INSTANTIATE_TEST_SUITE_P(
    Provedores, LayoutDoProvedor,
    ::testing::Values(
        CasoLayout{"IssDSF", 3509502, P::proIssDSF, notaDSF, "<RPS Id=\"rps:15\">",
                   {"<InscricaoMunicipalPrestador>123456</InscricaoMunicipalPrestador>",
                    "<SituacaoRPS>N</SituacaoRPS>", "<NumeroRPS>15</NumeroRPS>", "<Assinatura>"},
                   "ISSDSF/1.00/ReqEnvioLoteRPS.xsd", loteDSF},
        CasoLayout{"CTA", 3170107, P::proCTA, notaDSF, "<RPS Id=\"rps:15\">",
                   {"<NumeroRPS>15</NumeroRPS>", "<CodigoServico>0101</CodigoServico>", "<Assinatura>"}},
        CasoLayout{"Siat", 1501402, P::proSiat, notaDSF, "<RPS Id=\"rps:15\">",
                   {"<RazaoSocialPrestador>Prestadora</RazaoSocialPrestador>",
                    "<NumeroRPS>15</NumeroRPS>", "<Assinatura>"}},
        CasoLayout{"SP", 3550308, P::proSP, notaSP, "<RPS><Assinatura>",
                   {"<ChaveRPS><InscricaoPrestador>12345678</InscricaoPrestador>", "<NumeroRPS>15</NumeroRPS>",
                    "<CodigoServico>02658</CodigoServico>"},
                   "SP/1.00/PedidoEnvioLoteRPS_v01.xsd", loteSP},
        CasoLayout{"NotaBlu", 4202404, P::proNotaBlu,
                   [](TNFSe &n) {
                       notaSP(n);
                       // Comes after notaSP so that no e-mail, from there or from the model, is
                       // left when the XML is written.
                       n.Tomador.Contato.Email.clear();
                   },
                   "<RPS><Assinatura>",
                   {"<ChaveRPS><InscricaoPrestador>12345678</InscricaoPrestador>", "<NumeroRPS>15</NumeroRPS>"},
                   "NotaBlu/1.00/PedidoEnvioLoteRPS_v01.xsd", loteBlumenau},
        CasoLayout{"Infisc", 4305108, P::proInfisc, notaInfisc, "<NFS-e>",
                   {"<infNFSe versao=\"1.00\">", "<emit>", "<CNPJ>11222333000181</CNPJ>"},
                   "Infisc/1.00/NFSe-Infisc-v1.xsd", loteInfisc10},
        CasoLayout{"Infisc-v11", 4314050, P::proInfiscv11, notaInfisc, "<NFS-e>",
                   {"<infNFSe versao=\"1.1\">", "<prest>", "<CNPJ>11222333000181</CNPJ>"},
                   "Infisc/1.10/nfse-parobe-v1-1.xsd", loteInfisc11},
        CasoLayout{"EL", 3205309, P::proEL, notaEL, "<el:Rps><el:Id>",
                   {"<el:IdentificacaoRps><el:Numero>15</el:Numero>", "<el:CpfCnpj>11222333000181</el:CpfCnpj>"},
                   "EL/1.00/el-nfse.xsd", loteEL},
        CasoLayout{"Agili", 5108402, P::proAgili, notaAgili, "<Rps xmlns=\"http://www.agili.com.br/nfse_v1.xsd\"><InfDeclaracaoPrestacaoServico><IdentificacaoPrestador>",
                   {"<ChaveDigital>0123456789abcdef0123456789abcdef</ChaveDigital>", "<Rps Id=\"rps12B\"><IdentificacaoRps><Numero>12</Numero>",
                    "<Versao>1.00</Versao>"}},
        CasoLayout{"Agiliv2", 5107909, P::proAgiliv2, notaAgili, "<Rps xmlns=\"http://www.agili.com.br/nfse_v2.xsd\"><InfDeclaracaoPrestacaoServico><Rps Id=\"rps12B\">",
                   {"<ChaveDigital>0123456789abcdef0123456789abcdef</ChaveDigital>", "<IdentificacaoRps><Numero>12</Numero>",
                    "<CodigoCnae>6201501</CodigoCnae><ExigibilidadeIss>1</ExigibilidadeIss>"}},
        CasoLayout{"GeisWeb", 3543402, P::proGeisWeb, notaGeisWeb,
                   "<Rps xmlns=\"http://www.geisweb.com.br/xsd/envio_lote_rps.xsd\"><IdentificacaoRps><NumeroRps>15</NumeroRps>",
                   {"<DataEmissao>04/03/2026</DataEmissao>", "<CodigoServico>0107</CodigoServico>", "<Regime>6</Regime>"},
                   "GeisWeb/1.00/envio_lote_rps.xsd", loteGeisWeb},
        CasoLayout{"Lencois", 3526902, P::proLencois,
                   [](TNFSe &n) {
                       // The note's own number, which this layout is expected to write inside
                       // PASNF.
                       n.Numero = QStringLiteral("321");
                       n.Servico.Descricao = QStringLiteral("Desenvolvimento");
                       n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
                   },
                   "<Nota xmlns=\"http://www.lencois.exemplo/nota.xsd\"><Versao>1.1</Versao>",
                   {"<PASNF><Numero>321</Numero><Data>2026-03-04</Data></PASNF>", "<EnviarEmail>1</EnviarEmail>"}},
        CasoLayout{"EgoverneISS", 3534401, P::proEgoverneISS, notaEgoverneISS,
                   "<rgm:NotaFiscal><rgm1:Aliquota>",
                   {"<rgm1:Homologacao>true</rgm1:Homologacao>", "<rgm1:Tomador><rgm2:CNPJ/><rgm2:CPF>123.456.789-01</rgm2:CPF><rgm2:DDD>11</rgm2:DDD>"}},
        // The flag follows the component's environment, not what the note held.
        CasoLayout{"EgoverneISSProducao", 3534401, P::proEgoverneISS,
                   [](TNFSe &n) {
                       notaEgoverneISS(n);
                       // Contradicts the environment of this row: taken from the note, the flag
                       // would be true, whereas false is expected.
                       n.Producao = TnfseSimNao::snNao;
                   },
                   "<rgm:NotaFiscal><rgm1:Aliquota>", {"<rgm1:Homologacao>false</rgm1:Homologacao>"}, "", nullptr,
                   TpcnTipoAmbiente::taProducao},
        // In production: the issuer's own credentials (the test ones are the installation's).
        CasoLayout{"WebFisco", 3106200, P::proWebFisco,
                   notaWebFisco,
                   "<EnvNfe><usuario xsi:type=\"xsd:string\">123456</usuario>",
                   {"<usr xsi:type=\"xsd:string\">11.222.333/0001-81</usr>", "<f1n xsi:type=\"xsd:string\"></f1n>"},
                   "", nullptr, TpcnTipoAmbiente::taProducao},
        // In homologation: the test accounts of the provider file's [CredenciaisHomologacao].
        CasoLayout{"WebFiscoHomologacao", 3106200, P::proWebFisco, notaWebFisco,
                   "<EnvNfe><usuario xsi:type=\"xsd:string\">900002</usuario><pass xsi:type=\"xsd:string\">777777</pass>"
                   "<prf xsi:type=\"xsd:string\">18.299.446/0001-24</prf><usr xsi:type=\"xsd:string\">55.444.333/0001-22</usr>",
                   {"<f1n xsi:type=\"xsd:string\"></f1n>"}},
        CasoLayout{"IPM", 4205407, P::proIPM, notaIPM,
                   "<nfse id=\"15\"><nfse_teste>1</nfse_teste><rps><nro_recibo_provisorio>15</nro_recibo_provisorio>",
                   {"<valor_total>1500,50</valor_total>", "<codigo_item_lista_servico>1401</codigo_item_lista_servico>"}},
        CasoLayout{"Governa", 3104007, P::proGoverna, notaGoverna,
                   "<tem:LoteRps><tem:CodCadBic>12345</tem:CodCadBic><tem:VrsArq>4</tem:VrsArq>",
                   {"<tem:NumRps>15</tem:NumRps>", "<tem:VrsImp>5</tem:VrsImp>", "<tem:QdeSvc>2,00</tem:QdeSvc>"}},
        CasoLayout{"SigIss", 4113700, P::proSigIss,
                   [](TNFSe &n) {
                       n.Prestador.Senha = QStringLiteral("s3nha");
                       n.Situacao = QStringLiteral("tp");
                       // The line break is expected back as a vertical bar:
                       // Desenvolvimento|Suporte.
                       n.Servico.Discriminacao = QStringLiteral("Desenvolvimento\nSuporte");
                   },
                   "<GerarNota><DadosPrestador><ccm>0</ccm><cnpj>11222333000181</cnpj><senha>s3nha</senha></DadosPrestador>",
                   {"<valor>100,0000</valor>", "<descricaoNF>Desenvolvimento|Suporte</descricaoNF><tomador_tipo>2</tomador_tipo>"}},
        CasoLayout{"AssessorPublico", 3553708, P::proAssessorPublico,
                   [](TNFSe &n) {
                       n.NumeroLote = QStringLiteral("7");
                       n.Situacao = QStringLiteral("T");
                       // A municipality other than the row's 3553708; the LOCAL value D is
                       // expected for this combination.
                       n.Servico.MunicipioIncidencia = 3550308;
                       n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("ISENTO");
                       n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
                   },
                   "<NOTA><LOTE>7</LOTE><SEQUENCIA>RPS-0015</SEQUENCIA>", {"<LOCAL>D</LOCAL>", "<SERVICOS></SERVICOS></NOTA>"}},
        CasoLayout{"Giap", 3548906, P::proGiap,
                   [](TNFSe &n) {
                       notaGiap(n);
                       // Expected in the XML without its dot, as 0101.
                       n.Servico.ItemListaServico = QStringLiteral("01.01");
                       n.Servico.Valores.ValorIssRetido = Currency();
                   },
                   "<notaFiscal><dadosPrestador><dataEmissao>04/03/2026</dataEmissao>",
                   {"<descricao>Desenvolvimento|Suporte</descricao>", "<cidade>Sao Paulo/SP</cidade>", "<codigo>0101</codigo>"}},
        CasoLayout{"CONAM", 3545803, P::proCONAM,
                   [](TNFSe &n) {
                       notaCONAM(n);
                       // The rate alone has to bring up a COFINS entry in Reg30, written as 3,00.
                       n.Servico.Valores.AliquotaCofins = Currency::fromInt(3);
                   },
                   "<Reg20Item><TipoNFS>RPS</TipoNFS><NumRps>15</NumRps>",
                   {"<DiscrSrv>Desenvolvimento\\nSuporte</DiscrSrv>", "<VlNFS>100,00</VlNFS>",
                    "<Reg30><Reg30Item><TributoSigla>COFINS</TributoSigla><TributoAliquota>3,00</TributoAliquota>"}},
        CasoLayout{"Equiplano", 4104808, P::proEquiplano,
                   [](TNFSe &n) {
                       notaEquiplano(n);
                       // Split at the dot into two elements, and the second loses its leading
                       // zero: 14 and 1.
                       n.Servico.ItemListaServico = QStringLiteral("14.01");
                   },
                   "<rps><nrRps>123</nrRps><nrEmissorRps>A</nrEmissorRps>",
                   {"<nrServicoItem>14</nrServicoItem><nrServicoSubItem>1</nrServicoSubItem>", "<vlTotalRps>100.00</vlTotalRps>"}},
        CasoLayout{"Smarapd", 3202405, P::proSMARAPD, notaSMARAPD,
                   "<tbnfd><nfd><numeronfd>0</numeronfd><codseriedocumento>A</codseriedocumento>",
                   {"<valorfatura>1500,50</valorfatura>", "<cidadetomador>Sao Paulo/SP</cidadetomador>",
                    "<fatorgerador>03/2026</fatorgerador></nfd></tbnfd>"}}),
    [](const ::testing::TestParamInfo<CasoLayout> &i) { return QString::fromLatin1(i.param.provedor).remove('-').toStdString(); });

} // namespace

} // namespace quelvar::nfse::teste
