/*
 * Drives the administration menu and phone top-ups through request and answer files against a
 * simulated module, using a real database. adm() ties the callbacks to lists and a counter, rodar
 * runs one operation, and the tests then compare what the user saw or printed, what the simulator
 * received and what the database holds. Scripts and cfg changes must be in place before rodar,
 * since the request is sent and answered within that call.
 */
#include <QFile>
#include <QJsonArray>

#include "TefTestSupport.h"
#include "payment/cash/RecargaCelular.h"
#include "payment/tef/FuncoesAdmTef.h"
#include "payment/tef/PastasTEF.h"

namespace {

using teftest::R;

// The default modules' administration against the simulator on real folders.
class FuncoesAdmTefTest : public teftest::TefBase {
 protected:
  FuncoesAdmTef adm() {
    FuncoesAdmTef::Ambiente a;
    a.cfg = cfg;
    a.conexao = &conn();
    a.mostrar = [this](const QString& t, FuncoesAdmTef::Aviso v) {
      mensagens << (v == FuncoesAdmTef::Aviso::Informacao ? "I " : "A ") + t;
    };
    // The receipt file has to exist when the callback runs, so this is checked here and not after
    // rodar, when it may be gone.
    a.imprimirComprovante = [this](const FuncoesAdmTef::Comprovante& c) {
      impressos << QStringList{c.identificacao, c.rede, c.nsu, c.tipo, c.finalizacao}.join('|');
      EXPECT_TRUE(QFile::exists(c.arquivo));
    };
    // These numbers come back in the top-up test's queries, as cdPessoa = 7 and 2 * 10 + 3 = 23.
    a.salvarRecargaCelular = [this](Currency v) { return salvarRecargaCelular(conn(), {7, "16/12/2026", 2, 3}, v); };
    a.limparPendencia = [this] { ++pendenciasLimpas; };
    return FuncoesAdmTef(espera, a);
  }
  void rodar(const QString& tipo) {
    adm().funcoesAdmTef(CaminhoNaUnidadeC("C:\\TEF_DIAL\\Req\\", unidadeC), CaminhoNaUnidadeC("C:\\TEF_DIAL\\Resp\\", unidadeC),
                        tipo);
  }
  void roteirizar(const char* tipo, const QJsonObject& b) { simulador->roteirizar({{tipo, QJsonArray{b}}}); }
  QStringList mensagens, impressos;
  int pendenciasLimpas = 0;
};

TEST_P(FuncoesAdmTefTest, TheMenuIsPrintedAndConfirmed) {
  exec("UPDATE Sequencial SET nrTef = 56 WHERE cdCodigo = 1");
  rodar("ADM");
  const QList<QStringList> pedidos = simulador->pedidos();
  ASSERT_EQ(pedidos.size(), 2) << mensagens.join(" | ").toStdString();
  EXPECT_EQ(pedidos[0], (QStringList{"000-000 = ADM", "001-000 = 57", "999-999 = 0"}));
  // The confirmation repeats the identification, document, network, NSU and finalisation of the
  // transaction, so the module can match it to the one it holds.
  EXPECT_EQ(pedidos[1], (QStringList{"000-000 = CNF", "001-000 = 57", "002-000 = DOC57", "010-000 = REDECARD",
                                     "012-000 = NSU57", "027-000 = FIN57", "999-999 = 0"}));
  EXPECT_EQ(impressos, QStringList{"57|REDECARD|NSU57|80|FIN57"});
  EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(" | ").toStdString();
  EXPECT_EQ(simulador->estado("57"), "confirmada");
  EXPECT_EQ(pendenciasLimpas, 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto"), 0);  // no top-up
}

TEST_P(FuncoesAdmTefTest, TheIdentificationAfter9999Is10000AndTheCounterStartsAgain) {
  // The stored number is raised before use: 9999 gives 10000 in the request, and 1 is stored.
  exec("UPDATE Sequencial SET nrTef = 9999 WHERE cdCodigo = 1");
  rodar("ADM");
  ASSERT_FALSE(simulador->pedidos().isEmpty());
  EXPECT_EQ(simulador->pedidos().first().value(1), "001-000 = 10000");
  EXPECT_EQ(nrTef(), 1);
}

// Refusals: each ends with its message (or none), nothing printed or confirmed.
TEST_P(FuncoesAdmTefTest, AnotherIdentificationAReceiptlessP1AndANotConfirmedEndWithoutConfirmation) {
  // The first answer carries an identification that was not asked for; the second has an approving
  // status, P1, but zero receipt lines; the third is not confirmed by the module and shows no
  // message.
  const struct {
    QJsonObject roteiro;
    QStringList mensagens;
  } casos[] = {
      {{{"id", "999"}}, {"A Transação não efetuada!"}},
      {{{"status", "P1"}, {"linhas", 0}}, {"A Não há comprovante a ser impresso!"}},
      {{{"ncn", true}}, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(mensagens.join(" | ").toStdString());
    mensagens.clear();
    impressos.clear();
    roteirizar("ADM", c.roteiro);
    // Read after any restart below, so the difference counts this run's requests alone.
    const qsizetype antes = simulador->pedidos().size();
    rodar("ADM");
    EXPECT_EQ(mensagens, c.mensagens);
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_EQ(simulador->pedidos().size(), antes + 1);  // no CNF
    EXPECT_FALSE(QFile::exists(CaminhoNaUnidadeC("C:\\TEF_DIAL\\Resp\\IntPos.001", unidadeC)));
    simulador->parar();
    ASSERT_TRUE(simulador->iniciar());  // the next script from its start
  }
}

TEST_P(FuncoesAdmTefTest, ATopUpOf1500CentsIsRecordedAsACashEntryAndConfirmed) {
  // The entry takes the next order number, 41 + 1 = 42, as dsLancamento, and the counter keeps 42.
  exec("UPDATE Sequencial SET nrPedidos = 41 WHERE cdCodigo = 1");
  roteirizar("CEL", {{"valor", "1500"}});
  rodar("CEL");
  EXPECT_EQ(mensagens, QStringList{"I Clique o botão OK ou pressione enter!"});
  EXPECT_TRUE(QFile::exists(CaminhoNaUnidadeC("C:\\TEF_DIAL\\Resp\\RespostaRecarga.txt", unidadeC)));
  ASSERT_EQ(impressos.size(), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '42' AND dsStatus = 'F' AND cdTipo = 6 AND cdPessoa = 7"), 1);
  db::Query q(conn(), "SELECT vlValor, dsCaixa, dsExtenso, dsDeb_Cred, cdTurno, cd_Caixa FROM Caixa WHERE dsLancamento = '42'");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.currency("vlValor"), R("15,00"));
  EXPECT_EQ(q.text("dsCaixa") + "|" + q.text("dsExtenso") + "|" + q.text("dsDeb_Cred"), "Recarga Telefone|Dinheiro|C");
  EXPECT_EQ(q.integer("cdTurno") * 10 + q.integer("cd_Caixa"), 23);
  q.finish();
  EXPECT_EQ(contar("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1"), 42);
  // mid(10) cuts the ten characters of "001-000 = ", leaving the identification.
  EXPECT_EQ(simulador->estado(simulador->pedidos().first().value(1).mid(10)), "confirmada");
}

TEST_P(FuncoesAdmTefTest, ASilentModuleIsReportedAndItsRequestTakenBack) {
  // A limit of three checks lets the silent module be given up quickly.
  cfg.checagensAdm = 3;
  roteirizar("ADM", {{"ack", false}});
  rodar("ADM");
  EXPECT_EQ(mensagens, QStringList{"A Módulo TEF não está ativo!"});
  // A request left in the folder could be run by a module that starts later, after the user was
  // told it is not active.
  EXPECT_FALSE(QFile::exists(CaminhoNaUnidadeC("C:\\TEF_DIAL\\Req\\IntPos.001", unidadeC)));
  EXPECT_TRUE(impressos.isEmpty());
}

}  // namespace

QUELVAR_BOTH_DATABASES(FuncoesAdmTefTest);
