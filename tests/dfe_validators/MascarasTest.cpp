/*
 * Checks how documents, postal codes, cheque numbers and telephones are laid out for display. Most
 * cases are rows of input and expected text run through one loop, so a new case is just a new row.
 * The interest lies in input of the wrong length: the rows record on which side each function pads
 * or cuts.
 */
#include "dfe/validators/Mascaras.h"

#include "ImpressaoQString.h"

#include <gtest/gtest.h>

namespace {

// The functions under test share one signature, so a plain pointer can stand in the row. The texts
// are read as Latin-1.
struct CasoMascara {
    QString (*funcao)(const QString &);
    const char *entrada;
    const char *esperado;
};

TEST(Mascaras, Documentos)
{
    // Short CPF input is padded on the left, and long input loses its last digits: 13 digits keep
    // the first 11. The combined function treats 12 digits as a CPF and leaves empty text empty. A
    // CEP of up to five digits is padded to five on the left and then gets 000, while seven digits
    // get one leading zero.
    const CasoMascara casos[] = {
        {MascararCPF, "12345678909", "123.456.789-09"},
        {MascararCPF, "123", "000.000.001-23"},
        {MascararCPF, "1234567890912", "123.456.789-09"},
        {MascararCNPJ, "11222333000181", "11.222.333/0001-81"},
        {MascararCNPJ, "11.222.333/0001-81", "11.222.333/0001-81"},
        {MascararCNPJouCPF, "", ""},
        {MascararCNPJouCPF, "11222333000181", "11.222.333/0001-81"},
        {MascararCNPJouCPF, "123456789012", "123.456.789-01"},
        {MascararCAEPF, "11222333000181", "112.223.330/001-81"},
        {MascararNumeroCheque, "1234567", "123456-7"},
        {MascararNumeroCheque, " 123 ", "000012-3"},
        {MascararPIS, "12056534687", "12.05653.468.7"},
        {MascararCEP, "123", "00123-000"},
        {MascararCEP, "1234567", "01234-567"},
        {MascararCEP, "12345", "12345-000"},
        {MascararCEP, "01310-100", "01310-100"},
        {MascararCEP, "123456789", "12345-678"},
        {MascararPlaca, " abc1d23 ", "ABC-1D23"},
        {MascararSuframa, " 12.3 ", " 12.3 "},
    };
    for (const CasoMascara &c : casos)
        EXPECT_EQ(c.funcao(QString::fromLatin1(c.entrada)), QString::fromLatin1(c.esperado)) << c.entrada;
    // As an integer the code has lost its leading zero, which must be put back.
    EXPECT_EQ(MascararCEPNumerico(1310100), QStringLiteral("01310-100"));
}

TEST(Mascaras, AplicarMascara)
{
    // The mask has 11 places and the text ten digits, so one zero is added in front. Text that is
    // too long keeps its last characters, the opposite of the CPF rows above.
    EXPECT_EQ(AplicarMascara(QStringLiteral("8001234567"), QStringLiteral("****-***-****")),
              QStringLiteral("0800-123-4567"));
    EXPECT_EQ(AplicarMascara(QStringLiteral("123456"), QStringLiteral("**-**")), QStringLiteral("34-56"));
    EXPECT_EQ(AplicarMascara(QStringLiteral(" 12 "), QStringLiteral("(**)")), QStringLiteral("(12)"));
    EXPECT_EQ(AplicarMascara(QStringLiteral("123"), QString()), QString());
}

TEST(Mascaras, Telefones)
{
    // The separate area code is used when the number has none and is ignored if there is no number
    // left, as with "0". Leading zeros are dropped, also after the country code 55. Without an
    // area code no parentheses appear, and 0800 numbers have their own layout.
    const std::tuple<const char *, const char *, const char *> casos[] = {
        {"(11) 3456-7890", "", "(11)3456-7890"},
        {"34567890", "11", "(11)3456-7890"},
        {"0800 123 4567", "", "0800-123-4567"},
        {"0", "11", ""},
        {"", "11", ""},
        {"3456-7890", "", "3456-7890"},
        {"98765-4321", "", "98765-4321"},
        {"98765-4321", "92", "(92)98765-4321"},
        {"(011) 98765-4321", "", "(11)98765-4321"},
        {"55 11 3456 7890", "", "+55(11)3456-7890"},
        {"55 11 98765 4321", "", "+55(11)98765-4321"},
        {"55 0011 98765 4321", "", "+55(11)98765-4321"},
        {"0011 3456 7890", "", "(11)3456-7890"},
    };
    for (const auto &[fone, ddd, esperado] : casos)
        EXPECT_EQ(FormatarNumeroTelefone(QString::fromLatin1(fone), QString::fromLatin1(ddd)),
                  QString::fromLatin1(esperado))
            << fone << " / " << ddd;
}

} // namespace
