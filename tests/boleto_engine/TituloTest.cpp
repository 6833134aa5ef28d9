/*
 * Covers the rules that the title and the issuer apply when their fields are set: padding to the
 * widths of the current bank, refusal of values that are too long or invalid, and dates that are
 * recalculated from each other. Setters check first and store afterwards, so a refused value
 * leaves the previous one in place, which several tests confirm by reading it again. The widths
 * come from the selected bank class, so the bank has to be chosen before the field is set.
 */
#include "boleto/engine/FxBoleto.h"
#include "dfe/util/FxErros.h"

#include "TesteEngine.h"

#include <gtest/gtest.h>

namespace {
class CarteiraDois : public TFxBancoClass {
public:
    explicit CarteiraDois(TFxBanco *dono) : TFxBancoClass(dono) { TamanhoCarteira = 2; }
};

struct Titulo : ::testing::Test {
    TFxBoleto boleto;
    // Created from boleto, which must therefore stay declared above it; the list belongs to the
    // boleto, so the pointer is not deleted here.
    TFxTitulo *t = boleto.CriarTituloNaLista();
};

} // namespace

TEST_F(Titulo, InitialValues)
{
    EXPECT_EQ(t->EspecieDoc, QStringLiteral("DM"));
    EXPECT_EQ(t->OcorrenciaOriginal.Tipo, TFxTipoOcorrencia::toRemessaRegistrar);
    EXPECT_EQ(t->OcorrenciaOriginal.ComplementoOutrosDados, TFxComplementoOcorrenciaOutrosDados::TCompDesconto);
    EXPECT_EQ(t->CodigoGeracao(), QStringLiteral("2"));
    EXPECT_EQ(t->CarteiraEnvio, TFxCarteiraEnvio::tceCedente);
    // Pins the numeric values, so that inserting or moving an entry of the enumeration shows up
    // here.
    EXPECT_EQ(static_cast<int>(TFxTipoOcorrencia::toRemessaAlterarStatusDesconto), 78);
    EXPECT_EQ(static_cast<int>(TFxTipoOcorrencia::toTipoOcorrenciaNenhum), 290);
}

TEST_F(Titulo, NossoNumeroIsPaddedToTheBankMaximumAndLongerIsRefused)
{
    // The dot is dropped and the five digits are padded to the base layout's maximum of 10.
    t->SetNossoNumero(QStringLiteral("12.345"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("0000012345"));
    EXPECT_EQ(MensagemDe([&] { t->SetNossoNumero(QStringLiteral("12345678901")); }),
              QStringLiteral("Tamanho Máximo do Nosso Número é: 10"));
    EXPECT_EQ(t->NossoNumero(), QStringLiteral("0000012345"));
    // An empty number is accepted and becomes all zeros, not an empty text.
    t->SetNossoNumero(QString());
    EXPECT_EQ(t->NossoNumero(), QString(10, QLatin1Char('0')));
}

TEST_F(Titulo, ValueIsRoundedToCents)
{
    t->SetValorDocumento(Currency::fromDouble(10.004));
    EXPECT_EQ(t->ValorDocumento(), Currency::fromDouble(10.00));
    t->SetValorDocumento(Currency::fromDouble(10.006));
    EXPECT_EQ(t->ValorDocumento(), Currency::fromDouble(10.01));
}

TEST_F(Titulo, InterestAndGenerationCodesAreChecked)
{
    t->SetCodigoMora(QStringLiteral("1"));
    EXPECT_EQ(t->CodigoMora(), QStringLiteral("1"));
    EXPECT_EQ(MensagemDe([&] { t->SetCodigoMora(QStringLiteral("9")); }),
              QStringLiteral("Código de Mora/Juros informado não é permitido para este banco!"));
    // Clearing the code through the setter is refused too, so empty is not a way to reset it.
    EXPECT_FALSE(MensagemDe([&] { t->SetCodigoMora(QString()); }).isEmpty());
    EXPECT_EQ(MensagemDe([&] { t->SetCodigoGeracao(QStringLiteral("X")); }), QStringLiteral("Código de Geração Inválido!"));
}

TEST_F(Titulo, ProtestDateAndDaysFollowEachOther)
{
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetDiasDeProtesto(5);
    EXPECT_EQ(t->DataProtesto(), QDate(2024, 6, 15));
    t->SetTipoDiasProtesto(TFxTipoDiasIntrucao::diUteis);
    // The day count stays at 5 and the date moves: from Monday the 10th, the working days are 11,
    // 12, 13, 14 and 17 June.
    EXPECT_EQ(t->DataProtesto(), QDate(2024, 6, 17));
    EXPECT_EQ(t->DiasDeProtesto(), 5);
    t->SetVencimento(QDate(2024, 6, 12));
    // With a new due date the protest date is kept and the days are counted again: 13, 14 and 17
    // June make 3.
    EXPECT_EQ(t->DataProtesto(), QDate(2024, 6, 17));
    EXPECT_EQ(t->DiasDeProtesto(), 3);
}

TEST_F(Titulo, ProtestOnASaturdayMovesToMonday)
{
    t->SetVencimento(QDate(2024, 6, 10));
    t->SetTipoDiasProtesto(TFxTipoDiasIntrucao::diUteis);
    // The 15th is a Saturday. The type must already be working days at this point for the date to
    // move on to Monday the 17th, the fifth working day after the due date.
    t->SetDataProtesto(QDate(2024, 6, 15));
    EXPECT_EQ(t->DataProtesto(), QDate(2024, 6, 17));
    EXPECT_EQ(t->DiasDeProtesto(), 5);
}

TEST_F(Titulo, DaysWithoutDueDateWaitForIt)
{
    t->SetDiasDeNegativacao(4);
    // Without a due date there is nothing to count from, so the 4 days are kept and the date is
    // worked out once the due date arrives.
    EXPECT_FALSE(t->DataNegativacao().isValid());
    t->SetVencimento(QDate(2024, 6, 10));
    EXPECT_EQ(t->DataNegativacao(), QDate(2024, 6, 14));
}

TEST(Cedente, DocumentIsValidatedAndFormatted)
{
    TFxBoleto b;
    b.Cedente.SetCNPJCPF(QString());
    EXPECT_TRUE(b.Cedente.CNPJCPF().isEmpty());
    b.Cedente.SetCNPJCPF(QStringLiteral("11222333000181"));
    EXPECT_EQ(b.Cedente.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    // Only the last check digit differs from the valid number above, so this tests the digit
    // calculation and not the length.
    EXPECT_THROW(b.Cedente.SetCNPJCPF(QStringLiteral("11222333000182")), EFxException);
    EXPECT_EQ(b.Cedente.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
}

TEST(Cedente, KindIsChosenByTheCountOfDigits)
{
    // A formatted CNPJ has 18 characters but 14 digits: it must be taken as a legal person.
    TFxBoleto b;
    b.Cedente.DefinirDocumento(QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(b.Cedente.TipoInscricao, TFxPessoa::pJuridica);
    EXPECT_EQ(b.Cedente.CNPJCPF(), QStringLiteral("11.222.333/0001-81"));
    // The same issuer changes from company to person: 11 digits mean a CPF, so the kind is chosen
    // again on each call.
    b.Cedente.DefinirDocumento(QStringLiteral("529.982.247-25"));
    EXPECT_EQ(b.Cedente.TipoInscricao, TFxPessoa::pFisica);
    EXPECT_EQ(b.Cedente.CNPJCPF(), QStringLiteral("529.982.247-25"));
}

TEST(Cedente, BranchAndAccountArePaddedToTheBankWidths)
{
    TFxBoleto b;
    b.Cedente.SetAgencia(QStringLiteral("0123"));
    EXPECT_EQ(b.Cedente.Agencia(), QStringLiteral("0123"));
    b.Cedente.SetAgencia(QStringLiteral("123-4"));
    // A branch that includes its digit after a hyphen is kept as typed, neither padded nor
    // refused.
    EXPECT_EQ(b.Cedente.Agencia(), QStringLiteral("123-4"));
    b.Cedente.SetConta(QStringLiteral("77"));
    EXPECT_EQ(b.Cedente.Conta(), QStringLiteral("0000000077"));
    EXPECT_THROW(b.Cedente.SetAgencia(QStringLiteral("123456")), EFxException);
}

// Longer than the bank's field: refused with the field's name and the value kept, never cut into another.
TEST(Cedente, BranchAccountAndPortfolioLongerThanTheBankAreRefusedByName)
{
    TFxBoleto b;
    TFxTitulo *t = b.CriarTituloNaLista();
    b.Cedente.SetAgencia(QStringLiteral("12"));
    b.Cedente.SetConta(QStringLiteral("34"));
    EXPECT_EQ(MensagemDe([&] { b.Cedente.SetAgencia(QStringLiteral("123456")); }),
              QStringLiteral("A agência 123456 tem 6 dígitos, e este banco aceita no máximo 4. Corrija a agência na conta de cobrança: "
                             "cortada, ela seria outra agência."));
    EXPECT_EQ(b.Cedente.Agencia(), QStringLiteral("0012"));
    // Only the start of the text is compared, enough to show that the field, the value and its
    // length of 11 are named.
    EXPECT_TRUE(MensagemDe([&] { b.Cedente.SetConta(QStringLiteral("12345678901")); }).startsWith(QStringLiteral("A conta 12345678901 tem 11")));
    EXPECT_EQ(b.Cedente.Conta(), QStringLiteral("0000000034"));
    RegistrarClasseBanco(TFxTipoCobranca::cobBanrisul, [](TFxBanco *d) { return std::make_unique<CarteiraDois>(d); });
    // The portfolio width is read from the bank in use, so this bank, with a width of 2, must be
    // selected before SetCarteira.
    b.Banco.SetTipoCobranca(TFxTipoCobranca::cobBanrisul);
    t->SetCarteira(QStringLiteral("9"));
    EXPECT_EQ(MensagemDe([&] { t->SetCarteira(QStringLiteral("123")); }),
              QStringLiteral("A carteira 123 tem 3 dígitos, e este banco aceita no máximo 2. Corrija a carteira na conta de cobrança: "
                             "cortada, ela seria outra carteira."));
    // The refused 123 leaves the earlier 9, already padded to two digits.
    EXPECT_EQ(t->Carteira(), QStringLiteral("09"));
}
