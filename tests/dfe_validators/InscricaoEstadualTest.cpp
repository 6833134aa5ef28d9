/*
 * Checks state registration numbers (IE) for the 27 federative units through a one-call function,
 * a reusable validator object and the mask functions. An empty result means the number was
 * accepted; any other text is the error message, and many tests compare it in full, so rewording a
 * message breaks them. Typed examples and numbers completed here with their check digits run
 * through one loop, which requires the number to pass and the same number with one digit changed
 * to fail. The later tests fix the position rules, the padding and the special ranges of some
 * states.
 */
#include "dfe/validators/FxValidador.h"
#include "dfe/validators/InscricaoEstadual.h"

#include "DigitosTeste.h"
#include "ImpressaoQString.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Takes the number first and the state second, the reverse of the pairs in the tables below, so
// mind the order when unpacking them.
QString IE(const QString &numero, const QString &uf) { return ValidarInscricaoEstadualDaUF(numero, uf); }

// Worked examples of the state rules, as typed.
const std::pair<const char *, const char *> kExemplos[] = {
    {"SP", "110.042.490.114"}, {"SP", "P-01100424.3/002"}, {"MG", "062.307.904/0081"}, {"BA", "123456-63"},
    {"PE", "0321418-40"},      {"PE", "18.1.001.0000004-9"}, {"PR", "123.45678-50"},    {"RJ", "99.999.99-3"},
    {"SC", "251.040.852"},     {"GO", "10.987.654-7"},       {"AC", "01.004.823/001-12"}, {"TO", "29.01.022783-6"},
    {"TO", "29.022.783-6"},    {"RO", "101.62521-3"},        {"RO", "0000000062521-3"}, {"RN", "20.040.040-1"},
    {"RN", "20.0.040.040-0"},  {"RR", "24.006.628-1"},       {"AP", "03.012.345-9"}};

// The states without a worked example: number bodies completed with their
// check digits computed here from the weights of each state's rule.
QString Completar(const QString &corpo, const std::vector<int> &pesos)
{
    // The weights are given from left to right, one for each character of the body, so both must
    // have the same length. Just one digit is appended; states with two check digits need two
    // calls.
    return corpo + QString::number(teste::Mod11(teste::SomaPonderada(corpo, pesos)));
}

// Eight weights, so the list fits eight-digit bodies and yields nine-digit numbers.
const std::vector<int> k9a2 = {9, 8, 7, 6, 5, 4, 3, 2};

std::vector<std::pair<QString, QString>> Calculados()
{
    std::vector<std::pair<QString, QString>> r;
    // AC also appears among the typed examples with 13 digits; the call below adds its nine-digit
    // form, so both lengths are tried.
    const auto nove = [&](const char *uf, const char *corpo) {
        r.emplace_back(QString::fromLatin1(uf), Completar(QString::fromLatin1(corpo), k9a2));
    };
    nove("AM", "04123456");
    nove("CE", "06000001");
    nove("ES", "08123456");
    nove("MA", "12000038");
    nove("MS", "28312345");
    nove("PA", "15999999");
    nove("PB", "16004017");
    nove("PI", "19301656");
    nove("SE", "27123456");
    nove("AC", "01004823");
    // AL: (sum x 10) mod 11.
    {
        // The sum is 2x9 + 4x8 + 4x2 = 58, and 580 mod 11 = 8. The final mod 10 turns a result of
        // 10 into 0, so that one digit is always appended.
        const QString corpo = QStringLiteral("24000004");
        r.emplace_back(QStringLiteral("AL"), corpo + QString::number(teste::SomaPonderada(corpo, k9a2) * 10 % 11 % 10));
    }
    // DF: two digits over 11 and 12 positions.
    {
        // The order counts: the first call makes 12 characters out of 11, and the second weighs
        // those 12, first check digit included, to reach 13.
        QString n = QStringLiteral("07300001001");
        n = Completar(n, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
        n = Completar(n, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
        r.emplace_back(QStringLiteral("DF"), n);
    }
    // MT has a ten-digit body and RS below a nine-digit one, so each brings its own weights; both
    // cycle from 2 up to 9 starting at the right.
    r.emplace_back(QStringLiteral("MT"), Completar(QStringLiteral("0013000001"), {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    r.emplace_back(QStringLiteral("RS"), Completar(QStringLiteral("224365879"), {2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return r;
}

TEST(InscricaoEstadual, TodasAsUFsValidaEComUmDigitoTrocado)
{
    // The table and the calculated list are merged so that each number, whatever its source, gets
    // both the accepting and the rejecting check.
    std::vector<std::pair<QString, QString>> casos;
    for (const auto &[uf, numero] : kExemplos)
        casos.emplace_back(QString::fromLatin1(uf), QString::fromLatin1(numero));
    for (const auto &c : Calculados())
        casos.push_back(c);

    // A set, because several states occur more than once: 14 distinct ones in the examples and 14
    // calculated, with AC in both, give the 27 expected at the end.
    QSet<QString> ufs;
    for (const auto &[uf, numero] : casos) {
        SCOPED_TRACE((uf + QLatin1Char(' ') + numero).toStdString());
        EXPECT_EQ(IE(numero, uf), QString());
        // The rural producer's check digit is not the last one.
        const QString trocado = numero == QLatin1String("P-01100424.3/002") ? QStringLiteral("P-01100424.4/002")
                                                                             : teste::TrocarUltimoDigito(numero);
        // The whole message is compared, so a changed digit must be refused by the check digit
        // rule and not by a length, character or position rule that happens to fail first.
        EXPECT_EQ(IE(trocado, uf),
                  QStringLiteral("Insc.Estadual inválida para %1 Dígito verificador inválido.").arg(uf));
        ufs.insert(uf);
    }
    EXPECT_EQ(ufs.size(), 27);
}

// The last digits stay as they were, so a rule that looked at the final digit alone would let
// these through. For SP the changed character is digit 9, a check digit; for MG it is digit 8 and
// for AC digit 7, both covered by the checks.
TEST(InscricaoEstadual, DigitoDoMeioTrocadoTambemFalha)
{
    EXPECT_FALSE(IE(QStringLiteral("110.042.491.114"), QStringLiteral("SP")).isEmpty());
    EXPECT_FALSE(IE(QStringLiteral("062.307.914/0081"), QStringLiteral("MG")).isEmpty());
    EXPECT_FALSE(IE(QStringLiteral("01.004.833/001-12"), QStringLiteral("AC")).isEmpty());
}

// The word for exempt is accepted in either case and with spaces around it. It must be recognised
// before the state is looked at, since an empty state is an error for an ordinary number.
TEST(InscricaoEstadual, Isento)
{
    for (const char *t : {"ISENTO", "isento", " Isento "}) {
        EXPECT_EQ(IE(QString::fromLatin1(t), QString()), QString()) << t;
        EXPECT_EQ(IE(QString::fromLatin1(t), QStringLiteral("SP")), QString()) << t;
    }
}

// The state is matched with its case, so "sp" is unknown here, although the mask function below
// takes it. A lone "5" gets the message about characters, not the one about length.
TEST(InscricaoEstadual, MensagensDaUFEDosCaracteres)
{
    EXPECT_EQ(IE(QStringLiteral("110042490114"), QString()), QStringLiteral("Informe a UF no campo Complemento"));
    EXPECT_EQ(IE(QStringLiteral("110042490114"), QStringLiteral("sp")), QStringLiteral("UF inválido: sp"));
    EXPECT_EQ(IE(QStringLiteral("123456789"), QStringLiteral("EX")),
              QStringLiteral("Insc.Estadual inválida para EX Tamanho inválido: Esperado 0 caracteres, mas foram "
                             "digitados somente 9 caracteres."));
    EXPECT_EQ(IE(QStringLiteral("12A456789"), QStringLiteral("SC")),
              QStringLiteral("Caracteres inválidos na Inscrição Estadual"));
    EXPECT_EQ(IE(QStringLiteral("5"), QStringLiteral("SC")), QStringLiteral("Caracteres inválidos na Inscrição Estadual"));
    EXPECT_EQ(IE(QStringLiteral("01004823001"), QStringLiteral("AC")),
              QStringLiteral("Insc.Estadual inválida para AC Tamanho inválido: Esperado 13 caracteres, mas foram "
                             "digitados somente 11 caracteres."));
}

// A leading P passes the character check, unlike the A in the previous test, and is then refused
// by the rule for position 1. The message names the first position that fails: 25... for AL passes
// the 2 and stops at digit 2.
TEST(InscricaoEstadual, PrimeiroCaracterePFalhaForaDeSP)
{
    EXPECT_EQ(IE(QStringLiteral("P12345678"), QStringLiteral("SC")),
              QStringLiteral("Insc.Estadual inválida para SC Dígito 1 deveria ser 0-9 "));
    EXPECT_EQ(IE(QStringLiteral("P40000001"), QStringLiteral("AL")),
              QStringLiteral("Insc.Estadual inválida para AL Dígito 1 deveria ser 2 "));
    EXPECT_EQ(IE(QStringLiteral("250000001"), QStringLiteral("AL")),
              QStringLiteral("Insc.Estadual inválida para AL Dígito 2 deveria ser 4 "));
    EXPECT_EQ(IE(QStringLiteral("0690000000000"), QStringLiteral("DF")),
              QStringLiteral("Insc.Estadual inválida para DF Dígito 2 deveria ser 7,8 "));
}

TEST(InscricaoEstadual, AjustarTamanhoEComplementos)
{
    // One validator serves all the cases, and its settings persist from one to the next. That is
    // why the size adjustment is switched off again before BA.
    TFxValidador v;
    v.SetTipoDocto(TFxValTipoDocto::docInscEst);
    v.SetComplemento(QStringLiteral("AC"));
    v.SetAjustarTamanho(true);
    // These 11 digits were refused for their length in the earlier test. With adjustment on, two
    // zeros go in front to make 13, which moves a 0 into position 2, where AC requires a 1.
    v.SetDocumento(QStringLiteral("01004823001"));
    EXPECT_FALSE(v.Validar());
    EXPECT_EQ(v.MsgErro(), QStringLiteral("Insc.Estadual inválida para AC Dígito 2 deveria ser 1 "));
    EXPECT_EQ(v.DoctoValidado(), QStringLiteral("0001004823001"));

    // BA pads eight digits to nine and keeps them.
    v.SetAjustarTamanho(false);
    v.SetComplemento(QStringLiteral("BA"));
    v.SetDocumento(QStringLiteral("123456-63"));
    EXPECT_TRUE(v.Validar()) << v.MsgErro().toStdString();
    EXPECT_EQ(v.DoctoValidado(), QStringLiteral("012345663"));

    // MT checks nine digits as eleven.
    const QString mt = Completar(QStringLiteral("0013000001"), {3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    v.SetComplemento(QStringLiteral("MT"));
    // Dropping the first two characters, both zeros, leaves nine digits; the validated number must
    // come back with them restored.
    v.SetDocumento(mt.mid(2));
    EXPECT_TRUE(v.Validar()) << v.MsgErro().toStdString();
    EXPECT_EQ(v.DoctoValidado(), mt);

    v.SetComplemento(QStringLiteral("PR"));
    // Showing the right digit replaces the closing full stop of the message with the calculated
    // value. The 5 before it is correct, so the 0 reported is that of the last digit.
    v.SetExibeDigitoCorreto(true);
    v.SetDocumento(QStringLiteral("123.45678-51"));
    EXPECT_FALSE(v.Validar());
    EXPECT_EQ(v.MsgErro(), QStringLiteral("Insc.Estadual inválida para PR Dígito verificador inválido... Calculado: 0"));
    EXPECT_EQ(v.DigitoCalculado(), QStringLiteral("0"));
}

TEST(InscricaoEstadual, SPProdutorRuralEDozeDigitos)
{
    // Digits 9 and 12 are the checks of the 12-digit form.
    EXPECT_EQ(IE(QStringLiteral("110042490114"), QStringLiteral("SP")), QString());
    EXPECT_FALSE(IE(QStringLiteral("110042491114"), QStringLiteral("SP")).isEmpty());
    // The rural producer's check digit is character 10.
    EXPECT_EQ(IE(QStringLiteral("P011004243002"), QStringLiteral("SP")), QString());
    // Here the tenth character goes from 3 to 4 while the 002 at the end is left alone.
    EXPECT_EQ(IE(QStringLiteral("P011004244002"), QStringLiteral("SP")),
              QStringLiteral("Insc.Estadual inválida para SP Dígito verificador inválido."));
}

TEST(InscricaoEstadual, FaixasDeGoiasEAmapa)
{
    // GO: a result of 10 becomes 1 inside 101031050-101199979, 0 outside.
    EXPECT_EQ(IE(QStringLiteral("101031191"), QStringLiteral("GO")), QString());
    // With weights 9 to 2, 10103119 sums to 56, remainder 1, and 11 - 1 = 10, hence digit 1 inside
    // the range. 10200000 sums to 23, also remainder 1, but lies outside and ends in 0.
    EXPECT_FALSE(IE(QStringLiteral("101031190"), QStringLiteral("GO")).isEmpty());
    EXPECT_EQ(IE(QStringLiteral("102000000"), QStringLiteral("GO")), QString());
    EXPECT_FALSE(IE(QStringLiteral("102000001"), QStringLiteral("GO")).isEmpty());
    // AP: 9 is added and 11 becomes 1 from 030170010 to 030190229; nothing is added above.
    EXPECT_EQ(IE(QStringLiteral("030170071"), QStringLiteral("AP")), QString());
    // With weights 9 to 2, 03017007 sums to 79; adding 9 gives 88, remainder 0, so 11 becomes 1.
    // 03019024 sums to 89, remainder 1, so 10 becomes 0; adding 9 there would wrongly give 1.
    EXPECT_FALSE(IE(QStringLiteral("030170070"), QStringLiteral("AP")).isEmpty());
    EXPECT_EQ(IE(QStringLiteral("030190240"), QStringLiteral("AP")), QString());
    EXPECT_FALSE(IE(QStringLiteral("030190241"), QStringLiteral("AP")).isEmpty());
}

// PE and SP have more than one layout, and the number itself decides which applies: nine or 14
// digits for PE, a leading P for SP. Short numbers are filled with zeros on the left. The
// exemption word and numbers of an unknown state come back untouched, spaces included.
TEST(InscricaoEstadual, Mascaras)
{
    EXPECT_EQ(MascararInscricaoEstadual(QStringLiteral("110042490114"), QStringLiteral("SP")),
              QStringLiteral("110.042.490.114"));
    EXPECT_EQ(MascararInscricaoEstadual(QStringLiteral("032141840"), QStringLiteral("PE")), QStringLiteral("0321418-40"));
    EXPECT_EQ(MascararInscricaoEstadual(QStringLiteral("12345"), QStringLiteral("SC")), QStringLiteral("000.012.345"));
    EXPECT_EQ(MascararInscricaoEstadual(QStringLiteral("P011004243002"), QStringLiteral("sp")),
              QStringLiteral("P-01100424.3/002"));
    EXPECT_EQ(MascararInscricaoEstadual(QStringLiteral("18100100000049"), QStringLiteral("PE")),
              QStringLiteral("18.1.001.0000004-9"));
    EXPECT_EQ(MascararInscricaoEstadual(QStringLiteral(" Isento "), QStringLiteral("SP")), QStringLiteral(" Isento "));
    EXPECT_EQ(MascararInscricaoEstadual(QStringLiteral("1234"), QStringLiteral("XX")), QStringLiteral("1234"));
    // This returns the mask instead of the masked number; each asterisk stands for one character.
    EXPECT_EQ(MascaraInscricaoEstadualDaUF(QStringLiteral("29010227836"), QStringLiteral("TO")),
              QStringLiteral("**.**.******-*"));
}

} // namespace
