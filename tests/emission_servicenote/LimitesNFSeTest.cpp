/*
 * Checks the size limits on both sides of the edge: a text of exactly the limit is read, and one
 * character more throws an error that names the limit. The texts are well formed, so size is the
 * one reason for a refusal.
 */
#include "dfe/util/LimitesDocumento.h"
#include "documents/nfse/NFSeEmitidas.h"
#include "platform/nfseutil/RespostaNFSe.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Pads the protocol until the whole text has exactly tamanho characters, tags included. They are
// all ASCII, so characters and UTF-8 bytes are equal in number; tamanho must not be smaller than
// the tags.
QString envelope(qsizetype tamanho)
{
    const QString abre = QStringLiteral("<Envelope><Body><Resposta><Protocolo>");
    const QString fecha = QStringLiteral("</Protocolo></Resposta></Body></Envelope>");
    return abre + QString(tamanho - abre.size() - fecha.size(), QLatin1Char('1')) + fecha;
}

QString nfse(qsizetype tamanho)
{
    const QString abre = QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>1</Numero><Discriminacao>");
    const QString fecha = QStringLiteral("</Discriminacao></InfNfse></Nfse></CompNfse>");
    return abre + QString(tamanho - abre.size() - fecha.size(), QLatin1Char('x')) + fecha;
}

// The municipality's answers and the stored NFS-e are refused by their size before they are parsed.
TEST(LimitesNFSe, AnswersAndStoredNotesPastTheirLimitAreRefused)
{
    EXPECT_NO_THROW(nfseutil::raiz(envelope(kLimiteResposta)));
    try {
        // FAIL is reached when nothing is thrown, which would otherwise pass unnoticed.
        nfseutil::mensagemDoEnvelope(envelope(kLimiteResposta + 1));
        FAIL() << "an oversize answer was read";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("maior que o limite de 8 MiB"), std::string::npos) << e.what();
    }
    EXPECT_EQ(lerNFSeEmitida(nfse(kLimiteNota), LeitorNFSe::Nfse).numero, QStringLiteral("1"));
    try {
        lerNFSeEmitida(nfse(kLimiteNota + 1), LeitorNFSe::Nfse);
        FAIL() << "an oversize note was read";
    } catch (const std::runtime_error &e) {
        EXPECT_NE(std::string(e.what()).find("maior que o limite de 4 MiB"), std::string::npos) << e.what();
    }
}

}  // namespace
