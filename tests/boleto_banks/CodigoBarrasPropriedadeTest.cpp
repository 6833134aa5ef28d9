// Random titles for every bank: the bar code is always 44 digits with a correct general digit, and
// the digitable line carries exactly the same 44 digits.

#include "BoletoTeste.h"

#include "DadosTeste.h"

#include <gtest/gtest.h>

namespace {
using C = TFxTipoCobranca;

} // namespace

TEST(CodigoBarrasPropriedade, EveryBankEveryRandomTitle)
{
    // The fixed seed gives the same titles on each run, so a failing one can be produced again.
    QRandomGenerator r(20240610);
    const C bancos[] = {C::cobBancoDoBrasil, C::cobBancoDoNordeste, C::cobSantander, C::cobBanese, C::cobCaixaEconomica,
                        C::cobCaixaSicob, C::cobBradesco, C::cobItau, C::cobSicred, C::cobBancoob};
    for (C banco : bancos) {
        for (int i = 0; i < 200; ++i) {
            // A new component has no agency yet, so Preencher draws a fresh issuer for each title.
            auto b = NovoBoleto(banco);
            TFxTitulo &t = *b->CriarTituloNaLista();
            Preencher(*b, t, r);
            const QString cb = b->Banco.MontarCodigoBarras(t);
            // ASSERT leaves the test here, since the checks below cut the code at fixed positions.
            ASSERT_EQ(cb.size(), 44) << b->Banco.Nome().toStdString() << " " << i;
            ASSERT_TRUE(std::all_of(cb.begin(), cb.end(), [](QChar ch) { return ch.isDigit(); })) << cb.toStdString();
            EXPECT_EQ(cb.mid(4, 1).toInt(), DvGeral(cb)) << cb.toStdString();
            EXPECT_EQ(cb.left(3).toInt(), b->Banco.Numero());
            const QString linha = b->Banco.MontarLinhaDigitavel(cb, t);
            // 54 characters are 47 digits plus the seven dots and spaces stripped further down.
            ASSERT_EQ(linha.size(), 54);
            EXPECT_EQ(CodigoDaLinhaDigitavel(linha), cb) << linha.toStdString();
            const QString d = QString(linha).remove(QLatin1Char(' ')).remove(QLatin1Char('.'));
            // Counted from zero, the check digits sit at 9, 20 and 31, right after the 9, 10 and
            // 10 digits they cover.
            EXPECT_EQ(d.mid(9, 1).toInt(), Dv10(d.left(9))) << linha.toStdString();
            EXPECT_EQ(d.mid(20, 1).toInt(), Dv10(d.mid(10, 10))) << linha.toStdString();
            EXPECT_EQ(d.mid(31, 1).toInt(), Dv10(d.mid(21, 10))) << linha.toStdString();
        }
    }
}

TEST(CodigoBarrasPropriedade, WorkedBarCodesRoundTripThroughTheDigitableLine)
{
    const char *codigos[] = {"00491971200000100000016001234560000001921000", "04793971200000250002701234567800000013404728",
                             "10496974300001234566543219000100040000000017", "10492974300001234569000000123123400100012345",
                             "34199971200000100001090000000810057123457000", "74894994700000150001124200137701000212345103"};
    // One Itaú component with an unfilled title serves the codes of several banks: the line must
    // come from the 44 digits passed in.
    auto b = NovoBoleto(C::cobItau);
    TFxTitulo &t = *b->CriarTituloNaLista();
    for (const char *c : codigos) {
        const QString cb = QString::fromLatin1(c);
        // In the first code the weighted sum of the other 43 digits is 505; 505 % 11 is 10, and 11
        // - 10 gives the 1 in fifth place.
        EXPECT_EQ(DvGeral(cb), cb.mid(4, 1).toInt()) << c;
        EXPECT_EQ(CodigoDaLinhaDigitavel(b->Banco.MontarLinhaDigitavel(cb, t)), cb) << c;
    }
}
