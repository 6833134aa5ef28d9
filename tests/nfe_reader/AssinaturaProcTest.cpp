/*
 * Follows one signed note through the whole chain: the writer makes it with a signature template,
 * xmlsec1 signs it, TProcNFe joins it with a protocol, and the result is validated, verified and
 * read back. It shows that wrapping the note in nfeProc leaves the signed part intact. Keys and
 * intermediate files live in a temporary directory, and the test is skipped where xmlsec1 or
 * openssl is not installed.
 */
#include "nfe_writer/ApoioNFe.h"

#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/FusoHorario.h"
#include "nfe/reader/NFeR.h"
#include "nfe/writer/NFeW.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apoio;

namespace {
// Without a DTD, xmlsec1 does not know that Id is an identifier and could not resolve the
// signature's reference. The option names the attribute, and the value after it names the element
// by namespace and local name.
const QString idAttr = QStringLiteral("--id-attr:Id");
const QString elementoId = QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe");

// True means that the program ended normally with code 0 within 60 seconds; one that cannot be
// started gives false. On a non-zero code saida is still filled, standard output first and then
// the errors, so the caller can show why. On a timeout it is left as it was.
bool rodar(const QString &programa, const QStringList &args, QString *saida = nullptr)
{
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000))
        return false;
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void gravar(const QString &caminho, const QString &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto.toUtf8());
}

// A file that cannot be opened gives an empty text, so the failure shows up only in what the
// caller does with it.
QString lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

TEST(AssinaturaProc, NotaAssinadaContinuaValidaNoNfeProc)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmlsec1")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "xmlsec1 ou openssl ausente";
    ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    QTemporaryDir dir;
    const QString chave = dir.filePath(QStringLiteral("chave.pem"));
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    // A self-signed certificate made for this run and valid for one day. The key is stored without
    // a password, so xmlsec1 can use it without asking.
    ASSERT_TRUE(rodar(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                                  QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                                                  chave, QStringLiteral("-out"), cert, QStringLiteral("-days"),
                                                  QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=Teste NFe")}));

    // The writer's signature template, signed by xmlsec1.
    auto nfe = NotaBase();
    // Characters that need escaping are part of the signed content, so escaping them again or
    // decoding them along the way would change the digest.
    nfe->Emit.xNome = QStringLiteral("EMPRESA & FILHOS <LTDA>");
    TNFeW w(*nfe);
    // xmlsec1 fills in an existing signature element, so the writer has to put one in for this
    // unsigned note.
    w.Opcoes.GerarTagAssinatura = TpcnTagAssinatura::taSempre;
    w.GerarXml();
    const QString modelo = dir.filePath(QStringLiteral("modelo.xml"));
    const QString assinado = dir.filePath(QStringLiteral("assinado.xml"));
    gravar(modelo, w.Gerador().ArquivoFormatoXML);
    QString saida;
    // The certificate follows the key after a comma, which makes xmlsec1 put it into the
    // signature; the reader's X509Certificate is checked further down.
    ASSERT_TRUE(rodar(QStringLiteral("xmlsec1"), {QStringLiteral("--sign"), QStringLiteral("--privkey-pem"), chave + QLatin1Char(',') + cert,
                                                  idAttr, elementoId, QStringLiteral("--output"), assinado, modelo},
                      &saida))
        << saida.toStdString();

    TProcNFe proc;
    // nfeProc starts with its own XML declaration, and a second one inside the document would not
    // be well formed.
    proc.XML_NFe = ApagarDeclaracaoXml(lerArquivo(assinado));
    proc.Versao = QStringLiteral("4.00");
    proc.chNFe = w.ChaveNFe();
    proc.nProt = QStringLiteral("135230000000001");
    proc.cStat = 100;
    proc.verAplic = QStringLiteral("SP_NFE_PL009_V4");
    proc.dhRecbto = QDateTime(QDate(2023, 6, 7), QTime(10, 20, 0));
    proc.digVal = QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    proc.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    proc.xMsg = QStringLiteral("<aviso> & mais");
    // Called after the fields are set because it builds the text from their current values;
    // GerarXML then receives the protocol as text.
    proc.XML_prot = proc.MontarProtocolo(QStringLiteral("SP"));
    ASSERT_TRUE(proc.GerarXML()) << proc.Gerador().ListaDeAlertas.join(QLatin1Char('\n')).toStdString();
    const QString nfeProc = proc.Gerador().ArquivoFormatoXML;
    EXPECT_EQ(ValidarSchema(nfeProc, QStringLiteral("procNFe_v4.00.xsd")), QString());

    const QString arquivoProc = dir.filePath(QStringLiteral("proc.xml"));
    gravar(arquivoProc, nfeProc);
    // Verification runs on the joined file, not on the signed note alone. The certificate is given
    // as trusted because no authority stands behind a self-signed one.
    EXPECT_TRUE(rodar(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), cert, idAttr,
                                                  elementoId, arquivoProc},
                      &saida))
        << saida.toStdString();

    // The reader takes the signature and the protocol back.
    TNFe lida;
    TNFeR r(lida);
    r.Arquivo = nfeProc;
    ASSERT_TRUE(r.LerXml());
    // The reference is the Id of infNFe with a hash in front, hence NFe and then the key.
    EXPECT_EQ(lida.signature.URI, QStringLiteral("#NFe") + w.ChaveNFe());
    EXPECT_FALSE(lida.signature.DigestValue.isEmpty());
    EXPECT_FALSE(lida.signature.SignatureValue.isEmpty());
    EXPECT_FALSE(lida.signature.X509Certificate.isEmpty());
    EXPECT_EQ(lida.procNFe.nProt, QStringLiteral("135230000000001"));
    EXPECT_EQ(lida.procNFe.cStat, 100);
    EXPECT_EQ(lida.procNFe.xMsg, QStringLiteral("<aviso> & mais"));
    // The clock time read back with the offset it was written with.
    EXPECT_EQ(lida.procNFe.dhRecbto, QDateTime(QDate(2023, 6, 7), QTime(10, 20, 0), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(lida.Emit.xNome, QStringLiteral("EMPRESA & FILHOS <LTDA>"));
}
