/*
 * Takes card payments through request and answer files against a simulated module and checks that
 * the sale, the module's book and the journal of pending cards agree. A sale sends the request,
 * waits for the answer, and adds the card to parte while the module holds it as pendente;
 * confirming the sale makes it confirmada, and giving it up makes it desfeita. Tests that need a
 * special answer script it before selling, then compare parte with the simulator's state and the
 * files left. The Banese path has its own calls and confirms a sale without that final step.
 */
#include <QDeadlineTimer>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include "TefTestSupport.h"
#include "payment/tef/CodecTEF.h"
#include "payment/tef/FuncoesAdmTefBanese.h"
#include "payment/tef/TrocaBanese.h"

namespace {

using teftest::R;
using teftest::TefBase;

// Builds a script keyed by request type. A list is used in order, one entry per request of that
// type, so its length and order must follow the calls in the test. A type given twice would keep
// only its last list, because insert replaces.
QJsonObject roteiro(std::initializer_list<std::pair<const char *, QJsonArray>> tipos) {
  QJsonObject r;
  for (const auto &[tipo, lista] : tipos) r.insert(QString::fromLatin1(tipo), lista);
  return r;
}

class TPagamentoEmCartaoTEFTest : public TefBase {};

TEST_P(TPagamentoEmCartaoTEFTest, SaleRequestApprovedRecordedAndConfirmedOnlyAtTheEnd) {
  // The counter holds the last number used, so 56 makes this sale 57.
  exec("UPDATE Sequencial SET nrTef = 56 WHERE cdCodigo = 1");
  const QString id = venderCartao(R("12,34"));
  ASSERT_EQ(id, "57");
  ASSERT_FALSE(simulador->pedidos().isEmpty());
  // The amount travels in cents without separators: 12,34 becomes 1234.
  EXPECT_EQ(simulador->pedidos().first(), (QStringList{"000-000 = CRT", "001-000 = 57", "002-000 = 1523 ",
                                                       "003-000 = 1234", "004-000 = 0", "999-999 = 0"}));
  ASSERT_EQ(parte.cartoes.size(), 1);
  const TCartao &c = parte.cartoes.first();
  EXPECT_EQ(c.valor, R("12,34"));  // field 003 "000000001234"
  EXPECT_EQ(parte.valor, R("12,34"));
  EXPECT_EQ(c.nomeRede, "REDECARD");
  EXPECT_EQ(c.codigo, 10);
  EXPECT_EQ(c.tpIntegra, 1);
  // Integrated: the note's card group names the authorisation and the brand in any state (392).
  EXPECT_FALSE(c.cAut.isEmpty());
  EXPECT_FALSE(c.tBand.isEmpty());
  EXPECT_FALSE(c.confirmado);
  EXPECT_TRUE(QFile::exists(c.nomeArquivoRetorno));
  // approved, journalled, not yet charged for good
  EXPECT_EQ(simulador->estado("57"), "pendente");
  // The journal entry is what a later login uses to undo the card if the program stops here; it
  // goes away once the card is confirmed.
  EXPECT_EQ(troca().diario().pendentes().size(), 1);

  ASSERT_TRUE(troca().confirmarCartoesDaVenda());
  EXPECT_TRUE(parte.cartoes.first().confirmado);
  EXPECT_EQ(simulador->estado("57"), "confirmada");
  EXPECT_TRUE(troca().diario().pendentes().isEmpty());
}

TEST_P(TPagamentoEmCartaoTEFTest, IdentificationSequenceWrapsAfterTenThousand) {
  exec("UPDATE Sequencial SET nrTef = 9999 WHERE cdCodigo = 1");
  EXPECT_EQ(troca().proximoNumeroTEF(), 10000);
  EXPECT_EQ(nrTef(), 1);
  // The number after 10000 is 2, not 1: the reset stores 1 as if it had been used, and the next
  // call adds one.
  EXPECT_EQ(troca().proximoNumeroTEF(), 2);
}

TEST_P(TPagamentoEmCartaoTEFTest, AnswerOfAnotherRequestIsUndoneAndTheAwaitedOneKept) {
  exec("UPDATE Sequencial SET nrTef = 56 WHERE cdCodigo = 1");
  // alheia makes an answer numbered 58 turn up for request 57. It must be undone at the module, or
  // a customer could stay charged for a card in no sale, and the wait must go on to 57's answer.
  simulador->roteirizar(roteiro({{"CRT", QJsonArray{QJsonObject{{"alheia", "58"}}}}}));
  const QString id = venderCartao(R("10,00"));
  EXPECT_EQ(id, "57");
  ASSERT_EQ(parte.cartoes.size(), 1);
  EXPECT_EQ(parte.cartoes.first().identificacao, "57");
  // 5 must not pass for 57 either: the whole identification is compared
  EXPECT_EQ(simulador->estado("58"), "desfeita");
  EXPECT_EQ(simulador->estado("57"), "pendente");
}

TEST_P(TPagamentoEmCartaoTEFTest, AnswerWithoutIdentificationIsNotOurs) {
  exec("UPDATE Sequencial SET nrTef = 56 WHERE cdCodigo = 1");
  // An empty identification must count as a different one, not as a match for the awaited request.
  simulador->roteirizar(roteiro({{"CRT", QJsonArray{QJsonObject{{"alheia", ""}, {"nsu", "999999"}}}}}));
  const QString id = venderCartao(R("10,00"));
  EXPECT_EQ(id, "57");
  ASSERT_EQ(parte.cartoes.size(), 1);
  EXPECT_EQ(parte.cartoes.first().identificacao, "57");
  EXPECT_EQ(simulador->estado("57"), "pendente");
  EXPECT_EQ(simulador->estado(""), "desfeita");
  EXPECT_FALSE(QFile::exists(troca().troca().resposta()));
}

TEST_P(TPagamentoEmCartaoTEFTest, StatusDecidesApprovalAndRefusalLeavesNothing) {
  simulador->roteirizar(roteiro({{"CRT", QJsonArray{QJsonObject{{"status", "P1"}},
                                                    QJsonObject{{"status", "5"}, {"mensagem", "SALDO INSUFICIENTE"}}}}}));
  venderCartao(R("5,00"));
  EXPECT_EQ(parte.cartoes.size(), 1);
  const QString recusado = venderCartao(R("6,00"), 1, false);
  EXPECT_EQ(ultimaMensagem, "SALDO INSUFICIENTE");
  EXPECT_EQ(parte.cartoes.size(), 1);
  EXPECT_EQ(parte.valor, R("5,00"));
  EXPECT_EQ(simulador->estado(recusado), "recusada");
  // Refusal also removes both files, or the next request could take them for its own
  // acknowledgement and answer.
  EXPECT_FALSE(QFile::exists(troca().troca().resposta()));
  EXPECT_FALSE(QFile::exists(troca().troca().status()));
}

TEST_P(TPagamentoEmCartaoTEFTest, InstalmentsFromTheWindowOrTheAnswerAndNetworkCodes) {
  simulador->roteirizar(roteiro({{"CRT", QJsonArray{QJsonObject{{"tipo", "11"}},
                                                    QJsonObject{{"tipo", "12"}, {"parcelas", "4"}},
                                                    QJsonObject{{"codigoRede", "00001"}, {"rede", "VISANET"}}}}}));
  venderCartao(R("90,00"), 3);  // no field 018: the window's count
  venderCartao(R("40,00"), 1);  // financed by the administrator: one receivable
  venderCartao(R("7,00"));
  ASSERT_EQ(parte.cartoes.size(), 3);
  // numeroParcelas counts the instalments of the sale, parcelas the receivables. They match for
  // type 11 (3 and 3) but not for type 12, where the answer's 4 overrides the window's 1 and a
  // single receivable remains.
  EXPECT_EQ(parte.cartoes[0].parcelas.size(), 3);
  EXPECT_EQ(parte.cartoes[0].numeroParcelas, 3);
  EXPECT_EQ(parte.cartoes[0].TipoPagamentoSistema, "Parc. Loja");
  EXPECT_EQ(parte.cartoes[1].numeroParcelas, 4);
  EXPECT_EQ(parte.cartoes[1].parcelas.size(), 1);
  EXPECT_EQ(parte.cartoes[1].TipoPagamentoSistema, "Parc. ADM");
  // code 00001 looks up CIELO; the card then carries the first 010 line's name
  EXPECT_EQ(parte.cartoes[2].codigo, 11);
  EXPECT_EQ(parte.cartoes[2].nomeCartaoSistema, "VISANET");
  EXPECT_TRUE(avisos.isEmpty());
}

TEST_P(TPagamentoEmCartaoTEFTest, OnlyTheFirstCardClearsTheFolders) {
  // The old file has one line and the name the first card will use, so more than one line read
  // back shows it was replaced.
  QFile antigo(simulador->resp() + "Resposta.0");
  ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
  antigo.write("000-000 = CRT\r\n");
  antigo.close();
  venderCartao(R("1,00"));
  ASSERT_EQ(parte.cartoes.size(), 1);
  EXPECT_EQ(parte.cartoes[0].nomeArquivoRetorno, simulador->resp() + "Resposta.0");
  EXPECT_TRUE(tef::lerLinhasTEF(parte.cartoes[0].nomeArquivoRetorno).size() > 1);  // ours, not the old one
  // A marker that survives the second sale shows the folder was not cleared again, which would
  // have deleted the first card's Resposta.0.
  QFile marca(simulador->resp() + "marca.txt");
  ASSERT_TRUE(marca.open(QIODevice::WriteOnly));
  marca.close();
  venderCartao(R("2,00"));
  EXPECT_TRUE(QFile::exists(simulador->resp() + "marca.txt"));
  EXPECT_EQ(parte.cartoes[1].nomeArquivoRetorno, simulador->resp() + "Resposta.1");
}

TEST_P(TPagamentoEmCartaoTEFTest, CancellationKeepsTheCardUntilTheModuleConfirmsIt) {
  // The lists line up as follows: the first CNF entry serves the sale, the first two CNC entries
  // end without a CNF, the third CNC meets the unacknowledged CNF, and the fourth CNC meets the
  // last one. An extra confirmation anywhere would shift the rest.
  simulador->roteirizar(roteiro({{"CNC", QJsonArray{QJsonObject{{"status", "5"}, {"mensagem", "CANCELAMENTO NEGADO"}},
                                                    QJsonObject{{"linhas", 0}}, QJsonObject{}, QJsonObject{}}},
                                 {"CNF", QJsonArray{QJsonObject{{"ackAtrasoMs", 300}}, QJsonObject{{"ack", false}},
                                                    QJsonObject{}}}}));
  const QString id = venderCartao(R("30,00"));
  ASSERT_TRUE(troca().confirmarCartoesDaVenda());  // acknowledged late, still within the checks
  QString op, cli;
  // refused by the module: its message, the card stays
  EXPECT_FALSE(troca().cancelarCartao(id, op, cli));
  EXPECT_EQ(op, "CANCELAMENTO NEGADO");
  EXPECT_EQ(parte.cartoes.size(), 1);
  // status 0 but no receipt lines: refused, the card stays
  EXPECT_FALSE(troca().cancelarCartao(id, op, cli));
  EXPECT_EQ(parte.cartoes.size(), 1);
  // approved, but its CNF is never acknowledged: still in the payment, still charged
  cfg.checagensConfirmacaoCancelamento = 5;
  // cfg reaches the exchange when troca() builds it, so a change needs this reset; parte is kept
  // apart and still holds the card.
  tef.reset();
  EXPECT_FALSE(troca().cancelarCartao(id, op, cli));
  EXPECT_TRUE(op.contains(QString::fromUtf8("continua no pagamento"))) << op.toStdString();
  EXPECT_EQ(parte.cartoes.size(), 1);
  EXPECT_EQ(parte.valor, R("30,00"));
  // once it goes through the card leaves and the money is back; its acknowledgement gets the usual checks
  cfg.checagensConfirmacaoCancelamento = teftest::configuracaoDeTeste().checagensConfirmacaoCancelamento;
  tef.reset();
  EXPECT_TRUE(troca().cancelarCartao(id, op, cli));
  EXPECT_TRUE(parte.cartoes.isEmpty());
  EXPECT_EQ(parte.valor, Currency());
  EXPECT_EQ(simulador->estado(id), "cancelada");
}

TEST_P(TPagamentoEmCartaoTEFTest, SilentModuleLeavesNoRequestBehind) {
  cfg.checagensRequisicao = 5;
  simulador->roteirizar(roteiro({{"CRT", QJsonArray{QJsonObject{{"ack", false}}}}}));
  QString id;
  EXPECT_FALSE(troca().requisitarTEF("1523", R("9,00"), id));
  EXPECT_FALSE(QFile::exists(troca().troca().requisicao()));
  cfg = teftest::configuracaoDeTeste();
  tef.reset();
  const QString segundo = venderCartao(R("9,00"));
  ASSERT_EQ(simulador->pedidos().size(), 1);  // the first never reached the module
  EXPECT_EQ(simulador->pedidos().first().at(1), "001-000 = " + segundo);
  // The unanswered request used up its number; the next takes a new one, so a late answer to the
  // first cannot pass for the second.
  EXPECT_NE(segundo, id);
}

TEST_P(TPagamentoEmCartaoTEFTest, ApprovedCardThatCannotBeRecordedIsUndone) {
  // the journal cannot be written: the card must not count, and the module must not keep it
  ASSERT_TRUE(QDir().mkpath(DiarioCartoesTEF::arquivoPadrao(unidadeC)));
  // Directories now stand at the journal's name and at its temporary name, so neither can be
  // opened as a file.
  ASSERT_TRUE(QDir().mkpath(DiarioCartoesTEF::arquivoPadrao(unidadeC) + ".tmp"));
  const QString id = venderCartao(R("20,00"), 1, false);
  EXPECT_TRUE(parte.cartoes.isEmpty());
  EXPECT_EQ(parte.valor, Currency());
  EXPECT_EQ(simulador->estado(id), "desfeita");
  EXPECT_TRUE(ultimaMensagem.contains("desfeita"));
}

TEST_P(TPagamentoEmCartaoTEFTest, AbandonedSaleUndoesEveryUnconfirmedCard) {
  const QString a = venderCartao(R("10,00"));
  const QString b = venderCartao(R("15,00"));
  troca().desfazerCartoesNaoConfirmados();
  EXPECT_TRUE(parte.cartoes.isEmpty());
  EXPECT_EQ(parte.valor, Currency());
  EXPECT_EQ(simulador->estado(a), "desfeita");
  EXPECT_EQ(simulador->estado(b), "desfeita");
  EXPECT_TRUE(simulador->cobradas().isEmpty());
  EXPECT_TRUE(troca().diario().pendentes().isEmpty());
}

TEST_P(TPagamentoEmCartaoTEFTest, AnswerGivenUpIsUndoneWhenItComes) {
  // A limit of 0 seconds brings up the question whether to keep waiting almost at once, and the
  // scripted false declines, while the module holds its answer back for 300 ms.
  cfg.limiteRespostaS = 0;
  espera.respostas = {false};
  simulador->roteirizar(roteiro({{"CRT", QJsonArray{QJsonObject{{"respostaAtrasoMs", 300}}}}}));
  QString id, op, cli;
  int linhas = 0;
  ASSERT_TRUE(troca().requisitarTEF("1523", R("8,00"), id));
  EXPECT_FALSE(troca().pagamentoAutorizado(id, op, cli, linhas, 1, QString()));
  EXPECT_EQ(espera.perguntas, 1);
  EXPECT_TRUE(parte.cartoes.isEmpty());
  // the answer arrives after the operator gave up; clearing the sale undoes it
  const QDeadlineTimer prazo(quelvar::testsupport::kTempoResposta);
  while (simulador->estado(id) != "pendente" && !prazo.hasExpired()) espera.esperar(10, QString());
  while (!QFile::exists(troca().troca().resposta()) && !prazo.hasExpired()) espera.esperar(10, QString());
  // Called after the loops above have seen the transaction booked and its answer file written;
  // earlier there might be nothing to find and undo.
  troca().desfazerCartoesNaoConfirmados();
  EXPECT_EQ(simulador->estado(id), "desfeita");
}

TEST_P(TPagamentoEmCartaoTEFTest, BaneseSaleWritesItsLineAndConfirmsItself) {
  QString id, op;
  ASSERT_TRUE(troca().requisitarTEFBanese(R("1234,50"), id));
  EXPECT_EQ(id, "1111");
  ASSERT_TRUE(troca().chegouRespostaTEFBanese());
  // chegouRespostaTEFBanese tells that an answer came, not that it was approved; the refusal test
  // gets true from it as well. The verdict comes from this call.
  ASSERT_TRUE(troca().pagamentoAutorizadoBanese(id, op, 1, R("1234,50")));
  // 1234,50 is sent as 123450 cents, padded with zeros to twelve digits after the C.
  EXPECT_EQ(simulador->pedidos().first().first(), "SP0001TTTTC000000123450");
  ASSERT_EQ(parte.cartoes.size(), 1);
  const TCartao &c = parte.cartoes.first();
  EXPECT_EQ(c.nomeRede, "BANESECARD");
  EXPECT_EQ(c.codigo, 12);
  EXPECT_EQ(c.tipoTransacao, "10");
  EXPECT_EQ(c.numeroTransacaoNSU, "000000123456");
  EXPECT_EQ(c.documentoFiscalVinculado, "1523");
  // There is no confirmarCartoesDaVenda here: the confirmation goes out with the approval, and the
  // state is waited for because the module handles it in its own time.
  EXPECT_TRUE(simulador->aguardarEstado("1111", "confirmada", quelvar::testsupport::kTempoResposta));
  // the kept answer reads like any other: receipt lines 029, twice
  const QStringList guardado = tef::lerLinhasTEF(c.nomeArquivoRetorno);
  // Four receipt lines, each kept twice, make 8.
  EXPECT_EQ(guardado.filter(QRegularExpression("^029-000 = \"")).size(), 8);
}

TEST_P(TPagamentoEmCartaoTEFTest, BaneseRefusalGivesTheModulesText) {
  simulador->roteirizar(roteiro({{"BANESE", QJsonArray{QJsonObject{{"status", "05"}, {"texto", "CARTAO BLOQUEADO"}}}}}));
  QString id, op;
  ASSERT_TRUE(troca().requisitarTEFBanese(R("10,00"), id));
  ASSERT_TRUE(troca().chegouRespostaTEFBanese());
  EXPECT_FALSE(troca().pagamentoAutorizadoBanese(id, op, 1, R("10,00")));
  EXPECT_EQ(op, "CARTAO BLOQUEADO");
  EXPECT_TRUE(parte.cartoes.isEmpty());
}

// The Banese administration: the cancellation of the sale's transaction, confirmed, its receipt kept as
// receipt lines twice; a silent module and a refusal are told; "Final do processo." ends those answered.
TEST_P(TPagamentoEmCartaoTEFTest, FuncoesAdmTefBaneseCancelsAndTellsSilenceAndRefusal) {
  simulador->roteirizar(roteiro({{"BANESEADM", QJsonArray{QJsonObject{}, QJsonObject{{"status", "05"}, {"texto", "TRANSACAO NAO ENCONTRADA"}},
                                                          QJsonObject{{"ack", false}}}}}));
  QString id, op;
  ASSERT_TRUE(troca().requisitarTEFBanese(R("10,00"), id));
  ASSERT_TRUE(troca().chegouRespostaTEFBanese());
  ASSERT_TRUE(troca().pagamentoAutorizadoBanese(id, op, 1, R("10,00")));
  // The sale's confirmation has to be in before the cancellation starts, as the total of 2 checked
  // below includes it.
  ASSERT_TRUE(simulador->aguardarEstado("1111", "confirmada", quelvar::testsupport::kTempoResposta));

  QStringList mostrados, impressos;
  FuncoesAdmTefBanese::Ambiente a{cfg, unidadeC,
                                  [&](const QString& t, bool informacao) { mostrados << (informacao ? "i: " : "w: ") + t; },
                                  [&](const QString& arquivo) { impressos << tef::lerLinhasTEF(arquivo); }};
  FuncoesAdmTefBanese adm(espera, a);
  EXPECT_TRUE(adm.funcoesAdmTefBanese(true, true));
  EXPECT_EQ(mostrados, QStringList{"i: Final do processo."});
  EXPECT_EQ(simulador->pedidos().last(), QStringList{"SP0001TTTTL"});
  EXPECT_EQ(simulador->estado("1111"), "cancelada");
  // the cancellation confirmed to the module
  QDeadlineTimer prazo(quelvar::testsupport::kTempoResposta);
  while (simulador->livro().value("confirmacoesBanese").toInt() < 2 && !prazo.hasExpired()) QThread::msleep(10);
  EXPECT_EQ(simulador->livro().value("confirmacoesBanese").toInt(), 2);  // the sale's and the cancellation's
  ASSERT_EQ(impressos.size(), 4);  // the receipt twice
  EXPECT_EQ(impressos.at(1), "029-000 = \"" + QString("CANCELAMENTO").leftJustified(48) + "\"");
  EXPECT_EQ(impressos.mid(2), impressos.mid(0, 2));
  // The administration was given no payment object, so the card stays in parte until this call
  // takes it out.
  EXPECT_TRUE(troca().cancelamentoAutorizadoBanese(id, R("10,00")));
  EXPECT_TRUE(parte.cartoes.isEmpty());

  mostrados.clear();
  EXPECT_FALSE(adm.funcoesAdmTefBanese(false, true));
  EXPECT_EQ(mostrados, (QStringList{"w: TRANSACAO NAO ENCONTRADA", "i: Final do processo."}));
  mostrados.clear();
  // Five checks shorten the wait for the third script entry, which never acknowledges; a new
  // object is built below so that the setting applies.
  a.cfg.checagensAdmBanese = 5;
  FuncoesAdmTefBanese(espera, a).funcoesAdmTefBanese(true, false);
  EXPECT_EQ(mostrados, QStringList{QString::fromUtf8("w: Módulo TEF do Banese não respondeu, ou não está ativo.")});
  // the request was taken back: a module started later never runs it
  EXPECT_FALSE(QFileInfo::exists(banese::pastaRequisicao(unidadeC) + "pergunta.txt"));
  // Still the four lines of the cancellation: neither the refusal nor the silence printed.
  EXPECT_EQ(impressos.size(), 4);
}

QUELVAR_BOTH_DATABASES(TPagamentoEmCartaoTEFTest);

}  // namespace
