/*
 * Drives a note collection and its notes through the component that owns them, from filling
 * defaults to generating, signing and validating the XML. The tests share the fixture's component
 * and collection: they set options on the component's configuration, load or add a note, change
 * its fields and read back its texts. A note holds both fields and text, and a changed field
 * reaches the text when the XML is generated or signed again. Several looping tests clear the
 * collection at the start of a pass, so that the notes of the previous case don't interfere.
 */
#include "nfe/component/NotasFiscais.h"

#include "AmbienteNotas.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

// One note is added per model, 55 without a DANFE and 65 with one, and its defaults must come from
// the settings in force when Add is called. The collection isn't cleared between the passes, which
// is why the count ends at 2.
TEST_F(NotasFiscaisTest, NovaNotaTomaOsPadroesDaConfiguracao)
{
    DanfeGravador danfe;
    danfe.SetTipoDANFE(TpcnTipoImpressao::tiPaisagem);
    for (const bool nfce : {false, true}) {
        SCOPED_TRACE(nfce);
        nfe.Configuracoes()->Geral()->SetModeloDF(nfce ? TpcnModeloDF::moNFCe : TpcnModeloDF::moNFe);
        nfe.Configuracoes()->Geral()->FormaEmissao = TpcnTipoEmissao::teContingencia;
        nfe.SetDANFE(nfce ? &danfe : nullptr);
        const NotaFiscal &n = *notas.Add();
        EXPECT_EQ(n.NFe.Ide.modelo, nfce ? 65 : 55);
        EXPECT_DOUBLE_EQ(n.NFe.infNFe.Versao, 4.0);
        EXPECT_EQ(n.NFe.Ide.tpNF, TpcnTipoNFe::tnSaida);
        EXPECT_EQ(n.NFe.Ide.indPag, TpcnIndicadorPagamento::ipVista);
        EXPECT_EQ(n.NFe.Ide.verProc, QStringLiteral("FxNFe"));
        EXPECT_EQ(n.NFe.Ide.tpAmb, TpcnTipoAmbiente::taHomologacao);
        EXPECT_EQ(n.NFe.Ide.tpEmis, TpcnTipoEmissao::teContingencia);
        // With a DANFE attached the print layout is taken from it; without one the note keeps the
        // value of a freshly built TNFe.
        EXPECT_EQ(n.NFe.Ide.tpImp, nfce ? TpcnTipoImpressao::tiPaisagem : TNFe().Ide.tpImp);
        EXPECT_EQ(n.NFe.Emit.EnderEmit.xPais, QStringLiteral("BRASIL"));
        EXPECT_EQ(n.NFe.Emit.EnderEmit.cPais, 1058);
        EXPECT_EQ(n.NFe.Emit.EnderEmit.nro, QStringLiteral("SEM NUMERO"));
        EXPECT_EQ(n.NFe.Dest.EnderDest.xPais, QStringLiteral("BRASIL"));
        EXPECT_EQ(n.NFe.Dest.EnderDest.cPais, 1058);
    }
    // danfe ends with this test body while the component lives on, so its address is withdrawn
    // first.
    nfe.SetDANFE(nullptr);
    EXPECT_EQ(notas.Count(), 2);
    EXPECT_EQ(notas.GetItem(1), notas.Items(1));
    EXPECT_EQ(notas.GetNamePath(), QStringLiteral("NotaFiscal"));
    EXPECT_EQ(notas.FxNFe(), &nfe);
    EXPECT_EQ(notas.Configuracoes(), nfe.Configuracoes());
    // A collection without an owner is refused at construction.
    EXPECT_EQ(mensagemDe([] { TNotasFiscais semDono(nullptr); }), QStringLiteral("AOwner deve ser do tipo TFxNFe"));
}

// The search for a signature ignores case: SIGNATURE in capitals already counts as signed, so the
// signing event must not fire. The XML declaration that came with the text is replaced by the
// expected one.
TEST_F(NotasFiscaisTest, XMLOriginalDecideOXMLAssinado)
{
    NotaFiscal &n = carregar();
    int assinaturas = 0;
    // The handler gets the XML by reference and what it leaves there becomes the signed text, so
    // the test can count signatures and insert a bare marker.
    nfe.SetOnAntesDeAssinar([&](QString &xml, const QString &, const QString &, const QString &, const QString &,
                                const QString &) {
        ++assinaturas;
        xml.replace(QStringLiteral("</NFe>"), QStringLiteral("<Signature/></NFe>"));
    });
    const QString assinado = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NFe><SIGNATURE/></NFe>");
    n.SetXMLOriginal(assinado);
    EXPECT_EQ(n.XMLOriginal(), declaracao + QStringLiteral("<NFe><SIGNATURE/></NFe>"));
    EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());
    EXPECT_EQ(assinaturas, 0);

    // An unsigned text empties it: reading it now signs the note first.
    n.SetXMLOriginal(QStringLiteral("<NFe><infNFe/></NFe>"));
    EXPECT_EQ(n.XMLOriginal(), declaracao + QStringLiteral("<NFe><infNFe/></NFe>"));
    EXPECT_EQ(n.XML(), n.XMLOriginal());
    const QString xml = n.XMLAssinado();
    EXPECT_EQ(assinaturas, 1);
    EXPECT_TRUE(xml.contains(QStringLiteral("<Signature/></NFe>")));
    // The signed text also replaces the original, so a later reading finds a signature in it.
    EXPECT_EQ(n.XMLOriginal(), xml);
}

TEST_F(NotasFiscaisTest, AssinaturaVerificavelEGravadaConformeAConfiguracao)
{
    struct Caso {
        bool salvar, apenasProcessadas, gravado;
        QString nomeArq;
    };
    const QString escolhido = dir.filePath(QStringLiteral("escolhida/nota.xml"));
    // Signing writes the file when saving is on and isn't limited to processed notes, so the third
    // case expects no file for a note that has just been signed. A name set in NomeArq wins over
    // the calculated one.
    for (const Caso &c : {Caso{true, false, true, QString()}, Caso{true, false, true, escolhido}, Caso{true, true, false, QString()},
                          Caso{false, false, false, QString()}}) {
        SCOPED_TRACE(testing::Message() << c.salvar << c.apenasProcessadas << c.nomeArq.toStdString());
        nfe.Configuracoes()->Arquivos()->Salvar = c.salvar;
        nfe.Configuracoes()->Arquivos()->SalvarApenasNFeProcessadas = c.apenasProcessadas;
        notas.Clear();
        NotaFiscal &n = carregar();
        // Must be set before the signed text is read, since that reading signs the note and writes
        // the file.
        n.NomeArq = c.nomeArq;
        const QString arquivo = c.nomeArq.isEmpty() ? n.CalcularNomeArquivoCompleto() : c.nomeArq;
        // Two passes may arrive at the same file name, and a file left by an earlier one would
        // spoil the cases that expect none.
        QFile::remove(arquivo);
        // Reading the signed text of an unsigned note signs it.
        const QString assinado = n.XMLAssinado();
        conferirAssinatura(assinado);
        EXPECT_TRUE(assinado.startsWith(declaracao));
        EXPECT_EQ(n.XMLOriginal(), assinado);
        EXPECT_EQ(n.NFe.signature.URI, QStringLiteral("#NFe") + QString::fromLatin1(sampleNFeKey()));
        EXPECT_FALSE(n.NFe.signature.DigestValue.isEmpty());
        EXPECT_TRUE(assinado.contains(QStringLiteral("<DigestValue>") + n.NFe.signature.DigestValue));
        EXPECT_TRUE(assinado.contains(n.NFe.signature.SignatureValue));
        EXPECT_TRUE(assinado.contains(n.NFe.signature.X509Certificate));
        EXPECT_NO_THROW(n.Validar());
        ASSERT_EQ(QFile::exists(arquivo), c.gravado) << arquivo.toStdString();
        if (c.gravado) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The file holds exactly the signed text, encoded as UTF-8.
            EXPECT_EQ(QString::fromUtf8(f.readAll()), assinado);
        }
    }
}

TEST_F(NotasFiscaisTest, NotaLidaJaAssinadaEAssinadaDeNovo)
{
    // This reference is read again at the end, so loading the second note must leave the first in
    // the collection at the same address.
    NotaFiscal &primeira = carregar();
    const QString assinado = primeira.XMLAssinado();
    NotaFiscal &n = carregar(assinado);
    EXPECT_EQ(n.XMLAssinado(), n.XMLOriginal());
    n.NFe.InfAdic.infCpl = QStringLiteral("OUTRO TEXTO");
    // Assinar rebuilds the XML from the fields before signing, so the new text gets in and the old
    // signature is replaced, not kept beside a second one. Changed content must also give another
    // digest.
    n.Assinar();
    conferirAssinatura(n.XMLAssinado());
    EXPECT_TRUE(n.XMLAssinado().contains(QStringLiteral("OUTRO TEXTO")));
    EXPECT_EQ(n.XMLAssinado().count(QStringLiteral("<SignatureValue>")), 1);
    EXPECT_NE(n.NFe.signature.DigestValue, primeira.NFe.signature.DigestValue);
}

// A failed signature must leave the note as the last successful one left it, in both texts and in
// the signature fields. One case fails because the issuer's CNPJ differs from the certificate's,
// the other inside the event handler.
TEST_F(NotasFiscaisTest, FalhaAoAssinarMantemOsTextos)
{
    struct Caso {
        const char *nome;
        std::function<void(NotaFiscal &)> preparar;
        QString mensagem;
    };
    const QList<Caso> casos = {
        {"emitente de outra empresa", [](NotaFiscal &n) { n.NFe.Emit.CNPJCPF = QStringLiteral("11444777000161"); },
         QStringLiteral("O CNPJ do Documento é diferente do CNPJ do Certificado Digital")},
        {"erro do assinador",
         [this](NotaFiscal &) {
             nfe.SetOnAntesDeAssinar([](QString &, const QString &, const QString &, const QString &, const QString &,
                                        const QString &) { throw EFxDFeException(QStringLiteral("sem token")); });
         },
         QStringLiteral("sem token")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes a throwing handler that a previous case may have set, because the first Assinar
        // below has to succeed.
        nfe.SetOnAntesDeAssinar(nullptr);
        notas.Clear();
        NotaFiscal &n = carregar();
        n.Assinar();
        const QString assinado = n.XMLAssinado();
        // Taken as a copy, because a reference would follow whatever the failed attempt changed.
        const TSignature assinatura = n.NFe.signature;
        // The content changes here so that a signature which went through after all would show as
        // a different text and digest.
        n.NFe.InfAdic.infCpl = QStringLiteral("MUDOU");
        c.preparar(n);
        EXPECT_EQ(mensagemDe([&] { n.Assinar(); }), c.mensagem);
        EXPECT_EQ(n.XMLAssinado(), assinado);
        EXPECT_EQ(n.XMLOriginal(), assinado);
        EXPECT_EQ(n.NFe.signature.DigestValue, assinatura.DigestValue);
    }
}

TEST_F(NotasFiscaisTest, NFCeAssinadaTemQRCodeEUrlConformeAVersao)
{
    nfe.Configuracoes()->Geral()->SetModeloDF(TpcnModeloDF::moNFCe);
    nfe.Configuracoes()->Geral()->SetIdCSC(QStringLiteral("1"));
    nfe.Configuracoes()->Geral()->SetCSC(QStringLiteral("0123456789"));
    nfe.Configuracoes()->Arquivos()->SetIniServicos(QString());
    for (const double versao : {4.0, 3.10}) {
        SCOPED_TRACE(versao);
        notas.Clear();
        NotaFiscal &n = carregar();
        n.NFe.Ide.modelo = 65;
        // The loaded Id was built before the model changed, so it is cleared to make Assinar build
        // a new key. In the key, 2 digits of state, 4 of year and month and 14 of CNPJ come before
        // the model, hence mid(20, 2) below.
        n.NFe.infNFe.ID.clear();
        n.NFe.infNFe.Versao = versao;
        // The blanks check that a padded document number doesn't stop the signing or the QR code.
        n.NFe.Dest.CNPJCPF = QStringLiteral(" 11144477735 ");
        n.Assinar();
        const QString xml = n.XMLAssinado();
        conferirAssinatura(xml);
        EXPECT_EQ(n.NumID().mid(20, 2), QStringLiteral("65"));
        EXPECT_FALSE(n.NFe.infNFeSupl.qrCode.isEmpty());
        EXPECT_TRUE(n.NFe.infNFeSupl.qrCode.contains(n.NumID())) << n.NFe.infNFeSupl.qrCode.toStdString();
        EXPECT_TRUE(xml.contains(QStringLiteral("<infNFeSupl><qrCode>")));
        // Both versions carry a QR code, but the consultation address goes in from 4.0 on, so for
        // 3.10 the field and its tag must be absent.
        EXPECT_EQ(n.NFe.infNFeSupl.urlChave.isEmpty(), versao < 4.0);
        EXPECT_EQ(xml.contains(QStringLiteral("<urlChave>")), versao >= 4.0);
        EXPECT_EQ(n.XMLOriginal(), xml);
    }
}

// ExibirErroSchema picks the text that the exception carries: the complete one when it is on, the
// short one when it is off. Both texts can be read from the note either way.
TEST_F(NotasFiscaisTest, ValidacaoPeloSchemaComAsMensagensDaNota)
{
    for (const bool exibirSchema : {false, true}) {
        SCOPED_TRACE(exibirSchema);
        nfe.Configuracoes()->Geral()->ExibirErroSchema = exibirSchema;
        notas.Clear();
        NotaFiscal &n = carregar();
        n.Assinar();
        EXPECT_NO_THROW(n.Validar());
        EXPECT_TRUE(n.ErroValidacao().isEmpty());

        // An empty natOp doesn't stop generation or signing. It is recorded in the alerts, which
        // then close the short message.
        n.NFe.Ide.natOp.clear();
        n.Assinar();
        EXPECT_TRUE(n.Alertas().contains(QStringLiteral("natOp"))) << n.Alertas().toStdString();
        const QString invalida = mensagemDe([&] { n.Validar(); });
        EXPECT_EQ(n.ErroValidacao(), QStringLiteral("Falha na validação dos dados da nota: 123\r\n") + n.Alertas());
        EXPECT_TRUE(n.ErroValidacaoCompleto().startsWith(n.ErroValidacao() + QStringLiteral("\r\n")));
        EXPECT_TRUE(n.ErroValidacaoCompleto().contains(QStringLiteral("natOp"))) << n.ErroValidacaoCompleto().toStdString();
        EXPECT_EQ(invalida, exibirSchema ? n.ErroValidacaoCompleto() : n.ErroValidacao());

        // The texts of a failure stay until the next failure.
        n.NFe.Ide.natOp = QStringLiteral("VENDA");
        n.Assinar();
        EXPECT_NO_THROW(n.Validar());
        EXPECT_TRUE(n.ErroValidacaoCompleto().contains(QStringLiteral("natOp")));

        // This text has no NFe element to check, so validation fails with a message of its own,
        // placed after the short text where the schema errors would otherwise go.
        n.SetXMLOriginal(QStringLiteral("<nfeProc><protNFe/></nfeProc>"));
        EXPECT_FALSE(mensagemDe([&] { n.Validar(); }).isEmpty());
        EXPECT_EQ(n.ErroValidacaoCompleto(), n.ErroValidacao() + QStringLiteral("\r\nNFe não encontrada no XML"));
    }
}

TEST_F(NotasFiscaisTest, ColecaoAssinaGeraEValidaTodas)
{
    // Two documents joined in one string load as two notes.
    ASSERT_TRUE(notas.LoadFromString(nota(1, 1) + nota(2, 1)));
    // With the texts emptied, the numbers 1 and 2 can come back only if GerarNFe writes them again
    // from the fields.
    for (int i = 0; i < 2; ++i)
        notas.Items(i)->SetXMLOriginal(QString());
    notas.GerarNFe();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(notas.Items(i)->XMLOriginal().contains(QStringLiteral("<nNF>%1</nNF>").arg(i + 1)));
    // The NF-e schema requires a signature element, hence signing before validating.
    notas.Assinar();
    notas.Validar();
    for (int i = 0; i < 2; ++i)
        conferirAssinatura(notas.Items(i)->XMLOriginal());
}

TEST_F(NotasFiscaisTest, GeracaoSegueAConfiguracao)
{
    NotaFiscal &n = carregar();
    // Has both accents and a double blank, so that each case shows one option changing its own
    // part and leaving the other alone.
    n.NFe.InfAdic.infCpl = QStringLiteral("AÇÃO  DUPLA");
    struct Caso {
        bool retirarAcentos, retirarEspacos;
        QString esperado;
    };
    for (const Caso &c : {Caso{true, false, QStringLiteral("<infCpl>ACAO  DUPLA</infCpl>")},
                          Caso{false, true, QStringLiteral("<infCpl>AÇÃO DUPLA</infCpl>")}}) {
        nfe.Configuracoes()->Geral()->RetirarAcentos = c.retirarAcentos;
        nfe.Configuracoes()->Geral()->RetirarEspacos = c.retirarEspacos;
        const QString xml = n.GerarXML();
        EXPECT_TRUE(xml.contains(c.esperado)) << xml.toStdString();
        // Generating also stores the result as the note's original text.
        EXPECT_EQ(n.XMLOriginal(), xml);
    }
}
