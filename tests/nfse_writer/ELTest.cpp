// The EL RPS: its id, the reversed withholding flag, the place of service, municipality names, document
// indications, the item rate as a fraction, the tag prefix and the limits that alert on ordinary values.

#include "tests/nfse_writer/EscritaTeste.h"

#include "nfse/writer/NFSeW_EL.h"

#include "dfe/util/FxTexto.h"

#include <gtest/gtest.h>

using namespace quelvar::nfse;
using namespace quelvar::nfse::teste;
using P = TnfseProvedor;
using ST = TnfseSituacaoTributaria;

namespace {

// Completes the shared model with the issuer's name and e-mail, the taker's city name and one
// service item. Other tests reach that item as Items(0), and one expects deleting it to leave no
// service at all, so a second item added here would break them.
void notaEL(TNFSe &n)
{
    n.PrestadorServico.RazaoSocial = QStringLiteral("Prestadora");
    n.PrestadorServico.Contato.Email = QStringLiteral("prestadora@example.com");
    n.Tomador.Endereco.xMunicipio = QStringLiteral("Sao Paulo");
    auto *i = n.Servico.ItemServico.New();
    i->CodLCServ = QStringLiteral("1.07");
    i->CodServ = QStringLiteral("0107");
    i->Discriminacao = QStringLiteral("Suporte");
    i->Quantidade = Currency::fromInt(1);
    i->Aliquota = 5;
    i->ValorServicos = Currency::fromInt(100);
    i->ValorIss = Currency::fromInt(5);
}

// Each call builds a fresh note, so no case sees another's changes. The change runs after notaEL,
// which lets it overwrite a field or remove the item that notaEL added.
RpsEscrito el(const AjusteModelo &ajuste = {}, const Configuracao &cfg = {})
{
    return EscreverRps(TLayOutXML::loEL, P::proEL,
                       [&ajuste](TNFSe &n) {
                           notaEL(n);
                           if (ajuste)
                               ajuste(n);
                       },
                       cfg);
}

// The text of the first element of that name.
QString elemento(const QString &xml, const QString &tag, qsizetype depois = 0)
{
    // The closing bracket is part of the search, so a longer name that begins the same way does
    // not match; neither would a tag with attributes.
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype i = xml.indexOf(abre, depois);
    // The self-closed form needs a search of its own, because abre cannot match it. Whichever form
    // comes first wins, so an empty element is not skipped in favour of a later filled one.
    const qsizetype vazio = xml.indexOf(QLatin1Char('<') + tag + QStringLiteral("/>"), depois);
    if (vazio >= 0 && (i < 0 || vazio < i))
        return QString();
    // A missing element gets a marker of its own, so that a test can tell it from an element
    // written empty.
    if (i < 0)
        return QStringLiteral("(absent)");
    const qsizetype fim = xml.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), i);
    return xml.mid(i + abre.size(), fim - i - abre.size());
}

} // namespace

TEST(NFSeWEL, IdIsNumberDigitsThenSeriesInFifteenCharacters)
{
    // The digits of the number and the series are joined, then padded with zeros or cut on the
    // left to 15 characters. "12/3" with "1" gives 1231 after eleven zeros; the sixteen digits
    // with "B" make 17 characters, of which the first two are lost. Empty input still gives
    // fifteen zeros.
    const struct {
        const char *numero, *serie, *id;
    } casos[] = {{"12/3", "1", "000000000001231"},
                 {"123", "A", "00000000000123A"},
                 {"", "", "000000000000000"},
                 {"1234567890123456", "B", "34567890123456B"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        TNFSe n;
        PreencherModelo(n);
        notaEL(n);
        n.IdentificacaoRps.Numero = QString::fromLatin1(c.numero);
        n.IdentificacaoRps.Serie = QString::fromLatin1(c.serie);
        const QString esperado = QString::fromLatin1(c.id);
        EXPECT_EQ(IdRpsEL(n), esperado);
        TNFSeW w(&n);
        w.SetLayOutXML(TLayOutXML::loEL);
        w.NFSeWClass().Provedor = P::proEL;
        w.GerarXml();
        EXPECT_EQ(n.InfID.ID, esperado);
        EXPECT_EQ(w.NFSeWClass().Identificador, QStringLiteral("Id"));
        EXPECT_TRUE(w.NFSeWClass().Gerador.ArquivoFormatoXML.startsWith(QStringLiteral("<Rps><Id>") + esperado + QStringLiteral("</Id>")));
        // The file name keeps only the digits of the id: 00000000000123A gives 00000000000123.xml,
        // with the series letter gone.
        EXPECT_EQ(w.NFSeWClass().ObterNomeArquivo(), ExtrairDigitos(esperado) + QStringLiteral(".xml"));
    }
}

TEST(NFSeWEL, HeadFlagsFollowTheirTables)
{
    // Only stRetencao gives 2; substitution counts as not withheld and gives 1. That is the
    // reverse of the national layout, where the ABRASF tests expect 1 for withheld and 2 for
    // normal. LocalPrestacao is 1 for no2, while no1, no3 and no4 give 2.
    const struct {
        ST retido;
        TnfseNaturezaOperacao natureza;
        const char *issRetido, *local;
    } casos[] = {{ST::stRetencao, TnfseNaturezaOperacao::no1, "2", "2"},
                 {ST::stNormal, TnfseNaturezaOperacao::no2, "1", "1"},
                 {ST::stSubstituicao, TnfseNaturezaOperacao::no3, "1", "2"},
                 {ST::stNormal, TnfseNaturezaOperacao::no4, "1", "2"}};
    for (const auto &c : casos) {
        const RpsEscrito r = el([&c](TNFSe &n) {
            n.Servico.Valores.IssRetido = c.retido;
            n.NaturezaOperacao = c.natureza;
        });
        EXPECT_EQ(elemento(r.xml, QStringLiteral("IssRetido")), QString::fromLatin1(c.issRetido));
        EXPECT_EQ(elemento(r.xml, QStringLiteral("LocalPrestacao")), QString::fromLatin1(c.local));
    }
    const RpsEscrito r = el();
    EXPECT_EQ(elemento(r.xml, QStringLiteral("DataEmissao")), QStringLiteral("2026-03-04T10:20:30"));
    EXPECT_TRUE(r.xml.contains(QStringLiteral("<IdentificacaoRps><Numero>0015</Numero><Serie>A</Serie><Tipo>1</Tipo>"
                                              "</IdentificacaoRps>")));
}

TEST(NFSeWEL, MunicipalityNameFromTheTableInCapitals)
{
    // A given name is kept as typed, even in mixed case; an empty or blank one is looked up by
    // code, and the table's name comes out in capitals. A code that is unknown or not numeric
    // gives no name, and then the element is left out instead of written empty.
    const struct {
        const char *nome, *codigo, *esperado;
    } casos[] = {{"", "4303905", "CAMPO BOM"},
                 {"", "4314407", "PELOTAS"},
                 {"Campo Bom", "4303905", "Campo Bom"},
                 {"  ", "4314407", "PELOTAS"},
                 {"", "9999999", "(absent)"},
                 {"", "x", "(absent)"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        TEndereco e;
        e.xMunicipio = QString::fromLatin1(c.nome);
        e.CodigoMunicipio = QString::fromLatin1(c.codigo);
        const QString esperado = QString::fromLatin1(c.esperado);
        // The marker belongs to elemento, not to MunicipioEL, which returns an empty string for a
        // code it cannot find. One column thus serves both checks.
        EXPECT_EQ(MunicipioEL(e), esperado == QLatin1String("(absent)") ? QString() : esperado);
        const RpsEscrito r = el([&e](TNFSe &n) { n.Tomador.Endereco = e; });
        const qsizetype tomador = r.xml.indexOf(QStringLiteral("<DadosTomador>"));
        const QString bloco = r.xml.mid(tomador, r.xml.indexOf(QStringLiteral("</DadosTomador>")) - tomador);
        EXPECT_EQ(elemento(bloco, QStringLiteral("Municipio")), esperado);
    }
}

TEST(NFSeWEL, DocumentIndicationsAndIntermediary)
{
    // Fourteen digits give 2 and eleven give 1. An empty document also gives 1, so the indication
    // alone does not show that a CPF is there.
    const struct {
        const char *documento, *indicacao;
    } casos[] = {{"11.222.333/0001-81", "2"}, {"111.444.777-35", "1"}, {"", "1"}};
    for (const auto &c : casos) {
        const RpsEscrito r = el([&c](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QString::fromLatin1(c.documento); });
        // The issuer's block uses the same CpfCnpj and IndicacaoCpfCnpj tags, so the search starts
        // at the taker's.
        const qsizetype tomador = r.xml.indexOf(QStringLiteral("<IdentificacaoTomador>"));
        // For the empty document this also proves that the tag is still written: an absent one
        // would return the marker of elemento, not an empty text.
        EXPECT_EQ(elemento(r.xml, QStringLiteral("CpfCnpj"), tomador), ExtrairDigitos(QString::fromLatin1(c.documento)));
        EXPECT_EQ(elemento(r.xml, QStringLiteral("IndicacaoCpfCnpj"), tomador), QString::fromLatin1(c.indicacao));
    }
    // The issuer's indication is always a CNPJ's.
    EXPECT_TRUE(el().xml.contains(QStringLiteral("<IdentificacaoPrestador><CpfCnpj>11222333000181</CpfCnpj>"
                                                 "<IndicacaoCpfCnpj>2</IndicacaoCpfCnpj><InscricaoMunicipal>12345"
                                                 "</InscricaoMunicipal></IdentificacaoPrestador>")));

    EXPECT_FALSE(el().xml.contains(QStringLiteral("IntermediarioServico")));
    // A name alone is enough to open the group. The document is then written empty with indication
    // 1, the municipal registration is left out, and the result is not ok.
    const RpsEscrito nome = el([](TNFSe &n) { n.IntermediarioServico.RazaoSocial = QStringLiteral("Agencia"); });
    EXPECT_TRUE(nome.xml.contains(QStringLiteral("<IntermediarioServico><RazaoSocial>Agencia</RazaoSocial><CpfCnpj/>"
                                                 "<IndicacaoCpfCnpj>1</IndicacaoCpfCnpj></IntermediarioServico>")));
    EXPECT_FALSE(nome.ok);
    const RpsEscrito cnpj = el([](TNFSe &n) {
        n.IntermediarioServico.CpfCnpj = QStringLiteral("11.222.333/0001-81");
        n.IntermediarioServico.InscricaoMunicipal = QStringLiteral("777");
    });
    EXPECT_TRUE(cnpj.xml.contains(QStringLiteral("<IntermediarioServico><CpfCnpj>11222333000181</CpfCnpj>"
                                                 "<IndicacaoCpfCnpj>2</IndicacaoCpfCnpj><InscricaoMunicipal>777"
                                                 "</InscricaoMunicipal></IntermediarioServico><Servicos>")));
    EXPECT_TRUE(cnpj.ok) << cnpj.alertas.join(QLatin1Char('\n')).toStdString();
}

TEST(NFSeWEL, ItemsValuesAndTail)
{
    const RpsEscrito r = el([](TNFSe &n) {
        n.Servico.CodigoCnae = QStringLiteral("6201501");
        n.Servico.ItemServico.Items(0)->Aliquota = 2.5;
        n.Servico.ItemServico.Items(0)->ValorDeducoes = Currency::fromInt(3);
        // The second item leaves rate, value and ISS unset. Those come out as 0.0000, while a zero
        // ValorDesconto is left out; the first item's deduction of 3 appears there as 3.00.
        // CodigoCnae is held once in the service and repeated in each item.
        auto *segundo = n.Servico.ItemServico.New();
        segundo->CodLCServ = QStringLiteral("1.08");
        segundo->CodServ = QStringLiteral("0108");
        segundo->Discriminacao = QStringLiteral("Treino");
        segundo->Quantidade = Currency::fromDouble(2.5);
        // The net value expected below stays at 100.00 with this 1.50 withheld, so the writer does
        // not subtract it.
        n.Servico.Valores.OutrasRetencoes = Currency::fromDouble(1.5);
        n.OutrasInformacoes = QStringLiteral("Contrato 12");
        n.Status = TnfseStatusRPS::srCancelado;
        n.PrestadorServico.Endereco.CodigoMunicipio = QStringLiteral("43.03905");
    });
    EXPECT_TRUE(r.xml.contains(QStringLiteral(
        "<Servicos><Servico><CodigoCnae>6201501</CodigoCnae><CodigoServico116>1.07</CodigoServico116>"
        "<CodigoServicoMunicipal>0107</CodigoServicoMunicipal><Quantidade>1.0000</Quantidade><Unidade>UN</Unidade>"
        "<Descricao>Suporte</Descricao><Aliquota>0.0250</Aliquota><ValorServico>100.0000</ValorServico>"
        "<ValorIssqn>5.0000</ValorIssqn><ValorDesconto>3.00</ValorDesconto></Servico><Servico><CodigoCnae>6201501"
        "</CodigoCnae><CodigoServico116>1.08</CodigoServico116><CodigoServicoMunicipal>0108</CodigoServicoMunicipal>"
        "<Quantidade>2.5000</Quantidade><Unidade>UN</Unidade><Descricao>Treino</Descricao><Aliquota>0.0000</Aliquota>"
        "<ValorServico>0.0000</ValorServico><ValorIssqn>0.0000</ValorIssqn></Servico></Servicos>")))
        << r.xml.toStdString();
    EXPECT_TRUE(r.xml.contains(QStringLiteral(
        "<Valores><ValorServicos>100.00</ValorServicos><ValorIss>5.00</ValorIss><ValorOutrasRetencoes>1.50"
        "</ValorOutrasRetencoes><ValorLiquidoNfse>100.00</ValorLiquidoNfse></Valores><Observacao>Contrato 12</Observacao>"
        "<Status>2</Status><CodigoMunicipioPrestacao>4303905</CodigoMunicipioPrestacao></Rps>")))
        << r.xml.toStdString();
    EXPECT_FALSE(r.xml.contains(QStringLiteral("RpsSubstituido")));

    const RpsEscrito sub = el([](TNFSe &n) {
        n.RpsSubstituido.Numero = QStringLiteral("N-9");
        n.RpsSubstituido.Serie = QStringLiteral("B");
        n.RpsSubstituido.Tipo = TnfseTipoRPS::trCupom;
    });
    EXPECT_TRUE(sub.xml.contains(QStringLiteral("</Valores><RpsSubstituido><Numero>9</Numero><Serie>B</Serie><Tipo>3</Tipo>"
                                                "</RpsSubstituido><Status>1</Status>")))
        << sub.xml.toStdString();
    EXPECT_TRUE(el().xml.contains(QStringLiteral("<Servicos><Servico>")));
    // Without items the outer group is still written, as an opening and a closing tag, not as a
    // self-closed one.
    EXPECT_TRUE(el([](TNFSe &n) { n.Servico.ItemServico.Delete(0); }).xml.contains(QStringLiteral("<Servicos></Servicos>")));
}

TEST(NFSeWEL, PrefixOnEveryTagAndNamespaceKeptApart)
{
    Configuracao cfg;
    cfg.prefixo = QStringLiteral("ns:");
    cfg.url = QStringLiteral("http://www.el.com.br/nfse/xsd");
    cfg.defTipos = QStringLiteral("el-nfse.xsd");
    TNFSe n;
    PreencherModelo(n);
    notaEL(n);
    TNFSeW w(&n);
    w.SetLayOutXML(TLayOutXML::loEL);
    auto &c = w.NFSeWClass();
    c.Provedor = P::proEL;
    c.Prefixo4 = cfg.prefixo;
    c.URL = cfg.url;
    c.DefTipos = cfg.defTipos;
    ASSERT_TRUE(w.GerarXml()) << c.Gerador.ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QString xml = c.Gerador.ArquivoFormatoXML;
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<ns:Rps><ns:Id>00000000000015A</ns:Id><ns:LocalPrestacao>2")));
    // Two endings are accepted: the municipality code may be written empty or left out, and the
    // test does not depend on which.
    EXPECT_TRUE(xml.endsWith(QStringLiteral("<ns:Status>1</ns:Status><ns:CodigoMunicipioPrestacao/></ns:Rps>")) ||
                xml.endsWith(QStringLiteral("<ns:Status>1</ns:Status></ns:Rps>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<ns:DadosTomador><ns:IdentificacaoTomador><ns:CpfCnpj>12345678901</ns:CpfCnpj>")));
    // Every opening and closing tag carries the prefix.
    for (qsizetype i = xml.indexOf(QLatin1Char('<')); i >= 0; i = xml.indexOf(QLatin1Char('<'), i + 1)) {
        const QString inicio = xml.mid(i, 4);
        EXPECT_TRUE(inicio == QLatin1String("<ns:") || inicio == QLatin1String("</ns")) << xml.mid(i, 30).toStdString();
    }
    EXPECT_EQ(c.Atributo, QStringLiteral(" xmlns:ns=\"http://www.el.com.br/nfse/xsd/el-nfse.xsd\""));
    // The slash missing from the end of the URL is stored in DefTipos itself. Generating changes
    // the configured value, so whoever generates twice has to set it again.
    EXPECT_EQ(c.DefTipos, QStringLiteral("/el-nfse.xsd"));

    // Second run on the same writer, with no prefix and a URL that already ends in a slash.
    // DefTipos is set afresh because the first run left a slash in front of it; a single slash
    // must stand between the two parts.
    c.Prefixo4.clear();
    c.DefTipos = QStringLiteral("el-nfse.xsd");
    c.URL = QStringLiteral("http://www.el.com.br/nfse/xsd/");
    w.GerarXml();
    EXPECT_EQ(c.Atributo, QStringLiteral(" xmlns=\"http://www.el.com.br/nfse/xsd/el-nfse.xsd\""));
    EXPECT_TRUE(c.Gerador.ArquivoFormatoXML.startsWith(QStringLiteral("<Rps><Id>")));
}

TEST(NFSeWEL, LayoutLimitsAlertOnOrdinaryValues)
{
    // The base note must be free of alerts; otherwise each case below would come out not ok
    // whatever its own change did.
    EXPECT_TRUE(el().ok) << el().alertas.join(QLatin1Char('\n')).toStdString();
    // Each case makes one change and names a piece of the alert it must raise. The intermediary's
    // CPF of eleven digits alerts, although the taker's passes in the base note.
    const struct {
        const char *nome;
        AjusteModelo ajuste;
        const char *alerta;
    } casos[] = {
        {"quantity of 10", [](TNFSe &n) { n.Servico.ItemServico.Items(0)->Quantidade = Currency::fromInt(10); }, "Quantidade"},
        {"other withholdings of 1000", [](TNFSe &n) { n.Servico.Valores.OutrasRetencoes = Currency::fromInt(1000); },
         "ValorOutrasRetencoes"},
        {"intermediary CPF", [](TNFSe &n) { n.IntermediarioServico.CpfCnpj = QStringLiteral("11144477735"); }, "/CpfCnpj"},
        {"short taker document", [](TNFSe &n) { n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("1234"); }, "/CpfCnpj"},
        {"short issuer document", [](TNFSe &n) { n.Prestador.Cnpj = QStringLiteral("1234"); }, "/CpfCnpj"},
        {"no date", [](TNFSe &n) { n.DataEmissao = QDateTime(); }, "(Data de emissão)"},
        {"no RPS number", [](TNFSe &n) { n.IdentificacaoRps.Numero.clear(); }, "(Numero do RPS)"},
        {"substituted RPS without series",
         [](TNFSe &n) { n.RpsSubstituido.Numero = QStringLiteral("9"); }, "(Serie do RPS Substituido)"},
        {"no taker e-mail", [](TNFSe &n) { n.Tomador.Contato.Email.clear(); }, "#50/Email"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const RpsEscrito r = el(c.ajuste);
        EXPECT_FALSE(r.ok);
        // fromUtf8 is needed for the alert text with an accent, emissão, which fromLatin1 would
        // garble.
        EXPECT_TRUE(r.alertas.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.alerta)))
            << r.alertas.join(QLatin1Char('\n')).toStdString();
        // An alert does not stop generation: the document is still closed to its last tag.
        EXPECT_TRUE(r.xml.endsWith(QStringLiteral("</Rps>")));
    }
    // Just under the limits: 9.9999 takes six characters and passes, where 10.0000 takes seven; in
    // the same way 999.99 passes and 1000.00 does not.
    EXPECT_TRUE(el([](TNFSe &n) { n.Servico.ItemServico.Items(0)->Quantidade = Currency::fromDouble(9.9999); }).ok);
    EXPECT_TRUE(el([](TNFSe &n) { n.Servico.Valores.OutrasRetencoes = Currency::fromDouble(999.99); }).ok);
}
