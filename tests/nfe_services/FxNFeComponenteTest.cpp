// The component's own parts that need no authority: e-mail through the mail interface, the link
// with its DANFE printer and the entries of the service-address table.

#include "dfe/component/FxMail.h"
#include "dfe/util/FxErros.h"
#include "nfe/component/FxNFe.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Stands in for a mail client and writes each call as one text into log, so a test can compare
// content and order in a single list. SetAltBody and ClearAttachments leave no entry, so calls to
// them go unnoticed.
class MailDuplo : public QObject, public IFxMail {
public:
    QStringList log;
    bool falhar = false;
    void Clear() override { log << QStringLiteral("clear"); }
    void AddAddress(const QString &e, const QString &) override { log << QStringLiteral("to:") + e; }
    void SetSubject(const QString &s) override { log << QStringLiteral("subject:") + s; }
    void SetBody(const QString &b) override { log << QStringLiteral("body:") + b; }
    void SetAltBody(const QString &) override {}
    void ClearAttachments() override {}
    void AddAttachment(const QByteArray &d, const QString &n) override
    {
        // Name and content are joined so that a swapped or altered attachment shows in the log.
        // Attachments given as files are logged by name only.
        log << QStringLiteral("att:") + n + QLatin1Char('=') + QString::fromUtf8(d);
    }
    void AddAttachmentFile(const QString &f) override { log << QStringLiteral("file:") + f; }
    void AddCC(const QString &e) override { log << QStringLiteral("cc:") + e; }
    void AddReplyTo(const QString &e) override { log << QStringLiteral("reply:") + e; }
    void Send() override
    {
        // The throw comes before the log entry, so "send" in the log means that the sending went
        // through.
        if (falhar)
            throw EFxDFeException(QStringLiteral("servidor de e-mail recusou"));
        log << QStringLiteral("send");
    }
};

}  // namespace

TEST(FxNFe, EmailComEstadoDoComponente)
{
    TFxNFe nfe;
    QList<TStatusFxNFe> estados;
    // The status is read inside the callback, so the component must have changed it before
    // calling. The list then holds each new status in order.
    nfe.OnStatusChange = [&] { estados << nfe.Status(); };
    MailDuplo mail;
    nfe.SetMAIL(&mail);
    const QStringList corpo{QStringLiteral("Segue a nota")};
    const QStringList copias{QStringLiteral("c@x.com")};
    const QByteArray xml("<nfeProc/>");
    nfe.EnviarEmail(QStringLiteral("a@x.com"), QStringLiteral("NF-e"), &corpo, &copias, nullptr, &xml,
                    QStringLiteral("nota.xml"));
    // The exact list fixes the order of calls: clear comes first, so nothing is left from an
    // earlier mail, and send comes last, after the copies. It also rules out any "file:" or
    // "reply:" entry.
    EXPECT_EQ(mail.log, (QStringList{QStringLiteral("clear"), QStringLiteral("to:a@x.com"), QStringLiteral("subject:NF-e"),
                                     QStringLiteral("body:Segue a nota"), QStringLiteral("att:nota.xml=<nfeProc/>"),
                                     QStringLiteral("cc:c@x.com"), QStringLiteral("send")}));
    EXPECT_EQ(estados, (QList<TStatusFxNFe>{TStatusFxNFe::stNFeEmail, TStatusFxNFe::stIdle}));

    // A failed sending leaves the component idle again.
    mail.falhar = true;
    // Drops the two states of the first sending, so the list below shows the failed one alone.
    estados.clear();
    EXPECT_THROW(nfe.EnviarEmail(QStringLiteral("a@x.com"), QStringLiteral("NF-e")), EFxDFeException);
    EXPECT_EQ(estados, (QList<TStatusFxNFe>{TStatusFxNFe::stNFeEmail, TStatusFxNFe::stIdle}));
    // With no mail object the call must throw as well, and the component must still end up idle.
    nfe.SetMAIL(nullptr);
    EXPECT_THROW(nfe.EnviarEmail(QStringLiteral("a@x.com"), QStringLiteral("NF-e")), EFxDFeException);
    EXPECT_EQ(nfe.Status(), TStatusFxNFe::stIdle);
}

TEST(FxNFe, LigacaoMutuaComODanfe)
{
    TFxNFe a;
    TFxNFe b;
    // Held by a unique_ptr so that the test can destroy the printer while a component is still
    // linked to it. SetDANFE gets a raw pointer and takes no ownership.
    auto danfe = std::make_unique<TFxDFeDANFeReport>();
    a.SetDANFE(danfe.get());
    // One call sets both ends of the link. The steps below change or cut it from either side, and
    // the other side must follow each time.
    EXPECT_EQ(danfe->FxNFe(), &a);
    // Linked from the printer's side: the old component lets go.
    danfe->SetFxNFe(&b);
    EXPECT_EQ(b.DANFE(), danfe.get());
    EXPECT_EQ(a.DANFE(), nullptr);
    b.SetDANFE(nullptr);
    EXPECT_EQ(danfe->FxNFe(), nullptr);
    b.SetDANFE(danfe.get());
    // The printer dies first here, and the component must forget it or it would keep a dangling
    // pointer.
    danfe.reset();
    EXPECT_EQ(b.DANFE(), nullptr);

    TFxDFeDANFeReport fica;
    {
        // The opposite order: the component ends with the inner block while the printer lives on,
        // so its destructor has to clear the printer's link.
        TFxNFe passageiro;
        passageiro.SetDANFE(&fica);
        EXPECT_EQ(fica.FxNFe(), &passageiro);
    }
    EXPECT_EQ(fica.FxNFe(), nullptr);
}

TEST(FxNFe, EntradasDaTabelaDeServicos)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("enderecos.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // All four sections have the same key and differ only in the address, so the address returned
    // below shows which section was read.
    f.write("[NFe_SP_H]\nNfeAutorizacao_4.00=https://sp.test/aut\n[NFe_SVC-AN_H]\nNfeAutorizacao_4.00=https://svcan.test/aut\n"
            "[NFe_SVC-RS_H]\nNfeAutorizacao_4.00=https://svcrs.test/aut\n[NFCe_SP_H]\nNfeAutorizacao_4.00=https://nfce.test/aut\n");
    // Closing writes out the buffered text. Without it the component could read an empty or
    // partial file.
    f.close();
    struct Caso {
        TpcnTipoEmissao forma;
        TpcnModeloDF modelo;
        QString modeloNome;
        QString url;
    };
    const QList<Caso> casos = {
        {TpcnTipoEmissao::teNormal, TpcnModeloDF::moNFe, QStringLiteral("NFe"), QStringLiteral("https://sp.test/aut")},
        {TpcnTipoEmissao::teSVCAN, TpcnModeloDF::moNFe, QStringLiteral("NFe"), QStringLiteral("https://svcan.test/aut")},
        {TpcnTipoEmissao::teSVCRS, TpcnModeloDF::moNFe, QStringLiteral("NFe"), QStringLiteral("https://svcrs.test/aut")},
        {TpcnTipoEmissao::teNormal, TpcnModeloDF::moNFCe, QStringLiteral("NFCe"), QStringLiteral("https://nfce.test/aut")},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.url.toStdString());
        // A new component for each row keeps the model and emission form of one case from reaching
        // the next.
        TFxNFe nfe;
        TConfiguracoesNFe *c = nfe.Configuracoes();
        c->WebServices()->SetUF(QStringLiteral("SP"));
        c->WebServices()->Ambiente = TpcnTipoAmbiente::taHomologacao;
        c->Arquivos()->SetPathSchemas(QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4"));
        c->Arquivos()->SetIniServicos(ini);
        c->Geral()->FormaEmissao = caso.forma;
        c->Geral()->SetModeloDF(caso.modelo);
        EXPECT_EQ(nfe.GetNomeModeloDFe(), caso.modeloNome);
        double versao = 0;
        QString url, servico, acao;
        // The version, address, service and action come back through the reference arguments.
        // versao starts at 0, so 4.0 below can only come from this call.
        nfe.LerServicoDeParams(TLayOut::LayNfeAutorizacao, versao, url, servico, acao);
        EXPECT_EQ(url, caso.url);
        EXPECT_DOUBLE_EQ(versao, 4.0);
        // The same version as text keeps two decimals, as in the key NfeAutorizacao_4.00.
        EXPECT_EQ(nfe.LerVersaoDeParams(TLayOut::LayNfeAutorizacao), QStringLiteral("4.00"));
    }
    TFxNFe nfe;
    EXPECT_EQ(nfe.NomeSchemaDoServico(QStringLiteral("NfeStatusServico")), QStringLiteral("consStatServ"));
    // An unknown service gives an empty name and no exception, so callers have to check for it.
    EXPECT_EQ(nfe.NomeSchemaDoServico(QStringLiteral("ServicoQueNaoExiste")), QString());
}
