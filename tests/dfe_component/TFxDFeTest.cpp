/*
 * Drives a TFxDFe object from the outside: settings go in through Configuracoes(), a public call
 * follows, and the result is read from disk, from a return value or from an exception. Saving and
 * address lookup work in a QTemporaryDir, while schema lookup reads the shared schema folder
 * compiled in as QUELVAR_SHARED_DIR. The log handler and the mail object are replaced by
 * recorders, so the order and text of the calls can be compared. Each test builds its own
 * component, because the settings live in it.
 */
#include "dfe/component/TFxDFe.h"

#include "dfe/util/FxErros.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// QUELVAR_SHARED_DIR must be a string literal, as it is joined to the path at compile time. The
// closing slash is needed because the tests append file names directly.
QString schemas() { return QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/"); }

// A file that cannot be opened gives empty bytes, so a save that wrote nothing shows up as a
// failed comparison in the caller.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes one line per call into a single list, so one comparison checks the calls, their arguments
// and their order. Display names passed to AddAddress are not recorded.
class MailDuplo : public QObject, public IFxMail {
public:
    QStringList log;
    void Clear() override { log << QStringLiteral("clear"); }
    void AddAddress(const QString& e, const QString&) override { log << QStringLiteral("to:") + e; }
    void SetSubject(const QString& s) override { log << QStringLiteral("subject:") + s; }
    void SetBody(const QString& b) override { log << QStringLiteral("body:") + b; }
    void SetAltBody(const QString& b) override { log << QStringLiteral("alt:") + b; }
    void ClearAttachments() override { log << QStringLiteral("clear-att"); }
    // Name and content share one entry, such as att:nota.xml=<NFe/>, so a wrong pairing of the two
    // would be noticed.
    void AddAttachment(const QByteArray& d, const QString& n) override { log << QStringLiteral("att:") + n + QLatin1Char('=') + QString::fromUtf8(d); }
    void AddAttachmentFile(const QString& f) override { log << QStringLiteral("file:") + f; }
    void AddCC(const QString& e) override { log << QStringLiteral("cc:") + e; }
    void AddReplyTo(const QString& e) override { log << QStringLiteral("reply:") + e; }
    void Send() override { log << QStringLiteral("send"); }
};

}  // namespace

TEST(TFxDFe, SavesUtf8WithItsDeclarationInTheChosenFolder)
{
    QTemporaryDir dir;
    TFxDFe dfe;
    // The folder salvos does not exist yet: QTemporaryDir creates just its own root, so the save
    // has to create the rest.
    dfe.Configuracoes()->Arquivos()->SetPathSalvar(dir.filePath(QStringLiteral("salvos")));
    const QString declaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The two <-> marks must disappear from the saved text, and the missing declaration must be
    // put in front.
    EXPECT_TRUE(dfe.Gravar(QStringLiteral("a.xml"), QStringLiteral("<a>São<-><-></a>")));
    // The comparison is on raw bytes, so it also proves the encoding: ã has to be stored as two
    // UTF-8 bytes.
    EXPECT_EQ(ler(dir.filePath(QStringLiteral("salvos/a.xml"))), (declaracao + QStringLiteral("<a>São</a>")).toUtf8());
    // Text that already carries the UTF-8 declaration must not get a second one, and the folder
    // given as third argument takes the place of PathSalvar.
    EXPECT_TRUE(dfe.Gravar(QStringLiteral("b.xml"), declaracao + QStringLiteral("<b/>"), dir.filePath(QStringLiteral("outra"))));
    EXPECT_EQ(ler(dir.filePath(QStringLiteral("outra/b.xml"))), (declaracao + QStringLiteral("<b/>")).toUtf8());
    // A folder in the name wins over both others; another declaration is replaced.
    EXPECT_TRUE(dfe.Gravar(dir.filePath(QStringLiteral("nome/c.xml")),
                           QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><c>ç</c>"), dir.filePath(QStringLiteral("x"))));
    EXPECT_EQ(ler(dir.filePath(QStringLiteral("nome/c.xml"))), (declaracao + QStringLiteral("<c>ç</c>")).toUtf8());
}

TEST(TFxDFe, SaveAndRaiseGoThroughTheLogHandler)
{
    TFxDFe dfe;
    QStringList linhas;
    bool tratar = false;
    // The handler captures tratar by reference, so the test can change its answer between calls
    // without installing it again. The flag it hands back decides how a failed save ends: false
    // raises the exception, true turns it into a false return.
    dfe.OnGerarLog = [&](const QString& linha, bool& tratado) {
        linhas << linha;
        tratado = tratar;
    };
    try {
        dfe.Gravar(QString(), QStringLiteral("<a/>"));
        // FAIL() returns from the test body, it does not throw, so it cannot land in the catch
        // below.
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Erro ao salvar.\r\nNome de arquivo não informado"));
    }
    // The logged line is the exception message with "ERRO: " in front. value(0) yields an empty
    // string if nothing was logged, so a silent handler fails the check without an out-of-range
    // access.
    EXPECT_EQ(linhas.value(0), QStringLiteral("ERRO: Erro ao salvar.\r\nNome de arquivo não informado"));
    tratar = true;
    EXPECT_FALSE(dfe.Gravar(QString(), QStringLiteral("<a/>")));
    // Starts as true so that the false expected below can only come from FazerLog. An empty line
    // resets the flag and never reaches the handler.
    bool tratado = true;
    linhas.clear();
    dfe.FazerLog(QString(), tratado);
    EXPECT_FALSE(tratado);
    EXPECT_TRUE(linhas.isEmpty());
}

TEST(TFxDFe, SchemaLookupByVersion)
{
    TFxDFe dfe;
    dfe.Configuracoes()->Arquivos()->SetPathSchemas(schemas());
    // Each row holds the version asked for, the version expected back and the file. The highest
    // schema not above the request wins: 4.10 falls back to 4.00 and 3.50 to 3.10. With nothing
    // low enough, as for 2.00, the version becomes 0 and the path is empty.
    const struct {
        double pedida;
        double achada;
        const char* arquivo;
    } casos[] = {{4.00, 4.00, "consStatServ_v4.00.xsd"}, {4.10, 4.00, "consStatServ_v4.00.xsd"},
                 {3.50, 3.10, "consStatServ_v3.10.xsd"}, {2.00, 0, ""}, {0, 0, ""}};
    for (const auto& c : casos) {
        // LocalizarArquivoSchema overwrites its version argument with the one it found, so a copy
        // is passed and c.pedida stays usable in the failure messages.
        double v = c.pedida;
        const QString achado = dfe.LocalizarArquivoSchema(QStringLiteral("consStatServ"), v);
        EXPECT_DOUBLE_EQ(v, c.achada) << c.pedida;
        EXPECT_EQ(achado, *c.arquivo ? schemas() + QString::fromLatin1(c.arquivo) : QString()) << c.pedida;
    }
    double v = 0;
    // A name that already includes its version is found even though the version passed is 0.
    EXPECT_EQ(dfe.LocalizarArquivoSchema(QStringLiteral("nfe_v4.00"), v), schemas() + QStringLiteral("nfe_v4.00.xsd"));
    EXPECT_EQ(dfe.VersaoDoArquivoSchema(QStringLiteral("consStatServ_v4.00.xsd")), QStringLiteral("4.00"));
    EXPECT_TRUE(dfe.VersaoDoArquivoSchema(QStringLiteral("consStatServ.xsd")).isEmpty());

    // A folder without schema files raises an exception, unlike the case above where files exist
    // but none is old enough and the result is just empty.
    QTemporaryDir vazio;
    dfe.Configuracoes()->Arquivos()->SetPathSchemas(vazio.path());
    v = 4.0;
    try {
        dfe.LocalizarArquivoSchema(QStringLiteral("consStatServ"), v);
        FAIL();
    } catch (const EFxDFeException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nenhum arquivo de Schema encontrado na pasta: \r\n")));
    }
}

TEST(TFxDFe, ServiceAddressesFromTheBuiltInTableOrTheOverrideFile)
{
    QTemporaryDir dir;
    TFxDFe dfe;
    // Names the set of service addresses to use; it is set before the first lookup.
    dfe.Configuracoes()->WebServices()->ResourceName = QStringLiteral("FxNFeServicos");
    const QString arquivo = dir.filePath(QStringLiteral("FxNFeServicos.ini"));
    dfe.Configuracoes()->Arquivos()->SetIniServicos(arquivo);
    QFile vazio(arquivo);
    ASSERT_TRUE(vazio.open(QIODevice::WriteOnly));
    vazio.close();  // an empty override leaves the built-in table in use
    EXPECT_EQ(dfe.LerURLDeParams(QStringLiteral("NFe"), QStringLiteral("SP"), TpcnTipoAmbiente::taProducao,
                                 QStringLiteral("NfeStatusServico"), 4.0),
              QStringLiteral("https://nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx"));
    // Asking for 4.10 reports 4.0, the same fallback to a lower version as in the schema lookup.
    EXPECT_DOUBLE_EQ(dfe.LerVersaoDeParams(QStringLiteral("NFe"), QStringLiteral("SP"), TpcnTipoAmbiente::taProducao,
                                           QStringLiteral("NfeStatusServico"), 4.10),
                     4.0);

    // A second component is used so that nothing the first one has already loaded can influence
    // the result.
    TFxDFe outro;
    outro.Configuracoes()->WebServices()->ResourceName = QStringLiteral("FxNFeServicos");
    outro.Configuracoes()->Arquivos()->SetIniServicos(arquivo);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The section joins document kind, state and P for production, and the key joins the service
    // name and the version with two decimals. Version 4.0 is therefore looked up as
    // NfeStatusServico_4.00.
    f.write("[NFe_SP_P]\r\nNfeStatusServico_4.00=https://loja.local/status\r\n");
    f.close();
    EXPECT_EQ(outro.LerURLDeParams(QStringLiteral("NFe"), QStringLiteral("SP"), TpcnTipoAmbiente::taProducao,
                                   QStringLiteral("NfeStatusServico"), 4.0),
              QStringLiteral("https://loja.local/status"));
    // The override holds a section for SP alone, so a request for RS ends in an exception.
    EXPECT_THROW(outro.LerURLDeParams(QStringLiteral("NFe"), QStringLiteral("RS"), TpcnTipoAmbiente::taProducao,
                                      QStringLiteral("NfeStatusServico"), 4.0),
                 EFxDFeException);
}

TEST(TFxDFe, MailThroughTheLinkedComponentAndLinkClearedOnRemoval)
{
    TFxDFe dfe;
    // Sending without a linked mail component is an error, not a silent no-op.
    EXPECT_THROW(dfe.EnviarEmail(QStringLiteral("a@b"), QStringLiteral("x")), EFxDFeException);
    auto* mail = new MailDuplo;
    dfe.SetMAIL(mail);
    const QStringList corpo{QStringLiteral("<b>Olá</b>")};
    const QStringList cc{QStringLiteral("c@d")};
    const QByteArray xml("<NFe/>");
    // The lists and the XML are passed by pointer and can be left out: the null fifth argument
    // leaves no trace in the log.
    dfe.EnviarEmail(QStringLiteral("a@b"), QStringLiteral("Nota"), &corpo, &cc, nullptr, &xml, QStringLiteral("nota.xml"));
    // Old recipients and attachments are cleared before new ones are added, so a reused component
    // carries nothing over from an earlier message, and send comes last. The alternative body is
    // the HTML body without its tags: <b>Olá</b> becomes Olá.
    EXPECT_EQ(mail->log, (QStringList{QStringLiteral("clear"), QStringLiteral("to:a@b"), QStringLiteral("subject:Nota"),
                                      QStringLiteral("body:<b>Olá</b>"), QStringLiteral("alt:Olá"), QStringLiteral("clear-att"),
                                      QStringLiteral("att:nota.xml=<NFe/>"), QStringLiteral("cc:c@d"), QStringLiteral("send")}));
    // The test deletes the linked object itself. The facade must then drop its pointer, or the
    // next use of MAIL() would reach freed memory.
    delete mail;
    EXPECT_EQ(dfe.MAIL(), nullptr);
}

TEST(TFxDFe, FacadeFollowsTheSettings)
{
    TFxDFe dfe;
    // Nothing is called between the setting and the check: the facade must already follow the new
    // preset when SSL() is read.
    dfe.Configuracoes()->Geral()->SetSSLLib(TSSLLib::libWinCrypt);
    EXPECT_EQ(dfe.SSL()->SSLXmlSignClass()->NomeClasse(), QStringLiteral("TDFeXmlSecSign"));
    // The serial number arrives in its normalised form, without the space and in upper case.
    dfe.Configuracoes()->Certificados()->SetNumeroSerie(QStringLiteral("ab 01"));
    EXPECT_EQ(dfe.SSL()->NumeroSerie(), QStringLiteral("AB01"));
}
