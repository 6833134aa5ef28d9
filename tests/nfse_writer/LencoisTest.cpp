// The Lencois RPS: the Nota record under one prefix, its taker forms and the value rows that depend on
// the note.

#include "tests/nfse_writer/CasosTrechos.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Meant to run after PreencherModelo, because it replaces the RPS number and the service city that
// the model sets. The new city, 3526902, differs from the taker's 3550308, so the tests can tell
// CidadeExecucao from the address's Municipio.
void notaLencois(TNFSe &n)
{
    n.Numero = QStringLiteral("321");
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.Servico.Descricao = QStringLiteral("Desenvolvimento de sistemas");
    n.Servico.CodigoMunicipio = QStringLiteral("3526902");
    // Two different amounts, so a swap of the PIS and COFINS rows would show in either form of the
    // record.
    n.Servico.Valores.ValorPis = Currency::fromDouble(0.65);
    n.Servico.Valores.ValorCofins = Currency::fromInt(3);
    n.OptanteSimplesNacional = TnfseSimNao::snNao;
    n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
}

// Returns the whole result, for checks that need the ok flag and the alerts as well as the XML.
RpsEscrito lencois(const AjusteModelo &ajuste = {}, const Configuracao &cfg = {})
{
    return EscreverRpsDaFamilia(TLayOutXML::loLencois, P::proLencois, notaLencois, ajuste, cfg);
}

} // namespace

// Drives TNFSeW directly instead of through the helper, because it also inspects what the writer
// leaves behind: the namespace attribute, the id stored in the note, the file name and a second
// run.
TEST(NFSeWLencois, NotaRecordUnderItsPrefix)
{
    Configuracao cfg;
    cfg.url = QStringLiteral("http://www.lencois.sp.gov.br");
    cfg.defTipos = QStringLiteral("ignorado.xsd");
    cfg.prefixo = QStringLiteral("ns1:");
    TNFSe n;
    PreencherModelo(n);
    notaLencois(n);
    // The writer works on this very note through a pointer and stores the id in it, so n has to be
    // filled before generating and must outlive w.
    TNFSeW w(&n);
    w.SetLayOutXML(TLayOutXML::loLencois);
    // Fetched after the layout is chosen, so that the settings below go to the Lencois writer.
    auto &c = w.NFSeWClass();
    c.Prefixo4 = cfg.prefixo;
    c.URL = cfg.url;
    c.ServicoEnviar = QStringLiteral("nota.xsd");
    // Stops the test on failure, since the checks below would have no valid XML to look at.
    ASSERT_TRUE(w.GerarXml()) << c.Gerador.ListaDeAlertas.join('\n').toStdString();
    const QString xml = c.Gerador.ArquivoFormatoXML;
    // The namespace is the URL, a slash and ServicoEnviar; the URL is given without a closing
    // slash.
    EXPECT_EQ(c.Atributo, " xmlns:ns1=\"http://www.lencois.sp.gov.br/nota.xsd\"");
    // The id joins the RPS number 15 and the model's series A, while the file name uses the number
    // alone.
    EXPECT_EQ(n.InfID.ID, "15A");
    EXPECT_EQ(c.ObterNomeArquivo(), "15.xml");
    // PASNF carries the note's Numero, 321, and not the RPS number 15. The taker's document loses
    // its punctuation and the date its time.
    EXPECT_TRUE(xml.startsWith("<ns1:Nota xmlns:ns1=\"http://www.lencois.sp.gov.br/nota.xsd\"><ns1:Versao>1.1</ns1:Versao>"
                               "<ns1:InscricaoMunicipal>12345</ns1:InscricaoMunicipal><ns1:PASNF><ns1:Numero>321</ns1:Numero>"
                               "<ns1:Data>2026-03-04</ns1:Data></ns1:PASNF><ns1:Tomador><ns1:CPF_CNPJ>12345678901</ns1:CPF_CNPJ>"
                               "<ns1:Nome>Cliente Exemplo</ns1:Nome><ns1:Endereco><ns1:Logradouro>Rua A</ns1:Logradouro>"))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains("<ns1:Municipio>3550308</ns1:Municipio></ns1:Endereco><ns1:Email>cliente@example.com</ns1:Email>"
                             "<ns1:Particular>0</ns1:Particular></ns1:Tomador><ns1:CidadeExecucao>3526902</ns1:CidadeExecucao>"))
        << xml.toStdString();
    // Ending on TributacaoISS also shows that no RecolhimentoFora block follows in the base note.
    EXPECT_TRUE(xml.endsWith("<ns1:EnviarEmail>1</ns1:EnviarEmail><ns1:TributacaoISS>0</ns1:TributacaoISS></ns1:Nota>"))
        << xml.toStdString();
    // The comma expression generates again before the text is read. Equal results mean that
    // nothing from the first run is left over in the writer or in the note.
    EXPECT_EQ(xml, (w.GerarXml(), c.Gerador.ArquivoFormatoXML));
}

TEST(NFSeWLencois, EdgeCases)
{
    // Simples Nacional decides which rows carry PIS and COFINS: outside it 0.65 and 3.00 go to
    // ValorPIS and ValorCOFINS, inside it to RetencaoPIS and RetencaoCOFINS. A taker with UF "EX"
    // loses CPF_CNPJ but keeps the name.
    ConferirTrechos(TLayOutXML::loLencois, P::proLencois, notaLencois, {
        {"nao optante", {}, true,
         {"<ValorPIS>0.65</ValorPIS><ValorCOFINS>3.00</ValorCOFINS><RetencaoIRRF>0.00</RetencaoIRRF>"},
         {"<RecolhimentoFora>"}},
        {"Simples Nacional", [](TNFSe &n) { n.OptanteSimplesNacional = TnfseSimNao::snSim; }, true,
         {"<Aliquota>5.000000</Aliquota><RetencaoIRRF>0.00</RetencaoIRRF><RetencaoINSS>0.00</RetencaoINSS>"
          "<RetencaoPIS>0.65</RetencaoPIS><RetencaoCOFINS>3.00</RetencaoCOFINS><RetencaoCSLL>0.00</RetencaoCSLL>"},
         {"<ValorPIS>", "<ValorCOFINS>"}},
        {"recolhimento fora pelo tomador", [](TNFSe &n) { n.Servico.MunicipioIncidencia = 3550308; }, true,
         {"<RecolhimentoFora><Aliquota>5.000000</Aliquota><Obrigacao>1</Obrigacao></RecolhimentoFora></Nota>"}, {}},
        {"recolhimento fora pelo prestador",
         [](TNFSe &n) {
             // Setting the incidence brings in the RecolhimentoFora block, as in the case before.
             // Obrigacao is 1 there and becomes 0 once the provider is responsible for the
             // retention.
             n.Servico.MunicipioIncidencia = 3550308;
             n.Servico.ResponsavelRetencao = TnfseResponsavelRetencao::rtPrestador;
         },
         true,
         {"<Obrigacao>0</Obrigacao>"}, {}},
        {"tomador estrangeiro", [](TNFSe &n) { n.Tomador.Endereco.UF = QStringLiteral("EX"); }, true,
         {"<Tomador><Nome>Cliente Exemplo</Nome>"}, {"<CPF_CNPJ>"}},
        {"tomador sem dados",
         [](TNFSe &n) {
             // A default taker must still leave an empty Tomador element, without Nome or
             // Particular inside.
             n.Tomador = TDadosTomador();
         },
         true,
         {"</PASNF><Tomador/><CidadeExecucao>"}, {"<Nome>", "<Particular>"}},
        {"prestador pessoa fisica", [](TNFSe &n) { n.Prestador.Cnpj = QStringLiteral("123.456.789-01"); }, true,
         {"<Particular>1</Particular>"}, {}},
        {"sem municipio de execucao", [](TNFSe &n) { n.Servico.CodigoMunicipio.clear(); }, true,
         {"</Tomador><Descricao>"}, {"<CidadeExecucao>"}},
    });

    // The model's own values keep their alerts: no description.
    const RpsEscrito semDescricao = lencois([](TNFSe &n) { n.Servico.Descricao.clear(); });
    // The result is marked as failed, yet the XML is produced with an empty Descricao. The model's
    // Discriminacao is not used in its place, and a single alert shows that the other fields raise
    // none.
    EXPECT_FALSE(semDescricao.ok);
    EXPECT_TRUE(semDescricao.xml.contains("<Descricao/>"));
    EXPECT_EQ(semDescricao.alertas.size(), 1) << semDescricao.alertas.join('\n').toStdString();
}
