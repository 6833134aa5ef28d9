// The AssessorPublico RPS: the NOTA record, the place of service, the retention flags and the items.

#include "tests/nfse_writer/CasosTrechos.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Checks the XML written for an AssessorPublico RPS. This function adds the family's own fields to
// the example note, and both tests hand it to EscreverRpsDaFamilia, which runs it before a case's
// own change. One test compares the whole record; the other goes through ConferirTrechos, which
// looks for fragments that must or must not appear.
void notaAssessor(TNFSe &n)
{
    n.NumeroLote = QStringLiteral("7");
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.Situacao = QStringLiteral("T");
    // With this code the record holds LOCAL D and no UFFORA or MUNICIPIOFORA; the first edge case
    // swaps it to get F.
    n.Servico.MunicipioIncidencia = 3550308;
    n.Servico.Valores.valorOutrasRetencoes = Currency::fromInt(5);
    // Needed for a run without alerts: the last edge case clears it and expects an empty RGIE and
    // a failed result.
    n.Tomador.IdentificacaoTomador.InscricaoEstadual = QStringLiteral("ISENTO");
    n.Tomador.Endereco.Complemento = QStringLiteral("Sala 2");
    // Starting at 1 gives the items different names and quantities, 1 and 2, so a swapped or
    // repeated item changes the expected text.
    for (int i = 1; i <= 2; ++i) {
        auto *item = n.Servico.ItemServico.New();
        item->Descricao = QStringLiteral("Item %1").arg(i);
        item->ValorUnitario = Currency::fromInt(10);
        item->Quantidade = Currency::fromInt(i);
    }
}

} // namespace

TEST(NFSeAssessorPublico, NotaRecord)
{
    const RpsEscrito r = EscreverRpsDaFamilia(TLayOutXML::loAssessorPublico, P::proAssessorPublico, notaAssessor);
    // Values longer than one character are no fault of the note.
    EXPECT_TRUE(r.ok) << r.alertas.join('\n').toStdString();
    // Comparing the full text also pins the element order and the formats: quantities take four
    // decimals, amounts two, both with a point.
    EXPECT_EQ(r.xml,
              "<NOTA><LOTE>7</LOTE><SEQUENCIA>15</SEQUENCIA><DATAEMISSAO>04/03/2026</DATAEMISSAO>"
              "<HORAEMISSAO>10:20:30</HORAEMISSAO><LOCAL>D</LOCAL><SITUACAO>T</SITUACAO><RETIDO>N</RETIDO>"
              "<ATIVIDADE>01.01</ATIVIDADE><ALIQUOTAAPLICADA>5.00</ALIQUOTAAPLICADA><DEDUCAO>0.00</DEDUCAO>"
              "<IMPOSTO>5.00</IMPOSTO><RETENCAO>0.00</RETENCAO><OBSERVACAO>Desenvolvimento;Suporte</OBSERVACAO>"
              "<CPFCNPJ>123.456.789-01</CPFCNPJ><RGIE>ISENTO</RGIE><NOMERAZAO>Cliente Exemplo</NOMERAZAO>"
              "<NOMEFANTASIA>Cliente Exemplo</NOMEFANTASIA><MUNICIPIO>3550308</MUNICIPIO><BAIRRO>Centro</BAIRRO>"
              "<CEP>01001-000</CEP><PREFIXO>RUA</PREFIXO><LOGRADOURO>Rua A</LOGRADOURO><COMPLEMENTO>Sala 2</COMPLEMENTO>"
              "<NUMERO>10</NUMERO><EMAIL>cliente@example.com</EMAIL><DENTROPAIS>S</DENTROPAIS><PIS>0.00</PIS>"
              "<COFINS>0.00</COFINS><INSS>0.00</INSS><IR>0.00</IR><CSLL>0.00</CSLL><SERVICOS>"
              "<SERVICO><DESCRICAO>Item 1</DESCRICAO><VALORUNIT>10.00</VALORUNIT><QUANTIDADE>1.0000</QUANTIDADE>"
              "<DESCONTO>0.00</DESCONTO></SERVICO><SERVICO><DESCRICAO>Item 2</DESCRICAO><VALORUNIT>10.00</VALORUNIT>"
              "<QUANTIDADE>2.0000</QUANTIDADE><DESCONTO>0.00</DESCONTO></SERVICO></SERVICOS></NOTA>")
        << r.xml.toStdString();
}

TEST(NFSeAssessorPublico, EdgeCases)
{
    ConferirTrechos(TLayOutXML::loAssessorPublico, P::proAssessorPublico, notaAssessor, {
        {"fora do municipio",
         [](TNFSe &n) {
             // The expected fragment runs on to SITUACAO, which fixes the two extra elements
             // between LOCAL and it.
             n.Servico.MunicipioIncidencia = 3304557;
             n.Servico.UFPrestacao = QStringLiteral("RJ");
         },
         true, {"<LOCAL>F</LOCAL><UFFORA>RJ</UFFORA><MUNICIPIOFORA>3304557</MUNICIPIOFORA><SITUACAO>"}, {}},
        {"retencoes federais",
         [](TNFSe &n) {
             // Only the taxes with a value get a flag: PIS at 0.65 and CSLL at 1.00 are followed
             // by S, while COFINS at 0.00 runs straight into INSS.
             n.Servico.Valores.ValorPis = Currency::fromDouble(0.65);
             n.Servico.Valores.ValorCsll = Currency::fromInt(1);
         },
         true, {"<PIS>0.65</PIS><RETPIS>S</RETPIS><COFINS>0.00</COFINS><INSS>", "<CSLL>1.00</CSLL><RETCSLL>S</RETCSLL>"},
         {"RETCOFINS", "RETINSS", "RETIR>"}},
        {"ISS retido", [](TNFSe &n) { n.Servico.Valores.IssRetido = TnfseSituacaoTributaria::stRetencao; }, true,
         {"<RETIDO>S</RETIDO>"}, {}},
        {"sem itens", [](TNFSe &n) { n.Servico.ItemServico.Clear(); }, true, {"<SERVICOS></SERVICOS></NOTA>"}, {"<SERVICO>"}},
        {"sem inscricao estadual", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.InscricaoEstadual.clear(); }, false,
         {"<RGIE/>"}, {}},
    });
}
