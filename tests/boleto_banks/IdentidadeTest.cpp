// Worked examples of each bank's numbering, check digits, free field and bar code.

#include "BoletoTeste.h"

#include "boleto/banks/FxBancoBanese.h"
#include "boleto/banks/FxBancoBradesco.h"
#include "boleto/banks/FxBancoBrasil.h"
#include "boleto/banks/FxBancoCaixa.h"
#include "boleto/banks/FxBancoCaixaSICOB.h"
#include "boleto/banks/FxBancoItau.h"
#include "boleto/banks/FxBancoNordeste.h"
#include "boleto/banks/FxBancoSantander.h"
#include "boleto/banks/FxBancoSicredi.h"
#include "boleto/banks/FxBancoob.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using C = TFxTipoCobranca;

// The cast to a reference throws std::bad_cast when the component is set to another bank, so a
// wrong setup fails the test at once. Take the reference after choosing the bank, because it
// points at the class object of that moment.
template <class T>
T &Classe(TFxBoleto &b) { return dynamic_cast<T &>(*b.Banco.BancoClass()); }
} // namespace

TEST(Identidade, NumbersAndNames)
{
    // Both Caixa types share number 104 and its name, so the number alone does not identify the
    // class. Sicredi's digit is the number 10, which needs two places.
    const struct { C tipo; int numero; int digito; const char *nome; } casos[] = {
        {C::cobBancoDoBrasil, 1, 9, "Banco do Brasil"}, {C::cobBancoDoNordeste, 4, 3, "Banco do Nordeste"},
        {C::cobSantander, 33, 7, "BANCO SANTANDER"}, {C::cobBanese, 47, 7, "Banese"},
        {C::cobCaixaEconomica, 104, 0, "Caixa Economica Federal"}, {C::cobCaixaSicob, 104, 0, "Caixa Economica Federal"},
        {C::cobBradesco, 237, 2, "BRADESCO"}, {C::cobItau, 341, 7, "BANCO ITAU SA"}, {C::cobSicred, 748, 10, "Sicredi"},
        {C::cobBancoob, 756, 0, "SICOOB"}};
    for (const auto &c : casos) {
        auto b = NovoBoleto(c.tipo);
        EXPECT_EQ(b->Banco.Numero(), c.numero);
        EXPECT_EQ(b->Banco.Digito(), c.digito);
        EXPECT_EQ(b->Banco.Nome(), QString::fromUtf8(c.nome));
    }
    auto b = NovoBoleto(C::cobBradesco);
    // Assigning a number does not switch the bank: it stays 237 until SetTipoCobranca changes it.
    b->Banco.SetNumero(341);
    EXPECT_EQ(b->Banco.Numero(), 237);
    EXPECT_EQ(b->Banco.LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do BRADESCO"));
    b->Banco.SetTipoCobranca(C::cobCaixaEconomica);
    EXPECT_EQ(b->Banco.LocalPagamento(), QStringLiteral("Preferencialmente nas Casas Lotéricas até o valor limite"));
    b->Banco.SetTipoCobranca(C::cobSicred);
    EXPECT_EQ(b->Banco.LocalPagamento(), QStringLiteral("Pagável preferencialmente nas cooperativas de crédito do Sicredi"));
}

// With a four-digit agreement the number has seven digits and the printed form is both joined,
// plus a modulo 11 digit. By hand, with weights 9 down to 2 repeated from the right, 12340000001
// sums to 67, remainder 1, and 12340000002 sums to 76, remainder 10, which is written X.
TEST(BancoDoBrasil, FourDigitAgreement)
{
    auto b = NovoBoleto(C::cobBancoDoBrasil);
    b->Cedente.Convenio = QStringLiteral("1234");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetCarteira(QStringLiteral("18"));
    t->SetNossoNumero(QStringLiteral("1"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("0000001"));
    EXPECT_EQ(Classe<TFxBancoBrasil>(*b).FormatarNossoNumero(*t), QStringLiteral("12340000001"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("12340000001-1"));
    t->SetNossoNumero(QStringLiteral("2"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("12340000002-X"));
}

TEST(BancoDoBrasil, SevenDigitAgreementHasNoCheckDigit)
{
    auto b = NovoBoleto(C::cobBancoDoBrasil);
    b->Cedente.Convenio = QStringLiteral("1234567");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetCarteira(QStringLiteral("17"));
    t->SetNossoNumero(QStringLiteral("42"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("0000000042"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("12345670000000042"));
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetValorDocumento(Currency::fromInt(10));
    // The first 19 digits are bank, currency, general digit, due factor and value (3 + 1 + 1 + 4 +
    // 10), so mid(19) is the bank's 25-digit free field. Here it is six zeros, the 17-digit number
    // and the portfolio.
    const QString cb = b->Banco.MontarCodigoBarras(*t);
    EXPECT_EQ(cb.mid(19), QStringLiteral("000000") + QStringLiteral("12345670000000042") + QStringLiteral("17"));
}

// A six-digit agreement in portfolio 18 takes numbers in two forms. Five digits give a free field
// of agreement, number, agency, eight-digit account and portfolio: 123456, 12345, 1234, 00012345,
// 18. Twelve digits are padded to 17, and the field becomes agreement, number and 21, without
// agency or account.
TEST(BancoDoBrasil, SixDigitAgreementPortfolio18)
{
    auto b = NovoBoleto(C::cobBancoDoBrasil);
    b->Cedente.Convenio = QStringLiteral("123456");
    b->Cedente.SetAgencia(QStringLiteral("1234"));
    b->Cedente.SetConta(QStringLiteral("12345"));
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetCarteira(QStringLiteral("18"));
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetValorDocumento(Currency::fromInt(10));
    t->SetNossoNumero(QStringLiteral("12345"));
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t).mid(19), QStringLiteral("1234561234512340001234518"));
    // Six digits are refused although twelve are accepted below, so the limit depends on the
    // length of the number given as well.
    EXPECT_EQ(MensagemDeErro([&] { t->SetNossoNumero(QStringLiteral("123456")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 5"));
    t->SetNossoNumero(QStringLiteral("123456789012"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("00000123456789012"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("00000123456789012"));
    const QString cb = b->Banco.MontarCodigoBarras(*t);
    EXPECT_EQ(cb.mid(19), QStringLiteral("123456") + QStringLiteral("00000123456789012") + QStringLiteral("21"));
}

// The agreement is asked for before the portfolio, so with both missing the first message names
// the agreement. Callers must fill in both before they set the number.
TEST(BancoDoBrasil, RequiredDataAndPrintedFields)
{
    auto b = NovoBoleto(C::cobBancoDoBrasil);
    TFxTitulo *t = b->CriarTituloNaLista();
    EXPECT_EQ(MensagemDeErro([&] { t->SetNossoNumero(QStringLiteral("1")); }),
              QStringLiteral("Banco do Brasil requer que o Convênio do Cedente seja informado."));
    b->Cedente.Convenio = QStringLiteral("1234");
    EXPECT_EQ(MensagemDeErro([&] { t->SetNossoNumero(QStringLiteral("1")); }),
              QStringLiteral("Banco do Brasil requer que a carteira seja informada antes do Nosso Número."));
    b->Cedente.SetAgencia(QStringLiteral("1234"));
    b->Cedente.AgenciaDigito = QStringLiteral("5");
    b->Cedente.SetConta(QStringLiteral("000000012345"));
    b->Cedente.ContaDigito = QStringLiteral("6");
    // Leading zeros of the account are dropped in print: 000000012345 becomes 12345.
    EXPECT_EQ(b->Banco.MontarCampoCodigoCedente(*t), QStringLiteral("1234-5/12345-6"));
    t->SetCarteira(QStringLiteral("18"));
    b->Cedente.Modalidade = QStringLiteral("019");
    EXPECT_EQ(b->Banco.MontarCampoCarteira(*t), QStringLiteral("18/019"));
}

TEST(BancoDoNordeste, WorkedBarCode)
{
    auto b = NovoBoleto(C::cobBancoDoNordeste);
    b->Cedente.SetAgencia(QStringLiteral("0016"));
    b->Cedente.SetConta(QStringLiteral("0012345"));
    b->Cedente.ContaDigito = QStringLiteral("6");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetNossoNumero(QStringLiteral("1"));
    t->SetCarteira(QStringLiteral("01"));
    t->SetVencimento(QDate(2024, 5, 10));
    t->SetValorDocumento(Currency::fromInt(100));
    // The free field reads agency 0016, account 0012345, account digit 6, number 0000001, its
    // digit 9, operation type 21 and three zeros.
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t), QStringLiteral("00491971200000100000016001234560000001921000"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("0000001-9"));
    EXPECT_EQ(b->Banco.MontarCampoCodigoCedente(*t), QStringLiteral("0016 / 0012345-6"));
    EXPECT_EQ(b->Banco.MontarCampoCarteira(*t), QStringLiteral("21"));
    t->SetNossoNumero(QStringLiteral("1234567"));
    // By hand, weights 2 to 8 from the right give 112 for 1234567; 112 % 11 is 2, and 11 - 2 is 9.
    // Number 1 sums to 2 and so has the same digit.
    EXPECT_EQ(Classe<TFxBancoNordeste>(*b).CalcularDigitoVerificador(*t), QStringLiteral("9"));
    // Several portfolios share an operation type, so the mapping cannot be reversed. A portfolio
    // without an entry, such as 03, comes back unchanged.
    const struct { const char *car, *op; } ops[] = {{"01", "21"}, {"04", "21"}, {"02", "41"}, {"05", "41"},
                                                    {"06", "31"}, {"I", "51"}, {"03", "03"}};
    for (const auto &o : ops)
        EXPECT_EQ(TFxBancoNordeste::CarteiraToTipoOperacao(QString::fromLatin1(o.car)), QString::fromLatin1(o.op));
}

TEST(Santander, CheckDigitFreeFieldAndPrintedFields)
{
    auto b = NovoBoleto(C::cobSantander);
    // The code has nine digits on purpose: the free field takes the first seven, not the last.
    b->Cedente.CodigoCedente = QStringLiteral("123456789");
    b->Cedente.Modalidade = QStringLiteral("101");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetNossoNumero(QStringLiteral("1"));
    EXPECT_EQ(b->Banco.BancoClass()->CalcularDigitoVerificador(*t), QStringLiteral("9"));
    // The field is 9, seven digits of the code, twelve of the number with its check digit, and the
    // modality padded to four places. An empty modality must still fill those places with zeros,
    // or the bar code would fall short of 44 digits.
    EXPECT_EQ(b->Banco.BancoClass()->MontarCampoLivre(*t), QStringLiteral("9") + QStringLiteral("1234567")
                                                               + QStringLiteral("0000000000019") + QStringLiteral("0101"));
    b->Cedente.Modalidade.clear();
    EXPECT_TRUE(b->Banco.BancoClass()->MontarCampoLivre(*t).endsWith(QStringLiteral("0000")));
    t->SetNossoNumero(QStringLiteral("1234"));
    t->SetCarteira(QStringLiteral("5"));
    // For 1234 the weighted sum is 8 + 9 + 8 + 5 = 30; 30 % 11 is 8, which leaves 3. A space, not
    // a hyphen, comes before the digit.
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("000000001234 3"));
    // The portfolio was set to 5 but reads back as 101, so callers cannot rely on getting their
    // own text back.
    EXPECT_EQ(t->Carteira(), QStringLiteral("101"));
}

// The layout decides how strict the species is. In the 240 layout the text is trimmed and
// translated, and an unknown one throws; in the 400 layout XX passes through as it is.
TEST(Santander, SpeciesByLayout)
{
    auto b = NovoBoleto(C::cobSantander);
    TFxTitulo *t = b->CriarTituloNaLista();
    TFxBancoClass &s = *b->Banco.BancoClass();
    b->LayoutRemessa = TFxLayoutRemessa::c240;
    t->EspecieDoc = QStringLiteral(" DM ");
    EXPECT_EQ(s.CodigoEspecieDocumento(*t), QStringLiteral("02"));
    t->EspecieDoc = QStringLiteral("XX");
    EXPECT_EQ(MensagemDeErro([&] { s.CodigoEspecieDocumento(*t); }), QStringLiteral("Espécie de documento informada incorretamente!"));
    b->LayoutRemessa = TFxLayoutRemessa::c400;
    EXPECT_EQ(s.CodigoEspecieDocumento(*t), QStringLiteral("XX"));
}

TEST(Banese, AsbaceKeyAndBarCode)
{
    auto b = NovoBoleto(C::cobBanese);
    TFxBancoBanese &ban = Classe<TFxBancoBanese>(*b);
    // Until a key has been built, ASBACE returns six blanks; after the bar code below it returns
    // the key in groups of four.
    EXPECT_EQ(ban.ASBACE(), QString(6, QLatin1Char(' ')));
    b->Cedente.SetAgencia(QStringLiteral("27"));
    b->Cedente.SetConta(QStringLiteral("1234567"));
    b->Cedente.ContaDigito = QStringLiteral("8");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetNossoNumero(QStringLiteral("00000013"));
    // The agency counts in the digit: 00000013 gives 3 * 2 + 1 * 3 = 9, agency 27 adds 7 * 2 + 2 *
    // 3 = 20, and 29 % 11 = 7 leaves 4.
    EXPECT_EQ(ban.CalcularDigitoVerificador(*t), QStringLiteral("4"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("000000134"));
    EXPECT_EQ(b->Banco.MontarCampoCodigoCedente(*t), QStringLiteral("27/012345678"));
    // The key is agency 27, account 012345678, number 000000134, bank 047 and two check digits.
    // Modulo 10 first gives 1, but the modulo 11 sum over the key with that 1, weights 2 to 7, is
    // 298, remainder 1, which has no usable digit. The first digit therefore moves up to 2, the
    // sum becomes 300, remainder 3, and the second digit is 8.
    EXPECT_EQ(ban.CalcularCampoASBACE(*t), QStringLiteral("2701234567800000013404728"));
    t->SetVencimento(QDate(2024, 5, 10));
    t->SetValorDocumento(Currency::fromInt(250));
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t), QStringLiteral("04793971200000250002701234567800000013404728"));
    EXPECT_EQ(ban.ASBACE(), QStringLiteral("2701 2345 6780 0000 0134 0472 8"));
    // The setter pads a one-digit agency to the two places the key gives it.
    b->Cedente.SetAgencia(QStringLiteral("7"));
    EXPECT_EQ(b->Cedente.Agencia(), QStringLiteral("07"));
}

TEST(CaixaSigcb, NumberDigitsAndBarCode)
{
    auto b = NovoBoleto(C::cobCaixaEconomica);
    TFxCaixaEconomica &cx = Classe<TFxCaixaEconomica>(*b);
    b->Cedente.CodigoCedente = QStringLiteral("123456");
    TFxTitulo *t = b->CriarTituloNaLista();
    // The sum for 123456 is 77, a multiple of 11, so 11 - 0 has two places and the digit becomes
    // 0. For 654321 the sum is 112, remainder 2, digit 9.
    EXPECT_EQ(cx.CalcularDVCedente(*t), QStringLiteral("0"));
    b->Cedente.CodigoCedente = QStringLiteral("654321");
    EXPECT_EQ(cx.CalcularDVCedente(*t), QStringLiteral("9"));
    t->SetCarteira(QStringLiteral("RG"));
    t->SetNossoNumero(QStringLiteral("1"));
    // The printed number is the two-digit modality 14 followed by the number padded to 15. Its
    // weighted sum is 2 + 36 + 2 = 40, remainder 7, digit 4.
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("14000000000000001-4"));
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetValorDocumento(Currency::fromDouble(1234.56));
    // The free field splits the number around the modality digits: 654321, its digit 9, 000, 1,
    // 000, 4, 000000001 and a closing digit. That digit covers the 24 before it: their sum is 202,
    // remainder 4, which gives 7.
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t), QStringLiteral("10496974300001234566543219000100040000000017"));
    b->Cedente.SetAgencia(QStringLiteral("01234"));
    EXPECT_EQ(b->Banco.MontarCampoCodigoCedente(*t), QStringLiteral("1234/654321-9"));
    // Delivery by the bank changes the second modality digit from 4 to 1, and so the number's
    // prefix.
    t->CarteiraEnvio = TFxCarteiraEnvio::tceBanco;
    EXPECT_EQ(cx.FormatarModalidade(*t), QStringLiteral("11"));
    // Portfolio names are case-sensitive. The setter takes rg without complaint, and the error
    // comes when the bar code is built.
    t->SetCarteira(QStringLiteral("rg"));
    EXPECT_TRUE(MensagemDeErro([&] { b->Banco.MontarCodigoBarras(*t); }).startsWith(QStringLiteral("Carteira Inválida.")));
    EXPECT_EQ(cx.TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia::toRemessaAlterarUsoEmpresa), QStringLiteral("01"));
    EXPECT_EQ(cx.TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia::toRemessaAlterarValorTitulo), QStringLiteral("47"));
}

// With these file and batch versions a seven-digit code fills the first seven places of the free
// field. With a six-digit code the seventh place holds its check digit, as in 654321 followed by
// 9.
TEST(CaixaSigcb, SevenDigitBeneficiaryCode)
{
    auto b = NovoBoleto(C::cobCaixaEconomica);
    b->Banco.SetLayoutVersaoArquivo(107);
    b->Banco.SetLayoutVersaoLote(67);
    b->Cedente.CodigoCedente = QStringLiteral("1234567");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetCarteira(QStringLiteral("SR"));
    t->SetNossoNumero(QStringLiteral("99"));
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetValorDocumento(Currency::fromInt(5));
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t).mid(19, 7), QStringLiteral("1234567"));
}

TEST(CaixaSicob, NumbersAndBarCode)
{
    auto b = NovoBoleto(C::cobCaixaSicob);
    TFxCaixaEconomicaSICOB &cx = Classe<TFxCaixaEconomicaSICOB>(*b);
    b->Cedente.Convenio = QStringLiteral("870123");
    // The agreement argument is empty, so the length follows the issuer's own Convenio. The limit
    // is 15 for SR with 870123, and 10 for CS or for SR with 123456.
    EXPECT_EQ(cx.CalcularTamMaximoNossoNumero(QStringLiteral("SR"), QString(), QString()), 15);
    EXPECT_EQ(cx.CalcularTamMaximoNossoNumero(QStringLiteral("CS"), QString(), QString()), 10);
    b->Cedente.Convenio = QStringLiteral("123456");
    EXPECT_EQ(cx.CalcularTamMaximoNossoNumero(QStringLiteral("SR"), QString(), QString()), 10);
    b->Cedente.SetAgencia(QStringLiteral("01234"));
    b->Cedente.CodigoCedente = QStringLiteral("00100012345");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetCarteira(QStringLiteral("CR"));
    t->SetNossoNumero(QStringLiteral("123"));
    // Portfolio CR puts a 9 before nine digits. The sum is 6 + 6 + 4 + 27 = 43, remainder 10,
    // digit 1.
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("9000000123-1"));
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetValorDocumento(Currency::fromDouble(1234.56));
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t), QStringLiteral("10492974300001234569000000123123400100012345"));
    // With true the result agrees with a sum over agency and code, 112, remainder 2, digit 9; with
    // false, with one over the last eight digits of the code, 50, remainder 6, digit 5. The
    // printed field uses the first.
    EXPECT_EQ(cx.CalcularDVCedente(*t, true), QStringLiteral("9"));
    EXPECT_EQ(cx.CalcularDVCedente(*t, false), QStringLiteral("5"));
    EXPECT_EQ(b->Banco.MontarCampoCodigoCedente(*t), QStringLiteral("1234.001.00012345-9"));
    EXPECT_EQ(cx.CalcularDVAgenciaConta(true), QStringLiteral("8"));
    EXPECT_EQ(cx.CalcularDVAgenciaConta(false), QStringLiteral("1"));
    t->SetCarteira(QStringLiteral("CS"));
    // The same stored number takes a prefix from the current portfolio: 9 for CR, 0 for CS and 82
    // for SR. Changing the portfolio later therefore changes the formatted number.
    EXPECT_EQ(cx.FormatarNossoNumero(*t), QStringLiteral("0000000123"));
    t->SetCarteira(QStringLiteral("SR"));
    EXPECT_EQ(cx.FormatarNossoNumero(*t), QStringLiteral("8200000123"));
    // A number whose leading digits would be dropped is refused, never cut.
    t->SetNossoNumero(QStringLiteral("1234567890"));
    EXPECT_FALSE(MensagemDeErro([&] { cx.FormatarNossoNumero(*t); }).isEmpty());
}

TEST(CaixaSicob, FifteenDigitNumber)
{
    auto b = NovoBoleto(C::cobCaixaSicob);
    // The agreement comes before the number, because without it SR would be limited to ten digits.
    b->Cedente.Convenio = QStringLiteral("870123");
    b->Cedente.TipoCarteira = TFxTipoCarteira::tctEletronica;
    b->Cedente.SetAgencia(QStringLiteral("01234"));
    b->Cedente.CodigoCedente = QStringLiteral("00100012345");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetCarteira(QStringLiteral("SR"));
    t->SetNossoNumero(QStringLiteral("800000000000123"));
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetValorDocumento(Currency::fromInt(1));
    // The free field is 12345 from the end of the code, agency 1234, then 87 and the last fourteen
    // digits of the number, 5 + 4 + 2 + 14 places in all.
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t).mid(19), QStringLiteral("12345123487") + QStringLiteral("00000000000123"));
}

TEST(Bradesco, CheckDigitIncludingP)
{
    auto b = NovoBoleto(C::cobBradesco);
    TFxTitulo *t = b->CriarTituloNaLista();
    // The digit covers portfolio and number, with weights 2 to 7 from the right. For 19 and 2 the
    // sum is 69, remainder 3, digit 8. For 09 and 2 it is 67, remainder 1, which is written P. For
    // 09 and 10 it is 66, remainder 0, digit 0.
    const struct { const char *car, *nn, *dv; } casos[] = {{"19", "2", "8"}, {"09", "2", "P"}, {"09", "10", "0"}};
    for (const auto &c : casos) {
        t->SetCarteira(QString::fromLatin1(c.car));
        t->SetNossoNumero(QString::fromLatin1(c.nn));
        EXPECT_EQ(b->Banco.BancoClass()->CalcularDigitoVerificador(*t), QString::fromLatin1(c.dv)) << c.car << c.nn;
    }
    t->SetNossoNumero(QStringLiteral("2"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("09/00000000002-P"));
    b->Cedente.SetAgencia(QStringLiteral("1234"));
    b->Cedente.SetConta(QStringLiteral("7654321"));
    // The order is agency, portfolio, eleven-digit number, account and a final zero, without the
    // number's check digit.
    EXPECT_EQ(b->Banco.BancoClass()->MontarCampoLivre(*t), QStringLiteral("1234090000000000276543210"));
    t->SetValorDocumento(Currency::fromInt(100));
    // With this flag PercentualMulta holds an amount: a fine of 2 on a title of 100 is 2 percent.
    t->MultaValorFixo = true;
    t->PercentualMulta = 2;
    EXPECT_DOUBLE_EQ(TFxBancoBradesco::CalcularPercentualMulta(*t), 2.0);
    b->LayoutRemessa = TFxLayoutRemessa::c240;
    // One occurrence has a different code in each layout, so LayoutRemessa must be set before
    // codes are asked for.
    EXPECT_EQ(b->Banco.BancoClass()->TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia::toRemessaCancelarInstrucaoProtesto), QStringLiteral("11"));
    b->LayoutRemessa = TFxLayoutRemessa::c400;
    EXPECT_EQ(b->Banco.BancoClass()->TipoOcorrenciaToCodRemessa(TFxTipoOcorrencia::toRemessaCancelarInstrucaoProtesto), QStringLiteral("19"));
}

TEST(Itau, DacFreeFieldAndBarCode)
{
    auto b = NovoBoleto(C::cobItau);
    b->Cedente.SetAgencia(QStringLiteral("0057"));
    b->Cedente.SetConta(QStringLiteral("12345"));
    b->Cedente.ContaDigito = QStringLiteral("7");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetCarteira(QStringLiteral("109"));
    t->SetNossoNumero(QStringLiteral("8"));
    // For portfolio 109 the digit covers agency, account, portfolio and number. Modulo 10 over
    // this text sums to 49, which leaves 1. Portfolio 112, further down, leaves agency and account
    // out, so its digit does not depend on the issuer.
    EXPECT_EQ(b->Banco.BancoClass()->MontarTextoDigitoNossoNumero(*t), QStringLiteral("00571234510900000008"));
    EXPECT_EQ(b->Banco.BancoClass()->CalcularDigitoVerificador(*t), QStringLiteral("1"));
    t->SetVencimento(QDate(2024, 5, 10));
    t->SetValorDocumento(Currency::fromInt(100));
    // The free field is 109, 00000008, digit 1, agency 0057, account 12345, digit 7 and three
    // zeros.
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t), QStringLiteral("34199971200000100001090000000810057123457000"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("109/00000008-1"));
    EXPECT_EQ(b->Banco.MontarCampoCodigoCedente(*t), QStringLiteral("0057/12345-7"));
    t->SetCarteira(QStringLiteral("112"));
    t->SetNossoNumero(QStringLiteral("1"));
    EXPECT_EQ(b->Banco.BancoClass()->MontarTextoDigitoNossoNumero(*t), QStringLiteral("11200000001"));
}

TEST(Itau, SpeciesAndProtestInstruction)
{
    auto b = NovoBoleto(C::cobItau);
    TFxBancoClass &it = *b->Banco.BancoClass();
    TFxTitulo *t = b->CriarTituloNaLista();
    // The two layouts match the species text differently: 240 knows dm but not the padded DM, and
    // 400 the reverse. A text that is not matched gives 99 instead of an error.
    const struct { const char *esp; TFxLayoutRemessa l; const char *cod; } casos[] = {
        {"dm", TFxLayoutRemessa::c240, "01"}, {"dm", TFxLayoutRemessa::c400, "99"},
        {" DM ", TFxLayoutRemessa::c240, "99"}, {" DM ", TFxLayoutRemessa::c400, "01"}};
    for (const auto &c : casos) {
        b->LayoutRemessa = c.l;
        t->EspecieDoc = QString::fromLatin1(c.esp);
        EXPECT_EQ(it.CodigoEspecieDocumento(*t), QString::fromLatin1(c.cod)) << c.esp;
    }
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetDataProtesto(QDate(2024, 6, 10));
    // A protest date equal to the due date asks for no protest, so there is no instruction.
    EXPECT_TRUE(it.MontarInstrucoesCobranca(*t).isEmpty());
    t->SetDataProtesto(QDate(2024, 6, 20));
    t->Instrucao1 = QStringLiteral("05");
    // Asking for the instructions can also write to the title: 34 goes into Instrucao1 when that
    // is empty, while a value already there, such as 05, is kept.
    EXPECT_EQ(it.MontarInstrucoesCobranca(*t), QStringLiteral("34"));
    EXPECT_EQ(t->Instrucao1, QStringLiteral("05"));
    t->Instrucao1.clear();
    (void)it.MontarInstrucoesCobranca(*t);
    EXPECT_EQ(t->Instrucao1, QStringLiteral("34"));
}

TEST(Sicredi, WorkedExample)
{
    auto b = NovoBoleto(C::cobSicred);
    b->Cedente.SetAgencia(QStringLiteral("0100"));
    b->Cedente.AgenciaDigito = QStringLiteral("02");
    b->Cedente.CodigoCedente = QStringLiteral("12345");
    TFxTitulo *t = b->CriarTituloNaLista();
    // The document date is set before the number, which starts with its year: 137 in 2024 becomes
    // 24/200137.
    t->DataDocumento = QDate(2024, 3, 1);
    t->SetNossoNumero(QStringLiteral("137"));
    // The digit also covers agency, the two-digit AgenciaDigito and the issuer's code. The sum is
    // 158, remainder 4, digit 7. For number 1 it is 133, remainder 1; 11 - 1 has two places, so
    // the digit becomes 0.
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("24/200137-7"));
    t->SetVencimento(QDate(2024, 12, 31));
    t->SetValorDocumento(Currency::fromInt(150));
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t), QStringLiteral("74894994700000150001124200137701000212345103"));
    EXPECT_EQ(b->Banco.MontarCampoCodigoCedente(*t), QStringLiteral("0100.02.12345"));
    t->SetNossoNumero(QStringLiteral("1"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("24/200001-0"));
    t->SetNossoNumero(QStringLiteral("2"));
    // The last digit of the free field follows the same rule: for number 2 the sum is 243,
    // remainder 1, and the code ends in 0.
    EXPECT_TRUE(b->Banco.MontarCodigoBarras(*t).endsWith(QLatin1Char('0')));
    b->Cedente.Modalidade = QStringLiteral(" 3 ");
    // The modality is trimmed and replaces the 1 that opens the free field when none is set.
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t).mid(19, 1), QStringLiteral("3"));
    EXPECT_EQ(MensagemDeErro([&] { t->SetCodigoGeracao(QStringLiteral("1")); }), QStringLiteral("Código de Geração Inválido!"));
}

TEST(Sicredi, CodesAndDailyFileNames)
{
    auto b = NovoBoleto(C::cobSicred);
    TFxBancoClass &s = *b->Banco.BancoClass();
    b->LayoutRemessa = TFxLayoutRemessa::c240;
    EXPECT_EQ(s.TipoDescontoToString(TFxTipoDesconto::tdCancelamentoDesconto), QStringLiteral("7"));
    b->LayoutRemessa = TFxLayoutRemessa::c400;
    EXPECT_EQ(s.TipoDescontoToString(TFxTipoDesconto::tdCancelamentoDesconto), QStringLiteral("A"));
    EXPECT_EQ(s.TipoDescontoToString(TFxTipoDesconto::tdPercentualSobreValorNominalDiaUtil), QStringLiteral("B"));
    EXPECT_EQ(s.CompOcorrenciaOutrosDadosToCodigo(TFxComplementoOcorrenciaOutrosDados::TCompCarteiraCobranca), QStringLiteral("F"));
    // The cast produces a value that has no code, and it must give a blank, not an error.
    EXPECT_EQ(s.CompOcorrenciaOutrosDadosToCodigo(static_cast<TFxComplementoOcorrenciaOutrosDados>(9)), QStringLiteral(" "));

    // File names depend on what is already in the folder, so an empty temporary one makes the
    // count start at the first name.
    QTemporaryDir dir;
    b->DirArqRemessa = dir.path();
    b->Cedente.CodigoCedente = QStringLiteral("12345");
    const QDate hoje = QDate::currentDate();
    // The month takes one character: 1 to 9, then O, N and D. For code 12345 on 14 June the base
    // name is 12345614.
    const QString base = QStringLiteral("12345") + QLatin1Char("123456789OND"[hoje.month() - 1]) + hoje.toString(QStringLiteral("dd"));
    QStringList esperados{base + QStringLiteral(".crm")};
    // The first file of the day ends in .crm, the next in .rm2 to .rm9, and the tenth in .rm0,
    // since 10 % 10 is 0.
    for (int n = 2; n <= 10; ++n)
        esperados.append(base + QStringLiteral(".rm") + QString::number(n % 10));
    for (const QString &nome : esperados) {
        const QString caminho = s.CalcularNomeArquivoRemessa();
        EXPECT_EQ(QFileInfo(caminho).fileName(), nome);
        // The file has to exist before the next call, or the same name would be returned again.
        // After ten files the eleventh request throws.
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(MensagemDeErro([&] { s.CalcularNomeArquivoRemessa(); }),
              QStringLiteral("Número máximo de 10 arquivos de remessa alcançado"));
}

TEST(Sicoob, CheckDigitAndBarCode)
{
    auto b = NovoBoleto(C::cobBancoob);
    b->Cedente.SetAgencia(QStringLiteral("3069"));
    b->Cedente.CodigoCedente = QStringLiteral("123456");
    TFxTitulo *t = b->CriarTituloNaLista();
    t->SetNossoNumero(QStringLiteral("1"));
    // The digit uses weights 3, 1, 9, 7 from the left over agency, ten-digit code and seven-digit
    // number. Number 1 sums to 210, remainder 1, which gives 0; number 2 sums to 213, remainder 4,
    // which gives 7.
    EXPECT_EQ(b->Banco.BancoClass()->CalcularDigitoVerificador(*t), QStringLiteral("0"));
    t->SetNossoNumero(QStringLiteral("2"));
    EXPECT_EQ(b->Banco.MontarCampoNossoNumero(*t), QStringLiteral("0000002-7"));
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetValorDocumento(Currency::fromInt(10));
    // A missing portfolio does not stop the number or its digit, but building the bar code throws.
    EXPECT_TRUE(MensagemDeErro([&] { b->Banco.MontarCodigoBarras(*t); }).startsWith(QStringLiteral("Carteira Inválida.")));
    t->SetCarteira(QStringLiteral("1"));
    b->Cedente.Modalidade = QStringLiteral("01");
    // The free field is portfolio 1, agency 3069, modality 01, code 0123456, number and digit
    // 00000027, and instalment 001, which is used when none has been set.
    EXPECT_EQ(b->Banco.MontarCodigoBarras(*t).mid(19), QStringLiteral("1306901012345600000027001"));
    t->SetParcela(12);
    EXPECT_TRUE(b->Banco.MontarCodigoBarras(*t).endsWith(QStringLiteral("012")));
    // In print the last digit of the code is split off as its check digit, so 1234567 becomes
    // 123456-7.
    b->Cedente.CodigoCedente = QStringLiteral("1234567");
    EXPECT_EQ(b->Banco.MontarCampoCodigoCedente(*t), QStringLiteral("3069/123456-7"));
}
