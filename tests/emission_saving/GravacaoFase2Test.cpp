/*
 * Saves whole sales on a real database and checks the rows, counters, log files and messages they
 * leave. A test fills the fixture's estado, ctx and pagamento, calls fase1(), which draws the
 * number into estado and writes the header, and then runs phase 2, which writes the rest under
 * that number; the order matters, since phase 2 completes the header phase 1 left. Failures are
 * provoked by triggers that raise an error on a chosen table, and these must be dropped again
 * before the next save. Stock figures follow from the fixture's opening 10 units per product and 8
 * in batch L1.
 */
#include <QDir>
#include <QFile>

#include "GravacaoTestSupport.h"
#include "emission/state/IJanelaEmissao.h"
#include "platform/db/PreparedStatements.h"
#include "platform/db/Transaction.h"

namespace {

using testgravacao::R;
using ui::testing::ScriptedMessageService;

// Makes every statement of one kind on a table fail, on either database.
void falharEm(db::Connection& c, const QString& tabela, const QString& operacao) {
  // In SQLite the trigger raises the error itself. ABORT undoes only the failing statement and
  // leaves the transaction open, so undoing the earlier steps remains the work of the code under
  // test. The table's name goes into the message, where the log checks look for it.
  if (c.dialect().isSQLite()) {
    c.exec(QString("CREATE TRIGGER falha_teste BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, 'falha de teste em %2'); END")
               .arg(operacao, tabela));
    return;
  }
  // PostgreSQL needs a function behind the trigger. OR REPLACE is required because tirarFalha()
  // drops only the trigger: the function of the previous case is still there, with another table
  // in its message.
  c.exec(QString("CREATE OR REPLACE FUNCTION falha_teste() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                 "'falha de teste em %1'; END $$ LANGUAGE plpgsql").arg(tabela));
  // A row trigger, as SQLite's are: a statement that touches no row does not fail. A case
  // therefore proves something only if the sale gives its step a row to write.
  c.exec(QString("CREATE TRIGGER falha_teste BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION falha_teste()").arg(operacao, tabela));
}

// SQLite finds a trigger by its name alone, while PostgreSQL names triggers per table and needs ON
// in the DROP.
void tirarFalha(db::Connection& c, const QString& tabela) {
  c.exec(c.dialect().isSQLite() ? QString("DROP TRIGGER falha_teste") : QString("DROP TRIGGER falha_teste ON %1").arg(tabela));
}

// Adds to the sale's database a sale that gives phase 2 something to write at its various steps,
// and a count of what phase 2 has written.
class GravacaoFase2 : public testgravacao::BancoVenda {
 protected:
  // An NF-e sold from a pre-sale: two products (one batch moves), cash, a cheque, two store-credit
  // instalments, a transfer to an account, two cards (the second a launch of its own), a carrier,
  // a referenced document, two memo lines and a composite product's component.
  void vendaCompleta() {
    nfe();
    // Product 2 comes before product 1 in the sale. One unit of product 2 takes its stock from 10
    // to 9; two of product 1 take theirs from 10 to 8 and batch L1 from 8 to 6.
    TItemNF& a = item(2, 1, 50.0);
    TItemNF& b = item(1, 2, 25.0);
    lote(b, "L1", 2, true);
    (void)a;
    auto pv = std::make_unique<TPrevenda>();
    pv->_numero = "77";
    estado.listas.listaDePrevendas->push_back(std::move(pv));
    estado.listas.listaDeReferenciamento = std::make_unique<Lista<TNotaReferenciada>>();
    auto ref = std::make_unique<TNotaReferenciada>();
    ref->_numero = "123";
    ref->_modelo = "55";
    ref->_serie = "1";
    ref->_emissao = "01/12/2026";
    estado.listas.listaDeReferenciamento->push_back(std::move(ref));
    estado.listas.listaDeProdutosCompostos = std::make_unique<Lista<TProdutoComposto>>();
    auto comp = std::make_unique<TProdutoComposto>();
    comp->_codigo = "2";
    comp->_quantidade = 1;
    comp->_precoTotal = 50;
    estado.listas.listaDeProdutosCompostos->push_back(std::move(comp));
    // The carrier's code is the part after the bar: the row saved in ITETRANSPORTADORA must hold
    // 9.
    estado.cabecalho.transportador.codigo = "TRANSP | 9";
    ctx.dialogoObs = true;
    // The blank middle line is left out when saved, so three lines here become two rows, numbered
    // up to 2.
    ctx.memoAdicional = {"PRIMEIRA LINHA", "  ", "SEGUNDA LINHA"};
    // Paid at once: 10 in cash, 10 by cheque and 10 by transfer. On credit: 30 and 20 as store
    // credit. The two cards bring 5 each.
    pagamento.dinheiro = R(10);
    pagamento.listaCheques = {ChequeEmissao{"001", "018", "TITULAR", "12345678901", "7999", "", "1234", "55", "000101", R(10), QDate(2026, 12, 17)}};
    pagamento.cheque = R(10);
    pagamento.transferencia = R(10);
    pagamento.listaTransferencias = {TransferenciaEmissao{R(10), "18", "4", "CC-1"}};
    pagamento.crediario = {R(30), R(20)};
    CartaoEmissao c1;
    c1.codigo = 40;
    c1.valor = R(5);
    c1.numeroParcelas = 1;
    c1.parcelas = {ParcelaEmissao{R(5), R(0.5), QDateTime(QDate(2027, 1, 17), QTime(0, 0)), QString()}};
    // A copy differing only in its code, so that the two launches can be told apart by it.
    CartaoEmissao c2 = c1;
    c2.codigo = 41;
    pagamento.listaCartoes = {c1, c2};
    // The prize's row must exist and the customer must be chosen for the use of points to be
    // written; both refer to prize 100 and customer 5.
    exec("INSERT INTO PREMIO (idPremio, idTipo, dsPremio, nrPontos) VALUES (100, 2, 'USO', 5)");
    estado.premioFidelidade = std::make_unique<TPremio>();
    estado.premioFidelidade->idPremio = 100;
    estado.clienteSelecionado = std::make_unique<TCliente>();
    estado.clienteSelecionado->codigo = 5;
  }
  // A single figure for the rows phase 2 inserts and the flags it sets. The header (dsStatus 'E')
  // is left out because phase 1 commits it, and a changed quantity does not show here, which is
  // why stock is checked apart.
  int linhasDaFase2() {
    int n = 0;
    for (const char* t : {"IteLcto", "xml_emitidos", "Parcela", "Recibo", "IteRecibo", "Caixa", "Cheque", "MovConta",
                          "Doc_Referenciado", "TB_INFCOMPL_SPED", "TB_DADOS_COMP_SPED", "iteComposicao", "ITETRANSPORTADORA",
                          "UsoPontos"})
      n += contar(QString("SELECT COUNT(*) FROM %1").arg(t));
    return n + contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B'") +
           contar("SELECT COUNT(*) FROM Orcamento WHERE dsImpresso = 'S'") + contar("SELECT COUNT(*) FROM Pessoa WHERE dsAtivo = 'S'");
  }
};

TEST_P(GravacaoFase2, WholeSaleSaved) {
  vendaCompleta();
  // An NF-e number has seven digits; phase 2 finds it in estado and writes its rows under it.
  ASSERT_EQ(fase1(), "E");
  EXPECT_EQ(estado.numeroDaNota, "0000001");
  auto g = gravacao();
  ASSERT_TRUE(g.salvarNotaFiscal_Fase2("N")) << g.ultimoErro().toStdString() << " / " << g.etapaQueFalhou().toStdString();
  // fl_Estoque is 2 for items whose stock moved; the denied note further down gets 0.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = '0000001' AND fl_Estoque = 2"), 2);
  EXPECT_EQ(contar("SELECT NRCOD_SIT FROM Lancto WHERE dsLancamento = '0000001' AND dsStatus = 'E'"), 0);
  EXPECT_EQ(conn().query("SELECT NRPROTOCOLO FROM Lancto WHERE dsStatus = 'E'").scalar().toString(), "135260000000001");
  EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 1), 8);
  EXPECT_DOUBLE_EQ(qtd("nrQtdContab", 2), 9);
  EXPECT_EQ(contar("SELECT NRQTD FROM ITELOTE WHERE NRLOTE = 'L1'"), 6);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = '0000001'"), 1);
  // Paid at once (cash, cheque, transfer: 30.00) is instalment 1 of 3, the store credit 2 and 3.
  EXPECT_EQ(conn().query("SELECT dsDocumento FROM Parcela WHERE nrParcelas = 1 AND dsStatus = 'E'").scalar().toString(), "000001-1/3");  // the last 10 characters
  // One instalment for the 30.00 paid at once and one for each of the two store-credit amounts.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsStatus = 'E'"), 3);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Recibo"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE nrRecibo = 1"), 3);  // cash, transfer, cheque
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Caixa WHERE dsExtenso = 'Vend Prazo' AND nrRecibo IS NULL"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM MovConta WHERE nrConta = 'CC-1' AND nrRecibo = 1"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cheque WHERE dsNota = '0000001' AND dsstatus = 'A'"), 1);
  // With store credit the receivables write no card: both cards are launches of their own.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B'"), 2);
  // The first card's launch goes under customer 5, the second under the card's own code, 41.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B' AND cdPessoa = 5 AND dsLancamento = '0000001'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B' AND cdPessoa = 41 AND dsLancamento = '0000001'"), 1);
  EXPECT_EQ(conn().query("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '77'").scalar().toString(), "S");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM TB_DADOS_COMP_SPED"), 2);
  EXPECT_EQ(contar("SELECT MAX(COD_INF) FROM TB_INFCOMPL_SPED"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Doc_Referenciado WHERE Num_Doc = '123'"), 1);
  EXPECT_EQ(contar("SELECT CDCODIGO FROM ITETRANSPORTADORA"), 9);
  EXPECT_EQ(conn().query("SELECT vlTotal FROM iteComposicao").scalar().toDouble(), 50.0);
  EXPECT_EQ(conn().query("SELECT dsAtivo FROM Pessoa WHERE cdPessoa = 5").scalar().toString(), "S");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '8' AND dsLancamento = '0000001'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM UsoPontos WHERE idPremio = 100 AND dsLancamento = '0000001' AND dsStatus = 'E'"), 1);
}

// For each step in turn its statements fail: nothing of phase 2 remains, the header stays, and the
// two files name the note, the step and the error.
TEST_P(GravacaoFase2, GravacaoFase2Falhas) {
  vendaCompleta();
  ASSERT_EQ(fase1(), "E");
  // Counted after phase 1, so a failed phase 2 must bring the figure back to exactly this,
  // whatever rows the fixture itself brought.
  const int antes = linhasDaFase2();
  struct Caso {
    const char* tabela;
    const char* operacao;
    const char* etapa;
  };
  // The step names are compared letter by letter, odd spellings and trailing spaces included.
  // Lancto appears twice: its UPDATE fails where the key goes onto the header, its INSERT only at
  // the cards' launches, because the header was inserted by phase 1 before the trigger existed.
  const Caso casos[] = {
      {"IteLcto", "INSERT", "Erro ao Salvar tab Itelcto"},
      {"Lancto", "UPDATE", "Erro ao salvar Cahve na tab Lancto"},
      {"xml_emitidos", "INSERT", "Erro ao salvar tab XML_Emitidos "},
      {"ITELOTE", "UPDATE", "Erro ao salvar lote produto"},
      {"Produto", "UPDATE", "Erro ao salvar update tab produto"},
      {"Parcela", "INSERT", "Erro ao salvar financeiro"},
      {"Cheque", "INSERT", "Erro ao salvar cheque"},
      {"Orcamento", "UPDATE", "Erro ao salvar tab orcamento "},
      {"Doc_Referenciado", "INSERT", "Erro ao salvar referenciamento "},
      {"ITETRANSPORTADORA", "INSERT", "Erro ao salvar IteTransportadora "},
      {"TB_INFCOMPL_SPED", "INSERT", "Erro ao salvar InformacoesNF"},
      {"Pessoa", "UPDATE", "Erro ao salvar ativarDestinatario"},
      {"iteComposicao", "INSERT", "Erro ao salvar ProdutosCompostos"},
      {"Lancto", "INSERT", "Erro ao salvar demais Cartoes "},
      {"UsoPontos", "INSERT", "Erro ao salvar uso pontos fidelidade"},
  };
  const QString temp = QDir(pasta.path()).filePath("temp_NF_ErroFase2.txt");
  // The log goes to the folder of the month of the server's day, whatever day the test runs on.
  const QDate dia = diaDoServidor();
  ASSERT_TRUE(dia.isValid());
  const QString naoSalvou = QDir(pasta.path()).filePath("Nota Fiscal Eletrônica/Log(s)/" + dia.toString("MM-yyyy") + "/0000001_NaoSalvou.txt");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.etapa);
    falharEm(conn(), c.tabela, c.operacao);
    {
      ScriptedMessageService falas;
      falas.expectMessage(ui::Button::Ok).caption("Erro ao salvar a nota").textContains("nota de número: 0000001. Motivo: ");
      auto g = gravacao();
      EXPECT_FALSE(g.salvarNotaFiscal_Fase2("N"));
      EXPECT_EQ(g.etapaQueFalhou(), c.etapa);
    }
    // Dropped before the checks so that the next case fails at its own step and not at this one.
    tirarFalha(conn(), c.tabela);
    EXPECT_EQ(linhasDaFase2(), antes);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '0000001' AND dsStatus = 'E'"), 1);
    // linhasDaFase2() counts rows only, so a stock movement that was not undone would pass
    // unnoticed without this line.
    EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 1), 10);
    QFile f(naoSalvou);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QString("falha de teste em %1").arg(c.tabela)));
    QFile t(temp);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    // The file grows by one block per failure, each opened by 42 dashes and the note's number.
    // Splitting there leaves this case's block last; two pieces at least, because the text before
    // the first separator counts as one.
    const QStringList blocos = QString::fromUtf8(t.readAll()).split(QString(42, QLatin1Char('-')) + "\nLançamento: ");
    ASSERT_GE(blocos.size(), 2);
    EXPECT_TRUE(blocos.last().startsWith(QString("0000001\n") + c.etapa + "\n")) << blocos.last().left(80).toStdString();
    EXPECT_TRUE(blocos.last().contains("\"codigo\":\"2\""));
    EXPECT_TRUE(blocos.last().contains("------------------------Pgamento\n{"));
  }
  auto g = gravacao();
  // The fifteen failures before it used the same header and number, so this also shows that none
  // of them left a row in the way.
  EXPECT_TRUE(g.salvarNotaFiscal_Fase2("N"));  // once nothing fails, the same sale saves whole
}

// The sale's audit row is written in phase 2's own commit, so no stop after that commit loses it.
TEST_P(GravacaoFase2, LogDaVendaNoMesmoCommitDaFase2) {
  vendaCompleta();
  ASSERT_EQ(fase1(), "E");
  // Only PostgreSQL can tell the transaction's number: the two triggers record txid_current() for
  // the item rows and for the audit row. On SQLite the test ends at the count of the audit row.
  if (!sqlite()) {
    exec("CREATE TABLE SondaTx (tabela VARCHAR(20), tx BIGINT)");
    exec("CREATE FUNCTION sonda_tx() RETURNS trigger AS $$ BEGIN INSERT INTO SondaTx VALUES (TG_TABLE_NAME, txid_current()); "
         "RETURN NEW; END $$ LANGUAGE plpgsql");
    exec("CREATE TRIGGER sonda_itens AFTER INSERT ON IteLcto FOR EACH ROW EXECUTE FUNCTION sonda_tx()");
    exec("CREATE TRIGGER sonda_log AFTER INSERT ON LogEventos FOR EACH ROW EXECUTE FUNCTION sonda_tx()");
  }
  ASSERT_TRUE(gravacao().salvarNotaFiscal_Fase2("N"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '8' AND dsLancamento = '0000001'"), 1);
  if (sqlite()) return;
  // Two tables must have been recorded before the single transaction means anything: if one
  // trigger had never fired, one distinct number would be found just the same.
  EXPECT_EQ(contar("SELECT COUNT(DISTINCT tabela) FROM SondaTx"), 2);
  EXPECT_EQ(contar("SELECT COUNT(DISTINCT tx) FROM SondaTx"), 1) << "the item rows and the audit row in one transaction";
}

// The audit row failing alone leaves the sale saved.
TEST_P(GravacaoFase2, LogDaVendaQueFalhaNaoDesfazAVenda) {
  vendaCompleta();
  ASSERT_EQ(fase1(), "E");
  // The audit row shares phase 2's transaction, and PostgreSQL refuses further statements after an
  // error until something is rolled back. The sale can commit only if the failed insert is undone
  // on its own, without touching the rows before it.
  falharEm(conn(), "LogEventos", "INSERT");
  ASSERT_TRUE(gravacao().salvarNotaFiscal_Fase2("N"));
  tirarFalha(conn(), "LogEventos");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = '0000001'"), 2);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = '0000001'"), 1);
  EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 1), 8);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos"), 0);
}

TEST_P(GravacaoFase2, DeniedNoteGetsItemsKeyAndXmlOnly) {
  vendaCompleta();
  ASSERT_EQ(fase1(), "E");
  // The denial comes after the number was drawn and the header written, so it is set between the
  // phases. The flag in estado and the "S" argument go together.
  estado.emissao.notaDenegada = true;
  ASSERT_TRUE(gravacao().salvarNotaFiscal_Fase2("S"));
  // The items are recorded for the fiscal books but move no stock: fl_Estoque is 0 and product 1
  // keeps its 10 units. The audit row takes option 9, the cancellation's, where a sale takes 8.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto WHERE fl_Estoque = 0"), 2);
  EXPECT_EQ(contar("SELECT NRCOD_SIT FROM Lancto WHERE dsStatus = 'E'"), 4);
  EXPECT_EQ(conn().query("SELECT DSOBS FROM Lancto WHERE dsStatus = 'E'").scalar().toString(), "Nota fiscal denegada");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela") + contar("SELECT COUNT(*) FROM Caixa") + contar("SELECT COUNT(*) FROM Cheque"), 0);
  EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 1), 10);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '9'"), 1);
}

TEST_P(GravacaoFase2, PhaseOneFailureShowsItsMessageAndWritesNothing) {
  item(1, 1, 10);
  // Without the header's table phase 1 cannot finish, and the number it drew must go back: the
  // counter is still 0 at the end, so the next note does not skip one.
  exec("DROP TABLE Lancto");
  ScriptedMessageService falas;
  falas.expectMessage(ui::Button::Ok).caption("Erro ao salvar a nota").textContains("Não foi possível salvar na fase 1 o lançamento de número: 001. Motivo: ");
  EXPECT_EQ(fase1(), "");
  EXPECT_EQ(contar("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'"), 0);
}

TEST_P(GravacaoFase2, RestoredNoteSavedAgainFromScratchOrNotAtAll) {
  item(1, 1, 10);
  pagamento.dinheiro = R(10);
  // A restored note keeps the number it already had. Phase 1 removes the old rows of 045 and
  // writes the header anew, without drawing from the counter, which stays at 0.
  estado.numeroDaNota = "045";
  ctx.classificacao.notaRestaurada = true;
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dsEmitente) VALUES ('045', 5, 'E', 'P')");
  exec("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, dsDocumento, vlValor) VALUES ('045', 5, 'E', '045-1/1', 10)");
  exec("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo) VALUES ('045', 5, 'E', '65')");
  ASSERT_EQ(fase1(), "E");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '045'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela") + contar("SELECT COUNT(*) FROM xml_emitidos"), 0);
  EXPECT_EQ(contar("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'"), 0);
  // When the removal fails, phase 1 ends with its message and writes nothing over the old rows.
  exec("DROP TABLE ITETRANSPORTADORA");
  ScriptedMessageService falas;
  falas.expectMessage(ui::Button::Ok).caption("Erro ao salvar a nota").textContains("lançamento de número: 045");
  EXPECT_EQ(fase1(), "");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '045'"), 1);
}

// A restored note saved whole or not at all: phase 2 breaks half-way (on PostgreSQL its session is
// killed by the server, as a cut network does), and neither the header nor anything of phase 2
// stays; the same connection then saves it whole, opened again without a restart.
TEST_P(GravacaoFase2, RestoredNoteWhoseSaveIsCutLeavesNothingAndSavesAfterwards) {
  item(1, 1, 10);
  pagamento.dinheiro = R(10);
  estado.numeroDaNota = "045";
  ctx.classificacao.notaRestaurada = true;
  if (sqlite()) {
    // On SQLite, which has no server session to kill, an ordinary failure at the XML stands in for
    // the cut.
    falharEm(conn(), "xml_emitidos", "INSERT");
  } else {
    exec("CREATE FUNCTION corta_sessao() RETURNS trigger AS $$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); "
         "RETURN NEW; END $$ LANGUAGE plpgsql");
    // Named like falharEm()'s trigger so that tirarFalha() removes it on either database.
    exec("CREATE TRIGGER falha_teste BEFORE INSERT ON xml_emitidos FOR EACH ROW EXECUTE FUNCTION corta_sessao()");
  }
  {
    ScriptedMessageService falas;
    falas.expectMessage(ui::Button::Ok).caption("Erro ao salvar a nota").textContains("Não foi possível salvar");
    // salvarInteira() runs both phases as one unit, unlike the two separate calls elsewhere, where
    // the header survives a failed phase 2.
    EXPECT_FALSE(gravacao().salvarInteira("N"));
    falas.verify();
  }
  tirarFalha(conn(), "xml_emitidos");  // the next statement opens the lost connection again
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '045'"), 0) << "no header without its items";
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto") + contar("SELECT COUNT(*) FROM xml_emitidos"), 0);
  EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 1), 10);
  // The second attempt uses the same number and the same connection object; one header, one item
  // row and one XML show that nothing of the first was left to double.
  ASSERT_TRUE(gravacao().salvarInteira("N"));
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '045' AND dsStatus = 'E'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = '045'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM xml_emitidos WHERE dsLancamento = '045'"), 1);
}

// Two transactions that update the same stock rows in opposite orders can each hold the row the
// other waits for. Both must commit, so the order in which phase 2 takes the rows cannot simply be
// that of the sale's list.
TEST_P(GravacaoFase2, TwoStationsSavingTheSameProductsInOppositeOrderBothCommit) {
  item(1, 1, 10);
  item(2, 2, 10);
  ASSERT_EQ(fase1(), "E");
  // The second station's sale lists the products the other way round.
  EstadoPrincipal outro;
  // The second sale owns copies of the recipient and totals, since the two saves run at the same
  // time and must share no object they might change.
  outro.dest = std::make_unique<TDestinatario2G>(*estado.dest);
  outro.totaisNF = std::make_unique<TImpostosNF>(*estado.totaisNF);
  outro.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
  // Index 1 first, then 0: product 2 before product 1, the reverse of the first station's list.
  for (int k : {1, 0}) {
    auto i = std::make_unique<TItemNF>();
    const TItemNF& o = *estado.listas.listaDeItensNF->at(k);
    i->_codigo = o._codigo;
    i->_isProduto = true;
    i->_alterarEstoque = true;
    i->_CFOP = o._CFOP;
    i->_quantidade = o._quantidade;
    outro.listas.listaDeItensNF->push_back(std::move(i));
  }
  outro.emissao = estado.emissao;
  outro.isNFC = true;
  ContextoGravacao ctx2 = ctx;
  // Copying ctx copies its pointers, so the copy still points at the first sale. It is turned to
  // the second state, and the payment is cleared in both places that hold it.
  ctx2.estado = &outro;
  ctx2.pagamento = nullptr;
  ctx2.classificacao.pagamento = nullptr;
  {
    // Both headers are written one after the other, so that only the phase 2 saves compete.
    auto segunda = another();
    ASSERT_EQ(GravacaoNota(*segunda, ctx2).salvarNotaFiscal_Fase1("N"), "E");
  }
  // Two minutes: a save that has to wait for the other's rows should wait it out, not fail on a
  // short limit.
  conn().setLockWaitMs(120000);
  bool ok2 = false;
  const QString texto = connectionString();
  // The thread opens a connection of its own, because a connection holds one transaction at a
  // time. ok2 is read only after join(), which makes the thread's write visible here.
  std::thread t([&] {
    db::Connection c(texto);
    c.open();
    c.setLockWaitMs(120000);
    ok2 = GravacaoNota(c, ctx2).salvarNotaFiscal_Fase2("N");
  });
  const bool ok1 = gravacao().salvarNotaFiscal_Fase2("N");
  // Joined before any check: leaving the test with the thread still joinable would end the whole
  // program.
  t.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
  // Both sales count: 10 - 2 x 1 = 8 for product 1 and 10 - 2 x 2 = 6 for product 2.
  EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 1), 8);
  EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 2), 6);
}

TEST_P(GravacaoFase2, ServiceNoteUndoGivesTheNumberBackOnlyWhileItIsTheLast) {
  nfe(10);
  ctx.classificacao.tipo = 5;  // F11 Serviço
  item(1, 1, 100)._isProduto = false;
  ASSERT_EQ(fase1(), "E");
  EXPECT_EQ(estado.numeroDaNota, "00001");
  {
    // Deletar_NF() is called inside a transaction opened and committed by the caller, so the rows
    // and the counter change together.
    db::Transaction tx(conn(), db::Lock::Write);
    gravacao().Deletar_NF("", 0);
    tx.commit();
  }
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto"), 0);
  EXPECT_EQ(contar("SELECT nrNotaServico FROM Sequencial"), 0);
  estado.numeroDaNota.clear();
  ASSERT_EQ(fase1(), "E");
  EXPECT_EQ(estado.numeroDaNota, "00001");
  EXPECT_EQ(contar("SELECT nrLote FROM Sequencial"), 3);
  // Another station draws number 2 meanwhile: undoing number 1 leaves the counters alone.
  exec("UPDATE Sequencial SET nrNotaServico = 2");
  {
    db::Transaction tx(conn(), db::Lock::Write);
    gravacao().Deletar_NF("", 0);
    tx.commit();
  }
  EXPECT_EQ(contar("SELECT nrNotaServico FROM Sequencial"), 2);
}

// Each statement of phase 2 is prepared once per save: a sale of 24 items and 12 instalments
// prepares no more statements than one of 2 items and 2 instalments. Each save starts on a connection
// opened again, which keeps none of the statements prepared before.
TEST_P(GravacaoFase2, StatementsArePreparedOncePerSaveNotPerRow) {
  nfe();
  // Returns the statements prepared by phase 2 alone, or -1 when a phase fails. The -1 cannot pass
  // for a result: the first call must exceed 0 and the second must equal the first.
  const auto preparadas = [this](int itens, int parcelas) {
    conn().open();
    estado.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
    estado.totaisNF = std::make_unique<TImpostosNF>();
    // Clearing the number makes phase 1 draw a new one, so the second sale is 0000002 and does not
    // mix with the first.
    estado.numeroDaNota.clear();
    // The lines alternate products 1 and 2 at a quarter unit each. Product 1 gets 1 line of the
    // first sale and 12 of the second, 13 in all: 10 - 3.25 = 6.75 in stock and 8 - 3.25 = 4.75 in
    // its batch.
    for (int i = 0; i < itens; ++i) lote(item(1 + i % 2, 0.25, 4), "L1", 0.25, true);
    pagamento.crediario.clear();
    for (int i = 0; i < parcelas; ++i) pagamento.crediario.append(R(1));
    if (fase1() != "E") return -1;
    // Read after phase 1, whose statements would otherwise be counted too.
    const int antes = db::statementsPrepared();
    auto g = gravacao();
    if (!g.salvarNotaFiscal_Fase2("N")) return -1;
    return db::statementsPrepared() - antes;
  };
  const int poucos = preparadas(2, 2);
  ASSERT_GT(poucos, 0);
  EXPECT_EQ(preparadas(24, 12), poucos);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM IteLcto"), 26);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsLancamento = '0000002'"), 12);
  EXPECT_DOUBLE_EQ(qtd("nrQtdReal", 1), 10 - 13 * 0.25);
  EXPECT_EQ(conn().query("SELECT NRQTD FROM ITELOTE WHERE NRLOTE = 'L1'").scalar().toDouble(), 8 - 13 * 0.25);
}

// The emission window: the save's mark only when phase 2 committed, "Processo finalizado" either way,
// and nothing at all for a shop of paper notes.
TEST_P(GravacaoFase2, EmissionWindowMarkedOnlyWhenSavedAndToldTheProcessEnded) {
  struct Janela : IJanelaEmissao {
    QStringList info;
    bool marcada = false;
    void informar(const QString& t) override { info << t; }
    // Stays true once the database step was marked; other steps do not set it.
    void marcarEtapa(EtapaEmissao e) override { marcada = marcada || e == EtapaEmissao::GravacaoBanco; }
    void adicionarErro(const QString&) override {}
    void mostrarRelatorio() override {}
    void habilitarContinuar(bool) override {}
    void definirUrlConsulta(const QString&) override {}
  };
  item(1, 1, 10);
  pagamento.dinheiro = R(10);
  const auto salvarCom = [&](Janela& j) {
    estado.numeroDaNota.clear();
    estado.emissao.janela = &j;
    // Phase 2 runs only when phase 1 returned a letter; an empty text means it failed and there is
    // no header to complete.
    const bool ok = !fase1().isEmpty() && gravacao().salvarNotaFiscal_Fase2("N");
    // estado holds a bare pointer to a window that lives in the test, so it is cleared before the
    // window can go out of scope.
    estado.emissao.janela = nullptr;
    return ok;
  };
  Janela salva;
  ASSERT_TRUE(salvarCom(salva));
  EXPECT_TRUE(salva.marcada);
  EXPECT_EQ(salva.info, QStringList{"Processo finalizado"});
  falharEm(conn(), "IteLcto", "INSERT");
  Janela falhou;
  {
    ScriptedMessageService falas;
    falas.expectMessage(ui::Button::Ok).caption("Erro ao salvar a nota");
    EXPECT_FALSE(salvarCom(falhou));
  }
  tirarFalha(conn(), "IteLcto");
  EXPECT_FALSE(falhou.marcada);
  EXPECT_EQ(falhou.info, QStringList{"Processo finalizado"});
  // From here the shop issues paper notes: the sale is saved as before, but the window is told
  // nothing.
  ctx.vTipoNF = "0";
  Janela papel;
  ASSERT_TRUE(salvarCom(papel));
  EXPECT_FALSE(papel.marcada);
  EXPECT_TRUE(papel.info.isEmpty());
}

QUELVAR_BOTH_DATABASES(GravacaoFase2);

// The audit rows the sale kept for its save (a discount given in a window, one in the item entry) go
// with the note's rows: the note's number and discount, their own text, time, kind and user, no
// document text; a denied note's cancellation row takes the counter's subtotal as shown.
class GravacaoLogsPendentes : public GravacaoFase2 {
 protected:
  // Saves the full sale with two audit entries waiting: one complete, with its own time, option
  // and user 4, and one with just a text and a value, which gets the logged-in operator. Both must
  // come out under option 18, for an authorised and for a denied note alike.
  void salvar(bool denegada) {
    vendaCompleta();
    estado.totaisNF->_vDesconto = R(7);
    auto l = std::make_unique<TLogEvento>();
    l->dtEvento = QDateTime(QDate(2026, 12, 16), QTime(10, 11, 12));
    l->hrEvento = "10:11:12";
    l->dsEvento = "Deu um desconto de 10,0000 %, (DENTRO do limite)";
    l->cdUsuario = 4;
    l->cdOpcao = "18";
    estado.listas.listaDeLogEventos = std::make_unique<Lista<TLogEvento>>();
    estado.listas.listaDeLogEventos->push_back(std::move(l));
    estado.descontosAuditar = {{"Desconto no item", 2.0}};
    ctx.subtotalBalcao = "R$ 1.234,56";
    ASSERT_EQ(fase1(), "E");
    estado.emissao.notaDenegada = denegada;
    ASSERT_TRUE(gravacao().salvarNotaFiscal_Fase2(denegada ? "S" : "N"));
    // Sorted by text, so the order is fixed: "Desconto" comes before "Deu", as s comes before u.
    auto q = conn().query("SELECT dsEvento, hrEvento, dsLancamento, dsDocumento, vlValor, cdUsuario FROM LogEventos "
                          "WHERE cdOpcao = '18' ORDER BY dsEvento");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("dsEvento"), "Desconto no item");
    EXPECT_EQ(q.integer("cdUsuario"), 3);  // the logged-in operator
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("dsEvento"), "Deu um desconto de 10,0000 %, (DENTRO do limite)");
    EXPECT_EQ(q.text("hrEvento"), "10:11:12");
    EXPECT_EQ(q.text("dsLancamento"), "0000001");
    EXPECT_TRUE(q.text("dsDocumento").isEmpty());
    // The value is the note's discount of 7 set above, not the percentage named in the text.
    EXPECT_DOUBLE_EQ(q.real("vlValor"), 7);
    EXPECT_EQ(q.integer("cdUsuario"), 4);
    EXPECT_FALSE(q.next());
  }
};

TEST_P(GravacaoLogsPendentes, WrittenWithTheSale) { salvar(false); }

TEST_P(GravacaoLogsPendentes, WrittenWithTheDeniedNoteWhoseCancellationRowTakesTheCounterSubtotal) {
  // Set before the save, since phase 2 reads it when it writes the cancellation's row. Operator 6
  // differs from the logged-in 3 and the kept entry's 4, so the check shows which of them was
  // used.
  estado.cdOperadorCancelamento = 6;
  salvar(true);
  auto q = conn().query("SELECT dsEvento, vlValor, cdUsuario FROM LogEventos WHERE cdOpcao = '9'");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_TRUE(q.text("dsEvento").startsWith("Cancelamento de Cupom Fiscal, dest: ")) << q.text("dsEvento").toStdString();
  EXPECT_DOUBLE_EQ(q.real("vlValor"), 1234.56);  // "R$ 1.234,56" as the counter shows it
  EXPECT_EQ(q.integer("cdUsuario"), 6);         // the operator of the cancellation
  EXPECT_FALSE(q.next());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '8'"), 0);  // no sale row for a denied note
}

QUELVAR_BOTH_DATABASES(GravacaoLogsPendentes);


}  // namespace
