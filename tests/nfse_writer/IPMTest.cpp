// The RPS of the IPM layout: lower-case groups under `nfse`, decimal commas, the test flag, the
// cancelled note's lines, the foreign taker, one `lista` per item and the instalments.

#include "tests/nfse_writer/EscritaTeste.h"

#include "nfse/writer/NFSeW_IPM.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// The base note has a number, a series, a moment of issue and one item. An ajuste that calls New()
// therefore adds a second item, and as it runs last it can override what is set here.
RpsEscrito ipm(const AjusteModelo &ajuste = {})
{
    Configuracao cfg;
    // This setting is the name of the root's attribute, and the number of the RPS is its value: id
    // and 15 give <nfse id="15">.
    cfg.identificador = QStringLiteral("id");
    return EscreverRps(TLayOutXML::loIPM, P::proIPM, [&ajuste](TNFSe &n) {
        n.IdentificacaoRps.Numero = QStringLiteral("15");
        n.IdentificacaoRps.Serie = QStringLiteral("A");
        // Both halves are used: the date and the time of day go into separate elements.
        n.DataEmissaoRps = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
        // Set to production because any test that starts from this note would otherwise have to
        // reckon with nfse_teste, which the homologation test gets by changing this to snNao.
        n.Producao = TnfseSimNao::snSim;
        auto *i = n.Servico.ItemServico.New();
        i->Descricao = QStringLiteral("MANUTENÇÃO");
        i->ItemListaServico = QStringLiteral("14.01");
        // The three amounts agree: 2 units at 50 make the 100 that also appears as the total of
        // the note.
        i->Quantidade = Currency::fromInt(2);
        i->ValorUnitario = Currency::fromInt(50);
        i->ValorServicos = Currency::fromInt(100);
        i->TipoUnidade = TUnidade::tuQtde;
        if (ajuste)
            ajuste(n);
    }, cfg);
}

QString xml(const RpsEscrito &r) { return r.xml; }

} // namespace

TEST(NFSeWIPM, NormalNoteWithCommasItemsAndPayment)
{
    const RpsEscrito r = ipm([](TNFSe &n) {
        n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("3550308");
        n.Servico.CodigoTributacaoMunicipio.clear();
        n.Servico.MunicipioIncidencia = 3550308;  // taxed where the provider is: "1"
        n.Servico.ItemServico.New()->ItemListaServico = QStringLiteral("1402");  // no own description: the discrimination
        n.CondicaoPagamento.Condicao = TnfseCondicaoPagamento::cpAPrazo;
        // The number of instalments is set apart from the list, so it has to match the turns of
        // the loop below.
        n.CondicaoPagamento.QtdParcela = 2;
        for (int k = 1; k <= 2; ++k) {
            auto *p = n.CondicaoPagamento.Parcelas.New();
            p->Parcela = k;
            // The day is four times the instalment number, which gives 4 April and 8 April.
            p->DataVencimento = QDateTime(QDate(2026, 4, 4 * k), QTime(0, 0));
            p->Valor = Currency::fromDouble(50.5);
        }
    });
    const QString x = xml(r);
    EXPECT_TRUE(r.ok) << r.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.id, QStringLiteral("15"));
    // The nf group opens directly with valor_total: a normal note has neither a situation nor a
    // number before it.
    EXPECT_TRUE(x.startsWith(QStringLiteral("<nfse id=\"15\"><rps><nro_recibo_provisorio>15</nro_recibo_provisorio>"
                                            "<serie_recibo_provisorio>A</serie_recibo_provisorio><data_emissao_recibo_provisorio>"
                                            "04/03/2026</data_emissao_recibo_provisorio><hora_emissao_recibo_provisorio>10:20:30"
                                            "</hora_emissao_recibo_provisorio></rps><nf><valor_total>100,00</valor_total>")))
        << x.toStdString();
    EXPECT_FALSE(x.contains(QStringLiteral("nfse_teste"))) << x.toStdString();
    EXPECT_FALSE(x.contains(QStringLiteral("<situacao>")));
    EXPECT_TRUE(x.contains(QStringLiteral("<prestador><cpfcnpj>11222333000181</cpfcnpj>"))) << x.toStdString();
    // The taker's type follows the document: eleven digits give F here, and the CNPJ of a later
    // test gives J.
    EXPECT_TRUE(x.contains(QStringLiteral("<tipo>F</tipo><cpfcnpj>12345678901</cpfcnpj>"))) << x.toStdString();
    // An empty element may be written in two ways that mean the same in XML, so both are accepted.
    EXPECT_TRUE(x.contains(QStringLiteral("<sobrenome_nome_fantasia></sobrenome_nome_fantasia>")) ||
                x.contains(QStringLiteral("<sobrenome_nome_fantasia/>")))
        << x.toStdString();
    // Both items carry the flag 1, the bare second one included, hence the count of 2.
    EXPECT_EQ(x.count(QStringLiteral("<lista><tributa_municipio_prestador>1</tributa_municipio_prestador>")), 2) << x.toStdString();
    // The second item has just its service code, so its text is the discrimination of the note,
    // semicolon included.
    EXPECT_TRUE(x.contains(QStringLiteral("<descritivo>Desenvolvimento;Suporte</descritivo>")));
    // The decimals differ by field: three for the quantity, six for the unit price, four for the
    // rate. The service code 14.01 loses its point, and MANUTENÇÃO loses its accents.
    EXPECT_TRUE(x.contains(QStringLiteral("<unidade_codigo>2</unidade_codigo><unidade_quantidade>2,000</unidade_quantidade>"
                                          "<unidade_valor_unitario>50,000000</unidade_valor_unitario>"
                                          "<codigo_item_lista_servico>1401</codigo_item_lista_servico>"
                                          "<descritivo>MANUTENCAO</descritivo><aliquota_item_lista_servico>5,0000"
                                          "</aliquota_item_lista_servico>")))
        << x.toStdString();
    EXPECT_TRUE(x.contains(QStringLiteral("<forma_pagamento><tipo_pagamento>2</tipo_pagamento><parcelas><parcela><numero>1</numero>"
                                          "<data_vencimento>04/04/2026</data_vencimento><valor>50,50</valor></parcela>")))
        << x.toStdString();
    // The closing bracket in the pattern keeps <parcelas> out of the count.
    EXPECT_EQ(x.count(QStringLiteral("<parcela>")), 2);
    EXPECT_TRUE(x.endsWith(QStringLiteral("</parcelas></forma_pagamento></nfse>"))) << x.toStdString();
}

TEST(NFSeWIPM, HomologationCancelledAndForeignTaker)
{
    const RpsEscrito r = ipm([](TNFSe &n) {
        n.Producao = TnfseSimNao::snNao;
        n.Status = TnfseStatusRPS::srCancelado;
        // The number in nf is that of the issued note, 321, and not the 15 of the RPS, which still
        // stands in the root's attribute.
        n.Numero = QStringLiteral("321");
        // The blanks around the document are trimmed, leaving P123.
        n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = QStringLiteral(" P123 ");
        n.Tomador.Endereco.UF = QStringLiteral("EX");
        n.Tomador.Endereco.xPais = QStringLiteral("ARGENTINA");
    });
    const QString x = xml(r);
    // The flag comes before the rps group, directly under the root.
    EXPECT_TRUE(x.startsWith(QStringLiteral("<nfse id=\"15\"><nfse_teste>1</nfse_teste><rps>"))) << x.toStdString();
    EXPECT_TRUE(x.contains(QStringLiteral("<nf><situacao>C</situacao><numero>321</numero>"))) << x.toStdString();
    // Neither EnderecoInformado nor a payment condition is set in this note, and both leave no
    // trace in the XML instead of an empty element.
    EXPECT_FALSE(x.contains(QStringLiteral("endereco_informado")));
    EXPECT_FALSE(x.contains(QStringLiteral("forma_pagamento")));
    // A foreign document gives type E and brings the state and the country forward, ahead of
    // cpfcnpj.
    EXPECT_TRUE(x.contains(QStringLiteral("<tomador><identificador>P123</identificador><tipo>E</tipo><estado>EX</estado>"
                                          "<pais>ARGENTINA</pais><cpfcnpj>")))
        << x.toStdString();
}

TEST(NFSeWIPM, RpsWithoutNumberAndPaymentCodes)
{
    const RpsEscrito r = ipm([](TNFSe &n) {
        // A number of 0 counts as no number, and the whole rps group is left out, not just the
        // number in it.
        n.IdentificacaoRps.Numero = QStringLiteral("0");
        n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11.222.333/0001-81");
        n.Tomador.Endereco.EnderecoInformado = true;
    });
    EXPECT_FALSE(r.xml.contains(QStringLiteral("<rps>"))) << r.xml.toStdString();
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<tomador><endereco_informado>S</endereco_informado><tipo>J</tipo>"))) << r.xml.toStdString();
    // Pairs each payment condition with its code. The text is compared by content, since one side
    // of the comparison is a std::string.
    const struct {
        TnfseCondicaoPagamento condicao;
        const char *texto;
    } casos[] = {{TnfseCondicaoPagamento::cpAVista, "1"}, {TnfseCondicaoPagamento::cpAPrazo, "2"},
                 {TnfseCondicaoPagamento::cpNaApresentacao, "3"}, {TnfseCondicaoPagamento::cpCartaoDebito, "4"},
                 {TnfseCondicaoPagamento::cpCartaoCredito, "5"}};
    for (const auto &c : casos)
        EXPECT_EQ(IpmCondicaoPagamentoParaTexto(c.condicao).toStdString(), c.texto);
}

// An empty identifier setting leaves the root without an attribute: "<nfse =\"15\">" is no XML.
TEST(NFSeWIPM, EmptyIdentifierSettingWritesTheRootWithoutAttribute)
{
    // ipm() cannot serve here, because it fixes the identifier to id.
    Configuracao cfg;
    cfg.identificador.clear();
    const RpsEscrito r = EscreverRps(TLayOutXML::loIPM, P::proIPM, [](TNFSe &n) {
        n.IdentificacaoRps.Numero = QStringLiteral("15");
        n.Servico.ItemServico.New()->Descricao = QStringLiteral("SERVICO");
    }, cfg);
    EXPECT_TRUE(r.xml.startsWith(QStringLiteral("<nfse>"))) << r.xml.toStdString();
    // A space directly before the equals sign would be an attribute written without its name.
    EXPECT_FALSE(r.xml.contains(QStringLiteral(" =\""))) << r.xml.toStdString();
    // The counterpart: with the setting back at id the attribute is there again, so the check
    // above does not pass merely because the root has lost it for good.
    EXPECT_TRUE(ipm().xml.startsWith(QStringLiteral("<nfse id=\""))) << ipm().xml.toStdString();
}
