/*
 * Runs the status service against a simulated SEFAZ to check what the web service layer does
 * around a call. It follows the integrator link before, during and after a send, including a send
 * that fails, and checks that the client certificate is switched on for each call. The last test
 * needs no server: it asks which model applies to a given access key. The transmit error callback
 * is the window into the component while a send is still in progress.
 */
#include "../nfe_services/AmbienteServicos.h"
#include "dfe/util/FxErros.h"
#include "nfe/component/NFeStatusServico.h"

#include <QFile>

#include <memory>

#include <gtest/gtest.h>

using namespace quelvar::testsupport;

namespace {

class IntegradorDeTeste : public QObject, public INFeIntegrador {
public:
    // Names are appended, not overwritten, so the list also shows how many calls announced
    // themselves.
    QStringList nomes;
    void SetNomeComponente(const QString &nome) override { nomes << nome; }
};

// The NFC-e status service of SP at the same double.
void enderecoNFCe(Emissao &e)
{
    // Opened for appending so that sections already in the file remain. A failed ASSERT here
    // leaves only this helper, not the calling test.
    QFile f(e.dir.filePath(QStringLiteral("enderecos.ini")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(("\n[NFCe_SP_H]\nNfeStatusServico_4.00=" + e.server->url() + "\n").toUtf8());
}

QString chaveDoModelo(const QString &modelo)
{
    // The model is the two digits at offset 20 of the key. The final check digit is not
    // recalculated.
    const QString k = chave(1);
    return k.left(20) + modelo + k.mid(22);
}

}  // namespace

TEST(NFeWebService, SoAsChamadasNFCePassamPeloIntegrador)
{
    using F = SefazSimulada::Falha;
    const struct {
        TpcnModeloDF modelo;
        QString nome;
        bool ligadoNoEnvio;
    } casos[] = {{TpcnModeloDF::moNFe, QStringLiteral("NFE"), false}, {TpcnModeloDF::moNFCe, QStringLiteral("NFCE"), true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        Emissao e(true);
        enderecoNFCe(e);
        e.nfe.Configuracoes()->Geral()->SetModeloDF(c.modelo);
        IntegradorDeTeste integrador;
        e.nfe.SetIntegrador(&integrador);
        QObject *noEnvio = nullptr;
        int falhas = 0;
        // Reads the link while the failed send is being handled: NFC-e must still have the
        // integrator there, NF-e must not.
        e.nfe.OnTransmitError = [&](int, int, const QString &, const QString &, const QString &, bool &, bool &) {
            noEnvio = e.nfe.Integrador();
            ++falhas;
        };
        TNFeStatusServico s(&e.nfe);
        // One failure is queued, so the first Executar throws and the second gets a normal answer,
        // with cStat 107.
        e.sefaz.falhar(F::Http500SoapFault);
        EXPECT_THROW(s.Executar(), EFxDFeException);
        EXPECT_EQ(falhas, 1);
        EXPECT_EQ(noEnvio == &integrador, c.ligadoNoEnvio);
        EXPECT_EQ(e.nfe.Integrador(), &integrador);  // linked again after the failure

        EXPECT_TRUE(s.Executar());
        EXPECT_EQ(s.cStat, 107);
        EXPECT_EQ(e.nfe.Integrador(), &integrador);
        // The component name is announced once per call for both models, even when the integrator
        // takes no part in the send.
        EXPECT_EQ(integrador.nomes, QStringList({c.nome, c.nome}));
        EXPECT_EQ(e.nfe.Status(), TStatusFxNFe::stIdle);
        conferirHttps(e, 2);
    }
}

TEST(NFeWebService, IntegradorDestruidoDuranteOEnvioNaoVoltaAoComponente)
{
    Emissao e(true);
    auto integrador = std::make_unique<IntegradorDeTeste>();
    e.nfe.SetIntegrador(integrador.get());
    e.nfe.OnTransmitError = [&](int, int, const QString &, const QString &, const QString &, bool &, bool &) {
        // Destroys the integrator in the middle of the call. Restoring the link afterwards must
        // then give null, not a pointer to the dead object.
        integrador.reset();
    };
    TNFeStatusServico s(&e.nfe);
    e.sefaz.falhar(SefazSimulada::Falha::Http500SoapFault);
    EXPECT_THROW(s.Executar(), EFxDFeException);
    EXPECT_FALSE(integrador);
    EXPECT_EQ(e.nfe.Integrador(), nullptr);
}

TEST(NFeWebService, CertificadoDoClienteEmTodaChamada)
{
    Emissao e(true);
    TNFeStatusServico s(&e.nfe);
    for (int i = 0; i < 2; ++i) {
        // Switched off before each round, so the check below proves that Executar itself turns it
        // on and not just the first time.
        e.nfe.SSL()->UseCertificateHTTP = false;
        EXPECT_TRUE(s.Executar());
        EXPECT_TRUE(e.nfe.SSL()->UseCertificateHTTP);
    }
    conferirHttps(e, 2);
}

TEST(NFeWebService, ModeloDaChaveOuOConfigurado)
{
    // A key of model 55 or 65 wins over the configuration, with spaces around it ignored. Model
    // 59, an empty key or text that is no key falls back to the configured model.
    const struct {
        QString chave;
        TpcnModeloDF configurado;
        TpcnModeloDF esperado;
    } casos[] = {
        {chaveDoModelo(QStringLiteral("55")), TpcnModeloDF::moNFCe, TpcnModeloDF::moNFe},
        {chaveDoModelo(QStringLiteral("65")), TpcnModeloDF::moNFe, TpcnModeloDF::moNFCe},
        {QStringLiteral("  ") + chaveDoModelo(QStringLiteral("65")) + QStringLiteral(" "), TpcnModeloDF::moNFe,
         TpcnModeloDF::moNFCe},
        {chaveDoModelo(QStringLiteral("59")), TpcnModeloDF::moNFCe, TpcnModeloDF::moNFCe},
        {QString(), TpcnModeloDF::moNFCe, TpcnModeloDF::moNFCe},
        {QString(), TpcnModeloDF::moNFe, TpcnModeloDF::moNFe},
        {QStringLiteral("abc"), TpcnModeloDF::moNFCe, TpcnModeloDF::moNFCe},
    };
    TFxNFe nfe;
    // One service object serves all the cases, so the configured model has to be read at each call
    // and not stored at construction.
    const TNFeStatusServico s(&nfe);
    for (const auto &c : casos) {
        nfe.Configuracoes()->Geral()->SetModeloDF(c.configurado);
        EXPECT_EQ(s.ModeloDaChaveOuPadrao(c.chave), c.esperado) << c.chave.toStdString();
    }
}
