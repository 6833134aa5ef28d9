/*
 * Checks how web service addresses are looked up in an INI-like table, first on a small sample and
 * then on the tables built into the program. LerServicoChave searches a single section, while
 * LerServico starts from model, state and environment, follows Usar to another section when
 * needed, and also finds the service name and SOAP action. The version argument goes in as the
 * requested version and comes back as the one found, so the tests set it again before lookups that
 * depend on it. The last test regenerates the built-in source and compares it with the stored
 * file.
 */
#include "dfe/services/FxServicosEmbutidos.h"
#include "dfe/services/TTabelaServicos.h"

#include "dfe/util/FxErros.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TTabelaServicos tabela(const QString& texto)
{
    TTabelaServicos t;
    t.Carregar(texto.split(QLatin1Char('\n')));
    return t;
}

// Each section serves one case: XX has two versions of one service, YY has its own address besides
// a Usar, ZZ has only the Usar, LL points to itself, and VV lacks the service. The WSDL and
// SoapAction keys of XX name the sections W and S, where the service name and SOAP action are
// found.
const QString exemplo = QStringLiteral(
    "; comentário\n"
    "[NFe_XX_P]\nNfeStatusServico_3.10=https://a/310\nNFESTATUSSERVICO_4.00=https://a/400\nWSDL=W\nSoapAction=S\n"
    "[NFe_YY_P]\nNfeStatusServico_4.00=https://y/400\nUsar=NFe_XX_P\n"
    "[NFe_ZZ_P]\nUsar=NFe_XX_P\n"
    "[NFe_LL_P]\nUsar=NFe_LL_P\n"
    "[NFe_VV_P]\nOutro_4.00=x\n"
    "[W]\nNfeStatusServico_4.00=NFeStatusServico4\n"
    "[S]\nNfeStatusServico_4.00=NFeStatusServico4/nfeStatusServicoNF\n");

// Returns the message of the exception thrown by f, or an empty text if nothing was thrown, so a
// lookup that wrongly succeeds also fails the comparison.
QString erro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EFxException& e) {
        return e.Message();
    }
    return {};
}

}  // namespace

TEST(TabelaServicos, KeyedLookupByVersionIgnoringCase)
{
    const TTabelaServicos t = tabela(exemplo);
    const struct {
        double pedida;
        double achada;
        const char* url;
    } casos[] = {{4.00, 4.00, "https://a/400"}, {4.10, 4.00, "https://a/400"}, {3.10, 3.10, "https://a/310"}, {2.00, 0, ""}};
    for (const auto& c : casos) {
        double v = c.pedida;
        QString url;
        t.LerServicoChave(QStringLiteral("nfe_xx_p"), QStringLiteral("NFeStatusServico"), v, url);
        EXPECT_DOUBLE_EQ(v, c.achada) << c.pedida;
        EXPECT_EQ(url, QString::fromLatin1(c.url)) << c.pedida;
    }
    double v = 4.0;
    // Starts with a value to show that a missing section clears the address. The version stays as
    // requested, unlike the case above where the section exists but no version fits.
    QString url = QStringLiteral("x");
    t.LerServicoChave(QStringLiteral("NaoExiste"), QStringLiteral("NfeStatusServico"), v, url);
    EXPECT_TRUE(url.isEmpty());
    EXPECT_DOUBLE_EQ(v, 4.0);
}

TEST(TabelaServicos, FullLookupFollowsDelegationOnlyWhenNeeded)
{
    const TTabelaServicos t = tabela(exemplo);
    double v = 4.0;
    QString url, servico, soap;
    t.LerServico(QStringLiteral("NFe"), QStringLiteral("YY"), true, QStringLiteral("NfeStatusServico"), v, url, servico, soap,
                 QStringLiteral("FxNFeServicos"));
    // YY has its own address, so its Usar is not followed for it.
    EXPECT_EQ(url, QStringLiteral("https://y/400"));
    t.LerServico(QStringLiteral("NFe"), QStringLiteral("ZZ"), true, QStringLiteral("NfeStatusServico"), v, url, servico, soap,
                 QStringLiteral("FxNFeServicos"));
    EXPECT_EQ(url, QStringLiteral("https://a/400"));
    EXPECT_EQ(servico, QStringLiteral("NFeStatusServico4"));
    EXPECT_EQ(soap, QStringLiteral("NFeStatusServico4/nfeStatusServicoNF"));
    // Reset because v is both input and output.
    v = 4.0;
    t.LerServico(QStringLiteral("NFe"), QStringLiteral("ZZ"), true, QStringLiteral("NfeStatusServico"), v, url, servico, soap,
                 QStringLiteral("FxNFeServicos"), [](double) { return 3.10; });
    EXPECT_DOUBLE_EQ(v, 3.10);  // the schema file's version wins
}

TEST(TabelaServicos, FailuresCarryTheirMessages)
{
    const TTabelaServicos t = tabela(exemplo);
    double v = 4.0;
    QString url, servico, soap;
    // Wraps a lookup that is expected to fail and returns its message. Only the model, state and
    // service name vary between the cases.
    auto lookup = [&](const char* modelo, const char* uf, const char* nome) {
        return erro([&] {
            t.LerServico(QString::fromLatin1(modelo), QString::fromLatin1(uf), true, QString::fromLatin1(nome), v, url, servico,
                         soap, QStringLiteral("FxNFeServicos"));
        });
    };
    EXPECT_EQ(lookup("", "SP", "x"), QStringLiteral("ModeloDFe não pode ser vazio"));
    EXPECT_EQ(lookup("NFe", "", "x"), QStringLiteral("UF não pode ser vazia"));
    // LL names itself in Usar, so following it would never end; the lookup must detect this and
    // report the section.
    EXPECT_EQ(lookup("NFe", "LL", "NfeStatusServico"),
              QStringLiteral("Redirecionamento circular detectado: Sessão \"NFe_LL_P\" no arquivo \"FxNFeServicos\""));
    EXPECT_EQ(lookup("NFe", "QQ", "NfeStatusServico"),
              QStringLiteral("Sessão \"NFe_QQ_P\", não encontrada no arquivo \"FxNFeServicos\""));
    // The section exists but has neither the service nor a Usar to follow, which gives a different
    // message from a missing section.
    EXPECT_EQ(lookup("NFe", "VV", "NfeStatusServico"),
              QStringLiteral("URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_VV_P\" no arquivo \"FxNFeServicos\""));
}

TEST(TabelaServicos, BuiltInNFeTableAnswersEveryStateInBothEnvironments)
{
    TTabelaServicos t;
    // The table name is given in lower case here and in mixed case further down, so its lookup
    // must ignore case.
    t.Carregar(QString::fromUtf8(TextoTabelaEmbutida(QStringLiteral("fxnfeservicos"))).split(QLatin1Char('\n')));
    const QStringList ufs = QStringLiteral("AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO")
                                .split(QLatin1Char(' '));
    // Two models, 27 states and two environments make 108 lookups.
    for (const QString& modelo : {QStringLiteral("NFe"), QStringLiteral("NFCe")}) {
        for (const QString& uf : ufs) {
            for (bool producao : {true, false}) {
                // Declared inside the loop because LerServico writes back to it; one lookup must
                // not influence the next.
                double v = 4.0;
                QString url, servico, soap;
                t.LerServico(modelo, uf, producao, QStringLiteral("NFeAutorizacao"), v, url, servico, soap,
                             QStringLiteral("FxNFeServicos"));
                EXPECT_TRUE(url.startsWith(QStringLiteral("https://"))) << modelo.toStdString() << uf.toStdString();
                EXPECT_DOUBLE_EQ(v, 4.0);
                EXPECT_EQ(servico, QStringLiteral("NFeAutorizacao4"));
            }
        }
    }
    double v = 4.0;
    QString url, servico, soap;
    t.LerServico(QStringLiteral("NFe"), QStringLiteral("SP"), true, QStringLiteral("NfeStatusServico"), v, url, servico, soap,
                 QStringLiteral("FxNFeServicos"));
    EXPECT_EQ(url, QStringLiteral("https://nfe.fazenda.sp.gov.br/ws/nfestatusservico4.asmx"));
    // Events are requested as version 1.0, unlike the 4.0 of the other services. SVC-AN is not a
    // state but is accepted in its place.
    v = 1.0;
    t.LerServico(QStringLiteral("NFe"), QStringLiteral("SVC-AN"), false, QStringLiteral("RecepcaoEvento"), v, url, servico, soap,
                 QStringLiteral("FxNFeServicos"));
    EXPECT_TRUE(url.contains(QStringLiteral("hom.sefazvirtual.fazenda.gov.br")));
    v = 0;
    t.LerServicoChave(QStringLiteral("NFCe_AC_P"), QStringLiteral("URL-QRCode"), v, url);
    EXPECT_EQ(url, QStringLiteral("http://www.sefaznet.ac.gov.br/nfce/qrcode"));
    EXPECT_FALSE(TextoTabelaEmbutida(QStringLiteral("FxNFSeServicos")).isEmpty());
    EXPECT_TRUE(TextoTabelaEmbutida(QStringLiteral("Outro")).isEmpty());
}

TEST(TabelaServicos, GeneratedSourceMatchesTheDataFiles)
{
    QTemporaryDir dir;
    // The script is copied because it writes its result to the folder above its own. Run from the
    // temporary folder, it leaves the source tree untouched.
    const QString copia = dir.filePath(QStringLiteral("generate/gerar_servicos.py"));
    // QFile::copy does not create folders, so the target folder must exist first.
    QDir().mkpath(dir.filePath(QStringLiteral("generate")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QUELVAR_SOURCE_DIR "/dfe/services/generate/gerar_servicos.py"), copia));
    QProcess python;
    python.start(QStringLiteral("python3"), {copia, QStringLiteral(QUELVAR_SHARED_DIR "/data")});
    // Also false when python3 cannot be started, so the test needs it on the PATH.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    QFile gerado(dir.filePath(QStringLiteral("FxServicosEmbutidos.cpp")));
    QFile comitado(QStringLiteral(QUELVAR_SOURCE_DIR "/dfe/services/FxServicosEmbutidos.cpp"));
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
    ASSERT_TRUE(comitado.open(QIODevice::ReadOnly));
    // Both files are opened without text mode, so the comparison is byte for byte and line endings
    // count. After a change to the data files or the script, the stored source has to be generated
    // again.
    EXPECT_EQ(gerado.readAll(), comitado.readAll());
}
