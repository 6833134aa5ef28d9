// An IPM note read into the model: the request's groups and the note's own, the taker's padding by kind,
// the item sums and the net value after them, the emission date only for a note without `numero`.

#include "tests/nfse_reader/LeitoresTeste.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;

namespace {

// Builds one item of the note. The arguments go in by marker number, not by their place in the
// text: %3, the taxable value, stands before %2, the retained ISS. The rate is fixed at 2%, so the
// ISS expected in the tests follows from `valor` alone.
QString lista(const char *situacao, const char *issrf, const char *valor)
{
    return QStringLiteral("<lista><tributa_municipio_prestador>0</tributa_municipio_prestador>"
                          "<codigo_local_prestacao_servico>4205407</codigo_local_prestacao_servico><unidade_codigo>2"
                          "</unidade_codigo><unidade_quantidade>2,000</unidade_quantidade><unidade_valor_unitario>50,00"
                          "</unidade_valor_unitario><codigo_item_lista_servico>107</codigo_item_lista_servico>"
                          "<descritivo>Suporte</descritivo><aliquota_item_lista_servico>2,0000</aliquota_item_lista_servico>"
                          "<situacao_tributaria>%1</situacao_tributaria><valor_tributavel>%3</valor_tributavel>"
                          "<valor_deducao>0,00</valor_deducao><valor_issrf>%2</valor_issrf></lista>")
        .arg(QLatin1String(situacao), QLatin1String(issrf), QLatin1String(valor));
}

// Wraps the varying parts in a full note. The fragment `nf` lands inside the nf group, ahead of
// fixed totals: 1500,50 less 0,50, 10,00 and 5,00 leaves 1485,00 before any retained ISS. Changing
// those amounts changes the net value expected in two tests. The provider's document has 13 digits
// on purpose, one short of a CNPJ.
QString nota(const QString &nf, const QString &tomador, const QString &itens)
{
    return QStringLiteral("<nfse><rps><nro_recibo_provisorio>15</nro_recibo_provisorio><serie_recibo_provisorio>1"
                          "</serie_recibo_provisorio><data_emissao_recibo_provisorio>04/03/2026"
                          "</data_emissao_recibo_provisorio><hora_emissao_recibo_provisorio>10:20:30"
                          "</hora_emissao_recibo_provisorio></rps><nf>")
        + nf
        + QStringLiteral("<valor_total>1500,50</valor_total><valor_desconto>0,50</valor_desconto><valor_ir>10,00</valor_ir>"
                         "<valor_pis>5,00</valor_pis><observacao>Contrato 12</observacao></nf><prestador><cpfcnpj>"
                         "1222333000181</cpfcnpj><cidade>8357</cidade></prestador><tomador>")
        + tomador + QStringLiteral("</tomador><itens>") + itens + QStringLiteral("</itens></nfse>");
}

// A company as taker. Its document is just "123", so that the padding shows, and the area code and
// phone number come in separate tags.
const QString kTomadorJ = QStringLiteral(
    "<tipo>J</tipo><cpfcnpj>123</cpfcnpj><ie>998877</ie><nome_razao_social>Cliente</nome_razao_social><logradouro>Rua A"
    "</logradouro><email>c@example.com</email><numero_residencia>10</numero_residencia><bairro>Centro</bairro>"
    "<cidade>8357</cidade><cep>89000000</cep><ddd_fone_comercial>47</ddd_fone_comercial><fone_comercial>32221234"
    "</fone_comercial>");

} // namespace

// Covers a note that has its own `numero`, with three items whose retained ISS and tax situation
// differ, so sums can be told from values taken from one item.
TEST(NFSeIPM, NoteGroupsItemsAndNetValue)
{
    // Situations run 1, 0, 2, retained ISS 1, 2, 0 and taxable values 100, 200, 50. The last item
    // differs from the first, which shows whose codes the note ends up with.
    const QString xml = nota(QStringLiteral("<numero>00002</numero><codigo_autenticidade>AB12</codigo_autenticidade>"
                                            "<data_nfse>05/03/2026</data_nfse><hora_nfse>08:00:00</hora_nfse>"),
                             kTomadorJ, lista("1", "1,00", "100,00") + lista("0", "2,00", "200,00") + lista("2", "0,00", "50,00"));
    TNFSe n;
    // A date far from the text's 05/03/2026, so that overwriting it would be noticed below.
    n.DataEmissao = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
    ASSERT_TRUE(LerTexto(n, xml, P::proIPM));
    EXPECT_EQ(n.IdentificacaoRps.Numero, "15");
    EXPECT_EQ(n.IdentificacaoRps.Serie, "1");
    EXPECT_EQ(n.DataEmissaoRps, QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
    EXPECT_EQ(n.Numero, "00002");
    EXPECT_EQ(n.CodigoVerificacao, "AB12");
    // A note with its number keeps the emission date it had.
    EXPECT_EQ(n.DataEmissao.date(), QDate(2020, 1, 1));
    EXPECT_EQ(n.Status, TnfseStatusRPS::srNormal);
    EXPECT_EQ(n.OutrasInformacoes, "Contrato 12");
    EXPECT_EQ(n.Prestador.Cnpj, "1222333000181");
    // The same 13 digits are held in two ways: Prestador keeps them as read, while
    // PrestadorServico gets a leading zero to make 14.
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.Cnpj, "01222333000181");
    EXPECT_EQ(n.PrestadorServico.Endereco.CodigoMunicipio, "8357");
    const TDadosTomador &o = n.Tomador;
    // Kind J pads to the 14 digits of a CNPJ, so "123" gets eleven zeros in front.
    EXPECT_EQ(o.IdentificacaoTomador.CpfCnpj, "00000000000123");
    EXPECT_EQ(o.IdentificacaoTomador.InscricaoEstadual, "998877");
    EXPECT_EQ(o.Endereco.Endereco, "Rua A");
    EXPECT_EQ(o.Endereco.CodigoMunicipio, "8357");
    EXPECT_EQ(o.Endereco.CEP, "89000000");
    // Area code 47 and number 32221234 are joined with nothing between them.
    EXPECT_EQ(o.Contato.Telefone, "4732221234");
    ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
    const TItemServicoCollectionItem &i = *n.Servico.ItemServico.Items(0);
    // The text has 107; the reader pads the service code to four digits.
    EXPECT_EQ(i.ItemListaServico, "0107");
    EXPECT_EQ(i.TipoUnidade, TUnidade::tuQtde);
    EXPECT_EQ(i.Quantidade, Currency::fromInt(2));
    EXPECT_EQ(i.ValorUnitario, Currency::fromInt(50));
    // Worked out from the item's own figures: 100,00 at 2% is 2. The text gives no such amount,
    // its valor_issrf being 1,00.
    EXPECT_EQ(i.ValorIss, Currency::fromInt(2));
    const TValores &v = n.Servico.Valores;
    // The service value is the note's valor_total, not the sum of the items, which is 350.
    EXPECT_EQ(v.ValorServicos, Currency::fromDouble(1500.5));
    // Sums over the three items: 1 + 2 + 0 retained, 100 + 200 + 50 as the base, and 2 + 4 + 1 as
    // the ISS.
    EXPECT_EQ(v.ValorIssRetido, Currency::fromInt(3));
    EXPECT_EQ(v.BaseCalculo, Currency::fromInt(350));
    EXPECT_EQ(v.ValorIss, Currency::fromInt(7));
    // The last item's codes stand for the note.
    EXPECT_EQ(v.IssRetido, TnfseSituacaoTributaria::stSubstituicao);
    EXPECT_EQ(n.NaturezaOperacao, TnfseNaturezaOperacao::no2);
    EXPECT_EQ(n.Servico.CodigoTributacaoMunicipio, "2");
    // 1500,50 - (0,50 + 10,00 + 5,00) - the items' retained 3,00.
    EXPECT_EQ(v.ValorLiquidoNfse, Currency::fromInt(1482));

    // A second read starts from no items.
    ASSERT_TRUE(LerTexto(n, xml, P::proIPM));
    EXPECT_EQ(n.Servico.ItemServico.Count(), 3);
    // Sums that carried over from the first read would give 6 here, and the count above would be 6
    // too.
    EXPECT_EQ(n.Servico.Valores.ValorIssRetido, Currency::fromInt(3));
}

// Runs small variations of one note through the same reader, each with its own check, then a text
// whose root is not the expected one.
TEST(NFSeIPM, ReadingCases)
{
    // The three fragments are passed to nota() as they stand. The check is a plain function
    // pointer, so the lambdas in the table cannot capture anything and must judge by the note they
    // are given.
    struct Caso {
        const char *nome;
        QString nf, tomador, itens;
        void (*conferir)(const TNFSe &);
    };
    const Caso casos[] = {
        {"sem numero: numero_nfse, serie e data", QStringLiteral("<numero_nfse>77</numero_nfse><serie_nfse>U</serie_nfse>"
                                                                "<data_nfse>05/03/2026</data_nfse><hora_nfse>08:09:10</hora_nfse>"),
         kTomadorJ, QString(), [](const TNFSe &n) {
             // With no `numero`, the number comes from numero_nfse, and data_nfse joined with
             // hora_nfse sets the emission date. In the next case the date is not readable: the
             // field stays invalid, yet the read still answers True.
             EXPECT_EQ(n.Numero, "77");
             EXPECT_EQ(n.SeriePrestacao, "U");
             EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 5), QTime(8, 9, 10)));
         }},
        {"data que nao converte", QStringLiteral("<numero_nfse>77</numero_nfse><data_nfse>ontem</data_nfse>"), kTomadorJ,
         QString(), [](const TNFSe &n) { EXPECT_FALSE(n.DataEmissao.isValid()); }},
        {"cancelada", QStringLiteral("<numero>5</numero><situacao>C</situacao>"), kTomadorJ, QString(), [](const TNFSe &n) {
             // A capital C sets both the status and the flag. The next case shows that the
             // comparison minds the letter's case.
             EXPECT_EQ(n.Status, TnfseStatusRPS::srCancelado);
             EXPECT_EQ(n.Cancelada, TnfseSimNao::snSim);
         }},
        {"situacao c minusculo", QStringLiteral("<numero>5</numero><situacao>c</situacao>"), kTomadorJ, QString(),
         [](const TNFSe &n) { EXPECT_EQ(n.Cancelada, TnfseSimNao::snNao); }},
        {"pessoa fisica", QStringLiteral("<numero>5</numero>"), QStringLiteral("<tipo>F</tipo><cpfcnpj>123</cpfcnpj>"), QString(),
         [](const TNFSe &n) { EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "00000000123"); }},
        {"documento longo cortado", QStringLiteral("<numero>5</numero>"),
         QStringLiteral("<tipo>F</tipo><cpfcnpj>123456789012345</cpfcnpj>"), QString(),
         [](const TNFSe &n) { EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901"); }},
        {"sem itens", QStringLiteral("<numero>5</numero>"), kTomadorJ, QString(), [](const TNFSe &n) {
             // With no items nothing is retained, so the net value is 1500,50 - 15,50 = 1485.
             EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
             EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromInt(1485));
         }},
        {"situacao desconhecida", QStringLiteral("<numero>5</numero>"), kTomadorJ, lista("9", "0,00", "10,00"),
         [](const TNFSe &n) { EXPECT_EQ(n.Servico.Valores.IssRetido, TnfseSituacaoTributaria::stNormal); }},
    };
    // A failed ASSERT leaves the whole test, so the cases after it would not run; the EXPECTs
    // inside the checks let the loop go on. The trace names the case in either event.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFSe n;
        ASSERT_TRUE(LerTexto(n, nota(c.nf, c.tomador, c.itens), P::proIPM));
        c.conferir(n);
    }
    // Without the root nothing is read, and the answer is still True.
    TNFSe intocada;
    intocada.Numero = QStringLiteral("antes");
    // True therefore does not prove that a note was found; a caller has to look at the model. The
    // Giap reader answers False to a wrong root.
    EXPECT_TRUE(LerTexto(intocada, QStringLiteral("<nfs><numero>1</numero></nfs>"), P::proIPM));
    EXPECT_EQ(intocada.Numero, "antes");
}

// Writes an RPS and reads it with the note reader, which has to find the same groups in it. The
// model is filled by hand, so the values compared below are in view here.
TEST(NFSeIPM, RpsWrittenByThisProgramIsReadAsItsNote)
{
    TNFSe escrita;
    escrita.IdentificacaoRps.Numero = QStringLiteral("15");
    escrita.IdentificacaoRps.Serie = QStringLiteral("1");
    escrita.DataEmissaoRps = QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30));
    // The provider's and taker's documents are set with punctuation and expected back as bare
    // digits.
    escrita.Prestador.Cnpj = QStringLiteral("11.222.333/0001-81");
    escrita.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("123.456.789-01");
    escrita.Servico.Valores.ValorServicos = Currency::fromDouble(1500.5);
    // New() adds the item and returns it, so what is set through the pointer belongs to the model
    // being written.
    auto *i = escrita.Servico.ItemServico.New();
    i->ItemListaServico = QStringLiteral("01.07");
    i->Quantidade = Currency::fromInt(1);
    // Quantity 1 at 1500,50 matches the note's total, keeping the amounts consistent with each
    // other.
    i->ValorUnitario = Currency::fromDouble(1500.5);
    i->ValorServicos = Currency::fromDouble(1500.5);
    i->Aliquota = 2;
    const QString xml = EscreverTexto(escrita, P::proIPM);
    TNFSe lida;
    ASSERT_TRUE(LerTexto(lida, xml, P::proIPM)) << xml.toStdString();
    EXPECT_EQ(lida.IdentificacaoRps.Numero, "15");
    EXPECT_EQ(lida.DataEmissaoRps, escrita.DataEmissaoRps);
    EXPECT_EQ(lida.Prestador.Cnpj, "11222333000181");
    EXPECT_EQ(lida.Tomador.IdentificacaoTomador.CpfCnpj, "12345678901");
    EXPECT_EQ(lida.Servico.Valores.ValorServicos, Currency::fromDouble(1500.5));
    ASSERT_EQ(lida.Servico.ItemServico.Count(), 1);
    // The dot of "01.07" is gone after the round trip, and the leading zero is still there.
    EXPECT_EQ(lida.Servico.ItemServico.Items(0)->ItemListaServico, "0107");
    EXPECT_EQ(lida.Servico.ItemServico.Items(0)->ValorServicos, Currency::fromDouble(1500.5));
}
