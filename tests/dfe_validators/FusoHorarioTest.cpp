/*
 * Checks which UTC offset is chosen for a state at a given wall-clock time, including the
 * summer-time seasons and the movable dates they depend on. FusoHorarioDaUF reads a process-wide
 * configuration, so the fixture puts it in tzPCN mode, where state and date decide, and puts the
 * earlier settings back afterwards. The tzSistema and tzManual modes skip that calculation and
 * answer with the machine's offset or a typed one. The last test works on its own configuration
 * objects and needs no fixture.
 */
#include "dfe/util/FxErros.h"
#include "dfe/validators/FusoHorario.h"

#include "ImpressaoQString.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Restores the process-wide setting after each test.
class FusoHorario : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copy must be taken before the mode changes, or TearDown would put back tzPCN instead
        // of the earlier mode.
        salvo.Assign(ConfiguracaoFusoHorario());
        ConfiguracaoFusoHorario().SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    }
    void TearDown() override { ConfiguracaoFusoHorario().Assign(salvo); }
    TTimeZoneConf salvo;
};

QDateTime DH(int a, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, n, s, ms));
}

// The state may be a two-letter code, a numeric one, empty or unknown; the table has a row for
// each kind.
struct CasoFuso {
    const char *uf;
    QDateTime quando;
    const char *offset;
};

TEST_F(FusoHorario, OffsetsPorUFEmDatasFixas)
{
    // Most rows sit next to a change of season. Midnight of 4 November 2018 is already summer
    // time, and midnight of 17 February 2019 is already standard time again. BA, AM, RR, RO and AC
    // show their standard offset in December 2018, while MT moves from -04:00 to -03:00. The code
    // 91 and the empty state get -02:00 on that date, but EX and the unknown xx stay at -03:00.
    const CasoFuso casos[] = {
        {"SP", DH(2018, 12, 1, 10, 20, 30), "-02:00"},
        {"SP", DH(2019, 2, 17, 0, 0, 1), "-03:00"},
        {"SP", DH(2019, 2, 17, 0, 0, 0), "-03:00"},
        {"SP", DH(2019, 2, 16, 23, 0), "-02:00"},
        {"SP", DH(2018, 11, 3, 23, 59, 59), "-03:00"},
        {"SP", DH(2018, 11, 4, 0, 0), "-02:00"},
        {"MT", DH(2018, 12, 1), "-03:00"},
        {"MS", DH(2018, 12, 1), "-03:00"},
        {"AM", DH(2018, 12, 1), "-04:00"},
        {"RR", DH(2018, 12, 1), "-04:00"},
        {"RO", DH(2018, 12, 1), "-04:00"},
        {"AC", DH(2018, 12, 1), "-05:00"},
        {"BA", DH(2018, 12, 1), "-03:00"},
        {"SP", DH(2019, 12, 1), "-03:00"},
        {"MT", DH(2019, 12, 1), "-04:00"},
        {"RS", DH(2024, 1, 15), "-03:00"},
        {"91", DH(2018, 12, 1), "-02:00"},
        {"90", DH(2018, 7, 1), "-03:00"},
        {"", DH(2018, 12, 1), "-02:00"},
        {"EX", DH(2018, 12, 1), "-03:00"},
        {"xx", DH(2018, 12, 1), "-03:00"},
        // Season 2011-2012: third Sunday of October to 26 February (Carnival moved the end).
        {"RJ", DH(2011, 10, 15, 23, 59), "-03:00"},
        {"RJ", DH(2011, 10, 16, 0, 0), "-02:00"},
        {"RJ", DH(2012, 2, 25, 23, 59), "-02:00"},
        {"RJ", DH(2012, 2, 26, 0, 0, 1), "-03:00"},
        // Season 2017-2018 began on the third Sunday of October 2017.
        {"PR", DH(2017, 10, 15, 12), "-02:00"},
        {"PR", DH(2017, 10, 14, 12), "-03:00"},
    };
    for (const CasoFuso &c : casos)
        EXPECT_EQ(FusoHorarioDaUF(QString::fromLatin1(c.uf), c.quando), QString::fromLatin1(c.offset))
            << c.uf << " " << c.quando.toString(Qt::ISODate).toStdString();
}

TEST_F(FusoHorario, UsaOsCamposDoValorSemConverterFuso)
{
    // The same wall-clock fields give the same answer whatever zone the value carries.
    const QDate d(2018, 12, 1);
    const QTime t(10, 0);
    for (const QDateTime &dh : {QDateTime(d, t, Qt::UTC), QDateTime(d, t, Qt::LocalTime),
                                QDateTime(d, t, QTimeZone("Asia/Tokyo"))})
        EXPECT_EQ(FusoHorarioDaUF(QStringLiteral("SP"), dh), QStringLiteral("-02:00"));
}

TEST_F(FusoHorario, Estacoes)
{
    // 1 October 2011 was a Saturday, so the Sundays fall on 2, 9 and 16.
    EXPECT_EQ(InicioHorarioVerao(2011), QDate(2011, 10, 16));
    // The third Sunday of February 2012 was the 19th, inside Carnival, so the end moves one week
    // on.
    EXPECT_EQ(FimHorarioVerao(2012), QDate(2012, 2, 26));
    EXPECT_EQ(InicioHorarioVerao(2018), QDate(2018, 11, 4));
    EXPECT_EQ(FimHorarioVerao(2019), QDate(2019, 2, 17));
    // No season starts in 2019 and so none ends in 2020; a null date says so, and callers must
    // test for it.
    EXPECT_TRUE(InicioHorarioVerao(2019).isNull());
    EXPECT_TRUE(FimHorarioVerao(2020).isNull());
    // The same shift as in 2012: Carnival Tuesday was 17 February, so the 15th gives way to the
    // 22nd.
    EXPECT_EQ(FimHorarioVerao(2015), QDate(2015, 2, 22));
    EXPECT_EQ(DomingoDePascoa(2012), QDate(2012, 4, 8));
    EXPECT_EQ(DomingoDePascoa(2016), QDate(2016, 3, 27));
    EXPECT_EQ(DomingoDePascoa(2019), QDate(2019, 4, 21));
    // Carnival Tuesday lies 47 days before Easter: from 8 April 2012 back to 21 February.
    EXPECT_EQ(TercaFeiraDeCarnaval(2012), QDate(2012, 2, 21));
    EXPECT_EQ(PrimeiroDomingoDoMes(2018, 11), QDate(2018, 11, 4));
    // This month begins on a Sunday, the edge where the search must not move forward.
    EXPECT_EQ(PrimeiroDomingoDoMes(2015, 2), QDate(2015, 2, 1));
    EXPECT_EQ(TerceiroDomingoDoMes(2011, 10), QDate(2011, 10, 16));
    EXPECT_FALSE(EmHorarioDeVeraoNaUF(QStringLiteral("BA"), DH(2018, 12, 1)));
    EXPECT_TRUE(EmHorarioDeVeraoNaUF(QStringLiteral("GO"), DH(2018, 12, 1)));
    // State codes are matched by case, so sp is not taken for SP.
    EXPECT_FALSE(EmHorarioDeVeraoNaUF(QStringLiteral("sp"), DH(2018, 12, 1)));
}

TEST_F(FusoHorario, ModosSistemaEManual)
{
    TTimeZoneConf &conf = ConfiguracaoFusoHorario();
    conf.SetModoDeteccao(TTimeZoneModoDeteccao::tzSistema);
    // In this mode neither the state nor the date has a say.
    EXPECT_EQ(FusoHorarioDaUF(QStringLiteral("AC"), DH(2018, 12, 1)), FusoHorarioDoSistema());
    conf.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    // Manual mode with no text entered yet starts from the machine's offset.
    EXPECT_EQ(conf.TimeZoneStr(), FusoHorarioDoSistema());
    conf.SetTimeZoneStr(QStringLiteral("+05:30"));
    EXPECT_EQ(FusoHorarioDaUF(QStringLiteral("SP"), DH(2018, 12, 1)), QStringLiteral("+05:30"));
}

TEST_F(FusoHorario, FusoDoSistemaSegueOFusoDaMaquina)
{
    // The offset is taken for the present moment, as a zone with summer time has more than one.
    const int s = QTimeZone::systemTimeZone().offsetFromUtc(QDateTime::currentDateTimeUtc());
    // The sign is written apart and the parts come from the absolute value, since dividing a
    // negative number would put a minus sign in both. For example, -12600 seconds gives -03:30.
    const QString esperado = QStringLiteral("%1%2:%3")
                                 .arg(s < 0 ? '-' : '+')
                                 .arg(std::abs(s) / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(std::abs(s) % 3600 / 60, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(FusoHorarioDoSistema(), esperado);
    EXPECT_EQ(FusoHorarioDoSistema().size(), 6);
}

TEST(TimeZoneConf, ValidacaoDoTexto)
{
    TTimeZoneConf conf;
    EXPECT_EQ(conf.ModoDeteccao(), TTimeZoneModoDeteccao::tzSistema);
    // Outside manual mode a typed offset is ignored without an error.
    conf.SetTimeZoneStr(QStringLiteral("-03:00"));
    EXPECT_EQ(conf.TimeZoneStr(), QString());

    conf.SetModoDeteccao(TTimeZoneModoDeteccao::tzManual);
    // The checks run from length to sign, colon, hour and minute, and each text passes those
    // before the one it fails. Letters in the hour or minute are reported as out of range.
    const std::pair<const char *, const char *> erros[] = {
        {"-3:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
        {"03:00x", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
        {"-03-00", "Quarto caractere deve ser \":\". Ex: -03:00"},
        {"-12:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-ab:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
        {"-03:60", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
        {"-03:x0", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
    };
    // A known value goes in first, so the loop can show that a rejected text leaves it untouched.
    conf.SetTimeZoneStr(QStringLiteral("-02:00"));
    for (const auto &[texto, mensagem] : erros) {
        try {
            conf.SetTimeZoneStr(QString::fromLatin1(texto));
            ADD_FAILURE() << "sem erro: " << texto;
        } catch (const EFxException &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(mensagem)) << texto;
        }
        EXPECT_EQ(conf.TimeZoneStr(), QStringLiteral("-02:00")) << texto;
    }
    // Both hour limits are themselves accepted.
    for (const char *ok : {"+14:00", "-11:00", "+00:00"}) {
        conf.SetTimeZoneStr(QString::fromLatin1(ok));
        EXPECT_EQ(conf.TimeZoneStr(), QString::fromLatin1(ok));
    }
    // Blank text is not an error: it brings back the machine's offset.
    conf.SetTimeZoneStr(QStringLiteral("   "));
    EXPECT_EQ(conf.TimeZoneStr(), FusoHorarioDoSistema());

    TTimeZoneConf copia;
    // The copy starts in tzSistema, so the mode has to be carried over along with the text.
    copia.Assign(conf);
    EXPECT_EQ(copia.ModoDeteccao(), TTimeZoneModoDeteccao::tzManual);
    EXPECT_EQ(copia.TimeZoneStr(), conf.TimeZoneStr());

    // Leaving manual mode drops the text, as the offset now depends on state and date.
    conf.SetModoDeteccao(TTimeZoneModoDeteccao::tzPCN);
    EXPECT_EQ(conf.TimeZoneStr(), QString());
}

} // namespace
