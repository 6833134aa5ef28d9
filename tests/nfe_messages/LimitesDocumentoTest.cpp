#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxCompactacao.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/LimitesDocumento.h"
#include "nfe/messages/RetDistDFeInt.h"
#include "nfe/messages/RetEventoNFe.h"
#include "nfe/messages/RetornosNFe.h"
#include "nfe/reader/NFeR.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A well-formed document of about `tamanho` characters: the readers refuse it by its size alone.
QString documento(const QString &raiz, qsizetype tamanho)
{
    const QString abre = QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>107</cStat><xObs>").arg(raiz);
    const QString fecha = QStringLiteral("</xObs></%1>").arg(raiz);
    return abre + QString(tamanho - abre.size() - fecha.size(), QLatin1Char('a')) + fecha;
}

// What a reading gave: read, or the refusal's message (empty when the reader only answered false).
struct Leitura {
    bool lido = false;
    QString mensagem;
};

Leitura ler(const std::function<bool()> &leitura)
{
    try {
        return {leitura(), QString()};
    } catch (const EFxException &e) {
        return {false, e.Message()};
    }
}

QString mensagemDe(const std::function<void()> &leitura)
{
    return ler([&] {
               leitura();
               return true;
           })
        .mensagem;
}

// At its limit a document is read as any other; one character more and it is refused unread.
TEST(LimitesDocumento, EachKindOfDocumentIsRefusedPastItsLimitBeforeParsing)
{
    struct Caso {
        const char *nome;
        qsizetype limite;
        std::function<Leitura(qsizetype)> ler;
        bool lidoNoLimite;  // the filler document is a valid one of its kind
    };
    const Caso casos[] = {
        {"resposta do status", kLimiteResposta,
         [](qsizetype n) {
             TRetConsStatServ r;
             r.Leitor.Arquivo = documento(QStringLiteral("retConsStatServ"), n);
             return ler([&] { return r.LerXml() && r.cStat == 107; });
         },
         true},
        {"resposta de evento", kLimiteResposta,
         [](qsizetype n) {
             TRetEventoNFe r;
             r.Leitor.Arquivo = documento(QStringLiteral("retEnvEvento"), n);
             return ler([&] { return r.LerXml() && r.cStat == 107; });
         },
         true},
        {"nota", kLimiteNota,
         [](qsizetype n) {
             TNFe nfe;
             TNFeR r(nfe);
             r.Arquivo = documento(QStringLiteral("NFe"), n);
             return ler([&] { return r.LerXml(); });
         },
         false},
    };
    for (const Caso &c : casos) {
        const Leitura acima = c.ler(c.limite + 1);
        EXPECT_FALSE(acima.lido) << c.nome;
        EXPECT_TRUE(acima.mensagem.isEmpty() || acima.mensagem.contains(QStringLiteral("maior que o limite de")))
            << c.nome << ": " << acima.mensagem.toStdString();
        const Leitura limite = c.ler(c.limite);
        EXPECT_EQ(limite.lido, c.lidoNoLimite) << c.nome;
        EXPECT_FALSE(limite.mensagem.contains(QStringLiteral("maior que o limite de"))) << c.nome;
    }
    EXPECT_TRUE(mensagemDe([] {
                    TNFe nfe;
                    TNFeR r(nfe);
                    r.Arquivo = documento(QStringLiteral("NFe"), kLimiteNota + 1);
                    r.LerXml();
                }).contains(QStringLiteral("XML da NF-e maior que o limite de 4 MiB")));
}

// A distribution document that expands past its limit (a compression bomb) ends the reading with the
// limit named; the transport's cap is the answers' own.
TEST(LimitesDocumento, ADistributionDocumentThatExpandsPastItsLimitIsRefused)
{
    const QByteArray bomba = CompactarTexto(QByteArray(kLimiteDocumentoDistribuicao + 1, ' '));
    TRetDistDFeInt r;
    r.Leitor.Arquivo = QStringLiteral("<retDistDFeInt versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                      "<tpAmb>2</tpAmb><cStat>138</cStat><loteDistDFeInt>"
                                      "<docZip NSU=\"000000000000001\" schema=\"procNFe_v4.00.xsd\">") +
                       QString::fromLatin1(CodificarBase64(bomba)) +
                       QStringLiteral("</docZip></loteDistDFeInt></retDistDFeInt>");
    EXPECT_TRUE(mensagemDe([&] { r.LerXml(); }).contains(QStringLiteral("limite de 4 MiB")));
    EXPECT_THROW(DescompactarTexto(bomba, kLimiteDocumentoDistribuicao), EFxErroConversao);
    EXPECT_EQ(DescompactarTexto(bomba).size(), kLimiteDocumentoDistribuicao + 1) << "other callers keep their limit";
}

}  // namespace
