/*
 * Tests the builder of fixed-width records. Fields are added by 1-based start and width, in
 * chained calls, and Montar joins them into one line after checking that they cover the record
 * exactly. Numbers are padded on the left with zeros and must fit, while texts are padded on the
 * right with blanks and may be cut.
 */
#include "boleto/engine/RegistroFixo.h"
#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

TEST(RegistroFixo, PadsNumbersWithZerosAndTextsWithBlanks)
{
    RegistroFixo r(QStringLiteral("teste"), 10);
    r.Num(1, 4, 42).Txt(5, 6, QStringLiteral("ab"));
    EXPECT_EQ(r.Montar(), QStringLiteral("0042ab    "));
}

TEST(RegistroFixo, EmptyFieldsAreFilledNeverShortened)
{
    RegistroFixo r(QStringLiteral("teste"), 8);
    // Empty values still fill their slots, so later fields keep their columns.
    r.Num(1, 3, QString()).Txt(4, 5, QString());
    EXPECT_EQ(r.Montar(), QStringLiteral("000     "));
}

TEST(RegistroFixo, NumberWiderThanItsSlotIsAnError)
{
    RegistroFixo r(QStringLiteral("detalhe"), 4);
    // Adding the oversized number raises nothing yet; the error comes from Montar. The label given
    // here is what lets the message name the field.
    r.Num(1, 2, 120, QStringLiteral("dias de protesto")).Brancos(3, 2);
    try {
        (void)r.Montar();
        FAIL() << "120 must not become 12";
    } catch (const EFxException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("dias de protesto"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("120"))) << e.what();
    }
}

TEST(RegistroFixo, LongTextIsCutToItsSlot)
{
    RegistroFixo r(QStringLiteral("teste"), 3);
    r.Txt(1, 3, QStringLiteral("abcdef"));
    EXPECT_EQ(r.Montar(), QStringLiteral("abc"));
}

TEST(RegistroFixo, CoverageFaultsAreFound)
{
    // Each case adds its fields to a record of ten columns; ok tells whether they cover it
    // exactly. The faults are column 5 left out, column 6 used twice, nine columns filled, and
    // eleven filled.
    struct Caso { const char *nome; std::function<void(RegistroFixo &)> montar; bool ok; };
    const Caso casos[] = {
        {"completo", [](RegistroFixo &r) { r.Brancos(1, 5).Brancos(6, 5); }, true},
        {"lacuna", [](RegistroFixo &r) { r.Brancos(1, 4).Brancos(6, 5); }, false},
        {"sobreposicao", [](RegistroFixo &r) { r.Brancos(1, 6).Brancos(6, 5); }, false},
        {"curto", [](RegistroFixo &r) { r.Brancos(1, 9); }, false},
        {"longo", [](RegistroFixo &r) { r.Brancos(1, 11); }, false},
    };
    for (const auto &c : casos) {
        RegistroFixo r(QStringLiteral("t"), 10);
        c.montar(r);
        // The check returns a description of the problem, so empty text means full coverage.
        EXPECT_EQ(r.ProblemaDeCobertura().isEmpty(), c.ok) << c.nome;
        if (!c.ok)
            EXPECT_THROW((void)r.Montar(), EFxException) << c.nome;
    }
}

TEST(RegistroFixo, AFieldAtTheSameStartReplacesTheCommonOne)
{
    RegistroFixo r(QStringLiteral("t"), 4);
    r.Txt(1, 2, QStringLiteral("AA")).Txt(3, 2, QStringLiteral("BB"));
    // Same start as BB, so it takes that field's place and does not count as an overlap. A bank
    // can thus override one slot of a common record.
    r.Num(3, 2, 7);
    EXPECT_EQ(r.Montar(), QStringLiteral("AA07"));
    // Removing the field frees columns 3 and 4 for two narrower ones, and the record can be built
    // again after an earlier Montar.
    r.Remover(3, 2).Txt(3, 1, QStringLiteral("x")).Txt(4, 1, QStringLiteral("y"));
    EXPECT_EQ(r.Montar(), QStringLiteral("AAxy"));
}
