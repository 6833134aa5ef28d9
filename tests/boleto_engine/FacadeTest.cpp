/*
 * Exercises the bank facade of the boleto component: which bank class it holds, how a change of
 * collection type replaces that class, and which values survive the change. A type is first
 * registered with a factory, then selected, and getters and setters afterwards work on the current
 * class. Values such as the layout version go away with the replaced class, whereas a payment
 * place set by the caller stays.
 */
#include "boleto/engine/FxBoleto.h"

#include <gtest/gtest.h>

namespace {
class BancoDeTeste : public TFxBancoClass {
public:
    explicit BancoDeTeste(TFxBanco *dono) : TFxBancoClass(dono)
    {
        Numero = 999;
        Nome = QStringLiteral("Teste");
    }
};
} // namespace

TEST(Facade, NewComponentHasTheBaseLayout)
{
    TFxBoleto b;
    EXPECT_EQ(b.Banco.Numero(), 0);
    EXPECT_EQ(b.Banco.Nome(), QStringLiteral("Não definido"));
    EXPECT_EQ(b.Banco.TipoCobranca(), TFxTipoCobranca::cobNenhum);
    EXPECT_EQ(b.Banco.LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Não definido"));
}

TEST(Facade, RegisteredClassIsCreatedAndWrittenValuesBelongToIt)
{
    RegistrarClasseBanco(TFxTipoCobranca::cobBancoMercantil, [](TFxBanco *d) { return std::make_unique<BancoDeTeste>(d); });
    TFxBoleto b;
    b.Banco.SetLayoutVersaoArquivo(107);
    b.Banco.SetTipoCobranca(TFxTipoCobranca::cobBancoMercantil);
    EXPECT_EQ(b.Banco.Numero(), 999);
    // The 107 was written to the base layout's object; the new class starts with its own value, 0.
    EXPECT_EQ(b.Banco.LayoutVersaoArquivo(), 0);
    b.Banco.SetLayoutVersaoArquivo(107);
    b.Banco.SetNumero(341);
    // Selecting the type that is already active must keep the same object, otherwise the 107
    // written to it would be lost.
    TFxBancoClass *antes = b.Banco.BancoClass();
    b.Banco.SetTipoCobranca(TFxTipoCobranca::cobBancoMercantil);
    EXPECT_EQ(b.Banco.BancoClass(), antes);
    EXPECT_EQ(b.Banco.LayoutVersaoArquivo(), 107);
    EXPECT_EQ(b.Banco.Numero(), 999);
    // An unregistered type falls back to the base layout.
    b.Banco.SetTipoCobranca(TFxTipoCobranca::cobHSBC);
    EXPECT_EQ(b.Banco.Numero(), 0);
}

TEST(Facade, PaymentPlaceFollowsTheBankUnlessTheCallerSetIt)
{
    RegistrarClasseBanco(TFxTipoCobranca::cobBancoMercantil, [](TFxBanco *d) { return std::make_unique<BancoDeTeste>(d); });
    // The place is read once before the bank changes and the result dropped. If that read stored
    // the default text, the expectation after the change would see the old bank name.
    TFxBoleto b;
    (void)b.Banco.LocalPagamento();
    b.Banco.SetTipoCobranca(TFxTipoCobranca::cobBancoMercantil);
    EXPECT_EQ(b.Banco.LocalPagamento(), QStringLiteral("Pagar preferencialmente nas agencias do Teste"));
    b.Banco.SetLocalPagamento(QStringLiteral("Em qualquer banco   "));
    // Trailing blanks are removed when the caller sets the text.
    EXPECT_EQ(b.Banco.LocalPagamento(), QStringLiteral("Em qualquer banco"));
    // A text given by the caller no longer follows the bank, not even when the type goes back to
    // none.
    b.Banco.SetTipoCobranca(TFxTipoCobranca::cobNenhum);
    EXPECT_EQ(b.Banco.LocalPagamento(), QStringLiteral("Em qualquer banco"));
}
