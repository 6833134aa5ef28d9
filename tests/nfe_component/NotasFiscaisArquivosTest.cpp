/*
 * Follows a note from XML text into its model, out to a file and on to the printer. Each note
 * keeps both the original text and the parsed model, and several tests empty that text or alter
 * the model to force the XML to be generated again. File names come from the access key unless the
 * caller gives one, and folders from the configuration. The collection splits a text into its
 * documents and adds one note for each. The fixture's component is shared within a test, so notes
 * added earlier still count in later steps.
 */
#include "nfe/component/NotasFiscais.h"

#include "AmbienteNotas.h"
#include "dfe/util/FxCodificacao.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

TEST_F(NotasFiscaisTest, LeituraDoXml)
{
    NotaFiscal &n = *notas.Add();
    // Mixes the entities XML defines with named HTML ones and a numeric reference, since the
    // reader must decode all three kinds: &#233; becomes é.
    const QString xml = QString::fromUtf8(sampleNFe(2))
                            .replace(QStringLiteral("EMPRESA TESTE LTDA"), QStringLiteral("A &amp; B &lt;C&gt;"))
                            .replace(QStringLiteral("NOTA DE TESTE"), QStringLiteral("NOTA DE ARA&Ccedil;&Aacute; &#233;"));
    EXPECT_TRUE(n.LerXML(xml));
    // The stored original gains the declaration but keeps its entities as they came; only the
    // model holds decoded text.
    EXPECT_EQ(n.XMLOriginal(), declaracao + xml);
    EXPECT_EQ(n.NFe.Ide.nNF, 123);
    EXPECT_EQ(n.NFe.Det.Count(), 2);
    EXPECT_EQ(n.NFe.Emit.xNome, QStringLiteral("A & B <C>"));
    EXPECT_EQ(n.NFe.InfAdic.infCpl, QStringLiteral("NOTA DE ARAÇÁ é"));
    EXPECT_EQ(n.NumID(), QString::fromLatin1(sampleNFeKey()));

    // Through the XML property, from UTF-8 text under its declaration.
    n.SetXML(declaracao + BytesAnsiParaTexto(sampleNFe(1).replace("NOTA DE TESTE", QStringLiteral("ÇÃO").toUtf8())));
    // The count falls from 2 to 1 because a second read replaces the model and does not add to its
    // items.
    EXPECT_EQ(n.NFe.Det.Count(), 1);
    EXPECT_EQ(n.NFe.InfAdic.infCpl, QStringLiteral("ÇÃO"));
    EXPECT_TRUE(n.XMLOriginal().startsWith(declaracao + QStringLiteral("<NFe")));
    EXPECT_TRUE(n.XMLOriginal().contains(QStringLiteral("<infCpl>ÇÃO</infCpl>")));
    const QString arquivo = dir.filePath(QStringLiteral("lida.xml"));
    ASSERT_TRUE(n.GravarXML(arquivo));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is compared as bytes, which shows that the accents were written in UTF-8.
    EXPECT_TRUE(f.readAll().contains(QStringLiteral("<infCpl>ÇÃO</infCpl>").toUtf8()));

    // What cannot be read leaves the note as it was.
    const QString antes = n.XMLOriginal();
    // The document is cut off inside a tag, so the read has to throw and must not touch the text
    // or the items already held.
    EXPECT_FALSE(mensagemDe([&] { n.LerXML(QStringLiteral("<NFe><infNFe")); }).isEmpty());
    EXPECT_EQ(n.XMLOriginal(), antes);
    EXPECT_EQ(n.NFe.Det.Count(), 1);
}

TEST_F(NotasFiscaisTest, NomesDosArquivos)
{
    NotaFiscal &n = carregar();
    const QString padrao = QString::fromLatin1(sampleNFeKey()) + QStringLiteral("-nfe.xml");
    // By default the folder is chosen with the current date; the emission date only counts once
    // EmissaoPathNFe is on, further down.
    const QString pasta = nfe.Configuracoes()->Arquivos()->GetPathNFe(QDateTime::currentDateTime(), n.NFe.Emit.CNPJCPF,
                                                                       n.NFe.Emit.IE, 55);
    const QString outra = dir.filePath(QStringLiteral("outra"));
    struct Caso {
        QString nome, pasta, esperado;
    };
    // Without a name the file is the key plus -nfe.xml. The folder argument replaces the
    // configured folder, but a name that brings its own folder wins over both. Leading spaces are
    // dropped and backslashes become slashes.
    const QList<Caso> casos = {
        {QString(), QString(), QDir::cleanPath(pasta + QLatin1Char('/') + padrao)},
        {QString(), outra, outra + QLatin1Char('/') + padrao},
        {QStringLiteral("x.xml"), outra, outra + QStringLiteral("/x.xml")},
        {dir.filePath(QStringLiteral("aqui/x.xml")), outra, dir.filePath(QStringLiteral("aqui/x.xml"))},
        {QStringLiteral("  ") + dir.filePath(QStringLiteral("aqui\\y.xml")), outra, dir.filePath(QStringLiteral("aqui/y.xml"))},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(n.CalcularNomeArquivoCompleto(c.nome, c.pasta), c.esperado) << c.nome.toStdString();

    nfe.Configuracoes()->Arquivos()->EmissaoPathNFe = true;
    const QString pastaEmissao = nfe.Configuracoes()->Arquivos()->GetPathNFe(n.NFe.Ide.dEmi, n.NFe.Emit.CNPJCPF, n.NFe.Emit.IE, 55);
    EXPECT_EQ(n.CalcularNomeArquivoCompleto(), QDir::cleanPath(pastaEmissao + QLatin1Char('/') + padrao));

    EXPECT_FALSE(mensagemDe([&] { n.CalcularNomeArquivoCompleto(QStringLiteral(".."), outra); }).isEmpty());
    // An ID with the prefix but no digits has no key to name the file after, so the call throws.
    n.NFe.infNFe.ID = QStringLiteral("NFe");
    EXPECT_EQ(mensagemDe([&] { n.CalcularNomeArquivoCompleto(); }), QStringLiteral("ID Inválido. Impossível Salvar XML"));
}

TEST_F(NotasFiscaisTest, GravacaoDoXml)
{
    NotaFiscal &n = *notas.Add();
    const QString xml = nota(7, 1);
    n.LerXML(xml);
    // The folder aqui does not exist yet; saving has to create it.
    const QString nome = dir.filePath(QStringLiteral("aqui/nota.xml"));
    // A name with a folder ignores the folder argument.
    ASSERT_TRUE(n.GravarXML(nome, dir.filePath(QStringLiteral("ignorada"))));
    EXPECT_EQ(n.NomeArq, nome);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("ignorada"))).exists());
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), (declaracao + xml).toUtf8());

    // A new key renames the file in the same folder.
    n.NFe.infNFe.ID.clear();
    n.NFe.Ide.nNF = 8;
    n.GerarXML();
    EXPECT_EQ(n.NomeArq, dir.filePath(QStringLiteral("aqui/")) + n.NumID() + QStringLiteral("-nfe.xml"));

    // A note the writer refuses (a protocol of another key) is not saved.
    NotaFiscal &recusada = *notas.Add();
    recusada.LerXML(emProcesso(nota(10, 1), QStringLiteral("nfeProc"), 10));
    // The protocol now names note 11 while the note is 10. Emptying the original on the next line
    // matters: it makes GravarXML generate the XML, which is where the mismatch is found.
    recusada.NFe.procNFe.chNFe = chave(11);
    recusada.SetXMLOriginal(QString());
    const QString nomeRecusada = dir.filePath(QStringLiteral("recusada.xml"));
    // Only the start is compared: the note number and a line break come first.
    EXPECT_TRUE(mensagemDe([&] { recusada.GravarXML(nomeRecusada); }).startsWith(QStringLiteral("Não foi possível gerar o XML da nota: 10\r\n")));
    EXPECT_FALSE(QFile::exists(nomeRecusada));

    // A note never generated is generated first.
    NotaFiscal &nova = *notas.Add();
    nova.LerXML(nota(9, 1));
    nova.SetXMLOriginal(QString());
    // An empty name with a folder gives the default name, taken from the key, inside that folder.
    ASSERT_TRUE(nova.GravarXML(QString(), dir.filePath(QStringLiteral("novas"))));
    EXPECT_FALSE(nova.XMLOriginal().isEmpty());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("novas/")) + nova.NumID() + QStringLiteral("-nfe.xml")));
}

TEST_F(NotasFiscaisTest, ImpressaoPeloDanfeLigado)
{
    NotaFiscal &n = carregar();
    // A single note words its error by the configured model.
    for (const bool nfce : {false, true}) {
        nfe.Configuracoes()->Geral()->SetModeloDF(nfce ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
        EXPECT_EQ(mensagemDe([&] { n.Imprimir(); }),
                  nfce ? QStringLiteral("Componente DANFCe não associado.") : QStringLiteral("Componente DANFe não associado."));
    }
    // The loop leaves the model at NFC-e, yet the collection reports the same general text for
    // both kinds of printing.
    EXPECT_EQ(mensagemDe([&] { notas.Imprimir(); }), QStringLiteral("Componente DANFE não associado."));
    EXPECT_EQ(mensagemDe([&] { notas.ImprimirPDF(); }), QStringLiteral("Componente DANFE não associado."));

    DanfeGravador danfe;
    nfe.SetDANFE(&danfe);
    n.Imprimir();
    notas.Imprimir();
    notas.ImprimirPDF();
    EXPECT_EQ(danfe.chamadas, (QStringList{QStringLiteral("DANFE"), QStringLiteral("DANFE"), QStringLiteral("PDF")}));
    // A note printed alone passes itself to the printer, while the collection passes null.
    EXPECT_EQ(danfe.notas, (QList<const INotaDANFe *>{&n.NotaDANFe(), nullptr, nullptr}));
    // danfe is a local object that ends with this test, before the fixture's component does, so it
    // is unlinked first.
    nfe.SetDANFE(nullptr);
}

TEST_F(NotasFiscaisTest, NotaComoODanfeALe)
{
    NotaFiscal &n = carregar();
    // These fields are set in the model after loading, with no new XML, to prove that the
    // printer's view reads the live model.
    n.NFe.InfAdic.infAdFisco = QStringLiteral("FISCO");
    TobsContCollectionItem *obs = n.NFe.InfAdic.obsCont.New();
    obs->xCampo = QStringLiteral("CAMPO");
    obs->xTexto = QStringLiteral("TEXTO");
    TprocRefCollectionItem *proc = n.NFe.InfAdic.procRef.New();
    proc->nProc = QStringLiteral("123");
    proc->indProc = TpcnIndicadorProcesso::ipJusticaFederal;
    const INotaDANFe &d = *nfe.Nota(0);
    // The component and the note hand out the very same view object, not two copies.
    EXPECT_EQ(&d, &n.NotaDANFe());
    EXPECT_EQ(nfe.QuantidadeNotas(), 1);
    EXPECT_EQ(d.QuantidadeItens(), 2);
    EXPECT_EQ(d.xProd(1), QStringLiteral("PRODUTO DE TESTE NUMERO 2 COM DESCRICAO LONGA"));
    EXPECT_EQ(d.infAdProd(0), QStringLiteral("ITEM 1 LOTE A"));
    // Item indexes start at 0, so with two items -1 and 2 lie just outside. They give empty text
    // and no exception.
    for (const int fora : {-1, 2}) {
        EXPECT_EQ(d.xProd(fora), QString());
        EXPECT_EQ(d.infAdProd(fora), QString());
    }
    EXPECT_EQ(d.infCpl(), QStringLiteral("NOTA DE TESTE"));
    EXPECT_EQ(d.infAdFisco(), QStringLiteral("FISCO"));
    EXPECT_EQ(d.obsCont(), (QList<QPair<QString, QString>>{{QStringLiteral("CAMPO"), QStringLiteral("TEXTO")}}));
    EXPECT_TRUE(d.obsFisco().isEmpty());
    ASSERT_EQ(d.procRef().size(), 1);
    EXPECT_EQ(d.procRef()[0].nProc, QStringLiteral("123"));
    EXPECT_EQ(d.procRef()[0].indProc, TpcnIndicadorProcesso::ipJusticaFederal);
    EXPECT_EQ(d.dEmi(), n.NFe.Ide.dEmi);
    EXPECT_EQ(d.modelo(), 55);
    EXPECT_EQ(d.EmitCNPJCPF(), QStringLiteral("11222333000181"));
    EXPECT_EQ(d.EmitIE(), QStringLiteral("111111111111"));
}

TEST_F(NotasFiscaisTest, TextoComVariasNotas)
{
    // Text without a note returns false while the collection is empty. The same text returns true
    // later, once notes are held.
    EXPECT_FALSE(notas.LoadFromString(QStringLiteral("<nada/>")));
    EXPECT_EQ(notas.Count(), 0);

    QString tres;
    // Three authorized notes in a row under a single declaration, with line breaks between them,
    // so the text as a whole has no single root.
    for (int i = 1; i <= 3; ++i)
        tres += emProcesso(nota(i, 1), QStringLiteral("nfeProc"), i) + QStringLiteral("\r\n");
    ASSERT_TRUE(notas.LoadFromString(declaracao + tres));
    ASSERT_EQ(notas.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(notas.Items(i)->NumID(), chave(i + 1));
        EXPECT_EQ(notas.Items(i)->NFe.procNFe.cStat, 100);
        // The status 100 read from the protocol is what makes the note confirmed.
        EXPECT_TRUE(notas.Items(i)->Confirmada());
        // Each note keeps only its own document, under a declaration of its own, without the line
        // break that followed it.
        EXPECT_TRUE(notas.Items(i)->XMLOriginal().startsWith(declaracao + QStringLiteral("<nfeProc")));
        EXPECT_TRUE(notas.Items(i)->XMLOriginal().endsWith(QStringLiteral("</nfeProc>")));
    }
    EXPECT_EQ(notas.Items(2)->Msg(), QStringLiteral("Autorizado o uso da NF-e"));

    // Notes already held count; a lone NFe and a procNFe, regenerated from the model.
    EXPECT_TRUE(notas.LoadFromString(QStringLiteral("<nada/>")));
    // The second argument asks for the XML to be generated again. It shows in two ways: the
    // procNFe root comes back as nfeProc, and verProc carries the component's own value.
    ASSERT_TRUE(notas.LoadFromString(nota(4, 1) + emProcesso(nota(5, 1), QStringLiteral("procNFe"), 5), true));
    ASSERT_EQ(notas.Count(), 5);
    EXPECT_EQ(notas.Items(3)->NumID(), chave(4));
    EXPECT_EQ(notas.Items(4)->NumID(), chave(5));
    EXPECT_EQ(notas.Items(4)->NFe.procNFe.nProt, QStringLiteral("135240000000005"));
    EXPECT_TRUE(notas.Items(4)->XMLOriginal().startsWith(declaracao + QStringLiteral("<nfeProc")));
    EXPECT_TRUE(notas.Items(3)->XMLOriginal().contains(QStringLiteral("<verProc>Quelvar 1.0</verProc>")));

    // A document that cannot be read leaves no note behind.
    EXPECT_FALSE(mensagemDe([&] { notas.LoadFromString(nota(6, 1) + QStringLiteral("<NFe><infNFe></NFe>")); }).isEmpty());
    EXPECT_EQ(notas.Count(), 6);
    EXPECT_EQ(notas.Items(5)->NumID(), chave(6));
}
