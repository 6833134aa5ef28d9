// Random batches for every bank layout: widths, line numbers, record numbers, counts and totals.

#include "BoletoTeste.h"
#include "DadosTeste.h"
#include "Layouts.h"

#include "boleto/engine/FxBoletoUtil.h"

#include <gtest/gtest.h>

namespace {
int Campo(const QByteArray &linha, int inicio, int largura) { return linha.mid(inicio - 1, largura).toInt(); }
qint64 Campo64(const QByteArray &linha, int inicio, int largura) { return linha.mid(inicio - 1, largura).toLongLong(); }
} // namespace

TEST(RemessaPropriedade, RandomBatchesOfEveryLayout)
{
    QRandomGenerator r(4242);
    for (const LayoutDeRemessa &l : LayoutsDeRemessa()) {
        for (int lote = 0; lote < 25; ++lote) {
            auto b = NovoBoleto(l.tipo);
            b->LayoutRemessa = l.layout;
            const int n = 1 + r.bounded(6);
            qint64 total = 0;
            for (int i = 0; i < n; ++i) {
                TFxTitulo &t = *b->CriarTituloNaLista();
                PreencherParaRemessa(*b, t, r);
                if (r.bounded(4) == 0)
                    t.CarteiraEnvio = TFxCarteiraEnvio::tceBancoEmail;
                total += ValorEmCentavos(t.ValorDocumento());
            }
            const QList<QByteArray> linhas = b->MontarLinhasRemessa(1 + lote);
            const std::string ctx = std::string(l.nome) + " lote " + std::to_string(lote);
            if (l.layout == TFxLayoutRemessa::c400) {
                for (qsizetype i = 0; i < linhas.size(); ++i) {
                    ASSERT_EQ(linhas[i].size(), 400) << ctx;
                    EXPECT_EQ(Campo(linhas[i], 395, 6), i + 1) << ctx << " linha " << i;
                }
                EXPECT_EQ(linhas.first().left(1), "0") << ctx;
                EXPECT_EQ(linhas.last().left(1), "9") << ctx;
                if (l.inicioTotal > 0)
                    EXPECT_EQ(Campo64(linhas.last(), l.inicioTotal, l.larguraTotal), total) << ctx;
                continue;
            }
            ASSERT_GE(linhas.size(), 5) << ctx;
            for (const QByteArray &x : linhas)
                ASSERT_EQ(x.size(), 240) << ctx;
            EXPECT_EQ(linhas[0].mid(7, 1), "0") << ctx;
            EXPECT_EQ(linhas[1].mid(7, 1), "1") << ctx;
            const QByteArray &tLote = linhas[linhas.size() - 2];
            const QByteArray &tArquivo = linhas.last();
            EXPECT_EQ(tLote.mid(7, 1), "5") << ctx;
            EXPECT_EQ(tArquivo.mid(7, 1), "9") << ctx;
            const int detalhes = static_cast<int>(linhas.size()) - 4;
            for (int i = 0; i < detalhes; ++i) {
                const QByteArray &d = linhas[2 + i];
                EXPECT_EQ(d.mid(7, 1), "3") << ctx;
                EXPECT_EQ(Campo(d, 9, 5), i + 1) << ctx << " registro " << i;
            }
            EXPECT_EQ(Campo(tLote, 18, 6), detalhes + 2) << ctx;
            EXPECT_EQ(Campo(tArquivo, 24, 6), linhas.size()) << ctx;
            if (l.inicioTotal > 0)
                EXPECT_EQ(Campo64(tLote, l.inicioTotal, l.larguraTotal), total) << ctx;
        }
    }
}
