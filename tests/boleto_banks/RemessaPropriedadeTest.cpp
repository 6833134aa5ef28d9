// Random batches for every bank layout: widths, line numbers, record numbers, counts and totals.

#include "BoletoTeste.h"
#include "DadosTeste.h"
#include "Layouts.h"

#include "boleto/engine/FxBoletoUtil.h"

#include <gtest/gtest.h>

namespace {
// Takes positions counted from 1, as in Layouts.h, and converts them for mid, which counts from 0.
// Text that is not a number yields 0, which cannot match the line and record numbers, as those
// start at 1.
int Campo(const QByteArray &linha, int inicio, int largura) { return linha.mid(inicio - 1, largura).toInt(); }
// Totals are up to 17 digits wide, more than an int can hold.
qint64 Campo64(const QByteArray &linha, int inicio, int largura) { return linha.mid(inicio - 1, largura).toLongLong(); }
} // namespace

TEST(RemessaPropriedade, RandomBatchesOfEveryLayout)
{
    // One generator serves all layouts, so adding or moving a row in the list changes the random
    // data of the rows after it. The fixed seed keeps a failure repeatable.
    QRandomGenerator r(4242);
    for (const LayoutDeRemessa &l : LayoutsDeRemessa()) {
        for (int lote = 0; lote < 25; ++lote) {
            auto b = NovoBoleto(l.tipo);
            b->LayoutRemessa = l.layout;
            // bounded(6) gives 0 to 5, so a batch has one to six titles and is never empty.
            const int n = 1 + r.bounded(6);
            qint64 total = 0;
            for (int i = 0; i < n; ++i) {
                TFxTitulo &t = *b->CriarTituloNaLista();
                PreencherParaRemessa(*b, t, r);
                // About one title in four is switched to e-mail delivery, after the filling so
                // that the choice holds.
                if (r.bounded(4) == 0)
                    t.CarteiraEnvio = TFxCarteiraEnvio::tceBancoEmail;
                // Summed as whole cents, so the comparison with the trailer is exact.
                total += ValorEmCentavos(t.ValorDocumento());
            }
            const QList<QByteArray> linhas = b->MontarLinhasRemessa(1 + lote);
            const std::string ctx = std::string(l.nome) + " lote " + std::to_string(lote);
            if (l.layout == TFxLayoutRemessa::c400) {
                // Positions 395 to 400 number the lines from 1 without gaps, header and trailer
                // included.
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
            // The least possible is a file header, a batch header, one detail, a batch trailer and
            // a file trailer.
            ASSERT_GE(linhas.size(), 5) << ctx;
            for (const QByteArray &x : linhas)
                ASSERT_EQ(x.size(), 240) << ctx;
            EXPECT_EQ(linhas[0].mid(7, 1), "0") << ctx;
            EXPECT_EQ(linhas[1].mid(7, 1), "1") << ctx;
            const QByteArray &tLote = linhas[linhas.size() - 2];
            const QByteArray &tArquivo = linhas.last();
            EXPECT_EQ(tLote.mid(7, 1), "5") << ctx;
            EXPECT_EQ(tArquivo.mid(7, 1), "9") << ctx;
            // Four lines are headers and trailers. With 10 lines there are 6 details, numbered 1
            // to 6 across all titles; the batch trailer then says 8 and the file trailer 10.
            const int detalhes = static_cast<int>(linhas.size()) - 4;
            for (int i = 0; i < detalhes; ++i) {
                const QByteArray &d = linhas[2 + i];
                EXPECT_EQ(d.mid(7, 1), "3") << ctx;
                EXPECT_EQ(Campo(d, 9, 5), i + 1) << ctx << " registro " << i;
            }
            // The batch count includes its own header and trailer but not those of the file.
            EXPECT_EQ(Campo(tLote, 18, 6), detalhes + 2) << ctx;
            EXPECT_EQ(Campo(tArquivo, 24, 6), linhas.size()) << ctx;
            if (l.inicioTotal > 0)
                EXPECT_EQ(Campo64(tLote, l.inicioTotal, l.larguraTotal), total) << ctx;
        }
    }
}

// Titles that reach every optional record (fine, guarantor, e-mail, messages, informative lines,
// second discount, protest): every table of every layout must still cover its whole record.
TEST(RemessaPropriedade, OptionalRecordsKeepTheirWidth)
{
    QRandomGenerator r(99);
    for (const LayoutDeRemessa &l : LayoutsDeRemessa()) {
        for (int variante = 0; variante < 4; ++variante) {
            auto b = NovoBoleto(l.tipo);
            b->LayoutRemessa = l.layout;
            // Modalidade is set before the filling, the Itaú carteira after it, where the random
            // data can no longer replace it.
            if (variante % 2 == 1 && l.tipo == TFxTipoCobranca::cobSicred)
                b->Cedente.Modalidade = QStringLiteral("3");
            TFxTitulo &t = *b->CriarTituloNaLista();
            PreencherParaRemessa(*b, t, r);
            if (l.tipo == TFxTipoCobranca::cobItau && variante >= 2)
                t.SetCarteira(QStringLiteral("102"));
            t.PercentualMulta = 2.5;
            // Variant 1 treats 2.5 as an amount, the others as a percentage.
            t.MultaValorFixo = variante == 1;
            t.ValorMoraJuros = Currency::fromDouble(0.33);
            t.DataMoraJuros = t.Vencimento().addDays(1);
            t.ValorDesconto = Currency::fromInt(3);
            // Variant 3 leaves the first discount with a value but no date, while the second keeps
            // both. Otherwise the first date falls one day before the second.
            t.DataDesconto = variante == 3 ? QDate() : t.Vencimento().addDays(-2);
            t.ValorDesconto2 = Currency::fromInt(1);
            t.DataDesconto2 = t.Vencimento().addDays(-1);
            t.SetDiasDeProtesto(10 + variante);
            t.DataBaixa = t.Vencimento().addDays(40);
            t.CarteiraEnvio = variante == 0 ? TFxCarteiraEnvio::tceBancoEmail : TFxCarteiraEnvio::tceCedente;
            t.Mensagem = QStringList{QStringLiteral("Primeira linha da mensagem"), QStringLiteral("Segunda")};
            // Four lines stay under the limit of five that the Caixa 240 layout accepts.
            if (variante >= 2)
                t.Mensagem << QStringLiteral("Terceira") << QStringLiteral("Quarta");
            // Gives 1, 3, 5 or 7 lines. The accents matter because record width is counted in
            // bytes, and ç or ã takes two bytes in UTF-8.
            t.Informativo = QStringList(1 + variante * 2, QStringLiteral("Informação ao pagador"));
            TFxSacadoAvalista &a = t.Sacado.SacadoAvalista;
            a.Pessoa = TFxPessoa::pJuridica;
            a.NomeAvalista = QStringLiteral("Garantidora Ação Ltda");
            a.CNPJCPF = QStringLiteral("11444777000161");
            a.Logradouro = QStringLiteral("Rua B");
            a.Numero = QStringLiteral("5");
            a.Cidade = QStringLiteral("Aracaju");
            a.UF = QStringLiteral("SE");
            a.CEP = QStringLiteral("49000000");
            a.Email = QStringLiteral("garantidora@example.com");
            const int largura = l.layout == TFxLayoutRemessa::c240 ? 240 : 400;
            const QList<QByteArray> linhas = b->MontarLinhasRemessa(3);
            ASSERT_GE(linhas.size(), 3) << l.nome;
            for (qsizetype i = 0; i < linhas.size(); ++i) {
                // A wrong width does not stop the loop, so one run reports all the lines that are
                // off.
                EXPECT_EQ(linhas[i].size(), largura) << l.nome << " variante " << variante;
                if (l.layout == TFxLayoutRemessa::c400)
                    EXPECT_EQ(linhas[i].mid(394, 6).toInt(), i + 1) << l.nome << " variante " << variante;
            }
        }
    }
}

TEST(RemessaPropriedade, BranchDigitIsRequiredByBank)
{
    QRandomGenerator r(5);
    for (auto tipo : {TFxTipoCobranca::cobItau, TFxTipoCobranca::cobBradesco}) {
        auto b = NovoBoleto(tipo);
        PreencherParaRemessa(*b, *b->CriarTituloNaLista(), r);
        // Cleared after the filling, which could otherwise put a digit back.
        b->Cedente.AgenciaDigito.clear();
        const QString erro = MensagemDeErro([&] { b->MontarLinhasRemessa(1); });
        // An empty message means that the call went through: Itaú accepts a branch without its
        // digit, while Bradesco must refuse it with this exact text.
        if (tipo == TFxTipoCobranca::cobItau)
            EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        else
            EXPECT_EQ(erro, QStringLiteral("Dígito da agência não informado"));
    }
}
