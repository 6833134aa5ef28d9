// A SMARAPD RPS read back: this program's record, the items summed into the totals, the deduction kept
// by a service group without one, and an instalment number that is not a number.

#include "dfe/util/FxErros.h"
#include "tests/nfse_reader/LeitoresTeste.h"
#include "tests/nfse_writer/ModeloExemplo.h"
#include "tests/nfse_writer/NotasOutrosLayouts.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

// Drives the reader over two document shapes under proSMARAPD: the tbnfd/nfd record and a Nota
// document that carries its provider in letterhead lines. The round trip fills a model, turns it
// into text with EscreverTexto and reads that text into a second, empty TNFSe, so it passes only
// when writer and reader agree. The remaining tests read literal XML with %1 and %2 slots, which
// lets one document serve a plain case and a variant. Each read goes into a fresh TNFSe, so no
// value can be left over from an earlier one.
TEST(NFSeSMARAPD, RpsReadBack)
{
    TNFSe escrita;
    PreencherModelo(escrita);
    notaSMARAPD(escrita);
    const QString xml = EscreverTexto(escrita, P::proSMARAPD);
    TNFSe lida;
    // The rest of the test would only compare defaults after a failed read, so it stops here and
    // prints the XML that was written.
    ASSERT_TRUE(LerTexto(lida, xml, P::proSMARAPD)) << xml.toStdString();
    EXPECT_EQ(lida.IdentificacaoRps.Numero, "15");
    EXPECT_EQ(lida.IdentificacaoRps.Serie, "A");
    // The identifier is the RPS number followed by its series: 15 and A give 15A.
    EXPECT_EQ(lida.InfID.ID, "15A");
    // Only the calendar day is compared, here and for the RPS date; the time of day is not part of
    // what the round trip promises.
    EXPECT_EQ(lida.DataEmissao.date(), escrita.DataEmissao.date());
    EXPECT_EQ(lida.DataEmissaoRps.date(), escrita.DataEmissao.date());
    EXPECT_EQ(lida.Competencia, "03/2026");
    EXPECT_EQ(lida.OutrasInformacoes, "Contrato 12");
    EXPECT_EQ(lida.Prestador.InscricaoMunicipal, "12345");
    EXPECT_EQ(lida.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901");
    EXPECT_EQ(lida.Tomador.Endereco.xMunicipio, "Sao Paulo/SP");
    EXPECT_EQ(lida.Transportadora.xNomeTrans, "Transportes");
    const TValores &v = lida.Servico.Valores;
    EXPECT_EQ(v.ValorPis, Currency::fromDouble(1.5));
    EXPECT_EQ(v.JustificativaDeducao, "Material");
    EXPECT_EQ(v.ValorDeducoes, Currency::fromInt(10));
    // The count has to be asserted before Items(0) is used, since the lines below index into the
    // list.
    ASSERT_EQ(lida.Servico.ItemServico.Count(), 1);
    EXPECT_EQ(lida.Servico.ItemServico.Items(0)->ValorTotal, Currency::fromInt(100));
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(100));
    // The net value is 100 of services less 10 of deductions; the PIS of 1.5 is not taken off.
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(90));
    ASSERT_EQ(lida.CondicaoPagamento.Parcelas.Count(), 1);
    EXPECT_EQ(lida.CondicaoPagamento.Parcelas.Items(0)->Valor, Currency::fromDouble(1500.5));
    EXPECT_EQ(lida.CondicaoPagamento.Parcelas.Items(0)->DataVencimento.date(), QDate(2026, 4, 4));
}

TEST(NFSeSMARAPD, ItemsDeductionAndInstalments)
{
    // The deduction stands outside tbservico, so reading the services must not reset it. The %1
    // slot after tbservico takes either nothing or an invoice group.
    const QString xml = QStringLiteral(
        "<tbnfd><nfd><numerort>7</numerort><descdeducoesconstrucao>Obra</descdeducoesconstrucao>"
        "<totaldeducoesconstrucao>5,00</totaldeducoesconstrucao><tbservico><servico><quantidade>1,00</quantidade>"
        "<descricao>A</descricao><valorunitario>10,00</valorunitario><impostoretido>false</impostoretido></servico>"
        "<servico><quantidade>2,00</quantidade><descricao>B</descricao><valorunitario>20,00</valorunitario>"
        "<impostoretido>true</impostoretido></servico></tbservico>%1</nfd></tbnfd>");
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, xml.arg(QString()), P::proSMARAPD));
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(n.Servico.ItemServico.Count(), 2);
    // The total comes from quantity times unit price over the items: 1 x 10 + 2 x 20 = 50.
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(50));
    // The description is that of the first item; B is not appended to it.
    EXPECT_EQ(n.Servico.Discriminacao, "A");
    EXPECT_EQ(v.JustificativaDeducao, "Obra");
    EXPECT_EQ(v.ValorDeducoes, Currency::fromInt(5));
    // The first item is not withheld and the second is; with such a mix the whole note counts as
    // withheld.
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stRetencao);
    // 50 less the deduction of 5 gives 45 for both net value and tax base. The withheld flag
    // lowers neither, as the record carries no ISS amount.
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(45));
    EXPECT_EQ(v.BaseCalculo, Currency::fromInt(45));

    // A malformed installment number is that field's fault; the rest of the RPS is read.
    TNFSe ruim;
    // The whole list is compared, so a fault noted for any other field would fail the test too.
    EXPECT_EQ(ErrosDaLeitura(ruim, xml.arg(QStringLiteral("<tbfatura><fatura><numfatura>um</numfatura></fatura></tbfatura>")),
                             P::proSMARAPD),
              QStringList{QStringLiteral("<numfatura>: 'um' não é um valor inteiro válido")});
    EXPECT_EQ(ruim.Servico.ItemServico.Count(), 2);
    // The instalment is still added to the list although its number could not be read.
    EXPECT_EQ(ruim.CondicaoPagamento.Parcelas.Count(), 1);
}

TEST(NFSeSMARAPD, IssuedNoteWithLetterhead)
{
    // %1 is the status and %2 the withheld flag, the two values that differ between the reads
    // below.
    const QString xml = QStringLiteral(
        "<Nota><NumeroNota>00321</NumeroNota><ChaveValidacao>K9</ChaveValidacao><DataEmissao>2024-03-05T10:20:30"
        "</DataEmissao><SituacaoNf>%1</SituacaoNf><NumeroRps>15</NumeroRps>"
        "<TimbreContribuinteLinha1> Prestadora Ltda </TimbreContribuinteLinha1>"
        "<TimbreContribuinteLinha2>Rua das Flores, 120 - Centro</TimbreContribuinteLinha2>"
        "<TimbreContribuinteLinha3>Prefeitura - Vitoria - ES</TimbreContribuinteLinha3>"
        "<TimbreContribuinteLinha4>Inscricao Municipal:  12345 CPF/CNPJ: 11.222.333/0001-81</TimbreContribuinteLinha4>"
        "<ClienteCNPJCPF>12345678901</ClienteCNPJCPF><ClienteCidade>Serra</ClienteCidade><ClienteFone>27</ClienteFone>"
        "<TelefoneTomador>32221234</TelefoneTomador><Aliquota>2</Aliquota><ImpostoRetido>%2</ImpostoRetido>"
        "<ISSQNCliente>3,00</ISSQNCliente><ITENS><Servico>Suporte</Servico><Quantidade>1</Quantidade>"
        "<ValorTotal>100,00</ValorTotal></ITENS><ITENS><Servico>Visita</Servico><ValorTotal>50,00</ValorTotal></ITENS></Nota>");
    TNFSe n;
    ASSERT_TRUE(LerTexto(n, xml.arg(QStringLiteral("Cancelada"), QStringLiteral("false")), P::proSMARAPD));
    EXPECT_EQ(n.Numero, "00321");
    EXPECT_EQ(n.InfID.ID, "00321");
    EXPECT_EQ(n.Protocolo, "K9");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
    // The status is matched with its capital letter: Cancelada cancels the note, while the
    // lower-case cancelada further down leaves it srNormal.
    EXPECT_EQ(n.Status, TnfseStatusRPS::srCancelado);
    EXPECT_EQ(n.Cancelada, TnfseSimNao::snSim);
    const TDadosPrestador &p = n.PrestadorServico;
    // The spaces around the name in the first letterhead line are trimmed.
    EXPECT_EQ(p.RazaoSocial, "Prestadora Ltda");
    // The second line is cut at the comma and the dash into street, number and district.
    EXPECT_EQ(p.Endereco.Endereco, "Rua das Flores");
    EXPECT_EQ(p.Endereco.Numero, "120");
    EXPECT_EQ(p.Endereco.Bairro, "Centro");
    // City and state are the second and third dash-separated parts of the third line.
    EXPECT_EQ(p.Endereco.xMunicipio, "Vitoria");
    EXPECT_EQ(p.Endereco.UF, "ES");
    EXPECT_EQ(p.IdentificacaoPrestador.InscricaoMunicipal, "12345");
    // The CNPJ keeps its punctuation here, exactly as the letterhead prints it.
    EXPECT_EQ(p.IdentificacaoPrestador.Cnpj, "11.222.333/0001-81");
    // The document names the customer's city but gives no code for it, and the code then reads as
    // 0.
    EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, "0");
    // The area code and the number come from separate tags and are joined: 27 and 32221234.
    EXPECT_EQ(n.Tomador.Contato.Telefone, "2732221234");
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stNormal);
    // ISSQNCliente holds 3,00, but with the flag false it counts only as ValorIss and not as a
    // withheld amount.
    EXPECT_EQ(v.ValorIssRetido, Currency());
    // 100 + 50; the second item has no Quantidade and is still counted, because its own total is
    // used.
    EXPECT_EQ(v.ValorServicos, Currency::fromInt(150));
    EXPECT_EQ(v.ValorIss, Currency::fromInt(3));
    EXPECT_EQ(v.BaseCalculo, v.ValorLiquidoNfse);
    EXPECT_EQ(n.Servico.Discriminacao, "Suporte");

    TNFSe retida;
    ASSERT_TRUE(LerTexto(retida, xml.arg(QStringLiteral("cancelada"), QStringLiteral("true")), P::proSMARAPD));
    EXPECT_EQ(retida.Status, TnfseStatusRPS::srNormal);
    EXPECT_EQ(retida.Servico.Valores.ValorIssRetido, Currency::fromInt(3));
    // With the flag true the ISS of 3 leaves the net value: 150 - 3 = 147.
    EXPECT_EQ(retida.Servico.Valores.ValorLiquidoNfse, Currency::fromInt(147));
}
