// The Equiplano RPS: the taker only with document and name, its document kind, one service per item,
// the service code split, and rates that fit the provider's width without alert.

#include "tests/nfse_writer/CasosTrechos.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

TEST(NFSeEquiplano, RpsDocument)
{
    // The whole text is compared, so the test fixes the order of the fields and also what is left
    // out. nrRps drops the leading zeros of the number, 123, while the id keeps them, 00123A.
    const RpsEscrito r = EscreverRpsDaFamilia(TLayOutXML::loEquiplano, P::proEquiplano, notaEquiplano);
    EXPECT_TRUE(r.ok) << r.alertas.join('\n').toStdString();
    EXPECT_EQ(r.id, "00123A");
    EXPECT_EQ(r.xml, QStringLiteral(
        "<rps><nrRps>123</nrRps><nrEmissorRps>A</nrEmissorRps><dtEmissaoRps>2026-03-04T10:20:30</dtEmissaoRps>"
        "<stRps>1</stRps><tpTributacao>1</tpTributacao><isIssRetido>2</isIssRetido><tomador><documento>"
        "<nrDocumento>12345678901</nrDocumento><tpDocumento>1</tpDocumento></documento>"
        "<nmTomador>Cliente Exemplo</nmTomador><dsEmail>cliente@example.com</dsEmail><dsEndereco>Rua A</dsEndereco>"
        "<nrEndereco>10</nrEndereco><nmBairro>Centro</nmBairro><nrCidadeIbge>3550308</nrCidadeIbge>"
        "<nmUf>SP</nmUf><nmPais>Brasil</nmPais><nrCep>01001000</nrCep></tomador><listaServicos><servico>"
        "<nrServicoItem>1</nrServicoItem><nrServicoSubItem>7</nrServicoSubItem><vlServico>100.00</vlServico>"
        "<vlAliquota>5.00</vlAliquota><vlBaseCalculo>100.00</vlBaseCalculo><vlIssServico>5.00</vlIssServico>"
        "<dsDiscriminacaoServico>Desenvolvimento;Suporte</dsDiscriminacaoServico></servico></listaServicos>"
        "<vlTotalRps>100.00</vlTotalRps><vlLiquidoRps>100.00</vlLiquidoRps><retencoes><vlCofins>0.00</vlCofins>"
        "<vlCsll>0.00</vlCsll><vlInss>0.00</vlInss><vlIrrf>0.00</vlIrrf><vlPis>0.00</vlPis><vlIss>0.00</vlIss>"
        "<vlAliquotaCofins>0.00</vlAliquotaCofins><vlAliquotaCsll>0.00</vlAliquotaCsll><vlAliquotaInss>0.00"
        "</vlAliquotaInss><vlAliquotaIrrf>0.00</vlAliquotaIrrf><vlAliquotaPis>0.00</vlAliquotaPis></retencoes></rps>"));
}

TEST(NFSeEquiplano, EdgeCases)
{
    // Without a name or without a document the taker's group is left out altogether and raises no
    // alert. The service code is split before its last two digits and leading zeros are dropped:
    // 1007 gives item 10 and sub-item 7. A code with no digits leaves both tags empty and does
    // raise an alert.
    ConferirTrechos(TLayOutXML::loEquiplano, P::proEquiplano, notaEquiplano, {
        {"sem nome do tomador", [](TNFSe &n) { n.Tomador.RazaoSocial.clear(); }, true, {"<isIssRetido>2</isIssRetido><listaServicos>"}, {"<tomador>"}},
        {"sem documento do tomador", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj.clear(); }, true, {}, {"<tomador>"}},
        {"documento estrangeiro",
         [](TNFSe &n) {
             // The CNPJ alone would give kind 2, as the next case shows. The foreign document
             // takes precedence over it and gives kind 3.
             n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11.222.333/0001-81");
             n.Tomador.IdentificacaoTomador.DocTomadorEstrangeiro = QStringLiteral("X-9");
         },
         true, {"<tpDocumento>3</tpDocumento><dsDocumentoEstrangeiro>X-9</dsDocumentoEstrangeiro>"}, {}},
        {"CNPJ", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("11.222.333/0001-81"); }, true,
         {"<tpDocumento>2</tpDocumento>"}, {}},
        {"codigo 1007", [](TNFSe &n) { n.Servico.ItemListaServico = QStringLiteral("1007"); }, true,
         {"<nrServicoItem>10</nrServicoItem><nrServicoSubItem>7</nrServicoSubItem>"}, {}},
        {"codigo sem digitos", [](TNFSe &n) { n.Servico.ItemListaServico = QStringLiteral("xx"); }, false,
         {"<nrServicoItem/><nrServicoSubItem/>"}, {}},
        {"taxas cheias",
         [](TNFSe &n) {
             // The rates are written as percentages with two decimals, so 100 becomes 100.00, one
             // character longer than a rate like 99.99, and must still fit without an alert.
             n.Servico.Valores.Aliquota = 100;
             n.Servico.Valores.AliquotaPis = Currency::fromDouble(0.65);
         },
         true, {"<vlAliquota>100.00</vlAliquota>", "<vlAliquotaPis>0.65</vlAliquotaPis>"}, {}},
        {"retido e deducao com itens",
         [](TNFSe &n) {
             n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao;
             // The deduction belongs to the note, yet each item's service repeats it in full: both
             // show 10.00, and it is not shared out between them.
             n.Servico.Valores.ValorDeducoes = Currency::fromInt(10);
             n.Servico.Valores.JustificativaDeducao = QStringLiteral("Material");
             for (int i = 1; i <= 2; ++i) {
                 auto *it = n.Servico.ItemServico.New();
                 // The second item has no code and falls back on the note's service code, which
                 // gives item 1 and sub-item 7. The first uses its own, 14.01, split into 14 and
                 // 1.
                 it->CodServ = i == 1 ? QStringLiteral("14.01") : QString();
                 it->Discriminacao = QStringLiteral("Item %1").arg(i);
                 // The value of the service comes from the unit value, 10.00 and 20.00, as neither
                 // quantity nor total is set here. The item's own rate, 2.00, replaces the note's
                 // 5.00.
                 it->ValorUnitario = Currency::fromInt(10 * i);
                 it->Aliquota = 2;
             }
         },
         true,
         {"<isIssRetido>1</isIssRetido>",
          "<servico><nrServicoItem>14</nrServicoItem><nrServicoSubItem>1</nrServicoSubItem><vlServico>10.00</vlServico>"
          "<vlAliquota>2.00</vlAliquota><deducao><vlDeducao>10.00</vlDeducao><dsJustificativaDeducao>Material"
          "</dsJustificativaDeducao></deducao>",
          "<servico><nrServicoItem>1</nrServicoItem><nrServicoSubItem>7</nrServicoSubItem><vlServico>20.00</vlServico>"
          "<vlAliquota>2.00</vlAliquota><deducao>",
          "<dsDiscriminacaoServico>Item 2</dsDiscriminacaoServico></servico></listaServicos>"},
         {}},
    });
}
