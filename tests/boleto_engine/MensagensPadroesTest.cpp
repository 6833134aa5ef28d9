/*
 * Checks the standard instruction texts printed for a title: interest, fine, protest, discounts
 * and payment limit. Each test sets a few fields on one title and compares the complete list of
 * generated lines, so an extra or reordered message fails as well. The fixture gives the title a
 * due date and a value first, because the texts are worded relative to the due date and
 * percentages are applied to the value.
 */
#include "boleto/engine/FxBoleto.h"

#include <gtest/gtest.h>

namespace {
struct Mensagens : ::testing::Test {
    TFxBoleto boleto;
    // Declared after boleto on purpose: members are initialised in order of declaration, and this
    // one calls into it.
    TFxTitulo *t = boleto.CriarTituloNaLista();
    QStringList linhas()
    {
        // A new list on each call, because the method appends; a test can change the title and ask
        // again without seeing the earlier lines.
        QStringList l;
        boleto.AdicionarMensagensPadroes(*t, l);
        return l;
    }
    void SetUp() override
    {
        t->SetVencimento(QDate(2024, 6, 10));
        t->SetValorDocumento(Currency::fromInt(100));
    }
};
} // namespace

TEST_F(Mensagens, MonthlyInterestFromTheDueDate)
{
    t->ValorMoraJuros = Currency::fromInt(2);
    t->CodigoMoraJuros = TFxCodigoJuros::cjTaxaMensal;
    // Interest starting on the due date itself is worded as after the due date, without a count of
    // days.
    t->DataMoraJuros = t->Vencimento();
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Cobrar juros de 2% ao mês de atraso para pagamento após o vencimento.")});
}

TEST_F(Mensagens, FineOfTwoPercent)
{
    t->PercentualMulta = 2;
    // 2 percent of the fixture's value of 100 is 2,00; the text shows the amount, not the rate.
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Multa de R$ 2,00 após o vencimento.")});
    t->MultaValorFixo = true;
    t->PercentualMulta = 3.5;
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Multa de R$ 3,50 após o vencimento.")});
}

TEST_F(Mensagens, ProtestOnTheFirstWorkingDay)
{
    t->SetTipoDiasProtesto(TFxTipoDiasIntrucao::diUteis);
    // The protest date equals the due date, a Monday, so there are zero days between them and the
    // text names the first working day.
    t->SetDataProtesto(QDate(2024, 6, 10));
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Protestar no 1º dia útil após o vencimento")});
}

TEST_F(Mensagens, CalendarProtestDiscountsAndLimit)
{
    t->SetDiasDeProtesto(5);
    t->ValorDesconto = Currency::fromDouble(1.5);
    t->DataDesconto = QDate(2024, 6, 5);
    // The second discount has no date, so it is worded as an amount per day of anticipation,
    // unlike the first one.
    t->ValorDesconto2 = Currency::fromInt(1);
    t->DataLimitePagto = t->Vencimento();
    // The extra parentheses are needed: the preprocessor would otherwise split the braced list at
    // its commas into several macro arguments.
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("Protestar em 5 dias corridos após o vencimento"),
                                     QStringLiteral("Conceder desconto de R$ 1,50 para pagamento até 05/06/2024"),
                                     QStringLiteral("Conceder desconto de R$ 1,00 por dia de antecipaçao"),
                                     QStringLiteral("Não Receber após o Vencimento")}));
    // Ten days after the due date, so the wording changes from the due date to a number of days.
    t->DataLimitePagto = QDate(2024, 6, 20);
    EXPECT_EQ(linhas().last(), QStringLiteral("Não Receber após 10 dias"));
}

TEST_F(Mensagens, NothingWhenSwitchedOff)
{
    // This fine alone would produce a line, as the test above shows, so an empty list proves that
    // the switch works.
    t->PercentualMulta = 2;
    boleto.ImprimirMensagemPadrao = false;
    EXPECT_TRUE(linhas().isEmpty());
}
