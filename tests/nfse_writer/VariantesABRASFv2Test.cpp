// The second national layout's departures, one table per place the writer meets them.

#include "tests/nfse_writer/EscritaTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// One case of a table. An empty ajuste leaves the shared model as it is, and either list of
// fragments may be empty.
struct Linha {
    const char *nome;
    P provedor;
    AjusteModelo ajuste;
    // Entries are plain substrings, not element names. The unclosed text "<Tomador" rejects any
    // element whose name starts that way, and two adjoining tags reject just that sequence, not
    // the elements themselves.
    QStringList contem, naoContem;
};

// Writes one RPS per row and searches its text. Neither the result flag nor the alerts are
// checked, so a row may remove required data, such as the whole taker, and still test what is
// written.
void conferir(const std::vector<Linha> &tabela)
{
    for (const Linha &l : tabela) {
        SCOPED_TRACE(l.nome);
        const RpsEscrito r = EscreverRps(TLayOutXML::loABRASFv2, l.provedor, l.ajuste);
        // EXPECT lets the loop go on after a mismatch, so one run reports the missing fragments of
        // the row together with the document they were sought in.
        for (const QString &s : l.contem)
            EXPECT_TRUE(r.xml.contains(s)) << s.toStdString() << "\n" << r.xml.toStdString();
        for (const QString &s : l.naoContem)
            EXPECT_FALSE(r.xml.contains(s)) << s.toStdString() << "\n" << r.xml.toStdString();
    }
}

// Sets the municipality of the service, not that of the issuer or the taker. The fintelISS and
// iiBrasil rows that use it expect a different form for that code.
void municipio(TNFSe &n, const char *codigo) { n.Servico.CodigoMunicipio = QString::fromLatin1(codigo); }

} // namespace

TEST(NFSeWABRASFv2, ItemListProvidersWriteOneServicePerItem)
{
    // The item's ISS is carried over, not worked out again: 10.00 at 5.00 percent would be 0.50,
    // yet the row expects 1.00. Both SystemPro rows and fintelISS outside Juiz de Fora take their
    // services from the items, but only fintelISS wraps them in ListaServicos and puts them before
    // the competence.
    conferir({
        {"SystemPro: three services after the competence, no wrapper", P::proSystemPro, TresItens,
         {"</Competencia><Servico><Valores><ValorServicos>10.00</ValorServicos><ValorDeducoes>0.00</ValorDeducoes>"
          "<ValorIss>1.00</ValorIss><Aliquota>5.00</Aliquota><BaseCalculo>10.00</BaseCalculo>"
          "<ValorPis>0.00</ValorPis><ValorCofins>0.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>0.00</ValorIr>"
          "<ValorCsll>0.00</ValorCsll></Valores><IssRetido>2</IssRetido><ItemListaServico>01.01</ItemListaServico>",
          "<Discriminacao>Servico 3</Discriminacao>", "</Servico><Prestador>"},
         {"<ListaServicos>", "<Discriminacao>Desenvolvimento"}},
        {"SystemPro: hotel fields and the withholding responsible", P::proSystemPro,
         [](TNFSe &n) {
             // The items have to exist before Items(0) can be reached, so TresItens runs first.
             TresItens(n);
             // The tourism tax and the daily count stand between ValorIss and Aliquota, as 2.00
             // and 3.00. In the row above, where they are not set, Aliquota follows ValorIss
             // directly.
             n.Servico.ItemServico.Items(0)->ValorTaxaTurismo = Currency::fromInt(2);
             n.Servico.ItemServico.Items(0)->QuantidadeDiaria = Currency::fromInt(3);
             // Retention is set on the note, not on an item, and the responsible party then closes
             // the service after ExigibilidadeISS.
             n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
         },
         {"<ValorIss>1.00</ValorIss><ValorTTS>2.00</ValorTTS><QuantDiarias>3.00</QuantDiarias><Aliquota>",
          "</ExigibilidadeISS><ResponsavelRetencao>1</ResponsavelRetencao></Servico>"},
         {}},
        {"fintelISS elsewhere: the list before the competence, a date-time", P::profintelISS, TresItens,
         {"</Rps><ListaServicos><Servico><Valores><ValorServicos>10.00</ValorServicos>",
          "</ListaServicos><Competencia>2026-03-04T10:20:30</Competencia><Prestador>"},
         {"<ValorTTS>", "<BaseCalculo>10.00</BaseCalculo><DescontoIncondicionado>"}},
        {"fintelISS in Juiz de Fora: one service", P::profintelISS,
         [](TNFSe &n) {
             // The three items are present but must be ignored: the single service carries the
             // note's own description. This shows that the municipality picks the form and not an
             // empty list. The competence also loses its time here.
             TresItens(n);
             municipio(n, "3136702");
         },
         {"<Competencia>2026-03-04</Competencia><Servico><Valores>", "<Discriminacao>Desenvolvimento"},
         {"<ListaServicos>", "<ValoresServico>"}},
    });
}

TEST(NFSeWABRASFv2, ValuesFollowTheProvidersOrder)
{
    // Shared by the SimplISS and DeISS rows. The Coplan row does without it and expects no
    // ValTotTributos at all, so the element depends on an amount being given.
    const auto tributos = [](TNFSe &n) { n.Servico.Valores.ValorTotalTributos = Currency::fromInt(12); };
    // The model has a service of 100.00 at 5.00 percent with an ISS of 5.00. The two rows that
    // forbid ValorIss therefore suppress a real amount, not a zero. Most fragments cover
    // neighbouring elements, which is how the order is checked.
    conferir({
        {"Tecnos: its own group and two zeros first", P::ProTecnos, {},
         {"<Servico><tcDadosServico><Valores><BaseCalculoCRS>0.00</BaseCalculoCRS>"
          "<IrrfIndenizacao>0.00</IrrfIndenizacao><ValorServicos>100.00</ValorServicos>",
          "<OutrasRetencoes>0.00</OutrasRetencoes><ValorIss>5.00</ValorIss>", "</tcDadosServico></Servico>"},
         {}},
        {"SimplISS v2: total of taxes before the ISS", P::proSimplISSv2, tributos,
         {"<ValorDeducoes>0.00</ValorDeducoes><ValorPis>0.00</ValorPis>",
          "<ValorCsll>0.00</ValorCsll><OutrasRetencoes>0.00</OutrasRetencoes><ValTotTributos>12.00</ValTotTributos>"
          "<ValorIss>5.00</ValorIss><Aliquota>5.00</Aliquota>"},
         {}},
        {"DeISS: total of taxes, optional ISS", P::proDeISS, tributos,
         {"<OutrasRetencoes>0.00</OutrasRetencoes><ValTotTributos>12.00</ValTotTributos><ValorIss>5.00</ValorIss>"},
         {}},
        {"Coplan: seven required, ISS after them", P::proCoplan, {},
         {"<ValorServicos>100.00</ValorServicos><ValorDeducoes>0.00</ValorDeducoes>",
          "<OutrasRetencoes>0.00</OutrasRetencoes><ValorIss>5.00</ValorIss>"},
         {"<ValTotTributos>"}},
        {"Produto ISS left out, rate with two decimals", P::proProdata, {},
         {"<ValorCsll>0.00</ValorCsll><Aliquota>5.00</Aliquota><DescontoIncondicionado>0.00</DescontoIncondicionado>"
          "</Valores>"},
         {"<ValorIss>", "<DescontoCondicionado>"}},
        {"SigCorp never writes the ISS", P::proSigCorp, {}, {"<Aliquota>5.00</Aliquota>"}, {"<ValorIss>"}},
        {"Centi: unconditional discount only", P::proCenti,
         [](TNFSe &n) {
             // The two discounts get different amounts, so a mix-up would show. The closing
             // Valores tag in the expected text proves that nothing follows the unconditional one.
             n.Servico.Valores.DescontoIncondicionado = Currency::fromInt(1);
             n.Servico.Valores.DescontoCondicionado = Currency::fromInt(2);
         },
         {"<DescontoIncondicionado>1.00</DescontoIncondicionado></Valores>"}, {"<DescontoCondicionado>"}},
        {"common path: conditional discount first", P::proABRASFv2,
         [](TNFSe &n) {
             // With the same amounts as in the Centi row, the common path writes both, the
             // conditional 2.00 ahead of the unconditional 1.00.
             n.Servico.Valores.DescontoIncondicionado = Currency::fromInt(1);
             n.Servico.Valores.DescontoCondicionado = Currency::fromInt(2);
         },
         {"<DescontoCondicionado>2.00</DescontoCondicionado><DescontoIncondicionado>1.00</DescontoIncondicionado>"},
         {}},
    });
}

TEST(NFSeWABRASFv2, ServiceElementsAfterTheValues)
{
    // For Elotech the municipal code comes after the description, and the service code may not
    // directly follow IssRetido; it is expected inside the items. The net value is quantity times
    // unit price less discount: 1.00 times 10.00 less 0.00 gives 10.00. The third item ends at
    // 30.00 and closes the list and the service. The last row has items too and shows that they
    // alone do not produce a list.
    conferir({
        {"Elotech: municipal code after the description, items last", P::proElotech,
         [](TNFSe &n) {
             TresItens(n);
             // The CNAE is set once on the note but is expected inside the item, with its
             // punctuation kept.
             n.Servico.CodigoCnae = QStringLiteral("6201-5/01");
         },
         {"</Discriminacao><CodigoTributacaoMunicipio>0101</CodigoTributacaoMunicipio><CodigoMunicipio>",
          "<ListaItensServico><ItemServico><ItemListaServico>01.01</ItemListaServico>"
          "<CodigoCnae>6201-5/01</CodigoCnae><Descricao>Item 1</Descricao><Tributavel>1</Tributavel>"
          "<Quantidade>1.00</Quantidade><ValorUnitario>10.00</ValorUnitario><ValorDesconto>0.00</ValorDesconto>"
          "<ValorLiquido>10.00</ValorLiquido></ItemServico>",
          "<ValorLiquido>30.00</ValorLiquido></ItemServico></ListaItensServico></Servico>"},
         {"</IssRetido><ItemListaServico>"}},
        {"MegaSoft: code and description after the municipality", P::proMegaSoft, {},
         {"<CodigoMunicipio>3550308</CodigoMunicipio><CodigoTributacaoMunicipio>0101</CodigoTributacaoMunicipio>"
          "<Discriminacao>Desenvolvimento;Suporte</Discriminacao></Servico>"},
         {"<ListaItensServico>", "<ExigibilidadeISS>"}},
        {"other providers write no item list", P::proABRASFv2, TresItens, {}, {"<ListaItensServico>"}},
    });
}

TEST(NFSeWABRASFv2, TakerVariants)
{
    // A taker abroad, shared by three rows. SmarAPD and Joinville write the NIF and the foreign
    // address; the common path ignores both and keeps the ordinary one. The model's CPF is not
    // removed, so SmarAPD has to leave out IdentificacaoTomador although a document is there.
    const auto exterior = [](TNFSe &n) {
        n.Tomador.Endereco.UF = QStringLiteral("EX");
        n.Tomador.Endereco.CodigoPais = 1600;
        n.Tomador.NifTomador = QStringLiteral("N-77");
    };
    // Empty data is treated by provider. Tecnos keeps the blank complement, telephone and e-mail
    // as empty elements, while MegaSoft drops the state and the contact although the model has an
    // address. With a default-built taker, Giss writes nothing and Adm an empty TomadorServico.
    // Clearing the state for Goiania must not cost the taker its identification.
    conferir({
        {"SmarAPD abroad: NIF and foreign address", P::proSmarAPDABRASF, exterior,
         {"<TomadorServico><NifTomador>N-77</NifTomador><RazaoSocial>Cliente Exemplo</RazaoSocial><EnderecoExterior>"
          "<CodigoPais>1600</CodigoPais><EnderecoCompletoExterior>Rua A</EnderecoCompletoExterior></EnderecoExterior>"},
         {"<Endereco><Endereco>", "<IdentificacaoTomador>"}},
        {"Joinville abroad", P::proISSJoinville, exterior, {"<NifTomador>N-77</NifTomador>", "<EnderecoExterior>"}, {}},
        {"other provider abroad keeps the address", P::proABRASFv2, exterior, {"<Endereco><Endereco>Rua A"},
         {"<NifTomador>", "<EnderecoExterior>"}},
        {"Sigep: street type and street", P::proSigep,
         [](TNFSe &n) {
             n.Tomador.Endereco.TipoLogradouro = QStringLiteral("Rua");
             // The telephone is reduced to digits, 1155551234, and keeps its area code even though
             // Ddd repeats the 11 in an element of its own.
             n.Tomador.Contato.Telefone = QStringLiteral("(11) 5555-1234");
             n.Tomador.Contato.DDD = QStringLiteral("11");
         },
         {"<Endereco><TipoLogradouro>Rua</TipoLogradouro><Logradouro>Rua A</Logradouro><Numero>10</Numero>",
          "<Telefone>1155551234</Telefone><Ddd>11</Ddd><Email>"},
         {"<Endereco><Endereco>"}},
        {"Tecnos: required complement and contact", P::ProTecnos, [](TNFSe &n) { n.Tomador.Contato.Email.clear(); },
         {"<Numero>10</Numero><Complemento/><Bairro>", "<Contato><Telefone/><Email/></Contato>"},
         {}},
        {"MegaSoft: zip after the district, no state, no contact", P::proMegaSoft, {},
         {"<Bairro>Centro</Bairro><Cep>01001000</Cep><CodigoMunicipio>3550308</CodigoMunicipio></Endereco>"},
         {"<Uf>", "<Contato>"}},
        {"Goiania: identified without a state", P::proGoiania, [](TNFSe &n) { n.Tomador.Endereco.UF.clear(); },
         {"<IdentificacaoTomador><CpfCnpj><Cpf>12345678901</Cpf>"}, {}},
        {"Coplan: state registration", P::proCoplan,
         [](TNFSe &n) { n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("110042490114"); },
         {"<InscricaoEstadual>110042490114</InscricaoEstadual></IdentificacaoTomador>"}, {}},
        {"Pronim v2: country only for a foreign municipality", P::proPronimv2,
         [](TNFSe &n) {
             n.Tomador.Endereco.CodigoPais = 1600;
             // The municipality decides whether the country appears. The next row also gives a
             // country, 1058, but leaves the model's municipality, and expects no CodigoPais.
             n.Tomador.Endereco.CodigoMunicipio = QStringLiteral("9999999");
         },
         {"<CodigoPais>1600</CodigoPais>"}, {}},
        {"Pronim v2: no country at home", P::proPronimv2, [](TNFSe &n) { n.Tomador.Endereco.CodigoPais = 1058; }, {},
         {"<CodigoPais>"}},
        {"Giss: an empty taker is left out", P::proGiss, [](TNFSe &n) { n.Tomador = TDadosTomador(); }, {},
         {"<Tomador", "<TomadorServico"}},
        {"Adm: an empty taker is TomadorServico", P::proAdm, [](TNFSe &n) { n.Tomador = TDadosTomador(); },
         {"<TomadorServico/>"}, {}},
    });
}

TEST(NFSeWABRASFv2, IntermediaryAndWorks)
{
    // Punctuated and with a name, this intermediary shows that the document is reduced to digits.
    // It has no municipal registration, which Virtual writes as an empty element.
    const auto cpf = [](TNFSe &n) {
        n.IntermediarioServico.CpfCnpj = QStringLiteral("123.456.789-01");
        n.IntermediarioServico.RazaoSocial = QStringLiteral("Agente");
    };
    // The name is left blank on purpose. Virtual and VersaTecnologia then write an empty
    // RazaoSocial, while the common path closes the intermediary without one.
    const auto cnpj = [](TNFSe &n) { n.IntermediarioServico.CpfCnpj = QStringLiteral("11222333000181"); };
    // Virtual writes both document elements and leaves the unused one empty, whereas the others
    // write just the one that applies. The last two rows use the unchanged model, which has no
    // works code: Tecnos still writes the group with empty children and the common path leaves it
    // out.
    conferir({
        {"Virtual: a CPF and an empty CNPJ", P::proVirtual, cpf,
         {"<IdentificacaoIntermediario><CpfCnpj><Cpf>12345678901</Cpf><Cnpj/></CpfCnpj>"
          "<InscricaoMunicipal/></IdentificacaoIntermediario><RazaoSocial>Agente</RazaoSocial>"},
         {}},
        {"Virtual: an empty CPF and a CNPJ", P::proVirtual, cnpj,
         {"<CpfCnpj><Cpf/><Cnpj>11222333000181</Cnpj></CpfCnpj>", "<RazaoSocial/></Intermediario>"},
         {}},
        {"VersaTecnologia: required name", P::proVersaTecnologia, cnpj,
         {"<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj></IdentificacaoIntermediario><RazaoSocial/>"}, {}},
        {"common path: optional name and registration", P::proABRASFv2, cnpj,
         {"<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj></IdentificacaoIntermediario></Intermediario>"}, {}},
        {"Tecnos: works group without a works code", P::ProTecnos, {},
         {"<ConstrucaoCivil><CodigoObra/><Art/></ConstrucaoCivil>"}, {}},
        {"common path: no works group without a code", P::proABRASFv2, {}, {}, {"<ConstrucaoCivil>"}},
    });
}

TEST(NFSeWABRASFv2, ClosingElements)
{
    // For iiBrasil the municipality of the service switches the tax regime and Simples elements
    // on, and elsewhere both are missing. The values that fintelISS repeats at the end are the
    // totals of the note, 100.00 with an ISS of 5.00, not those of an item. The ISSDigital row
    // looks for the opening tag alone and leaves the flag's value open.
    conferir({
        {"Tecnos: nature, options, tax burden and fixed fields", P::ProTecnos,
         [](TNFSe &n) {
             // Only the overall burden is given, as 12.5 in both fields, and comes out as 12.50.
             // The municipal percentage and the state value are not set and must still appear, as
             // 0.00.
             n.PercentualCargaTributaria = 12.5;
             n.ValorCargaTributaria = 12.5;
             // SiglaUF and IdCidade are expected from the address of PrestadorServico, which is a
             // different member from the Prestador used in the ids.
             n.PrestadorServico.Endereco.UF = QStringLiteral("PB");
             n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("2507507");
         },
         {"</ConstrucaoCivil><NaturezaOperacao>1</NaturezaOperacao><OptanteSimplesNacional>2</OptanteSimplesNacional>"
          "<IncentivoFiscal>2</IncentivoFiscal><PercentualCargaTributaria>12.50</PercentualCargaTributaria>"
          "<ValorCargaTributaria>12.50</ValorCargaTributaria>"
          "<PercentualCargaTributariaMunicipal>0.00</PercentualCargaTributariaMunicipal>",
          "<ValorCargaTributariaEstadual>0.00</ValorCargaTributariaEstadual><TipoNota>1</TipoNota>",
          "<TipoNota>1</TipoNota><SiglaUF>PB</SiglaUF><IdCidade>2507507</IdCidade><EspecieDocumento>0</EspecieDocumento>"
          "<SerieTalonario>0</SerieTalonario><FormaPagamento>0</FormaPagamento><NumeroParcelas>0</NumeroParcelas>"},
         {}},
        {"iiBrasil in 3550704: fixed regime and Simples", P::proiiBrasilv2, [](TNFSe &n) { municipio(n, "3550704"); },
         {"<RegimeEspecialTributacao>1</RegimeEspecialTributacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"},
         {"<IncentivoFiscal>"}},
        {"iiBrasil elsewhere: neither", P::proiiBrasilv2, {}, {},
         {"<RegimeEspecialTributacao>", "<OptanteSimplesNacional>"}},
        {"fintelISS elsewhere: the values again at the end", P::profintelISS, TresItens,
         {"<IncentivoFiscal>2</IncentivoFiscal><ValoresServico><ValorPis>0.00</ValorPis>",
          "<ValorIss>5.00</ValorIss><ValorLiquidoNfse>100.00</ValorLiquidoNfse><ValorServicos>100.00</ValorServicos>"
          "</ValoresServico></InfDeclaracaoPrestacaoServico>"},
         {}},
        {"Elotech: only the incentive", P::proElotech, {}, {"<IncentivoFiscal>2</IncentivoFiscal>"},
         {"<OptanteSimplesNacional>"}},
        {"complementary information", P::proELv2,
         [](TNFSe &n) { n.InformacoesComplementares = QStringLiteral("Obra 7"); },
         {"<InformacoesComplementares>Obra 7</InformacoesComplementares>"}, {}},
        {"ISSDigital production flag", P::proISSDigital, {}, {"<Producao>"}, {}},
    });
}

TEST(NFSeWABRASFv2, IdsAndOpeningAttributesByProviderGroup)
{
    struct Forma {
        P provedor;
        // What the writer reports as its id, which can differ from the Id attributes: for proDeISS
        // it is 0015A, while the elements carry dec0015A and rps0015A.
        const char *id;
        const char *abertura;  // the declaration's and the inner receipt's opening tags
    };
    // The ISSDigital id joins the CNPJ 11222333000181, the registration 12345, the lot 7 and the
    // number 0015, and its inner receipt uses lot and number alone, 70015. Adjoining literals form
    // one string and merely set the number apart. Attribute order counts because the tags are
    // compared as text: ISSDigital puts xmlns after Id and Tiplan before it. Pronim reports an
    // empty id and writes no Id.
    const std::vector<Forma> formas = {
        {P::proFiorilli, "rps0015A", "<InfDeclaracaoPrestacaoServico Id=\"rps0015A\"><Rps>"},
        {P::proSaatri, "RPS0015A1", "<InfDeclaracaoPrestacaoServico Id=\"Declaracao_11222333000181\"><Rps Id=\"RPS0015A1\">"},
        {P::proISSDigital, "11222333000181123457" "0015",
         "<InfDeclaracaoPrestacaoServico Id=\"11222333000181123457" "0015\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
         "<Rps Id=\"70015\">"},
        {P::proGovDigital, "Rps0015", "<InfDeclaracaoPrestacaoServico Id=\"Rps0015\"><Rps>"},
        {P::proBethav2, "rps0015", "<InfDeclaracaoPrestacaoServico Id=\"rps0015\"><Rps>"},
        {P::proNotaInteligente, "0015", "<InfDeclaracaoPrestacaoServico Id=\"0015\"><Rps>"},
        {P::proPronimv2, "", "<InfDeclaracaoPrestacaoServico><Rps>"},
        {P::proDeISS, "0015A", "<InfDeclaracaoPrestacaoServico Id=\"dec0015A\"><Rps Id=\"rps0015A\">"},
        {P::proSmarAPDv23, "0015A", "<InfDeclaracaoPrestacaoServico Id=\"declaracao_0015A\"><Rps Id=\"rps0015A\">"},
        {P::proTiplanv2, "0015A", "<InfDeclaracaoPrestacaoServico xmlns=\"http://www.abrasf.org.br/nfse.xsd\" Id=\"0015A\"><Rps>"},
        {P::proWebISSv2, "0015A", "<InfDeclaracaoPrestacaoServico Id=\"0015A\"><Rps Id=\"rps0015A\">"},
        {P::proABRASFv2, "0015A", "<InfDeclaracaoPrestacaoServico><Rps Id=\"rps0015A\">"},
    };
    for (const Forma &f : formas) {
        SCOPED_TRACE(NfseProvedorParaTexto(f.provedor).toStdString());
        const RpsEscrito r = EscreverRps(TLayOutXML::loABRASFv2, f.provedor, [](TNFSe &n) {
            // Lot and registration are set for all providers, but among these rows only the
            // ISSDigital ids show them. The dot in 123.45 checks that the registration is reduced
            // to digits.
            n.NumeroLote = QStringLiteral("7");
            n.Prestador.InscricaoMunicipal = QStringLiteral("123.45");
        });
        // Qt treats a null and an empty string as equal here, so the Pronim row passes with
        // either.
        EXPECT_EQ(r.id, QString::fromLatin1(f.id));
        // The fragment runs through the closing bracket of the inner tag, so an extra attribute on
        // either element would break the match.
        EXPECT_TRUE(r.xml.contains(QString::fromLatin1(f.abertura))) << f.abertura << "\n" << r.xml.toStdString();
    }
}

TEST(NFSeWABRASFv2, EmissionDateAndCompetenceByProviderGroup)
{
    struct Forma {
        P provedor;
        // An empty text keeps the model's municipality; the code matters for the providers whose
        // date form depends on it.
        const char *municipio;
        const char *competencia;  // the model's text; empty: from the emission date
        const char *esperado;     // the two elements as written ("" where one is left out)
    };
    // The model was issued at 2026-03-04T10:20:30. WebISS drops the time from both elements and 4R
    // keeps it in both. Bethav2 cuts a competence given with a time down to its date, where
    // Digifred and Link3 keep it. Actconv202 writes the emission with the time for 3101508 and
    // without it for 3106200. Goiania goes from Status straight to Servico although a competence
    // is given.
    const std::vector<Forma> formas = {
        {P::proWebISSv2, "", "", "<DataEmissao>2026-03-04</DataEmissao><Status>1</Status></Rps><Competencia>2026-03-04</Competencia>"},
        {P::proMitra, "", "2026-02-01", "<Competencia>2026-02-01</Competencia>"},
        {P::proBethav2, "", "2026-02-01T00:00:00", "<Competencia>2026-02-01</Competencia>"},
        {P::proDigifred, "", "2026-02-01T08:00:00", "<Competencia>2026-02-01T08:00:00</Competencia>"},
        {P::pro4R, "", "", "<DataEmissao>2026-03-04T10:20:30</DataEmissao><Status>1</Status></Rps><Competencia>2026-03-04T10:20:30</Competencia>"},
        {P::proLink3, "", "2026-02-01T08:00:00", "<DataEmissao>2026-03-04T10:20:30</DataEmissao><Status>1</Status></Rps><Competencia>2026-02-01T08:00:00</Competencia>"},
        {P::proActconv202, "3101508", "", "<DataEmissao>2026-03-04T10:20:30</DataEmissao>"},
        {P::proActconv202, "3106200", "", "<DataEmissao>2026-03-04</DataEmissao>"},
        {P::profintelISS, "3136702", "", "<DataEmissao>2026-03-04</DataEmissao><Status>1</Status></Rps><Competencia>2026-03-04</Competencia>"},
        {P::proGoiania, "", "2026-02-01", "<Status>1</Status></Rps><Servico>"},
    };
    for (const Forma &f : formas) {
        SCOPED_TRACE(NfseProvedorParaTexto(f.provedor).toStdString() + " " + f.municipio);
        const RpsEscrito r = EscreverRps(TLayOutXML::loABRASFv2, f.provedor, [&f](TNFSe &n) {
            // Without this test the empty text of most rows would wipe out the municipality the
            // model already has.
            if (*f.municipio)
                n.Servico.CodigoMunicipio = QString::fromLatin1(f.municipio);
            // Assigned even when empty, because a blank competence is itself a case: the writer
            // then falls back on the emission date.
            n.Competencia = QString::fromLatin1(f.competencia);
        });
        EXPECT_TRUE(r.xml.contains(QString::fromLatin1(f.esperado))) << f.esperado << "\n" << r.xml.toStdString();
    }
}

TEST(NFSeWABRASFv2, ACompetenceThatIsNoDateIsAnAlertNotAnError)
{
    // One provider from each way of treating the competence in the table above: cut to the date,
    // kept with its time, and dependent on the municipality.
    for (P p : {P::proBethav2, P::proDigifred, P::profintelISS}) {
        SCOPED_TRACE(NfseProvedorParaTexto(p).toStdString());
        // Declared outside the macro so that the result is still in scope for the checks that
        // follow it.
        RpsEscrito r;
        EXPECT_NO_THROW(r = EscreverRps(TLayOutXML::loABRASFv2, p, [](TNFSe &n) {
            n.Competencia = QStringLiteral("março");
            // This code puts fintelISS in its Juiz de Fora form; the other two providers simply
            // receive it as well.
            n.Servico.CodigoMunicipio = QStringLiteral("3136702");
        }));
        // The closing tag shows that the writer went on to the end of the document after the bad
        // date instead of stopping halfway.
        EXPECT_TRUE(r.xml.endsWith(QStringLiteral("</Rps>")));
        EXPECT_FALSE(r.ok);
        // The alert has to quote the rejected text. Joining the list first means that its position
        // among other alerts does not matter.
        EXPECT_TRUE(r.alertas.join(QLatin1Char('\n')).contains(QStringLiteral("Data inválida: março")))
            << r.alertas.join(QLatin1Char('\n')).toStdString();
    }
}
