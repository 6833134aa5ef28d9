#pragma once

// An installation of the NFS-e component in Porto Velho (ELv2, ABRASF 2.04) whose provider file points
// at the municipality double over loopback HTTPS with the client certificate required; waits are
// recorded instead of slept.

#include "https/HttpsTestServer.h"
#include "https/TestPki.h"
#include "nfse/component/TFxNFSe.h"
#include "prefeitura/PrefeituraSimulada.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace quelvar::nfse::teste {

struct PkiNFSe {
    testsupport::TestPki pki;
    testsupport::TestPki::Issued servidor = pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
    testsupport::TestPki::Issued cliente = pki.issueClient({});
    QTemporaryDir dir;
    QString ca = testsupport::TestPki::write(dir.filePath(QStringLiteral("ca.pem")), pki.caPem());
};
PkiNFSe &pkiNFSe();

inline const QString kSenhaWeb = QStringLiteral("s3<nh@%Municipio%");

struct Instalacao {
    QTemporaryDir dir;
    testsupport::PrefeituraSimulada prefeitura;
    std::unique_ptr<testsupport::HttpsTestServer> server;
    TFxNFSe nfse;
    std::vector<int> esperas;

    // The provider's fixture file (ArqINI/<provedor>.ini, or `modelo`'s for a provider whose dialect is
    // checked on the text it builds) and the schema version it speaks.
    explicit Instalacao(const QString &provedor = QStringLiteral("ELv2"), const QString &versaoSchema = QStringLiteral("2.04"),
                        const QString &modelo = QString());
    QString provedor;
    // One RPS of the sample issuer with this number.
    NotaFiscal &adicionarRps(int numero);
    // The provider file without schema validation, read again.
    void semValidacao();
    // The provider file speaks the XML version of the provider's own layout (1.00 for the ABRASF 1
    // family and the providers' own layouts), so its RPS has the elements the body cuts out; `assinar`
    // off for the providers that sign their RPS their own way.
    void versaoDoProvedor(bool assinar = true);
    // The municipality moves to provider `nome` with the same provider file, read again.
    void trocarProvedor(const QString &nome);
    // The provider file with `de` replaced by `para`, read again.
    void reescreverIni(const QByteArray &de, const QByteArray &para);
    QString pasta(const QString &nome) const { return dir.filePath(nome); }
    // Every file saved under the folder, recursively, by name.
    QStringList arquivos() const;
    QString ler(const QString &nomeTermina) const;
};

inline const QString kEsquemasGinfes = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/GINFES/3.00");
constexpr int kGuarulhos = 3518800;

// The NFS-e component of a municipality on the shipped municipality and provider files, the provider's
// homologation addresses leading to `server`.
struct Familia {
    QTemporaryDir dir;
    // Asks the client's certificate unless the family's file sends none (as its servers ask none).
    testsupport::HttpsTestServer server;
    TFxNFSe nfse;
    QByteArray ini;  // the provider file as shipped
    int municipio;

    // `cidade`: a municipality section added to the shipped municipality file.
    Familia(const QString &provedor, int codigo, const QString &esquemas, const QByteArray &cidade = {});
    void gravar(const QString &nome, const QByteArray &conteudo) const;
    // One RPS of the sample issuer with this number, in the municipality.
    NotaFiscal &adicionarRps(int numero);
};

// Guarulhos on GINFES's central server, answered by the GINFES double.
struct Ginfes : Familia {
    testsupport::PrefeituraSimulada prefeitura{{kEsquemasGinfes + QStringLiteral("/servico_enviar_lote_rps_envio_v03.xsd"),
                                                pkiNFSe().pki.caPem(), true, true, QStringLiteral("http://homologacao.ginfes.com.br")}};

    Ginfes();
    QString erros() const { return prefeitura.erros().join(QLatin1Char('\n')); }
};

inline const QString kEsquemasPaulistana = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfse/SP/1.00");
constexpr int kSaoPaulo = 3550308;

// São Paulo's Nota Fiscal Paulistana, answered by the double in that service's form. The municipal
// registration has the eight digits its schema asks.
struct Paulistana : Familia {
    testsupport::PrefeituraSimulada prefeitura{{kEsquemasPaulistana + QStringLiteral("/PedidoEnvioLoteRPS_v01.xsd"),
                                                pkiNFSe().pki.caPem(), true, false, {}, true}};

    Paulistana();
    NotaFiscal &adicionarRps(int numero);
    QString erros() const { return prefeitura.erros().join(QLatin1Char('\n')); }
};

// The message the call raised, empty when it raised none.
QString erroDe(const std::function<void()> &chamada);

// A family's municipality issues one note, which is then cancelled once in the message `pedido`; a second
// time the municipality says it is cancelled already.
template <class Municipio>
void notaEmitidaCanceladaUmaVez(const QString &pedido)
{
    Municipio i;
    i.adicionarRps(45);
    ASSERT_TRUE(i.nfse.EnviarSincrono(14, false)) << i.erros().toStdString();
    const QString numero = i.nfse.NotasFiscais().Items(0).NFSe().Numero;
    ASSERT_FALSE(numero.isEmpty());
    ASSERT_TRUE(i.nfse.CancelarNFSe(QStringLiteral("1"), numero)) << i.erros().toStdString();
    EXPECT_TRUE(i.prefeitura.erros().isEmpty()) << i.erros().toStdString();
    EXPECT_TRUE(i.prefeitura.rps().at(0).cancelada);
    EXPECT_EQ(i.prefeitura.corpos(pedido).size(), 1);
    EXPECT_TRUE(erroDe([&] { i.nfse.CancelarNFSe(QStringLiteral("1"), numero); }).contains("cancelada")) << i.erros().toStdString();
}

} // namespace quelvar::nfse::teste
