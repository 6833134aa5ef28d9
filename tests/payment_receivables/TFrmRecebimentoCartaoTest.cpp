// The card receipt of a settlement: the operator picks the administrator, card and type by keys, the
// grid splits the amount to the cent, and confirming books the network's entry and instalments.
#include "payment_receivables/BaixaTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "payment/receivables/TFrmRecebimentoCartao.h"
#include "platform/core/DataBr.h"

namespace {

using baixatest::BaixaBase;
using operador::teclar;
using pagamentotest::R;
using ui::Button;

// Adds the administrators and cards to the common fixture. The entries booked for the card network
// carry dsStatus 'B', which is how the tests tell them from the customer's own rows.
class TFrmRecebimentoCartaoTest : public BaixaBase {
 protected:
  // Due dates count from this date, which is handed to the window, and not from the computer's
  // clock.
  const QDate servidor{2026, 12, 16};
  void SetUp() override {
    BaixaBase::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be checked here before using the connection.
    if (IsSkipped() || HasFatalFailure()) return;
    // Two administrators (the second of higher priority); VISA has no address row.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo) VALUES (40, 'REDE ADM', 'F', 'J', 'S')");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo) VALUES (41, 'CIELO ADM', 'F', 'J', 'S')");
    // The lower number ranks higher: 41 is inserted last but must be the one preselected.
    exec("INSERT INTO admCartao (cdPessoa, Prioridade) VALUES (40, 2)");
    exec("INSERT INTO admCartao (cdPessoa, Prioridade) VALUES (41, 1)");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo) VALUES (50, 'visa', 'F', 'J', 'S')");
    // Inactive, so this card must not be offered even though it has a Cartao row.
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, Existir, dsAtivo) VALUES (51, 'ELO', 'F', 'J', 'N')");
    // The four rates all differ, so the value in vtx_Cartao tells which column was used: nrTaxa11
    // for the store plan, nrTaxa20 for debit.
    exec("INSERT INTO Cartao (cdPessoa, nmCartao, idADM, nrTaxa, nrTaxa11, nrTaxa12, nrTaxa20) VALUES "
         "(50, 'VISA', 41, 2.5, 4.0, 3.0, 3.5)");
    exec("INSERT INTO Cartao (cdPessoa, nmCartao, idADM, nrTaxa) VALUES (51, 'ELO', 41, 1)");
  }
  // The amount and entry number are set before the window is shown, because the first grid line is
  // already built from them when it opens.
  std::unique_ptr<TFrmRecebimentoCartao> abrir(const char* valor, const QString& lancamento = "123") {
    auto j = std::make_unique<TFrmRecebimentoCartao>(nullptr, conn(), "7", servidor);
    j->lblValor->setText(valor);
    j->vLancamento = lancamento;
    operador::mostrar(*j);
    return j;
  }
  // The item of that text chosen by keys on the shown combo.
  static void escolher(QComboBox* c, const QString& texto) {
    ASSERT_TRUE(c->isVisible() && c->isEnabled()) << c->objectName().toStdString();
    const int alvo = c->findText(texto);
    ASSERT_GE(alvo, 0) << texto.toStdString();
    c->setFocus();
    // Moves one entry at a time, so the combo's own change handling runs as it would for an
    // operator. The bound on i ends the loop if the keys have no effect, and the assertion after
    // it reports that.
    for (int i = 0; i < c->count() && c->currentIndex() != alvo; ++i) teclar(c->currentIndex() < alvo ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(c->currentIndex(), alvo);
  }
  static void digitarCelula(TFrmRecebimentoCartao& j, int l, int c, const QString& texto) {
    j.SgParcelas->setFocus();
    j.SgParcelas->setCurrentCell(l, c);
    // the first key opens the cell's editor, which takes the rest
    for (const QChar ch : texto) QTest::keyClicks(operador::foco(), QString(ch));
    teclar(Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor hands its text over on the next turn
    ASSERT_EQ(j.SgParcelas->item(l, c)->text(), texto);
  }
  // One string per line: number, document, amount and due date.
  static QStringList grade(TFrmRecebimentoCartao& j) {
    QStringList r;
    for (int l = 0; l < j.SgParcelas->rowCount(); ++l) {
      QStringList c;
      for (int k = 0; k < 4; ++k) c << j.SgParcelas->item(l, k)->text();
      r << c.join('|');
    }
    return r;
  }
  void confirmarComSucesso(TFrmRecebimentoCartao& j) {
    roteiro.expectMessage(Button::Ok).text("Lançamento realizado com sucesso!").icon(ui::Icon::Information);
    teclar(Qt::Key_F2);
    EXPECT_FALSE(j.isVisible());
  }
  QString data(int dias) const { return formatarData(servidor.addDays(dias)); }
};

TEST_P(TFrmRecebimentoCartaoTest, StoreInstalmentsSplitToTheCentAndBookTheNetworkEntry) {
  auto j = abrir("100,00");
  EXPECT_EQ(j->windowTitle(), "Recebimento em cartão");
  EXPECT_EQ(j->cbxAdm->count(), 2);
  EXPECT_EQ(j->cbxAdm->currentText(), "CIELO ADM | 41");
  EXPECT_EQ(j->CbxPessoa->count(), 1);  // the inactive card stays out
  EXPECT_EQ(j->CbxPessoa->currentIndex(), -1);
  EXPECT_EQ(j->CbxTipo->currentIndex(), -1);
  EXPECT_FALSE(j->CbxParcelas->isEnabled());
  // Before any choice the grid holds a single instalment with the full amount, due in 30 days.
  EXPECT_EQ(grade(*j), QStringList{"1|123-1/1|100,00|" + data(30)});
  escolher(j->CbxPessoa, "VISA | 50");
  escolher(j->CbxTipo, "Parc. Loja");
  EXPECT_TRUE(j->CbxParcelas->isEnabled());
  // Choosing the store plan clears the grid until the number of instalments is known.
  EXPECT_EQ(j->SgParcelas->rowCount(), 0);
  EXPECT_DOUBLE_EQ(j->vtx_Cartao, 4.0);  // the card has no address row: its rate all the same
  escolher(j->CbxParcelas, "3");
  // 100,00 / 3 leaves one cent over, which goes to the first instalment: 33,34 + 33,33 + 33,33.
  EXPECT_EQ(grade(*j), (QStringList{"1|123-1/3|33,34|" + data(30), "2|123-2/3|33,33|" + data(60),
                                    "3|123-3/3|33,33|" + data(90)}));
  confirmarComSucesso(*j);
  // The entry belongs to card 50, not to the customer, and the 7 is the code given to the window's
  // constructor.
  EXPECT_EQ(linha("SELECT dsLancamento, cdPessoa, dsStatus, cdComissao, nrParcelas, dsUf, cdTipo, CDCONVENIO, dsFlag, "
                  "cdTipoCartao FROM Lancto WHERE dsStatus = 'B'"),
            "123|50|B|7|3|SE|22|50|1|3");
  EXPECT_EQ(dinheiro("SELECT vlValor AS v FROM Lancto WHERE dsStatus = 'B'"), R("100,00"));
  // 4% of 100,00, the network's fee kept as a discount on the entry.
  EXPECT_EQ(dinheiro("SELECT vlDesconto AS v FROM Lancto WHERE dsStatus = 'B'"), R("4,00"));
  EXPECT_EQ(dinheiro("SELECT SUM(vlValor) AS v FROM Parcela WHERE dsStatus = 'B'"), R("100,00"));
  // 4% of 33,34 is 1,3336, stored as 1,33.
  EXPECT_EQ(dinheiro("SELECT vlDesconto AS v FROM Parcela WHERE dsStatus = 'B' AND nrParcelas = 1"), R("1,33"));
  EXPECT_EQ(linha("SELECT dsDocumento, dsObservacao FROM Parcela WHERE dsStatus = 'B' AND nrParcelas = 3"),
            "123-3/3|Recebimento de contas");
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsStatus = 'B'"), 3);
}

TEST_P(TFrmRecebimentoCartaoTest, DebitIsDueTheNextDayWithItsOwnRate) {
  auto j = abrir("250,00", "77");
  escolher(j->CbxPessoa, "VISA | 50");
  escolher(j->CbxTipo, "Débito");
  EXPECT_FALSE(j->CbxParcelas->isEnabled());
  EXPECT_DOUBLE_EQ(j->vtx_Cartao, 3.5);
  EXPECT_EQ(grade(*j), QStringList{"1|77-1/1|250,00|" + data(1)});
  confirmarComSucesso(*j);
  // 3,5% of 250,00. With a single instalment, the entry and its only row carry the same fee.
  EXPECT_EQ(dinheiro("SELECT vlDesconto AS v FROM Lancto WHERE dsStatus = 'B'"), R("8,75"));
  EXPECT_EQ(dinheiro("SELECT vlDesconto AS v FROM Parcela WHERE dsStatus = 'B'"), R("8,75"));
  EXPECT_EQ(linha("SELECT cdTipoCartao, nrParcelas FROM Lancto WHERE dsStatus = 'B'"), "2|1");
}

TEST_P(TFrmRecebimentoCartaoTest, RefusalsKeepTheWindowOpenAndWriteNothing) {
  auto j = abrir("100,00");
  const QString campos = "Campos obrigatórios não preenchidos!";
  roteiro.expectMessage(Button::Ok).text(campos).icon(ui::Icon::Warning);
  teclar(Qt::Key_F2);  // no card, no type
  escolher(j->CbxPessoa, "VISA | 50");
  escolher(j->CbxTipo, "Parc. Loja");
  roteiro.expectMessage(Button::Ok).text(campos);
  operador::clicar(j->BtnConfirmar);  // a store plan without a count
  escolher(j->CbxParcelas, "2");
  // Repeats the number of the first line; duplicates are refused and the focus returns to the
  // grid.
  digitarCelula(*j, 1, 1, "123-1/2");
  roteiro.expectMessage(Button::Ok).text("Erro na digitação dos nº de documento!");
  teclar(Qt::Key_F2);
  EXPECT_EQ(QApplication::focusWidget(), j->SgParcelas);
  digitarCelula(*j, 1, 1, "123-2/2");
  // Gives the second instalment the first one's due date: equal dates are refused too.
  digitarCelula(*j, 1, 3, data(30));
  roteiro.expectMessage(Button::Ok).text("Erro nas datas!");
  teclar(Qt::Key_F2);
  digitarCelula(*j, 0, 1, " ");
  roteiro.expectMessage(Button::Ok).text("Erro na digitação dos nº de documento!");
  teclar(Qt::Key_F2);
  teclar(Qt::Key_Escape);  // no way out but confirming
  EXPECT_TRUE(j->isVisible());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B'"), 0);
  // One prompt per refusal above; Escape raised none.
  EXPECT_EQ(roteiro.prompts().size(), 5u);
  for (const auto& p : roteiro.prompts()) EXPECT_TRUE(p.enterToTabWasOff);
}

TEST_P(TFrmRecebimentoCartaoTest, AFailedSaveRollsBackAndTheOperatorTriesAgain) {
  auto j = abrir("90,00");
  escolher(j->CbxPessoa, "VISA | 50");
  escolher(j->CbxTipo, "Parc. Loja");
  escolher(j->CbxParcelas, "2");
  // With the instalments failing, the absence of a 'B' entry in Lancto shows that both tables are
  // written in one transaction.
  falharEm("Parcela", "INSERT");
  // Only the fixed beginning is compared, because the reason after "Motivo:" comes from the
  // failure itself.
  roteiro.expectMessage(Button::Ok).textContains("Não foi possível salvar os dados, tente novamente!\rMotivo: ")
      .icon(ui::Icon::Error);
  teclar(Qt::Key_F2);
  EXPECT_TRUE(j->isVisible());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'B'"), 0);
  semFalhas("Parcela");
  // The same window confirms again with its choices intact; nothing is typed anew.
  confirmarComSucesso(*j);
  // Exactly two rows, so the failed attempt added none of its own.
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Parcela WHERE dsStatus = 'B'"), 2);
}

}  // namespace

QUELVAR_BOTH_DATABASES(TFrmRecebimentoCartaoTest);
