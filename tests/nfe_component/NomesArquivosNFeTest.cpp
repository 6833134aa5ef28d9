/*
 * Checks the helpers that turn outside values into file names and paths. Numbers, access keys and
 * event identifiers are reduced to digits or refused with an empty string, while an unsuitable
 * file name makes CaminhoNaPasta throw. DigitosOuData differs from the rest: when it has no usable
 * digits it supplies the date and time, so the caller still gets a name.
 */
#include "nfe/component/NomesArquivosNFe.h"

#include "dfe/util/FxErros.h"
#include "dfe/validators/ChaveAcesso.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(NomesArquivosNFe, SoDigitosValidadosEntramNoNome)
{
    // minimo and maximo bound the count of digits, not of characters: the formatted CNPJ has 18
    // characters but 14 digits. The value 123/../../x has three digits, within 1 to 20, and still
    // gives an empty result, because the value is refused whole and not stripped.
    struct Caso {
        QString valor;
        int minimo, maximo;
        QString esperado;
    } casos[] = {
        {QStringLiteral("11.222.333/0001-81"), 14, 14, QStringLiteral("11222333000181")},
        {QStringLiteral("351000000000001"), 15, 15, QStringLiteral("351000000000001")},
        {QStringLiteral("../../etc/passwd"), 1, 20, QString()},
        {QStringLiteral("123/../../x"), 1, 20, QString()},
        {QStringLiteral("ISENTO"), 2, 14, QString()},
        {QStringLiteral("12345"), 14, 14, QString()},
        {QString(), 1, 14, QString()},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DigitosValidados(c.valor, c.minimo, c.maximo), c.esperado) << c.valor.toStdString();
}

TEST(NomesArquivosNFe, ChaveSoQuandoValida)
{
    // These are the first 43 digits of a key; the check digit is computed and appended to make 44.
    const QString base = QStringLiteral("3524051122233300018155001000000123112345678");
    int dv = 0;
    DigitoChaveAcesso(base, dv);
    const QString chave = base + QString::number(dv);
    // Adding one modulo 10 gives a digit that differs from the right one, with 9 wrapping to 0.
    const QString errada = base + QString::number((dv + 1) % 10);
    EXPECT_EQ(ChaveValidada(QStringLiteral("NFe") + chave), chave);
    // A valid key inside an event identifier is not picked out: the extra digits before and after
    // it make the whole value unfit.
    EXPECT_EQ(ChaveValidada(QStringLiteral("ID110111") + chave + QStringLiteral("01")), QString());
    EXPECT_EQ(ChaveValidada(errada), QString());
    EXPECT_EQ(ChaveValidada(QStringLiteral("NFe../../") + chave.left(30)), QString());
}

TEST(NomesArquivosNFe, CaminhoFicaNaPasta)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(CaminhoNaPasta(dir.path(), QStringLiteral("123-nfe.xml")), QDir(dir.path()).filePath(QStringLiteral("123-nfe.xml")));
    // Both kinds of slash are refused, as are the parent folder, an empty name and a blank one.
    for (const QString &ruim : {QStringLiteral("../x.xml"), QStringLiteral("a/b.xml"), QStringLiteral("a\\b.xml"),
                                QStringLiteral(".."), QString(), QStringLiteral("  ")})
        EXPECT_THROW(CaminhoNaPasta(dir.path(), ruim), EFxDFeException) << ruim.toStdString();
}

TEST(NomesArquivosNFe, PrefixosDeLoteEIdsDeEvento)
{
    // The fallback follows the clock, so the test checks that it parses as a 14-digit date and
    // time and not what it equals. A run of 21 digits is too long and falls back as well.
    for (const QString &ruim : {QStringLiteral("../a"), QStringLiteral("abc"), QString(21, QLatin1Char('1')), QString()})
        EXPECT_TRUE(QDateTime::fromString(DigitosOuData(ruim), QStringLiteral("yyyyMMddHHmmss")).isValid()) << ruim.toStdString();
    EXPECT_EQ(DigitosOuData(QStringLiteral(" 351000000012345 ")), QStringLiteral("351000000012345"));
    EXPECT_EQ(DigitosOuData(QStringLiteral("../1")), QStringLiteral("1"));  // only its digits reach the name

    const QString base = QStringLiteral("3524051122233300018155001000000123112345678");
    int dv = 0;
    DigitoChaveAcesso(base, dv);
    const QString chave = base + QString::number(dv);
    const QString errada = base + QString::number((dv + 1) % 10);
    // The identifier is ID, six digits of event type, the 44-digit key and a two-digit sequence.
    // The result drops only the letters and keeps 52 digits.
    EXPECT_EQ(DigitosDoIdEvento(QStringLiteral("ID110111") + chave + QStringLiteral("01")),
              QStringLiteral("110111") + chave + QStringLiteral("01"));
    // Refused in turn: a wrong check digit, a missing ID prefix, path characters among the digits,
    // and a key cut to 40 digits.
    for (const QString &ruim : {QStringLiteral("ID110111") + errada + QStringLiteral("01"), QStringLiteral("110111") + chave + QStringLiteral("01"),
                                QStringLiteral("ID110111/../") + chave, QStringLiteral("ID110111") + chave.left(40)})
        EXPECT_EQ(DigitosDoIdEvento(ruim), QString()) << ruim.toStdString();
}
