// A note authorised while the program stopped: the receivables phase 2 would have written, kept in the emission
// journal with the signed note, are written by the recovery as phase 2 writes them, once, on both databases.
#include <functional>

#include "GravacaoTestSupport.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/saving/DemaisPagamentos.h"
#include "emission/saving/FinanceiroVenda.h"
#include "platform/db/Transaction.h"

namespace {

using testgravacao::R;

// Every column the receivables write but the codes the tables draw; a receipt number reads "R" (written) or "-".
const char* const kTabelas[][2] = {
    {"Parcela", "dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, vlAmortizado, dtVencimento, dtPagamento, "
                "vlDesconto, dsObservacao"},
    {"Recibo", "cdPessoa, dtEmissao, cdPessoa_1, vlValor"},
    {"IteRecibo", "dsLancamento, dsDocumento, vlpagamento, vlValorParcela, dtEmissao_Doc, dtVencimento_Doc"},
    {"Caixa", "dsLancamento, cdPessoa, dsStatus, cdPessoa_1, dtData, nrRecibo, vlValor, dsDeb_Cred, dsExtenso, dsCaixa, "
              "cdTurno, cd_Caixa, dsFlag, dstPag, cdParticipante"},
    {"MovConta", "nrConta, dtdata, dstipo, vlValor, dsCheque, dsHistorico, nrRecibo"},
    {"Lancto", "dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao, nrParcelas, dsUf, cdComissao, CDCONVENIO, cdTipoCartao, "
               "IND_PGTO"},
    {"Cheque", "DtCompensacao, dtBompara, vlCheque, dtcadastro, dsstatus, dsDeb_Cred, dsCheque, nrConta, dsMemo, cdBanco, "
               "cdPessoa, dscomp, dsAgencia, CpfCnpj, dsUsuario, dsVendedor, dsCorrentista, dsNota, dsTel"},
};

// Compares what two writers leave in the same tables: the rows are read back as text after phase
// 2's own writers, the tables emptied, and read again after the recovery. The journal row is built
// in memory by linha(), so these cases need no emission to have run.
class FinanceiroRecuperado : public testgravacao::VendaDeCem {
 protected:
  // One line of text per row, the table's name first. The rows are sorted by the very columns
  // compared, so the order in which they were inserted makes no difference.
  QStringList linhas() {
    QStringList r;
    for (const auto& t : kTabelas) {
      const QStringList colunas = QString::fromLatin1(t[1]).split(QStringLiteral(", "));
      auto q = conn().query(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QString::fromLatin1(t[1]), QString::fromLatin1(t[0])));
      q.exec();
      while (q.next()) {
        QStringList v{QString::fromLatin1(t[0])};
        // A null reads "∅" and an empty text reads as nothing, so a writer that leaves null where
        // the other leaves "" is told apart. A receipt's number is drawn by the table and may
        // differ between the two runs, so only its presence counts.
        for (const QString& c : colunas)
          v << (c == QLatin1String("nrRecibo") ? (q.isNull(c) || q.text(c) == QLatin1String("0") ? QStringLiteral("-") : QStringLiteral("R"))
                                               : q.isNull(c) ? QStringLiteral("∅") : q.text(c));
        r << v.join(QLatin1Char('|'));
      }
    }
    return r;
  }
  // The item rows and the XML go too, not just the receivables: the recovery takes existing item
  // rows as the sign that phase 2 was done, and would write nothing for the next case.
  void limpar() {
    for (const auto& t : kTabelas) exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t[0])));
    exec("DELETE FROM IteLcto");
    exec("DELETE FROM xml_emitidos");
  }
  // The journal row of the note, with what it kept of the receivables.
  LinhaDiario linha(const QString& financeiro, EstadoDiario estadoDiario = EstadoDiario::Autorizado) {
    LinhaDiario l = linhaDaNota(estadoDiario);
    l.financeiro = financeiro;
    return l;
  }
};

// An instalment due on the 10th of the given month of 2027. The fixed date keeps phase 2's rows
// and the recovered ones equal whatever day the test runs on.
ParcelaEmissao parcela(double valor, int mes, const QString& obs = QString()) {
  return {R(valor), R(0.5), QDateTime(QDate(2027, mes, 10), QTime(0, 0)), obs};
}

// A table of payments: phase 2's own rows, then the same sale recovered twice from what the journal kept.
TEST_P(FinanceiroRecuperado, RecuperacaoGravaOFinanceiroDaFase2UmaVez) {
  struct Caso {
    const char* nome;
    bool nfe;
    std::function<void(PagamentoFixo&)> pagar;
    int linhas;  // rows phase 2 writes
  };
  // 100.00 in two instalments of 50.00, due 10 January and 10 February 2027.
  CartaoEmissao credito;
  credito.codigo = 40;
  credito.valor = R(100);
  credito.numeroParcelas = 2;
  credito.parcelas = {parcela(50, 1), parcela(50, 2)};
  // A card paid in one instalment of its whole value. The code tells the cards of a case apart,
  // and it alone of the four-card case has no two cards with the same value to confuse.
  const auto cartao = [](int codigo, double valor) {
    CartaoEmissao c;
    c.codigo = codigo;
    c.valor = R(valor);
    c.numeroParcelas = 1;
    c.tipoTransacao = QStringLiteral("20");
    c.parcelas = {parcela(valor, 1)};
    return c;
  };
  ChequeEmissao cheque;
  cheque.valor = R(30);
  cheque.data = QDate(2027, 1, 5);
  cheque.numeroBanco = QStringLiteral("001");
  cheque.agencia = QStringLiteral("1234");
  cheque.numeroConta = QStringLiteral("5678");
  cheque.numeroCheque = QStringLiteral("000123");
  cheque.nomeTitular = QStringLiteral("FULANO");
  cheque.compensacao = QStringLiteral("");  // empty, where the observation is none
  const std::vector<Caso> casos = {
      {"cash", false, [](PagamentoFixo& p) { p.dinheiro = R(100); }, 4},
      {"cash and store-credit instalments", false,
       [](PagamentoFixo& p) {
         p.dinheiro = R(40);
         p.crediario = {R(30), R(30)};
       }, 7},
      {"a card in two instalments", false, [&](PagamentoFixo& p) { p.listaCartoes = {credito}; }, 3},
      {"three cards", false, [&](PagamentoFixo& p) { p.listaCartoes = {credito, cartao(41, 10), cartao(42, 20)}; }, 9},
      {"store credit and four cards", true,
       [&](PagamentoFixo& p) {
         p.crediario = {R(10)};
         p.listaCartoes = {cartao(41, 10), cartao(42, 20), cartao(43, 30), cartao(44, 40)};
       }, 14},
      {"customer credit, a cheque for later and a transfer to an account", true,
       [&](PagamentoFixo& p) {
         p.credito = R(20);
         p.cheque = R(30);
         p.listaCheques = {cheque};
         p.transferencia = R(50);
         p.listaTransferencias = {TransferenciaEmissao{R(50), QStringLiteral("17"), QStringLiteral("9"), QStringLiteral("123")}};
       }, 8},
      {"no payment window: a note without receivables", true, [](PagamentoFixo& p) { p.existente = false; }, 1},
  };
  // The sale's fixture is shared by the cases, so rows and payment both start afresh in each turn;
  // a cheque or card left from the case before would change the number of rows expected.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    limpar();
    pagamento = PagamentoFixo();
    if (c.nfe) nfe();
    else nfce();
    c.pagar(pagamento);
    const VendaGravada v(ctx);
    // The text the journal would hold, taken before anything is written. It is not empty even for
    // the note without receivables, which still leaves one row to recover.
    const QString guardado = gravacao().financeiroDaNota();
    ASSERT_FALSE(guardado.isEmpty());
    {
      // Only the writers of the receivables run here, and their transaction is committed, so the
      // rows read next are theirs alone.
      db::Transaction tx(conn(), db::Lock::Write);
      FinanceiroVenda(conn(), v).salvarFinanceiro();
      DemaisPagamentos demais(conn(), v);
      demais.salvarCheques();
      demais.salvarDemaisCartoes();
      tx.commit();
    }
    const QStringList daFase2 = linhas();
    EXPECT_EQ(daFase2.size(), c.linhas) << daFase2.join(QLatin1Char('\n')).toStdString();
    // Emptied again so that the recovery starts where a stopped program would have left the
    // tables: nothing of phase 2 written.
    limpar();
    RegistrosDiario r(conn());
    const LinhaDiario l = linha(guardado);
    // The same journal row is completed twice and the tables are read only after the second call.
    // Had the second written again, its rows would show as extra lines in the comparison.
    EXPECT_EQ(r.completar(l), Completado::Financeiro);
    EXPECT_EQ(r.completar(l), Completado::Fase2) << "the item rows tell it was done";
    EXPECT_EQ(linhas().join(QLatin1Char('\n')).toStdString(), daFase2.join(QLatin1Char('\n')).toStdString());
  }
}

// Nothing is written for a denied note, for receivables of another number or for none kept; a refused number drops them.
TEST_P(FinanceiroRecuperado, SemFinanceiroGuardadoNadaSeGrava) {
  pagamento.dinheiro = R(100);
  const VendaGravada v(ctx);
  FinanceiroDaNota f = *FinanceiroVenda(conn(), v).financeiroDaNota();
  // Serialised before the number is changed below, so this text still belongs to note 001 and
  // serves the denied case and the journal's row at the end.
  const QString kept = textoDoFinanceiro(f);
  // A single cash row naming another note is enough: the recovery must then leave out all the
  // receivables, not that row alone.
  f.caixas.front().lancamento = QStringLiteral("002");
  struct Caso {
    const char* nome;
    LinhaDiario l;
  };
  // In the four cases the recovery still completes the fiscal part, hence Completado::Fiscal, and
  // an unreadable text is treated like none kept instead of stopping it.
  for (const Caso& c : {Caso{"denied", linha(kept, EstadoDiario::Denegado)}, Caso{"another number", linha(textoDoFinanceiro(f))},
                        Caso{"none kept", linha(QString())}, Caso{"unreadable", linha(QStringLiteral("não é json"))}}) {
    SCOPED_TRACE(c.nome);
    limpar();
    EXPECT_EQ(RegistrosDiario(conn()).completar(c.l), Completado::Fiscal);
    EXPECT_TRUE(linhas().isEmpty()) << linhas().join(QLatin1Char('\n')).toStdString();
  }
  // The second half goes through the journal itself: the number is reserved and committed first,
  // then the row takes the signed note together with its receivables.
  DiarioEmissao d(conn(), QStringLiteral("A"));
  db::Transaction tx(conn(), db::Lock::Write);
  const qint64 id = d.reservar(QStringLiteral("65"), QStringLiteral("1"), QStringLiteral("001"), 2);
  tx.commit();
  d.enviando(id, QStringLiteral("K"), QStringLiteral("<NFe/>"), 5, QStringLiteral("E"), QString(), kept);
  EXPECT_EQ(d.linha(id)->financeiro, kept);
  // Once refused, the number has no sale to recover, so marking the row must also empty the text
  // that enviando() stored.
  d.marcar(id, EstadoDiario::Rejeitado, QStringLiteral("recusada"));
  EXPECT_TRUE(d.linha(id)->financeiro.isEmpty()) << "a refused note drops its receivables";
}

QUELVAR_BOTH_DATABASES(FinanceiroRecuperado);

}  // namespace
