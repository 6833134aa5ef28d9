// Signing, verifying and schema-validating notes of 1, 100 and 990 items in process.
// Targets for 990 items (about 765 KB), median on one core: sign and verify within 12 ms each (the
// note read in one pass, without its tree), validate within 35 ms, growing linearly with the items.

#include "dfe/ssl/TDFeSSL.h"

#include "platform/crypto/XmlSigner.h"
#include "testsupport/https/SampleNotes.h"
#include "testsupport/https/TestPki.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Ambiente {
    quelvar::testsupport::TestPki pki;
    quelvar::testsupport::TestPki::Issued a1 = pki.issueClient({});
    TDFeSSL ssl;
    Ambiente()
    {
        ssl.SetSSLCryptLib(TSSLCryptLib::cryWinCrypt);
        ssl.SetSSLXmlSignLib(TSSLXmlSignLib::xsLibXml2);
        ssl.SetDadosPFX(a1.pfx);
        ssl.SetSenha("1234");
        ssl.CarregarCertificado();
    }
};

Ambiente& ambiente()
{
    static Ambiente a;
    return a;
}

QString nota(int itens) { return QString::fromUtf8(quelvar::testsupport::sampleNFe(itens)); }

const QString schema = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/nfe_v4.00.xsd");

void Assinar(benchmark::State& state)
{
    const QString xml = nota(static_cast<int>(state.range(0)));
    TDFeSSL& ssl = ambiente().ssl;  // the test PKI's keys are made here, outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe")));
    state.SetBytesProcessed(state.iterations() * xml.toUtf8().size());
    state.counters["KB"] = xml.toUtf8().size() / 1024.0;
}

// The library signer alone, without the facade's text handling.
void AssinarBytes(benchmark::State& state)
{
    quelvar::crypto::SignRequest pedido;
    pedido.xml = quelvar::testsupport::sampleNFe(static_cast<int>(state.range(0)));
    pedido.signatureTemplate = quelvar::testsupport::sampleSignatureTemplate("#NFe" + quelvar::testsupport::sampleNFeKey());
    pedido.docElement = "NFe";
    const quelvar::crypto::Certificate certificado = ambiente().ssl.SSLCryptClass()->Certificado();
    for (auto _ : state)
        benchmark::DoNotOptimize(quelvar::crypto::signEnveloped(pedido, certificado));
}

void Verificar(benchmark::State& state)
{
    const QString assinado = ambiente().ssl.Assinar(nota(static_cast<int>(state.range(0))), QStringLiteral("NFe"),
                                                    QStringLiteral("infNFe"));
    QString erro;
    for (auto _ : state)
        if (!ambiente().ssl.VerificarAssinatura(assinado, erro))
            state.SkipWithError("assinatura inválida");
}

void Validar(benchmark::State& state)
{
    const QString assinado = ambiente().ssl.Assinar(nota(static_cast<int>(state.range(0))), QStringLiteral("NFe"),
                                                    QStringLiteral("infNFe"));
    QString erro;
    ambiente().ssl.Validar(assinado, schema, erro);  // compiles the schema once
    for (auto _ : state)
        if (!ambiente().ssl.Validar(assinado, schema, erro))
            state.SkipWithError("schema");
}

}  // namespace

BENCHMARK(Assinar)->Arg(1)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(AssinarBytes)->Arg(1)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(Verificar)->Arg(1)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);
BENCHMARK(Validar)->Arg(1)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);
