/*
 * Checks how TNFSeR turns note and RPS text into a TNFSe, from recognising the document and
 * choosing the provider to reading the bodies of both ABRASF layouts. Most tests go through ler,
 * which gives a new reader the text and provider and runs LerXml on a model the test owns. Because
 * that model outlives the reader, values set beforehand show what a read leaves alone, and reading
 * twice shows whether lists are replaced. The round trip fills a model, writes it with TNFSeW and
 * compares what comes back, while the service code test skips LerXml and calls the reader's method
 * on a group directly.
 */
#include "nfse/reader/TNFSeR.h"
#include "nfse/writer/TNFSeW.h"
#include "tests/nfse_writer/ModeloExemplo.h"

#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace quelvar::nfse;
using P = TnfseProvedor;

namespace {

// Returns void because ASSERT_TRUE needs it; a failure leaves only this helper, not the calling
// test. The QFile closes when it goes out of scope, so the content is on disk before a reader
// opens it.
void escreverArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
}

bool ler(TNFSe &n, const QString &xml, P provedor, const QString &pasta = {})
{
    TNFSeR r(&n);
    r.Leitor.Arquivo = xml;
    r.Provedor = provedor;
    r.PathIniCidades = pasta;
    return r.LerXml();
}

// Starts from the shared model and then sets the fields the round trip compares, in that order so
// that these values stand. The number 15 is the first half of the id 15A expected after reading.
void preencher(TNFSe &n)
{
    teste::PreencherModelo(n);
    n.IdentificacaoRps.Numero = QStringLiteral("15");
    n.Servico.Discriminacao = QStringLiteral("Desenvolvimento");
    n.OptanteSimplesNacional = TnfseSimNao::snSim;
    n.Prestador.Cnpj = QStringLiteral("11222333000181");
    n.Tomador.IdentificacaoTomador.CpfCnpj = QStringLiteral("12345678901");
}

// Layout, provider and identifier have to be in place before GerarXml, and the text is taken from
// the generator afterwards. It is returned by value, so it outlives the writer.
QString escrever(TNFSe &n, TLayOutXML layout, P provedor)
{
    TNFSeW w(&n);
    w.SetLayOutXML(layout);
    w.NFSeWClass().Provedor = provedor;
    w.NFSeWClass().Identificador = QStringLiteral("Id");
    w.GerarXml();
    return w.NFSeWClass().Gerador.ArquivoFormatoXML;
}

} // namespace

// Checks the classification of the text by its markers, then that text without a marker is refused
// and leaves the model untouched.
TEST(NFSeRFrente, MarkersDecideNfseRpsOrNothing)
{
    struct Caso {
        QString texto;
        // Expected kind: 1 for an issued note, 2 for an RPS or nfd, 0 when no marker is found.
        int tipo;
    };
    // A text with both Nfse and Rps counts as a note. NfseSubstituida inside an Rps must not be
    // taken for the Nfse marker, though it begins with the same letters, while Nfse followed by an
    // attribute must be.
    for (const Caso &c : {Caso{"<CompNfse><Nfse/><Rps/></CompNfse>", 1}, Caso{"<nfd><x/></nfd>", 2},
                          Caso{"<nfdok/>", 1}, Caso{"<outra/>", 0},
                          Caso{"<Rps><NfseSubstituida>1</NfseSubstituida></Rps>", 2},
                          Caso{"<Nfse versao=\"2.01\"/>", 1}}) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(TipoDocumentoNFSe(c.texto), c.tipo);
    }
    TNFSe n;
    // Preset so that the check after the refused read can tell an untouched model from a cleared
    // one.
    n.Numero = QStringLiteral("7");
    EXPECT_FALSE(ler(n, QStringLiteral("<outra/>"), P::proGINFES));
    EXPECT_EQ(n.Numero, QStringLiteral("7"));
}

// Covers how the provider is found when the caller gives none: the municipality code in the text
// is looked up in Cidades.ini, with the configured provider as the fallback. The second half
// covers the file being unnecessary, being absent, and the city code being unreadable.
TEST(NFSeRFrente, ProviderFromTheMunicipalityFile)
{
    // The folder and the file in it are deleted when this object goes out of scope, so it has to
    // live through the reads below.
    QTemporaryDir pasta;
    // Sections are named by municipality code. The code 9 used below has no section, which is what
    // forces the fallback.
    escreverArquivo(QDir(pasta.path()).filePath("Cidades.ini"),
                    "[3550308]\nProvedor=GINFES\n[4106902]\nProvedor=Betha\n[3106200]\nProvedor=BHISS\n"
                    "[5300108]\nProvedor=ABRASFv2\n");
    struct Caso {
        const char *nome;
        QString xml;
        P esperado;
    };
    // The code is found under three different parents. The third is written 31.06200 and must
    // still match section 3106200, so the dot is dropped before the lookup.
    const std::vector<Caso> casos = {
        {"a OrgaoGerador", "<Rps><OrgaoGerador><CodigoMunicipio>4106902</CodigoMunicipio></OrgaoGerador></Rps>", P::proBetha},
        {"b Servico", "<Rps><Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></Rps>", P::proGINFES},
        {"c PrestadorServico", "<Rps><PrestadorServico><CodigoMunicipio>31.06200</CodigoMunicipio></PrestadorServico></Rps>",
         P::proBHISS},
        {"c unknown code falls to the configured", "<Rps><Servico><CodigoMunicipio>9</CodigoMunicipio></Servico></Rps>",
         P::proABRASFv2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TNFSe n;
        // Built here instead of through ler because the test sets ProvedorConf and needs the
        // reader afterwards to look at the provider it settled on.
        TNFSeR r(&n);
        r.Leitor.Arquivo = c.xml;
        r.PathIniCidades = pasta.path();
        r.ProvedorConf = P::proABRASFv2;
        // The result is ignored, as only the choice of provider matters here.
        r.LerXml();
        EXPECT_EQ(r.Provedor, c.esperado);
    }
    // A provider given by the caller never opens the file; a missing file is an error otherwise.
    TNFSe n;
    // The folder does not exist, so any attempt to open the file would throw, as the next case
    // shows.
    EXPECT_NO_THROW(ler(n, "<Rps><Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></Rps>", P::proGINFES,
                        "/nao/existe"));
    // A try block instead of EXPECT_THROW, because the message is checked too: it must name the
    // full path, folder and file name joined.
    try {
        ler(n, "<Rps><Servico><CodigoMunicipio>3550308</CodigoMunicipio></Servico></Rps>", P::proNenhum, "/nao/existe");
        ADD_FAILURE() << "no error";
    } catch (const EFxDFeException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Arquivo de Parâmetro não encontrado: /nao/existe/Cidades.ini"));
    }
    // A SIAFI city code that is no number is the reader's own error, never one the caller cannot catch.
    try {
        // The folder is missing here as well. Getting the conversion error and not the one about
        // the file shows that the city code is parsed first.
        ler(n, "<Rps><Cabecalho><CodCidade>7~1</CodCidade></Cabecalho></Rps>", P::proNenhum, "/nao/existe");
        ADD_FAILURE() << "no error";
    } catch (const EFxErroConversao &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Código SIAFI de município inválido: \"7~1\""));
    }
}

// The same code takes a different form by provider: 14 becomes 14.01 for GINFES but 1401 for RJ,
// and 1.01 becomes 01.01 for GINFES, stays 1.01 for BHISS and loses its dot as 101 for Abaco.
TEST(NFSeRFrente, ServiceListItemByProvider)
{
    struct Caso {
        QString codigo;
        P provedor;
        QString esperado;
    };
    for (const Caso &c : {Caso{"14", P::proGINFES, "14.01"}, Caso{"14", P::proRJ, "1401"},
                          Caso{"1.01", P::proGINFES, "01.01"}, Caso{"1.01", P::proBHISS, "1.01"},
                          Caso{"1.01", P::proAbaco, "101"}}) {
        SCOPED_TRACE(c.codigo.toStdString());
        TNFSe n;
        TNFSeR r(&n);
        r.Provedor = c.provedor;
        // The group is set by hand because LerItemListaServico reads from the current group, which
        // LerXml would otherwise have selected.
        r.Leitor.Grupo = QStringLiteral("<x><ItemListaServico>") + c.codigo + QStringLiteral("</ItemListaServico></x>");
        r.LerItemListaServico();
        EXPECT_EQ(n.Servico.ItemListaServico, c.esperado);
    }
    TNFSe n;
    TNFSeR r(&n);
    // For this provider the municipal tax code wins over the list item: 7.02 is taken, padded to
    // 07.02, and 1.01 is ignored.
    r.Provedor = P::proMegaSoft;
    r.Leitor.Grupo = QStringLiteral("<x><ItemListaServico>1.01</ItemListaServico>"
                                    "<CodigoTributacaoMunicipio>7.02</CodigoTributacaoMunicipio></x>");
    r.LerItemListaServico();
    EXPECT_EQ(n.Servico.ItemListaServico, QStringLiteral("07.02"));
}

// Reads one cancelled note as two providers. The header fields must agree, and only the cancelled
// flag may differ.
TEST(NFSeRFrente, HeaderAndCancellationBlock)
{
    const QString nfse = QStringLiteral(
        "<CompNfse><Nfse><InfNfse Id=\"n1\"><Numero>99</Numero><CodigoVerificacao>ABC</CodigoVerificacao>"
        "<DataEmissao>2026-03-04T10:20:30</DataEmissao><DataEmissaoRps>0000-00-00</DataEmissaoRps>"
        "</InfNfse></Nfse><NfseCancelamento><Confirmacao><CodigoCancelamento>1</CodigoCancelamento></Confirmacao>"
        "</NfseCancelamento></CompNfse>");
    struct Caso {
        P provedor;
        TnfseSimNao cancelada;
    };
    for (const Caso &c : {Caso{P::proBetha, TnfseSimNao::snNao}, Caso{P::proGINFES, TnfseSimNao::snSim}}) {
        TNFSe n;
        const QDateTime rps(QDate(2026, 1, 2), QTime(0, 0));
        // The text carries 0000-00-00 as the RPS date, which is no date. This preset value must
        // survive it instead of being replaced by an invalid one.
        n.DataEmissaoRps = rps;
        ler(n, nfse, c.provedor);
        EXPECT_EQ(n.Numero, QStringLiteral("99"));
        EXPECT_EQ(n.CodigoVerificacao, QStringLiteral("ABC"));
        EXPECT_EQ(n.InfID.ID, QStringLiteral("n1"));
        EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 4), QTime(10, 20, 30)));
        EXPECT_EQ(n.DataEmissaoRps, rps);
        // The cancellation block gives its code to both providers, but here only GINFES turns it
        // into a cancelled note, so the code alone must not be read as the flag.
        EXPECT_EQ(n.Cancelada, c.cancelada);
        EXPECT_EQ(n.NfseCancelamento.Pedido.CodigoCancelamento, QStringLiteral("1"));
    }
}

// Reads a first-layout note whose text states no net value or base, with identifiers and a
// municipality code in irregular forms that the reader has to normalise.
TEST(NFSeRABRASFv1, NfseBodyDerivesTheNetValue)
{
    const QString nfse = QStringLiteral(
        "<Nfse><InfNfse><Numero>5</Numero><IdentificacaoRps><Numero>15</Numero><Serie>A</Serie><Tipo>1</Tipo>"
        "</IdentificacaoRps><Servico><Valores><ValorServicos>100.00</ValorServicos><IssRetido>1</IssRetido>"
        "<ValorIssRetido>5.00</ValorIssRetido><Aliquota>5</Aliquota></Valores><ItemListaServico>1.01</ItemListaServico>"
        "<CodigoMunicipio>3550308</CodigoMunicipio></Servico><PrestadorServico><IdentificacaoPrestador>"
        "<CpfCnpj><Cpf>123.456.789-01</Cpf></CpfCnpj></IdentificacaoPrestador><Endereco><Endereco>Rua B</Endereco>"
        "<CodigoMunicipio>35503</CodigoMunicipio><Uf>SP</Uf></Endereco></PrestadorServico>"
        "<TomadorServico><IdentificacaoTomador><CpfCnpj>98.765.432/0001-10</CpfCnpj></IdentificacaoTomador>"
        "</TomadorServico><CondicaoPagamento><Condicao>A_PRAZO</Condicao><QtdParcela>2</QtdParcela>"
        "<Parcelas><Parcela>1</Parcela><DataVencimento>2026-04-01T00:00:00</DataVencimento><Valor>50.00</Valor></Parcelas>"
        "<Parcelas><Parcela>2</Parcela><DataVencimento>2026-05-01T00:00:00</DataVencimento><Valor>50.00</Valor></Parcelas>"
        "</CondicaoPagamento></InfNfse></Nfse>");
    TNFSe n;
    EXPECT_TRUE(ler(n, nfse, P::proBetha));
    // Derived as 100 of services less 5 of withheld ISS. The withheld tax lowers the net value but
    // not the base, which stays 100.
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromInt(95));
    EXPECT_EQ(n.Servico.Valores.BaseCalculo, Currency::fromInt(100));
    // InfNfse has no Id attribute here, so the id is the RPS number 15 followed by the series A.
    EXPECT_EQ(n.InfID.ID, QStringLiteral("15A"));
    // A CPF lands in the field named Cnpj, with its punctuation removed.
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.Cnpj, QStringLiteral("12345678901"));
    // A five-digit code is widened to seven: the state 35 stays in front and the remaining 503 is
    // padded to 00503, giving 3500503.
    EXPECT_EQ(n.PrestadorServico.Endereco.CodigoMunicipio, QStringLiteral("3500503"));
    // Here the number stands directly in CpfCnpj, without a Cnpj element inside, and must be found
    // all the same.
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("98765432000110"));
    // The taker has no address in this text; the expected SP is the state in the provider's
    // address.
    EXPECT_EQ(n.Tomador.Endereco.UF, QStringLiteral("SP"));
    ASSERT_EQ(n.CondicaoPagamento.Parcelas.Count(), 2);
    // A second read replaces the parcels.
    ler(n, nfse, P::proBetha);
    EXPECT_EQ(n.CondicaoPagamento.Parcelas.Count(), 2);
}

// Writes a filled model and reads the text back for two providers of each ABRASF layout. Fields
// are compared with the original where the form is unchanged and with a literal where the reader
// normalises or derives the value.
TEST(NFSeIdaEVoltaABRASF, ModelRpsAndBack)
{
    struct Caso {
        TLayOutXML layout;
        P provedor;
    };
    for (const Caso &c : {Caso{TLayOutXML::loABRASFv1, P::proGINFES}, Caso{TLayOutXML::loABRASFv1, P::proSimplISS},
                          Caso{TLayOutXML::loABRASFv2, P::proBethav2}, Caso{TLayOutXML::loABRASFv2, P::proAdm}}) {
        SCOPED_TRACE(static_cast<int>(c.provedor));
        TNFSe original;
        preencher(original);
        // Two equal items of 2 units at 25. Their total of 50 is not set here, so the reader's
        // ValorTotal below cannot come from this model unchanged.
        for (int i = 0; i < 2; ++i) {
            auto *item = original.Servico.ItemServico.New();
            item->Descricao = QStringLiteral("Item");
            item->Quantidade = Currency::fromInt(2);
            item->ValorUnitario = Currency::fromInt(25);
        }
        const QString xml = escrever(original, c.layout, c.provedor);
        TNFSe lido;
        ASSERT_TRUE(ler(lido, xml, c.provedor)) << xml.toStdString();
        ASSERT_TRUE(ler(lido, xml, c.provedor));  // a second read into the same model must not add up
        EXPECT_EQ(lido.IdentificacaoRps.Numero, QStringLiteral("15"));
        EXPECT_EQ(lido.IdentificacaoRps.Serie, QStringLiteral("A"));
        EXPECT_EQ(lido.InfID.ID, QStringLiteral("15A"));
        // Only the date is compared; this test makes no promise about the time of day.
        EXPECT_EQ(lido.DataEmissao.date(), original.DataEmissao.date());
        EXPECT_EQ(lido.Servico.Valores.ValorServicos, original.Servico.Valores.ValorServicos);
        EXPECT_EQ(lido.Servico.Valores.ValorIss, original.Servico.Valores.ValorIss);
        EXPECT_DOUBLE_EQ(lido.Servico.Valores.Aliquota, 5);
        EXPECT_EQ(lido.Servico.ItemListaServico, QStringLiteral("01.01"));
        EXPECT_EQ(lido.Servico.Discriminacao, original.Servico.Discriminacao);
        EXPECT_EQ(lido.Servico.CodigoMunicipio, QStringLiteral("3550308"));
        EXPECT_EQ(lido.OptanteSimplesNacional, original.OptanteSimplesNacional);
        EXPECT_EQ(lido.Prestador.Cnpj, original.Prestador.Cnpj);
        EXPECT_EQ(lido.Prestador.InscricaoMunicipal, original.Prestador.InscricaoMunicipal);
        EXPECT_EQ(lido.Tomador.IdentificacaoTomador.CpfCnpj, original.Tomador.IdentificacaoTomador.CpfCnpj);
        EXPECT_EQ(lido.Tomador.RazaoSocial, original.Tomador.RazaoSocial);
        EXPECT_EQ(lido.Tomador.Endereco.Endereco, QStringLiteral("Rua A"));
        EXPECT_EQ(lido.Tomador.Endereco.UF, QStringLiteral("SP"));
        EXPECT_EQ(lido.Tomador.Contato.Email, original.Tomador.Contato.Email);
        // Items are checked for this provider alone, because the others listed are not expected to
        // bring them back. The count of 2 after two reads also shows that the list was replaced.
        if (c.provedor == P::proSimplISS) {
            ASSERT_EQ(lido.Servico.ItemServico.Count(), 2);
            EXPECT_EQ(lido.Servico.ItemServico[0]->ValorTotal, Currency::fromInt(50));
        }
    }
}

namespace {

// Wraps a declaration in an issued second-layout note, placing it inside InfNfse after the
// provider. The envelope brings its own base of 200, rate of 5, net value of 200 and the state GO,
// so tests must allow for these values when the declaration is silent or says otherwise.
QString compNfse(const QString &declaracao)
{
    return QStringLiteral("<CompNfse><Nfse versao=\"2.02\"><InfNfse Id=\"nf1\"><Numero>321</Numero>"
                          "<CodigoVerificacao>XYZ9</CodigoVerificacao><DataEmissao>2026-03-04T11:00:00</DataEmissao>"
                          "<ValoresNfse><BaseCalculo>200.00</BaseCalculo><Aliquota>5.00</Aliquota>"
                          "<ValorLiquidoNfse>200.00</ValorLiquidoNfse></ValoresNfse>"
                          "<PrestadorServico><RazaoSocial>Prestadora</RazaoSocial><Endereco><Endereco>Rua P</Endereco>"
                          "<CodigoMunicipio>5208707</CodigoMunicipio><Uf>GO</Uf></Endereco></PrestadorServico>") +
           declaracao + QStringLiteral("</InfNfse></Nfse></CompNfse>");
}

// Kept without its enclosing elements so that it can be read both wrapped and bare. It marks the
// ISS as withheld but gives no ISS amount, and the taker's address has no state; both gaps are
// filled by the reader and checked in the test below.
const QString kCorpoDeclaracao = QStringLiteral(
    "<Rps><IdentificacaoRps><Numero>15</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
    "<DataEmissao>2026-03-04</DataEmissao><Status>1</Status></Rps><Competencia>2026-03-01</Competencia>"
    "<Servico><Valores><ValorServicos>200.00</ValorServicos><Aliquota>5.00</Aliquota></Valores>"
    "<IssRetido>1</IssRetido><ItemListaServico>14</ItemListaServico><Discriminacao>Conserto</Discriminacao>"
    "<CodigoMunicipio>5208707</CodigoMunicipio></Servico>"
    "<Prestador><CpfCnpj><Cpf>12345678901</Cpf></CpfCnpj><InscricaoMunicipal>77</InscricaoMunicipal></Prestador>"
    "<Tomador><IdentificacaoTomador><CpfCnpj><Cnpj>98765432000110</Cnpj></CpfCnpj></IdentificacaoTomador>"
    "<RazaoSocial>Tomadora</RazaoSocial><Endereco><Endereco>Rua T</Endereco><CodigoMunicipio>5208707</CodigoMunicipio>"
    "</Endereco></Tomador><OptanteSimplesNacional>1</OptanteSimplesNacional>");

} // namespace

// The same body must give the same note whether it is wrapped in the declaration elements or lies
// directly in InfNfse, so both shapes go through the same checks for two providers.
TEST(NFSeRABRASFv2, CompNfseWithAndWithoutDeclaration)
{
    for (bool comDeclaracao : {true, false}) {
        SCOPED_TRACE(comDeclaracao);
        const QString corpo = comDeclaracao ? QStringLiteral("<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>") +
                                                  kCorpoDeclaracao +
                                                  QStringLiteral("</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>")
                                            : kCorpoDeclaracao;
        for (P provedor : {P::proGoiania, P::proABRASFv2}) {
            TNFSe n;
            ASSERT_TRUE(ler(n, compNfse(corpo), provedor));
            EXPECT_EQ(n.Numero, QStringLiteral("321"));
            EXPECT_EQ(n.CodigoVerificacao, QStringLiteral("XYZ9"));
            EXPECT_EQ(n.IdentificacaoRps.Numero, QStringLiteral("15"));
            EXPECT_EQ(n.Competencia, QStringLiteral("2026-03-01"));
            // The text has only 14, which is completed to 14.01 as in ServiceListItemByProvider.
            EXPECT_EQ(n.Servico.ItemListaServico, QStringLiteral("14.01"));
            EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("98765432000110"));
            EXPECT_EQ(n.Tomador.Endereco.UF, QStringLiteral("GO"));  // the issuing provider's state
            EXPECT_EQ(n.PrestadorServico.RazaoSocial, QStringLiteral("Prestadora"));
            EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snSim);
            // Withheld ISS without its amount keeps the amount as withheld, never loses it.
            EXPECT_TRUE(n.Servico.Valores.ValorIss.isZero());
            if (provedor == P::proGoiania) {
                // The text holds no ISS amount, so this one is worked out: 5 percent of 200 is 10.
                // It is asserted for this provider only.
                EXPECT_EQ(n.Servico.Valores.ValorIssRetido, Currency::fromInt(10));
            }
            EXPECT_EQ(n.Prestador.Cnpj, QStringLiteral("12345678901"));  // an issuer identified by CPF
        }
    }
}

// The amount arrives as ordinary ISS next to a withheld flag of 1 and has to end up in the
// withheld field, leaving ValorIss at zero so that it is not counted twice.
TEST(NFSeRABRASFv2, WithheldIssAmountMovesForEveryProvider)
{
    const QString corpo = QStringLiteral(
        "<InfDeclaracaoPrestacaoServico><Servico><Valores><ValorServicos>100.00</ValorServicos>"
        "<ValorIss>5.00</ValorIss></Valores><IssRetido>1</IssRetido></Servico></InfDeclaracaoPrestacaoServico>");
    TNFSe n;
    ler(n, compNfse(corpo), P::proBethav2);
    EXPECT_EQ(n.Servico.Valores.ValorIssRetido, Currency::fromInt(5));
    EXPECT_TRUE(n.Servico.Valores.ValorIss.isZero());
    // 100 of services less the 5 withheld. The envelope from compNfse states 200, so the expected
    // value shows that the net is recalculated from the declaration.
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromInt(95));
}

// This provider repeats the whole Servico element, one for each item. The reader must turn them
// into a list and add their taxes into the service's totals, with the same result on a second
// read.
TEST(NFSeRABRASFv2, SystemProItemsAreReplacedOnASecondRead)
{
    QString servicos;
    for (int i = 1; i <= 3; ++i)
        servicos += QStringLiteral("<Servico><Valores><ValorServicos>10.00</ValorServicos><ValorPis>1.00</ValorPis>"
                                   "</Valores><Discriminacao>Item %1</Discriminacao><ItemListaServico>9.01</ItemListaServico>"
                                   "</Servico>").arg(i);
    const QString xml = compNfse(QStringLiteral("<InfDeclaracaoPrestacaoServico>") + servicos +
                                 QStringLiteral("</InfDeclaracaoPrestacaoServico>"));
    TNFSe n;
    ler(n, xml, P::proSystemPro);
    ler(n, xml, P::proSystemPro);
    ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
    // No quantity is written in the text, so 1 is the reader's default.
    EXPECT_EQ(n.Servico.ItemServico[2]->Quantidade, Currency::fromInt(1));
    // Three items with 1.00 of PIS each. Adding onto the first read's total would give 6.
    EXPECT_EQ(n.Servico.Valores.ValorPis, Currency::fromInt(3));
}

// Runs provider-specific spellings through one table, where each entry pairs a declaration with
// the check for the fields it is about.
TEST(NFSeRABRASFv2, ProviderAnswersReadTheirOwnForms)
{
    struct Caso {
        const char *nome;
        P provedor;
        QString declaracao;
        // Receives the model after a successful read, so an entry can check just the fields its
        // provider writes differently.
        std::function<void(const TNFSe &)> conferir;
    };
    const auto declaracao = [](const QString &corpo) {
        return QStringLiteral("<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>") + corpo +
               QStringLiteral("</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>");
    };
    const std::vector<Caso> casos = {
        {"SigCorp: competence as year/month, month-first time, always an RPS", P::proSigCorp,
         declaracao("<Rps><IdentificacaoRps><Numero>15</Numero><Tipo>3</Tipo></IdentificacaoRps>"
                    "<DataEmissao>03/04/2026 10:20:30 PM</DataEmissao></Rps><Competencia>202306</Competencia>"),
         [](const TNFSe &n) {
             EXPECT_EQ(n.Competencia, QStringLiteral("2023/06"));
             // Month first: 03/04/2026 is the 4th of March, not the 3rd of April, and 10:20:30 PM
             // becomes 22:20:30.
             EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 3, 4));
             EXPECT_EQ(n.DataEmissaoRps.time(), QTime(22, 20, 30));
             // The text says type 3, which must not come through: the expected type is an RPS
             // regardless.
             EXPECT_EQ(n.IdentificacaoRps.Tipo, TnfseTipoRPS::trRPS);
         }},
        {"Actcon 2.02: the rate as a fraction", P::proActconv202,
         declaracao("<Servico><Valores><ValorServicos>100.00</ValorServicos><Aliquota>0.05</Aliquota></Valores>"
                    "<IssRetido>2</IssRetido></Servico>"),
         [](const TNFSe &n) {
             // The body's rate comes first; a note without one takes the service's, scaled.
             EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 5);
         }},
        {"Adm: Simples as sim, responsible from the withholding", P::proAdm,
         declaracao("<Competencia>2023-06-01</Competencia><Servico><Valores><ValorServicos>100.00</ValorServicos>"
                    "</Valores><IssRetido>1</IssRetido></Servico><OptanteSimplesNacional>sim</OptanteSimplesNacional>"
                    "<IncentivoFiscal>2</IncentivoFiscal>"),
         [](const TNFSe &n) {
             EXPECT_EQ(n.OptanteSimplesNacional, TnfseSimNao::snSim);
             EXPECT_EQ(n.IncentivadorCultural, TnfseSimNao::snNao);
             // The text names no responsible party. The withheld flag of 1 is what makes it the
             // taker.
             EXPECT_EQ(n.Servico.ResponsavelRetencao, TnfseResponsavelRetencao::ptTomador);
             // The date 2023-06-01 is turned into the month's Portuguese name and the year, so the
             // day is lost.
             EXPECT_EQ(n.Competencia, QStringLiteral("junho/2023"));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString xml = compNfse(c.declaracao);
        // The envelope's rate has to go for this provider, as it would be taken first and its 5
        // would satisfy the check by itself. Without it the service's 0.05 is used and must be
        // scaled by 100 to reach 5.
        if (c.provedor == P::proActconv202)
            xml.replace(QStringLiteral("<Aliquota>5.00</Aliquota>"), QString());
        TNFSe n;
        ASSERT_TRUE(ler(n, xml, c.provedor));
        c.conferir(n);
    }
}

// The receipt number stands loose in NumeroRps instead of inside IdentificacaoRps. It keeps its
// leading zeros, and with no series in the text it forms the id alone.
TEST(NFSeRABRASFv1, NFSeBrasilTakesTheReceiptNumberFromTheBody)
{
    const QString nfse = QStringLiteral(
        "<Nfse><InfNfse><Numero>8</Numero><NumeroRps>0042</NumeroRps><Servico><Valores>"
        "<ValorServicos>10.00</ValorServicos></Valores></Servico></InfNfse></Nfse>");
    TNFSe n;
    ASSERT_TRUE(ler(n, nfse, P::proNFSeBrasil));
    EXPECT_EQ(n.IdentificacaoRps.Numero, QStringLiteral("0042"));
    EXPECT_EQ(n.InfID.ID, QStringLiteral("0042"));
    // Nothing is withheld or deducted, so the net value equals the services.
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, Currency::fromInt(10));
}
