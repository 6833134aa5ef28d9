/*
 * Pins down what the base bank layout does when no bank is selected: due date factor, bar code,
 * check digit, digitable line, default bank number and the name of the remittance file. The
 * fixture creates a fresh boleto for each test, and its bank object is the base class. The bar
 * code is built from a title's due date and value, and the digitable line is then derived from a
 * bar code. File names depend on what is already in the target folder, so those tests use a
 * temporary one.
 */
#include "boleto/engine/FxBoleto.h"
#include "dfe/util/FxErros.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct Base : ::testing::Test {
    TFxBoleto boleto;
    TFxBancoClass &banco() { return *boleto.Banco.BancoClass(); }
};
} // namespace

TEST_F(Base, DueDateFactorWithTheRollover)
{
    // The factor counts days from 7 October 1997, so 3 July 2000 gives 1000. It has four digits:
    // 9999 is reached on 21 February 2025 and the next day starts again at 1000. A null date gives
    // 0000.
    const struct { QDate data; const char *fator; } casos[] = {
        {QDate(), "0000"},
        {QDate(2000, 7, 3), "1000"},
        {QDate(2025, 2, 21), "9999"},
        {QDate(2025, 2, 22), "1000"},
        {QDate(2000, 7, 2), "0999"},
        {QDate(1997, 10, 7), "0000"},
        {QDate(2024, 6, 10), "9743"},
        {QDate(2024, 5, 10), "9712"},
        {QDate(2024, 12, 31), "9947"},
    };
    // The date is streamed into the failure message, since all cases share one line.
    for (const auto &c : casos)
        EXPECT_EQ(banco().CalcularFatorVencimento(c.data), QString::fromLatin1(c.fator)) << c.data.toString().toStdString();
}

TEST_F(Base, BaseBarCodeHasNoFreeField)
{
    TFxTitulo *t = boleto.CriarTituloNaLista();
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetValorDocumento(Currency::fromDouble(1234.56));
    const QString cb = boleto.Banco.MontarCodigoBarras(*t);
    // 19 characters are bank (3), currency (1), check digit (1), factor (4) and value (10). The 25
    // characters of the free field belong to a concrete bank, and the base adds none.
    ASSERT_EQ(cb.size(), 19);
    EXPECT_EQ(cb.left(4), QStringLiteral("0009"));
    EXPECT_EQ(cb.mid(5, 4), QStringLiteral("9743"));
    EXPECT_EQ(cb.mid(9, 10), QStringLiteral("0000123456"));
}

TEST_F(Base, ValuesFromOneHundredMillionAreRefused)
{
    TFxTitulo *t = boleto.CriarTituloNaLista();
    t->SetVencimento(QDate(2024, 6, 10));
    // The value slot has ten digits of cents, and this is the largest amount that fits. One cent
    // more needs eleven digits and would shift all that follows.
    t->SetValorDocumento(Currency::fromDouble(99999999.99));
    EXPECT_EQ(boleto.Banco.MontarCodigoBarras(*t).mid(9, 10), QStringLiteral("9999999999"));
    t->SetValorDocumento(Currency::fromDouble(100000000.00));
    try {
        (void)boleto.Banco.MontarCodigoBarras(*t);
        // Reached only when no exception was raised, so a silently accepted value fails the test.
        FAIL();
    } catch (const EFxException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("99.999.999,99"))) << e.what();
    }
}

// The digit is 11 minus the remainder of the weighted sum by 11, with weights starting at 2 on the
// right. Remainders 0 and 1 would give 11 and 10, which do not fit one digit, hence the 1. The
// input has 43 digits: the bar code without the check digit itself.
TEST_F(Base, GeneralDigitIsOneForRemainderZeroOrOne)
{
    // 43 zeros: sum 0, remainder 0 -> 1.
    EXPECT_EQ(banco().CalcularDigitoModulo(QString(43, QLatin1Char('0'))), QStringLiteral("1"));
    // A single 1 weighted 2 gives remainder 2 -> 9.
    EXPECT_EQ(banco().CalcularDigitoModulo(QString(42, QLatin1Char('0')) + QStringLiteral("1")), QStringLiteral("9"));
    // Sum 12 (6 * 2): remainder 1 -> 1.
    EXPECT_EQ(banco().CalcularDigitoModulo(QString(42, QLatin1Char('0')) + QStringLiteral("6")), QStringLiteral("1"));
}

TEST_F(Base, DigitableLineShape)
{
    const QString cb = QStringLiteral("00491971200000100000016001234560000001921000");
    const QString l = banco().MontarLinhaDigitavel(cb, *boleto.CriarTituloNaLista());
    // 47 digits plus the four blanks and three dots checked below make 54.
    ASSERT_EQ(l.size(), 54);
    // The positions are counted from 1, so the index is one less.
    for (int p : {12, 25, 38, 40})
        EXPECT_EQ(l.at(p - 1), QLatin1Char(' ')) << p;
    for (int p : {6, 18, 31})
        EXPECT_EQ(l.at(p - 1), QLatin1Char('.')) << p;
    // The general check digit stands alone between two blanks.
    EXPECT_EQ(l.mid(38, 1), cb.mid(4, 1));
    // The last group repeats factor and value unchanged: 97120000010000, which is factor 9712 and
    // 100.00.
    EXPECT_EQ(l.mid(40), cb.mid(5, 14));
}

TEST_F(Base, BankEmitsGivesZerosAndDigitZero)
{
    boleto.Cedente.ResponEmissao = TFxResponEmissao::tbBancoEmite;
    boleto.Banco.SetTamanhoMaximoNossoNum(11);
    TFxTitulo *t = boleto.CriarTituloNaLista();
    QString nn, dv;
    banco().DefinirNossoNumeroEDigito(nn, dv, *t);
    // When the bank issues the slip it also assigns the number, so the field goes out as zeros in
    // the full configured width.
    EXPECT_EQ(nn, QString(11, QLatin1Char('0')));
    EXPECT_EQ(dv, QStringLiteral("0"));
}

TEST_F(Base, DiscountKindCode)
{
    EXPECT_EQ(banco().TipoDescontoToString(TFxTipoDesconto::tdCancelamentoDesconto), QStringLiteral("7"));
    EXPECT_EQ(banco().TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia::toRemessaBaixar), QStringLiteral("01"));
}

TEST_F(Base, RemittanceNameFollowsTheDaySequence)
{
    QTemporaryDir dir;
    boleto.DirArqRemessa = dir.path();
    const QString prefixo = QStringLiteral("cb") + QDate::currentDate().toString(QStringLiteral("ddMM"));
    EXPECT_EQ(QFileInfo(banco().CalcularNomeArquivoRemessa()).fileName(), prefixo + QStringLiteral("01.rem"));
    // An empty file is enough to take sequence 01; the next free name is then 02.
    QFile f(QDir(dir.path()).filePath(prefixo + QStringLiteral("01.rem")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(QFileInfo(banco().CalcularNomeArquivoRemessa()).fileName(), prefixo + QStringLiteral("02.rem"));
    // A name set by the caller is joined to the folder as it is and skips the sequence search.
    boleto.NomeArqRemessa = QStringLiteral("fixo.rem");
    EXPECT_EQ(banco().CalcularNomeArquivoRemessa(), QDir(dir.path()).filePath(QStringLiteral("fixo.rem")));
}

TEST_F(Base, NinetyNineFilesOfTheDayEndTheSearch)
{
    QTemporaryDir dir;
    boleto.DirArqRemessa = dir.path();
    const QString prefixo = QStringLiteral("cb") + QDate::currentDate().toString(QStringLiteral("ddMM"));
    // Occupies each two-digit sequence from 01 to 99, so no free name is left and the call must
    // throw instead of going on to a third digit.
    for (int n = 1; n <= 99; ++n) {
        QFile f(QDir(dir.path()).filePath(prefixo + QStringLiteral("%1.rem").arg(n, 2, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW((void)banco().CalcularNomeArquivoRemessa(), EFxException);
}
