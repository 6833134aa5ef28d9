/*
 * Exercises the cash opening offered at login, on both databases, with scripted answers and fake
 * services that record what they are asked to do. The fixture sets the day, operator and register;
 * rows in AbreCupom then decide which shift applies and whether an opening is offered. The outcome
 * is read from three places: the returned result, the shift written into cfg and the values kept
 * by the fakes. Questions must be queued before verificar is called.
 */
#include "LoginTestSupport.h"

#include "app/login/AberturaCaixa.h"
#include "platform/core/DataBr.h"

namespace {

using logintest::BancoDoPrograma;
using ui::Button;

class AberturaCaixaTest : public BancoDoPrograma {
protected:
  void SetUp() override {
    BancoDoPrograma::SetUp();
    // A skip or fatal failure in the base set-up returns only from that function, so it is checked
    // here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // Uses the same server date as the rows added by turno, so both sides agree on the day even if
    // the local clock differs.
    cfg.vDataBanco = formatarData(hojeNoServidor());
    cfg.vCodigoOperador = "5";
    cfg.numeroDoCaixaECF = "01";
  }
  // Adds a shift for today under person 5, the operator set in cfg. Caixa 1 is this register,
  // configured as "01"; "F" marks a closed shift and "A" an open one.
  void turno(int caixa, int turno, const char *status) {
    db::Query q = conn().query("INSERT INTO AbreCupom (cd_Caixa, dtCaixa, cdPessoa, cdTurno, dsStatus) VALUES (:c, :d, 5, :t, :s)");
    q.bind("c", caixa).bind("d", hojeNoServidor()).bind("t", turno).bind("s", QString::fromLatin1(status)).exec();
  }
  ResultadoAberturaCaixa verificar() {
    return verificarAberturaCaixa(conn(), cfg, falsos, falsos, [](const QString &) {});
  }
  // Also pins No as the default button, so pressing Enter by accident does not open the register.
  void esperarPergunta(Button resposta) {
    roteiro.expectMessage(resposta)
        .text("Deseja digitar um valor para abertura de caixa?")
        .buttons({Button::Yes, Button::No})
        .defaultButton(Button::No);
  }
  // An empty optional stands for a cancelled input, which is different from typed text that is no
  // number.
  void esperarValor(std::optional<QString> valor) {
    roteiro.expectInput(std::move(valor))
        .caption("Abertura de caixa")
        .text("Digite um valor maior ou igual a 0 (zero), para fundo de caixa R$");
  }
  ui::testing::ScriptedMessageService roteiro;
  logintest::ServicosFalsos falsos;
  TConfiguracaoPrincipal cfg;
};

TEST_P(AberturaCaixaTest, AcceptedOpeningIsRecordedAndPrinted) {
  esperarPergunta(Button::Yes);
  // Typed the Brazilian way, with a dot for thousands and a comma for decimals, so it must be read
  // as 1250.5.
  esperarValor(QStringLiteral("1.250,50"));
  const auto r = verificar();
  EXPECT_TRUE(r.oferecida);
  EXPECT_TRUE(r.registrada);
  EXPECT_EQ(cfg.vTurno, "1");
  EXPECT_EQ(falsos.valorRegistrado, Currency::fromString("1250,5"));
  EXPECT_EQ(falsos.valorImpresso, Currency::fromString("1250,5"));
  EXPECT_TRUE(falsos.chamadas.contains("imprimirAbertura ABERTURA DE CAIXA Turno: 1 Valor MOV-1"));
}

TEST_P(AberturaCaixaTest, DeclinedOpeningRecordsNothing) {
  esperarPergunta(Button::No);
  const auto r = verificar();
  EXPECT_TRUE(r.oferecida);
  // The result keeps offering and accepting apart: a question answered with No was still offered.
  EXPECT_FALSE(r.aceita);
  EXPECT_FALSE(falsos.valorRegistrado);
  EXPECT_TRUE(falsos.chamadas.isEmpty());
}

TEST_P(AberturaCaixaTest, CancelledAmountOpensWithZero) {
  esperarPergunta(Button::Yes);
  esperarValor(std::nullopt);
  EXPECT_TRUE(verificar().registrada);
  // A default Currency is zero, so cancelling the amount still records an opening, unlike
  // answering No to the question.
  EXPECT_EQ(falsos.valorRegistrado, Currency());
}

TEST_P(AberturaCaixaTest, AmountThatIsNoNumberStopsTheLogin) {
  esperarPergunta(Button::Yes);
  esperarValor(QStringLiteral("abc"));
  // The exception must come before anything is recorded, which the next check confirms.
  EXPECT_THROW(verificar(), std::runtime_error);
  EXPECT_FALSE(falsos.valorRegistrado);
}

TEST_P(AberturaCaixaTest, ShiftsOfTheDay) {
  turno(1, 1, "F");
  turno(1, 2, "F");
  esperarPergunta(Button::No);
  verificar();
  EXPECT_EQ(cfg.vTurno, "3"); // a closed second shift offers the third

  // Each case starts from an empty table, since rows left by the previous one would change the
  // shift.
  conn().exec("DELETE FROM AbreCupom");
  turno(1, 1, "A"); // open here: nothing offered
  EXPECT_FALSE(verificar().oferecida);
  EXPECT_EQ(cfg.vTurno, "1");

  conn().exec("DELETE FROM AbreCupom");
  turno(2, 2, "A"); // open on another register: offered here, with that shift
  esperarPergunta(Button::No);
  EXPECT_TRUE(verificar().oferecida);
  EXPECT_EQ(cfg.vTurno, "2");

  conn().exec("DELETE FROM AbreCupom");
  // After a closed fourth shift the number still advances to 5, but no question is asked; none is
  // queued here.
  turno(1, 4, "F"); // a fifth shift is never offered
  EXPECT_FALSE(verificar().oferecida);
  EXPECT_EQ(cfg.vTurno, "5");
}

// The dot is dropped as a thousands mark, outer blanks are ignored and zero is a valid amount.
// Letters or a second decimal comma give no value, which callers must tell apart from zero.
TEST(ValorAbertura, TypedAmounts) {
  EXPECT_EQ(lerValorAbertura("1.250,50"), Currency::fromString("1250,5"));
  EXPECT_EQ(lerValorAbertura(" 10 "), Currency::fromInt(10));
  EXPECT_EQ(lerValorAbertura("0,00"), Currency());
  EXPECT_FALSE(lerValorAbertura("x"));
  EXPECT_FALSE(lerValorAbertura("1,2,3"));
}

} // namespace

QUELVAR_BOTH_DATABASES(AberturaCaixaTest);
