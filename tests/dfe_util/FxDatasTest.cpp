/*
 * Tests date formatting, reading and business-day arithmetic, mostly around one week in March 2024
 * whose weekdays are known. Reading has two kinds of failure: empty, "0" or bad compact input
 * gives an invalid date, while other unreadable text raises EFxErroConversao. Business days here
 * mean Monday to Friday.
 */
#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kDh = DataHoraLocal(QDate(2024, 3, 15), QTime(9, 5, 7, 42));

TEST(FxDatas, Formatting)
{
    EXPECT_EQ(FormatarDataHora(kDh), "15/03/2024 09:05:07");
    // In a mask "nn" is always minutes, and quoted text is copied as it stands. "mm" is the month,
    // except after an hour, as the next line shows.
    EXPECT_EQ(FormatarDataHora(kDh, "yyyy-mm-dd\"T\"hh:nn:ss.zzz"), "2024-03-15T09:05:07.042");
    EXPECT_EQ(FormatarDataHora(kDh, "d/m/yy h:mm"), "15/3/24 9:05");
    EXPECT_EQ(FormatarData(QDate(2024, 3, 5)), "05/03/2024");
    // An invalid date is written as day zero of the 1899 calendar base, not as an empty text.
    EXPECT_EQ(FormatarData(QDate()), "30/12/1899");
    EXPECT_EQ(DataHoraParaTextoCompacto(kDh), "20240315090507");
}

TEST(FxDatas, Reading)
{
    EXPECT_FALSE(TextoParaDataHora("0").isValid());
    EXPECT_FALSE(TextoParaDataHora("").isValid());
    EXPECT_EQ(TextoParaDataHora("15-03-2024"), TextoParaDataHora("15/03/2024"));
    EXPECT_EQ(TextoParaDataHora("15/03/2024").date(), QDate(2024, 3, 15));
    EXPECT_EQ(TextoParaDataHora("15/03/2024 09:05:07"), DataHoraLocal(QDate(2024, 3, 15), QTime(9, 5, 7)));
    // The mask describes only the date, yet a time after it is still read.
    EXPECT_EQ(TextoParaDataHora("2024-03-15 09:05", "YYYY-MM-DD"), DataHoraLocal(QDate(2024, 3, 15), QTime(9, 5)));
    EXPECT_EQ(TextoParaDataHora("03/15/2024", "MM/DD/YYYY").date(), QDate(2024, 3, 15));
    EXPECT_THROW(TextoParaDataHora("31/02/2024"), EFxErroConversao);
    EXPECT_THROW(TextoParaDataHora("abc"), EFxErroConversao);
    const QDateTime padrao = DataHoraLocal(QDate(2000, 1, 1), QTime(0, 0));
    EXPECT_EQ(TextoParaDataHoraOuPadrao("xx", QString(), padrao), padrao);
    EXPECT_EQ(TextoCompactoParaDataHora("20240315090507"), DataHoraLocal(QDate(2024, 3, 15), QTime(9, 5, 7)));
    EXPECT_FALSE(TextoCompactoParaDataHora("20230230120000").isValid());
    EXPECT_EQ(TextoCompactoParaDataHora("20240315").time(), QTime(0, 0));
}

TEST(FxDatas, BusinessDays)
{
    const QDate sexta(2024, 3, 15), sabado(2024, 3, 16), domingo(2024, 3, 17), segunda(2024, 3, 18);
    EXPECT_TRUE(EhDiaUtil(sexta));
    EXPECT_FALSE(EhDiaUtil(sabado));
    EXPECT_EQ(SomarDiasUteis(sexta, 1), segunda);
    EXPECT_EQ(SomarDiasUteis(segunda, -1), sexta);
    // Adding zero days moves a weekend date on to Monday but leaves a working day alone.
    EXPECT_EQ(SomarDiasUteis(domingo, 0), segunda);
    EXPECT_EQ(SomarDiasUteis(sexta, 0), sexta);
    // Five days fill Monday 18 to Friday 22, and the sixth skips the weekend to Monday 25.
    EXPECT_EQ(SomarDiasUteis(sexta, 6), QDate(2024, 3, 25));
    EXPECT_EQ(ContarDiasUteis(DataHoraLocal(sexta, QTime(10, 0)), DataHoraLocal(segunda, QTime(10, 0))), 1);
    // The time of day counts: at 9:00 on Monday the day begun at 10:00 on Friday is not yet
    // complete. Reversed or invalid limits give zero.
    EXPECT_EQ(ContarDiasUteis(DataHoraLocal(sexta, QTime(10, 0)), DataHoraLocal(segunda, QTime(9, 0))), 0);
    EXPECT_EQ(ContarDiasUteis(DataHoraLocal(segunda, QTime(0, 0)), DataHoraLocal(sexta, QTime(0, 0))), 0);
    EXPECT_EQ(ContarDiasUteis(QDateTime(), DataHoraLocal(sexta, QTime(0, 0))), 0);
}

}  // namespace
