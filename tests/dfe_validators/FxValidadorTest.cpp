/*
 * Checks the document validator through the message it returns, where an empty one means valid.
 * Table cases and computed numbers go through Msg, which needs no object. The computed ones get
 * their check digits from the teste helpers or from arithmetic written here, so validator and test
 * do not share one formula. The later tests drive a TFxValidador directly: type, document and
 * options are set, Validar gives the verdict, and the message, cleaned number and computed digits
 * are read afterwards.
 */
#include "dfe/util/FxErros.h"
#include "dfe/validators/FxValidador.h"

#include "DigitosTeste.h"
#include "ImpressaoQString.h"

#include <gtest/gtest.h>

namespace {

using T = TFxValTipoDocto;

// Validates in a single call with default options; tests that need other settings or events build
// their own TFxValidador.
QString Msg(T tipo, const QString &numero, const QString &complemento = QString())
{
    return ValidarDocumentoDoTipo(tipo, numero, complemento);
}

struct Caso {
    T tipo;
    // Read as UTF-8, because some rows hold accented letters on purpose, such as ABÇ1D23.
    const char *numero;
    // Compared in full, so punctuation counts: a CPF of equal digits ends in " !" while wrong
    // check digits end in a full stop.
    const char *mensagem; // empty: valid
};

class DocumentoConhecido : public ::testing::TestWithParam<Caso> {};

TEST_P(DocumentoConhecido, MensagemEsperada)
{
    const Caso &c = GetParam();
    EXPECT_EQ(Msg(c.tipo, QString::fromUtf8(c.numero)), QString::fromUtf8(c.mensagem)) << c.numero;
}

// Many types pair a good number with one whose last digit is off by one. For 123.456.789 the CPF
// sums are 210 and 255, with remainders 1 and 2, hence the digits 0 and 9. CPF 111.111.111-11
// satisfies the arithmetic and needs its own refusal. A CNS must give a multiple of 11 under
// weights 15 down to 1: 100000000000007 gives 15 + 7 = 22. For e-mail, a dot before the @ does not
// replace the one required in the domain. SP,RJ fails although both halves are valid states.
INSTANTIATE_TEST_SUITE_P(
    Casos, DocumentoConhecido,
    ::testing::Values(
        Caso{T::docCPF, "123.456.789-09", ""},
        Caso{T::docCPF, "123.456.789-08", "CPF inválido."},
        Caso{T::docCPF, "111.111.111-11", "CPF inválido !"},
        Caso{T::docCPF, "00000000000", "CPF inválido !"},
        Caso{T::docCPF, "1234567890", "CPF deve ter 11 dígitos. (Apenas números)"},
        Caso{T::docCPF, "1234567890a", "CPF deve ter 11 dígitos. (Apenas números)"},
        Caso{T::docCPF, "", "CPF não pode ser vazio."},
        Caso{T::docCNPJ, "11.222.333/0001-81", ""},
        Caso{T::docCNPJ, "11.222.333/0001-80", "CNPJ inválido."},
        Caso{T::docCNPJ, "00000000000000", "CNPJ inválido."},
        Caso{T::docCNPJ, "", "CNPJ não pode ser vazio."},
        Caso{T::docCNPJ, "112223330001", "CNPJ deve ter 14 dígitos. (Apenas números)"},
        Caso{T::docCAEPF, "11.222.333/0001-81", ""},
        Caso{T::docCAEPF, "1122233300018", "CAEPF deve ter 14 dígitos. (Apenas números)"},
        Caso{T::docCAEPF, "11222333000182", "CAEPF inválido."},
        Caso{T::docUF, "ex", ""},
        Caso{T::docUF, "SP", ""},
        Caso{T::docUF, "XX", "UF inválido: XX"},
        Caso{T::docUF, "SP,RJ", "UF inválido: SP,RJ"},
        Caso{T::docNumCheque, "12a", "Digite apenas os números do Cheque"},
        Caso{T::docCartaoCredito, "4111111111111111", ""},
        Caso{T::docCartaoCredito, "4111111111111112", "Numero do Cartão Inválido."},
        Caso{T::docCartaoCredito, "4111 1111", "Cartão deve ter apenas Números"},
        Caso{T::docSuframa, "1234567", "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)"},
        Caso{T::docPIS, "123", "PIS deve ter 11 dígitos. (Apenas números)"},
        Caso{T::docRenavam, "123", "RENAVAM deve ter 11 dígitos. (Apenas números)"},
        Caso{T::docGTIN, "12345670", ""},
        Caso{T::docGTIN, "1234567a", "Código GTIN inválido, o código GTIN deve conter somente números."},
        Caso{T::docGTIN, "1234567890", "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres."},
        Caso{T::docGTIN, "036000291453", "Código GTIN inválido."},
        Caso{T::docGTIN, "036000291452", ""},
        Caso{T::docCNH, "1234567890", "C.N.H. deve ter 11 dígitos. (Apenas números)"},
        Caso{T::docCNH, "22222222222", "C.N.H. não deve conter números repetidos !"},
        Caso{T::docCNS, "100000000000007", ""},
        Caso{T::docCNS, "100000000000008", "O número do Cartão Nacional do SUS informado é inválido!"},
        Caso{T::docCNS, "700000000000005", ""},
        Caso{T::docCNS, "700000000000006", "O número do Cartão Nacional do SUS informado é inválido!"},
        Caso{T::docCNS, "300000000000005", "O número do Cartão Nacional do SUS informado é inválido!"},
        Caso{T::docCNS, "10000000000000", "O número do Cartão Nacional do SUS deve ter 15 dígitos"},
        Caso{T::docPlacaMercosul, "abc1d23", ""},
        Caso{T::docPlacaMercosul, "ABC 1234", "Placa deve ter 7 dígitos. (Somente letras e números)"},
        Caso{T::docPlacaMercosul, "ABÇ1D23", "Placa deve ter 7 dígitos. (Somente letras e números)"},
        Caso{T::docEmail, "a@b.com", "e-mail não pode conter menos do que 8 caracteres!"},
        Caso{T::docEmail, "fulano@empresa.com.br", ""},
        Caso{T::docEmail, "fulano@.empresa.com", "e-mail inválido!"},
        Caso{T::docEmail, "fulano.@empresa.com", "e-mail inválido!"},
        Caso{T::docEmail, "ful ano@empresa.com.br", "e-mail inválido!"},
        Caso{T::docEmail, "fulanão@empresa.com.br", "e-mail inválido!"},
        Caso{T::docEmail, "fulano@empresa..com", "e-mail inválido!"},
        Caso{T::docEmail, "fulano@emp@resa.com", "e-mail inválido!"},
        Caso{T::docEmail, "fulano.empresa.com", "e-mail inválido!"},
        Caso{T::docEmail, "fu.lano@empresacom", "e-mail inválido!"},
        Caso{T::docEmail, ".fulano@empresa.com", "e-mail inválido!"},
        Caso{T::docCEP, "01310-100", ""},
        Caso{T::docCEP, "00999-999", "CEP inválido !"},
        Caso{T::docCEP, "78900-000", "CEP inválido !"},
        Caso{T::docCEP, "1310-100", "CEP deve ter 8 dígitos. (Apenas números)"}));

TEST(Validador, DigitosCalculadosIndependentes)
{
    // Numbers completed with an independently written modulo 11.
    const QString cpf = teste::ComMod11(teste::ComMod11(QStringLiteral("529982247"), 11), 11);
    // The sums are 295 and 347, with remainders 9 and 6, so the digits are 2 and 5. The weights
    // must reach 11 because the second sum covers ten digits.
    EXPECT_EQ(Msg(T::docCPF, cpf), QString());
    EXPECT_FALSE(Msg(T::docCPF, teste::TrocarUltimoDigito(cpf)).isEmpty());

    // 3*2 + 2*3 + 1*4 = 16 leaves 5, so the check digit is 6.
    const QString cheque = teste::ComMod11(QStringLiteral("000123"));
    EXPECT_EQ(Msg(T::docNumCheque, cheque), QString());
    EXPECT_EQ(Msg(T::docNumCheque, teste::TrocarUltimoDigito(cheque)), QStringLiteral("Número de Cheque inválido."));

    // The sum is 68 and the remainder 2, which gives 9; the altered number therefore wraps round
    // to end in 0.
    const QString suframa = teste::ComMod11(QStringLiteral("20012345"));
    EXPECT_EQ(Msg(T::docSuframa, suframa), QString());
    EXPECT_EQ(Msg(T::docSuframa, suframa + QStringLiteral("77")), QString()); // later digits are not examined
    EXPECT_EQ(Msg(T::docSuframa, teste::TrocarUltimoDigito(suframa)), QStringLiteral("Número SUFRAMA inválido."));

    // PIS: weights 3 2 9 8 7 6 5 4 3 2.
    const QString corpoPis = QStringLiteral("1205653468");
    // The sum is 184 and its remainder 8, so the digit is 3.
    const int dPis = teste::Mod11(teste::SomaPonderada(corpoPis, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const QString pis = corpoPis + QString::number(dPis);
    EXPECT_EQ(Msg(T::docPIS, pis), QString());
    EXPECT_EQ(Msg(T::docPIS, teste::TrocarUltimoDigito(pis)), QStringLiteral("PIS inválido."));

    // RENAVAM: (sum x 10) mod 11 over weights 3 2 9 8 7 6 5 4 3 2.
    const QString corpoRenavam = QStringLiteral("0063940784");
    // The sum is 225, and 2250 leaves 6 when divided by 11. The final modulo 10 turns a remainder
    // of 10 into 0.
    const int dRenavam = (teste::SomaPonderada(corpoRenavam, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) * 10) % 11 % 10;
    const QString renavam = corpoRenavam + QString::number(dRenavam);
    EXPECT_EQ(Msg(T::docRenavam, renavam), QString());
    EXPECT_EQ(Msg(T::docRenavam, teste::TrocarUltimoDigito(renavam)), QStringLiteral("RENAVAM inválido."));

    // The weighted sum is 73, so 7 completes it to the next multiple of ten.
    const QString gtin = teste::ComDigitoGTIN(QStringLiteral("789100031550"));
    EXPECT_EQ(Msg(T::docGTIN, gtin), QString());
    EXPECT_EQ(Msg(T::docGTIN, teste::TrocarUltimoDigito(gtin)), QStringLiteral("Código GTIN inválido."));
    // Weights count from the right, so the extra leading 1 weighs 3: the sum rises from 73 to 76
    // and the digit becomes 4.
    const QString gtin14 = teste::ComDigitoGTIN(QStringLiteral("1789100031550"));
    EXPECT_EQ(Msg(T::docGTIN, gtin14), QString());
}

TEST(Validador, CNHPelasDuasSomas)
{
    // d1 = sum(w 9..1) mod 11, d2 = sum(w 1..9) mod 11, with the -2 adjustment when d1 is 10.
    const auto cnh = [](const QString &corpo) {
        int s1 = 0, s2 = 0;
        for (int i = 0; i < 9; ++i) {
            s1 += (corpo.at(i).unicode() - '0') * (9 - i);
            s2 += (corpo.at(i).unicode() - '0') * (i + 1);
        }
        // The adjustment carries over from the first digit to the second, so d1 has to be settled
        // first.
        int d1 = s1 % 11, ajuste = 0;
        if (d1 == 10) {
            d1 = 0;
            ajuste = -2;
        }
        int d2 = s2 % 11 + ajuste;
        // The -2 can push the value below zero. For 987654321 the sums are 285 and 165: d1 is 10
        // and becomes 0, and d2 is 0 - 2 = -2, which becomes 9.
        if (d2 < 0)
            d2 += 11;
        // For 123456789 the second sum is 285, which leaves 10 and is written as 0.
        if (d2 == 10)
            d2 = 0;
        return corpo + QString::number(d1) + QString::number(d2);
    };
    // Between them these bodies reach the adjusted case, the second digit of 10 and a plain one,
    // 000000019, which gives 0 and 1.
    for (const char *corpo : {"123456789", "987654321", "000000019"}) {
        const QString numero = cnh(QString::fromLatin1(corpo));
        EXPECT_EQ(Msg(T::docCNH, numero), QString()) << corpo;
        EXPECT_EQ(Msg(T::docCNH, teste::TrocarUltimoDigito(numero)), QStringLiteral("C.N.H. Inválida !!")) << corpo;
    }
}

TEST(Validador, PrefixoGTIN)
{
    const QString brasil = teste::ComDigitoGTIN(QStringLiteral("789100031550"));
    const QString oito = QStringLiteral("12345670");
    // The prefix 150 falls in a range that belongs to nobody, while the check digit itself is
    // right.
    const QString semFaixa = teste::ComDigitoGTIN(QStringLiteral("150100031550"));
    EXPECT_EQ(Msg(T::docPrefixoGTIN, brasil), QString());
    EXPECT_EQ(Msg(T::docPrefixoGTIN, oito), QString());
    // Stops the test if the number is not a valid GTIN, since the prefix message below could then
    // not appear.
    ASSERT_EQ(Msg(T::docGTIN, semFaixa), QString());
    EXPECT_EQ(Msg(T::docPrefixoGTIN, semFaixa),
              QStringLiteral("Prefixo \"150\" do GTIN \"%1\" informado inválido").arg(semFaixa));
    // The GTIN check runs first.
    EXPECT_EQ(Msg(T::docPrefixoGTIN, teste::TrocarUltimoDigito(semFaixa)), QStringLiteral("Código GTIN inválido."));
    // Separators in the typed code do not break the prefix reading.
    EXPECT_EQ(Msg(T::docPrefixoGTIN, QStringLiteral("789.100031550-") + brasil.right(1)), QString());
}

TEST(Validador, FaixasGS1)
{
    for (int p : {0, 19, 60, 139, 380, 789, 790, 978, 999})
        EXPECT_TRUE(PrefixoGTINConhecido(p)) << p;
    // The values lie between or just outside the known ranges. 380 is accepted while 381 and 382
    // are not, and -1 and 1000 are not three-digit prefixes at all.
    for (int p : {140, 199, 381, 382, 384, 386, 388, 390, 399, 441, 791, 1000, -1})
        EXPECT_FALSE(PrefixoGTINConhecido(p)) << p;
}

TEST(Validador, CEPPorUF)
{
    EXPECT_EQ(Msg(T::docCEP, QStringLiteral("01310-100"), QStringLiteral("SP")), QString());
    EXPECT_EQ(Msg(T::docCEP, QStringLiteral("01310-100"), QStringLiteral("RJ")), QStringLiteral("CEP inválido para RJ !"));
    // A lower-case state is refused as a state, before the postal code is compared with a range.
    EXPECT_EQ(Msg(T::docCEP, QStringLiteral("01310-100"), QStringLiteral("sp")), QStringLiteral("UF inválido: sp"));
    EXPECT_EQ(Msg(T::docCEP, QStringLiteral("69301-000"), QStringLiteral("RR")), QString());
    // The code is valid for RR, so the refusal shows that the range of the given state decides.
    EXPECT_EQ(Msg(T::docCEP, QStringLiteral("69301-000"), QStringLiteral("AM")), QStringLiteral("CEP inválido para AM !"));
    EXPECT_EQ(Msg(T::docCEP, QStringLiteral("76800-000"), QStringLiteral("RO")), QString());
    EXPECT_EQ(Msg(T::docCEP, QStringLiteral("99999-999"), QStringLiteral("RS")), QString());
    // Blanks around the state are removed, although its case is not corrected.
    EXPECT_EQ(Msg(T::docCEP, QStringLiteral("01310-100"), QStringLiteral(" SP ")), QString());

    TFxValidador v;
    v.SetTipoDocto(T::docCEP);
    // Seven digits are filled with a zero on the left to reach the eight of a CEP, so 1310100
    // passes as 01310100.
    v.SetAjustarTamanho(true);
    v.SetDocumento(QStringLiteral("1310100"));
    EXPECT_TRUE(v.Validar());
    EXPECT_EQ(v.DoctoValidado(), QStringLiteral("01310100"));
}

TEST(Validador, EstadoDoComponente)
{
    TFxValidador v;
    EXPECT_EQ(v.TipoDocto(), T::docCPF);
    EXPECT_EQ(v.IgnorarChar(), QStringLiteral("./-"));
    v.SetDocumento(QStringLiteral("123.456.789-09"));
    // Until Validar runs, the message says so, which keeps an unchecked document from looking
    // valid.
    EXPECT_EQ(v.MsgErro(), QStringLiteral("Função Validar não foi chamada"));
    // The cleaned number is available before validation; the characters in IgnorarChar have been
    // removed.
    EXPECT_EQ(v.DoctoValidado(), QStringLiteral("12345678909"));
    EXPECT_TRUE(v.Validar());
    EXPECT_EQ(v.MsgErro(), QString());
    // Both check digits are kept as text, so the leading zero is not lost.
    EXPECT_EQ(v.DigitoCalculado(), QStringLiteral("09"));
    EXPECT_EQ(v.Formatar(), QStringLiteral("123.456.789-09"));
    // The same value keeps the outcome.
    v.SetDocumento(QStringLiteral("123.456.789-09"));
    EXPECT_EQ(v.MsgErro(), QString());

    v.SetDocumento(QStringLiteral("1234567890"));
    EXPECT_FALSE(v.Validar());
    EXPECT_EQ(v.MsgErro(), QStringLiteral("CPF deve ter 11 dígitos. (Apenas números)"));
    // Changing this option is enough for the same ten digits to be filled up to eleven on the next
    // Validar.
    v.SetAjustarTamanho(true);
    v.Validar();
    EXPECT_EQ(v.DoctoValidado(), QStringLiteral("01234567890"));
}

TEST(Validador, ExibeDigitoCorretoEEventos)
{
    TFxValidador v;
    v.SetTipoDocto(T::docCNPJ);
    // The message then carries the expected digits, which tells the user what the number should
    // have ended in.
    v.SetExibeDigitoCorreto(true);
    QStringList recebidas;
    // The handler holds a reference to the list, so the list must exist for as long as Validar can
    // be called.
    v.OnMsgErro = [&](const QString &m) { recebidas << m; };
    v.SetDocumento(QStringLiteral("11.222.333/0001-82"));
    EXPECT_FALSE(v.Validar());
    EXPECT_EQ(v.MsgErro(), QStringLiteral("CNPJ inválido... Digito calculado: 81"));
    // One failure raises one event, with the same text that MsgErro keeps.
    EXPECT_EQ(recebidas, QStringList{v.MsgErro()});

    // The option outlives a change of type. The CNPJ message writes Digito and the CPF one Dígito,
    // so each is compared as it stands.
    v.SetTipoDocto(T::docCPF);
    v.SetDocumento(QStringLiteral("123.456.789-00"));
    v.Validar();
    EXPECT_EQ(v.MsgErro(), QStringLiteral("CPF inválido... Dígito calculado: 09"));
}

TEST(Validador, VazioERaiseExcept)
{
    TFxValidador v;
    v.SetTipoDocto(T::docCNPJ);
    v.SetPermiteVazio(true);
    int eventos = 0;
    v.OnMsgErro = [&](const QString &) { ++eventos; };
    // Blanks and ignored characters alone count as empty, which PermiteVazio then accepts without
    // raising an event.
    v.SetDocumento(QStringLiteral(" ./- "));
    EXPECT_TRUE(v.Validar());
    EXPECT_EQ(v.MsgErro(), QString());
    EXPECT_EQ(eventos, 0);

    v.SetPermiteVazio(false);
    v.SetRaiseExcept(true);
    try {
        v.Validar();
        // Reached when nothing was thrown; FAIL also leaves the test at once.
        FAIL() << "sem erro";
    } catch (const EFxException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("CNPJ não pode ser vazio."));
    }
    // The event is raised even though the call ends in an exception, and the accepted empty
    // document added nothing to the count.
    EXPECT_EQ(eventos, 1);

    // A number outside the enumeration must end in an error, not pass unchecked.
    v.SetTipoDocto(static_cast<T>(99));
    try {
        v.Validar();
        FAIL() << "sem erro";
    } catch (const EFxException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Tipo de documento informado inválido!"));
    }
}

TEST(Validador, RotinasLivres)
{
    EXPECT_EQ(ValidarNumeroCPF(QStringLiteral("123.456.789-09")), QString());
    EXPECT_EQ(ValidarNumeroCNPJ(QStringLiteral("11.222.333/0001-81")), QString());
    EXPECT_EQ(ValidarCodigoGTIN(QStringLiteral("12345670")), QString());
    EXPECT_EQ(ValidarNumeroCNPJouCPF(QStringLiteral("123.456.789-09")), QString());
    // Twelve digits are too many for a CPF, so the number is judged as a CNPJ and the message
    // speaks of 14.
    EXPECT_EQ(ValidarNumeroCNPJouCPF(QStringLiteral("123456789012")),
              QStringLiteral("CNPJ deve ter 14 dígitos. (Apenas números)"));
    EXPECT_EQ(ValidarNumeroCNPJouCPF(QStringLiteral("11.222.333/0001-81")), QString());
    // The word isento is accepted in lower case and without a state.
    EXPECT_EQ(ValidarInscricaoEstadualDaUF(QStringLiteral("isento"), QString()), QString());
    // Weights run from 9 down to 2 here: the sum is 80, the remainder 3 and the digit 8.
    EXPECT_EQ(CalcularDigitoModulo11(QStringLiteral("1234"), 9, 2), QStringLiteral("8"));
    // Twelve digits outrun the eight weights, so the cycle starts again at 2: the sum is 102, the
    // remainder 3 and the digit 8.
    EXPECT_EQ(CalcularDigitoModulo11(QStringLiteral("112223330001"), 2, 9), QStringLiteral("8"));
}

} // namespace
