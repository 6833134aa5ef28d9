// "Dados Adicionais da NF-e" as the program opens it before a note is confirmed: the composed memo,
// the tax line, the order number and the DANFE natures of the registry; typing upper-cased and
// counted, a full memo refusing keys; Confirm and Cancel answered, the text kept within the sale and
// read by the note. "Informações Complementares": the hospital data chosen from the registry's
// people or typed, written on Confirm only.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "sale/dialogs/TFrmDadosCliente_Baixa.h"
#include "sale/dialogs/TFrmObs.h"
#include "sale_dialogs/JanelasFixture.h"

namespace saledialogstest {
namespace {

// The line that the 12.5 of IPI set in SetUp composes to; the tests use it to tell a composed memo
// from an empty one. It has 45 characters, so the counter starts at 1000 - 45 = 955.
const QString kIpi = QStringLiteral("IPI no valor de: 12,50 para efeito de crédito");

// Opens the dialog through programa and works it with keys and clicks sent to the real widgets.
// googletest builds a new fixture object for each test, so the preview counter and the scripted
// windows in m start fresh.
class TFrmObs_ : public Janelas {
 protected:
  void SetUp() override {
    Janelas::SetUp();
    // A skip or a fatal failure in the base returns from its own SetUp alone. Without this check
    // the code below would go on and use objects that may not exist.
    if (IsSkipped() || HasFatalFailure()) return;
    EstadoPrincipal& e = principal->estado;
    principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
    servicos->natureza = 0;
    servicos->tipo = 2;
    e.isNFC = false;
    e.vEstado = QStringLiteral("SE");
    e.vTipoEmpresa = QStringLiteral("R");
    e.dest = std::make_unique<TDestinatario2G>();
    e.dest->_UF = QStringLiteral("SE");
    e.totaisNF = std::make_unique<TImpostosNF>();
    // This one total makes the opened memo non-empty. Tests set it to 0 or back to 12.5 to see
    // whether the memo was composed again or kept.
    e.totaisNF->_vIPIDevol = 12.5;
    // Two natures of type 0 and one of type 1. The notes opened here are exits, so the box must
    // offer Remessa, Venda de mercadoria and an empty entry, 3 in total, and leave out Compra.
    const std::pair<const char*, int> naturezas[] = {{"Venda de mercadoria", 0}, {"Remessa", 0}, {"Compra", 1}};
    for (const auto& [n, t] : naturezas) {
      auto q = conexao.query(QStringLiteral("INSERT INTO TB_NaturezaOperacao (dsNatOperacao, itTipo) VALUES (:n, :t)"));
      q.bind("n", QString::fromUtf8(n)).bind("t", t).exec();
    }
    // The third callback supplies the text of the tax line, which the window shows in upper case,
    // and the fourth counts previews. The counter captures this, so it must not be called once the
    // fixture is gone.
    programa->definirDadosAdicionais({[] { return QStringLiteral("1"); }, [] { return false; },
                                      [] { return QStringLiteral("Val Aprox Tributos R$ 1,00"); },
                                      [this] { ++previas; }});
  }
  // Opens the dialog and hands it to f while it is on screen. The expectation is registered first
  // because mostrarDadosAdicionais does not return until the window closes; f must therefore end
  // by closing it. The result is true for Confirm and false for Cancel, and a pending count of 0
  // proves that the window did open.
  bool abrir(std::function<void(TFrmObs&)> f) {
    m.expectModal(janela<TFrmObs>(std::move(f)));
    const bool r = programa->mostrarDadosAdicionais(principal->estado);
    EXPECT_EQ(m.pending(), 0);
    return r;
  }
  // Clicks near the top left corner: the default centre of a wide check box can lie beyond its
  // indicator and text, where Qt ignores the click.
  static void clicar(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5)); }
  int previas = 0;
  ScriptedMessageService m;
};

TEST_P(TFrmObs_, ComposicaoDigitacaoConfirmacaoELeituraDaNota) {
  EXPECT_TRUE(abrir([&](TFrmObs& f) {
    EXPECT_EQ(f.windowTitle(), "Dados Adicionais da NF-e");
    EXPECT_TRUE(f.MemoAdd->hasFocus());
    EXPECT_EQ(f.MemoAdd->toPlainText(), kIpi);
    EXPECT_EQ(f.LblCaracteresRestantes->text(), QString::number(1000 - kIpi.size()));
    EXPECT_TRUE(f.chkTributos->isChecked()) << "a sales note";
    EXPECT_EQ(f.edtTributos->text(), "VAL APROX TRIBUTOS R$ 1,00");
    EXPECT_TRUE(f.edtNumeroPedido->isVisible());
    ASSERT_TRUE(f.cbbNaturezaDanfe->isVisible());
    EXPECT_EQ(f.cbbNaturezaDanfe->count(), 3) << "the exit natures, sorted, and an empty entry";
    EXPECT_EQ(f.cbbNaturezaDanfe->itemText(0), "REMESSA");
    EXPECT_EQ(f.cbbNaturezaDanfe->itemText(2), "");
    // Ctrl+End puts the cursor after the composed line; otherwise Return and the typed text could
    // land in front of it.
    QTest::keyClick(f.MemoAdd, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(f.MemoAdd, Qt::Key_Return);
    QTest::keyClicks(f.MemoAdd, "entrega 1");
    EXPECT_EQ(f.linhas(), (QStringList{kIpi, "ENTREGA 1"})) << "letters upper case";
    clicar(f.edtNumeroPedido);
    // 17 characters are typed and 15 kept: the final 23 is dropped.
    QTest::keyClicks(f.edtNumeroPedido, "PC-2026-000000123");
    EXPECT_EQ(f.edtNumeroPedido->text(), "PC-2026-0000001") << "15 characters";
    // Sent to the form and not to a box: F5 acts for the whole window and leaves it open, so F2
    // can still confirm.
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(previas, 1);
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  std::optional<ObservacaoDaTela> o = programa->observacaoDaNota();
  // The window is closed by now, so the values come from what programa keeps for the sale. The
  // optional is checked before its first dereference.
  ASSERT_TRUE(o);
  EXPECT_EQ(o->linhas, (QStringList{kIpi, "ENTREGA 1"}));
  EXPECT_TRUE(o->comTributos);
  EXPECT_EQ(o->numeroPedido, "PC-2026-0000001");
  // The service note reads the same memo and tax line through the sale dialogs.
  const ServicosDialogos::DadosAdicionais d = programa->dadosAdicionais();
  EXPECT_EQ(d.linhas, (QStringList{kIpi, "ENTREGA 1"}));
  EXPECT_TRUE(d.comTributos);
  EXPECT_EQ(d.tributos, "VAL APROX TRIBUTOS R$ 1,00");

  // Opened again for the same note: the memo as left, the tax line unticked by a click, Cancel.
  principal->estado.totaisNF->_vIPIDevol = 0;
  // The IPI total has just been set to 0, so composing again would not give the IPI line. Finding
  // both lines shows that the kept text is used instead.
  EXPECT_FALSE(abrir([&](TFrmObs& f) {
    EXPECT_EQ(f.linhas(), (QStringList{kIpi, "ENTREGA 1"}));
    clicar(f.chkTributos);
    EXPECT_FALSE(f.chkTributos->isChecked());
    EXPECT_TRUE(f.edtTributos->text().isEmpty());
    QTest::keyClick(&f, Qt::Key_F4);
  }));
  // The window was cancelled, yet the note reads the unticked box: Cancel changes the answer
  // returned, not the state left in the window.
  EXPECT_FALSE(programa->observacaoDaNota()->comTributos);
  // After the release observacaoDaNota() has no value, while dadosAdicionais() can still be called
  // and gives an empty list.
  programa->liberarDadosAdicionais();  // the sale cleared
  EXPECT_FALSE(programa->observacaoDaNota());
  EXPECT_TRUE(programa->dadosAdicionais().linhas.isEmpty());
}

TEST_P(TFrmObs_, NaturezaEscolhidaVaiParaANotaEOMemoSeRecompoeAposItens) {
  EXPECT_TRUE(abrir([&](TFrmObs& f) {
    EXPECT_TRUE(f.cbbNaturezaDanfe->currentText().isEmpty()) << "nothing chosen at first";
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  EXPECT_TRUE(programa->observacaoDaNota()->naturezaDanfe.isEmpty()) << "the computed nature stays";
  EXPECT_TRUE(abrir([&](TFrmObs& f) {
    clicar(f.MemoAdd);
    QTest::keyClicks(f.MemoAdd, " digitado");
    // No entry is current at first, so Down lands on the first one. From the empty entry, which
    // sits last in the list, Down would have nowhere to go.
    f.cbbNaturezaDanfe->setFocus();
    QTest::keyClick(f.cbbNaturezaDanfe, Qt::Key_Down);
    EXPECT_EQ(f.cbbNaturezaDanfe->currentText(), "REMESSA");
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  EXPECT_EQ(programa->observacaoDaNota()->naturezaDanfe, "REMESSA");
  EXPECT_TRUE(programa->observacaoDaNota()->linhas.join(' ').contains("DIGITADO"));

  // An item rung up by keys empties the memo: the next opening composes it again.
  servicos->limparMemo = [this] { programa->limparMemoDadosAdicionais(); };
  // Rings up an item on the NF-e tab. The hook set just above is what ties that item to the memo,
  // by calling limparMemoDadosAdicionais().
  arrozNaNFe();
  // A failed ASSERT inside the helper returns from the helper alone, so the test has to stop
  // itself here.
  if (HasFatalFailure()) return;
  ASSERT_EQ(itens(), 1) << principal->EdtDescricao->text().toStdString();
  // The optional still has a value: clearing the memo empties its lines but, unlike a release,
  // keeps the chosen nature.
  EXPECT_TRUE(programa->observacaoDaNota()->linhas.isEmpty());
  EXPECT_EQ(programa->observacaoDaNota()->naturezaDanfe, "REMESSA") << "only the memo";
  principal->estado.totaisNF->_vIPIDevol = 12.5;  // the totals the item recomputed
  EXPECT_TRUE(abrir([&](TFrmObs& f) {
    // Exact equality matters: the DIGITADO of the earlier opening must be gone, since an emptied
    // memo is composed anew and not restored.
    EXPECT_EQ(f.MemoAdd->toPlainText(), kIpi);
    clicar(f.MemoAdd);
    QTest::keyClicks(f.MemoAdd, " de novo");
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  // The sale screen's cancellation of an item empties it too.
  ambiente().cancelarItem(1);
  // The memo was just confirmed with text in it, so finding it empty here is the effect of the
  // cancellation.
  EXPECT_TRUE(programa->observacaoDaNota()->linhas.isEmpty());
}

TEST_P(TFrmObs_, EnderecoDeEntregaDaVendaEntraNoMemoEComAVendaSeVai) {
  EstadoPrincipal& e = principal->estado;
  // The sale's state owns the address through a unique_ptr. The IPI rule applies as well, so the
  // memo also shows the order of the two lines, IPI first.
  e.enderecoEntrega = std::make_unique<TEnderecoEntrega>();
  e.enderecoEntrega->_logradouro = QStringLiteral("RUA DAS FLORES");
  e.enderecoEntrega->_numero = QStringLiteral("10");
  e.enderecoEntrega->_bairro = QStringLiteral("CENTRO");
  e.enderecoEntrega->_cidade = QStringLiteral("ARACAJU");
  e.enderecoEntrega->_uf = QStringLiteral("SE");
  EXPECT_TRUE(abrir([&](TFrmObs& f) {
    EXPECT_EQ(f.linhas(), (QStringList{kIpi, "Endereco de entrega: RUA DAS FLORES, Numero 10, Bairro: CENTRO, Cidade ARACAJU-SE"}));
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  // Resetting the sale's fields frees the address; a raw pointer kept to it would dangle after
  // this call.
  e.reiniciarCamposDaVenda();
  EXPECT_FALSE(e.enderecoEntrega) << "a new sale has no delivery place";
}

TEST_P(TFrmObs_, MemoCheioRecusaTeclasEDeleteAindaApaga) {
  EXPECT_TRUE(abrir([&](TFrmObs& f) {
    // setPlainText goes past the key handling, which lets the test fill the memo to its limit in
    // one step; the counter still follows.
    f.MemoAdd->setPlainText(QString(1000, QLatin1Char('X')));
    EXPECT_EQ(f.LblCaracteresRestantes->text(), "0");
    // With the cursor at the end Backspace has a character to erase, so an unchanged size shows
    // that the key was refused and not merely without effect.
    QTest::keyClick(f.MemoAdd, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(f.MemoAdd, "a");
    QTest::keyClick(f.MemoAdd, Qt::Key_Backspace);
    EXPECT_EQ(f.MemoAdd->toPlainText().size(), 1000) << "no key, not even Backspace";
    // Delete needs a character after the cursor, hence the move to the start. It leaves 999, the
    // counter shows 1, and a single letter fits again, placed in front as B.
    QTest::keyClick(f.MemoAdd, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(f.MemoAdd, Qt::Key_Delete);
    EXPECT_EQ(f.LblCaracteresRestantes->text(), "1");
    QTest::keyClicks(f.MemoAdd, "b");
    EXPECT_TRUE(f.MemoAdd->toPlainText().startsWith("BX"));
    EXPECT_EQ(f.LblCaracteresRestantes->text(), "0");
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
  }));
}

TEST_P(TFrmObs_, NFCeNaturezaComplementarENotaEmPapel) {
  // The IPI of 12.5 is still set, so the empty memo comes from the nature and not from missing
  // data.
  servicos->natureza = 8;  // complementary: nothing composed on the NF-e tab
  EXPECT_TRUE(abrir([&](TFrmObs& f) {
    EXPECT_TRUE(f.MemoAdd->toPlainText().isEmpty());
    EXPECT_FALSE(f.chkTributos->isChecked());
    EXPECT_FALSE(f.cbbNaturezaDanfe->isVisible()) << "no nature of that kind";
    EXPECT_TRUE(f.btnVisualizar->isEnabled());
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  // Drops what the first opening kept, so that the second one starts as a new sale on the other
  // tab.
  programa->liberarDadosAdicionais();

  // The first callback now answers 0 and the one for the tax text is empty. The counter stays in
  // place, so a preview started by F5 would show in previas.
  programa->definirDadosAdicionais({[] { return QStringLiteral("0"); }, [] { return false; }, {}, [this] { ++previas; }});
  principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFC);
  principal->estado.isNFC = true;
  EXPECT_TRUE(abrir([&](TFrmObs& f) {
    EXPECT_EQ(f.windowTitle(), "Dados Adicionais da Nota Fiscal");
    EXPECT_FALSE(f.btnVisualizar->isEnabled());
    QTest::keyClick(&f, Qt::Key_F5);
    EXPECT_EQ(previas, 0) << "F5 only while the preview is enabled";
    EXPECT_TRUE(f.chkTributos->isChecked());
    EXPECT_FALSE(f.chkTributos->isEnabled());
    EXPECT_FALSE(f.edtNumeroPedido->isVisible());
    QTest::keyClick(&f, Qt::Key_F2);
  }));
}

TEST_P(TFrmObs_, ObservacaoDaNFCe) {
  QString observacao;
  m.expectModal(janela<TFrmObsNFCe>([&](TFrmObsNFCe& f) {
    EXPECT_TRUE(f.mmoAdd->hasFocus());
    // Small letters stay as typed here, unlike in the memo of TFrmObs.
    QTest::keyClicks(f.mmoAdd, "Senha 12");
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible()) << "no cancel";
    QTest::keyClick(&f, Qt::Key_F2);
  }));
  // Built and run directly, without programa. The dialog writes its text into the string passed to
  // the constructor, so that string is declared first and read after runModal returns.
  TFrmObsNFCe j(observacao, principal.get());
  ui::runModal(j);
  EXPECT_EQ(observacao, "Senha 12");
  EXPECT_EQ(m.pending(), 0);
}

// Opens the hospital data window through DialogosItemPrograma, with four people inserted for its
// lists: an active patient, an inactive one, a doctor and a health plan. What Confirm writes is
// read back from principal->estado.hospitalar.
class TFrmDadosCliente_Baixa_ : public Janelas {
 protected:
  void SetUp() override {
    Janelas::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    dialogos = std::make_unique<DialogosItemPrograma>(conexao, *servicos);
    dialogos->definirPrincipal(*principal);
    pessoa(901, "JOSE DA SILVA", "X", "S");
    pessoa(902, "ANA INATIVA", "X", "N");
    pessoa(903, "DR. PAULO", "M", "S");
    pessoa(904, "UNIMED", "V", "S");
  }
  void TearDown() override {
    // Destroyed before the base teardown because it was built on the base's connection and
    // services.
    dialogos.reset();
    Janelas::TearDown();
  }
  // Ser decides the list in which a person appears: X for patients, M for doctors, V for health
  // plans. An N in dsAtivo keeps a patient out of the list.
  void pessoa(int cd, const char* nome, const char* ser, const char* ativo) {
    auto q = conexao.query(QStringLiteral("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, dsAtivo) VALUES (:c, :n, :s, :a)"));
    q.bind("c", cd).bind("n", QString::fromUtf8(nome)).bind("s", QString::fromLatin1(ser)).bind("a", QString::fromLatin1(ativo)).exec();
  }
  // With escolhas false the three lists are disabled and the typed boxes remain usable. Nothing is
  // returned, so the tests look at the sale's state to see whether the window wrote.
  void abrir(bool escolhas, std::function<void(TFrmDadosCliente_Baixa&)> f) {
    m.expectModal(janela<TFrmDadosCliente_Baixa>(std::move(f)));
    dialogos->mostrarDadosHospitalares(principal->estado, escolhas);
    EXPECT_EQ(m.pending(), 0);
  }
  // Down selects the first entry, as no entry is current when the window opens for a new sale.
  static void escolher(QComboBox* c) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Down);
  }
  std::unique_ptr<DialogosItemPrograma> dialogos;
  ScriptedMessageService m;
};

TEST_P(TFrmDadosCliente_Baixa_, EscolheDigitaEConfirma) {
  const THospitalar* h = nullptr;
  abrir(true, [&](TFrmDadosCliente_Baixa& f) {
    EXPECT_EQ(f.windowTitle(), "Informações Complementares");
    ASSERT_EQ(f.CbxPaciente->count(), 1) << "active patients only";
    // An entry shows the name, a bar and the code; Confirm stores the two parts in separate
    // fields, the code as text.
    EXPECT_EQ(f.CbxPaciente->itemText(0), "JOSE DA SILVA | 901");
    EXPECT_EQ(f.dataUsoMaterial->date(), QDate::currentDate());
    escolher(f.CbxPaciente);
    escolher(f.CbxMedico);
    escolher(f.CbxConvenio);
    QTest::mouseClick(f.edtAtendimento, Qt::LeftButton);
    QTest::keyClicks(f.edtAtendimento, "A-77");
    QTest::mouseClick(f.EdtHospital, Qt::LeftButton);
    QTest::keyClicks(f.EdtHospital, "Santa Casa");
    // Ticking this box is what lets Confirm write the date. The next opening unticks it, changes
    // the date and finds the old one kept.
    QTest::mouseClick(f.ckbDtUsoMaterial, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(&f, Qt::Key_F2);
  });
  // The pointer is taken once, after the first Confirm, and used for the rest of the test, so
  // later openings must update this same object and not replace it.
  h = principal->estado.hospitalar.get();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->_codigoPaciente, "901");
  EXPECT_EQ(h->_nomePaciente, "JOSE DA SILVA");
  EXPECT_EQ(h->_codigoMedico, "903");
  EXPECT_EQ(h->_codigoConvenio, "904");
  EXPECT_EQ(h->_atendimento, "A-77");
  EXPECT_EQ(h->_nomeHospital, "Santa Casa");
  EXPECT_EQ(h->_dataUsoMaterial.date(), QDate::currentDate());

  // The same window again: a patient typed by hand has no code; empty boxes keep their values.
  abrir(true, [&](TFrmDadosCliente_Baixa& f) {
    f.CbxPaciente->setFocus();
    // Selecting the old entry makes the typed name replace it. The name matches no entry, so the
    // code is emptied; leaving 901 would tie the new name to another person's record.
    f.CbxPaciente->lineEdit()->selectAll();
    QTest::keyClicks(f.CbxPaciente->lineEdit(), "maria souza");
    f.edtAtendimento->clear();
    f.EdtHospital->clear();
    QTest::mouseClick(f.ckbDtUsoMaterial, Qt::LeftButton, {}, QPoint(5, 5));  // unticked
    f.dataUsoMaterial->setDate(QDate(2020, 1, 2));
    QTest::mouseClick(f.btnConfirmar, Qt::LeftButton);
  });
  EXPECT_EQ(h->_codigoPaciente, "");
  EXPECT_EQ(h->_nomePaciente, "MARIA SOUZA");
  EXPECT_EQ(h->_atendimento, "A-77");
  EXPECT_EQ(h->_nomeHospital, "Santa Casa");
  EXPECT_EQ(h->_dataUsoMaterial.date(), QDate::currentDate()) << "the date stays while unticked";

  // Esc and F4 write nothing; the lists closed outside the rule.
  abrir(false, [&](TFrmDadosCliente_Baixa& f) {
    EXPECT_FALSE(f.CbxPaciente->isEnabled());
    EXPECT_FALSE(f.CbxMedico->isEnabled());
    EXPECT_FALSE(f.CbxConvenio->isEnabled());
    QTest::mouseClick(f.EdtHospital, Qt::LeftButton);
    QTest::keyClicks(f.EdtHospital, "OUTRO");
    QTest::keyClick(&f, Qt::Key_Escape);
  });
  EXPECT_EQ(h->_nomeHospital, "Santa Casa");
  abrir(true, [&](TFrmDadosCliente_Baixa& f) { QTest::keyClick(&f, Qt::Key_F4); });
  EXPECT_EQ(h->_nomeHospital, "Santa Casa");
  dialogos->liberarJanelasDaVenda();  // the sale cleared: the next sale's window loads the lists again
  // Inserted after the release and before the opening: a count of 2, for 901 and 905, shows that
  // the list was read again, still without the inactive 902.
  pessoa(905, "BRUNO NOVO", "X", "S");
  abrir(true, [&](TFrmDadosCliente_Baixa& f) {
    EXPECT_EQ(f.CbxPaciente->count(), 2);
    EXPECT_TRUE(f.CbxPaciente->currentText().isEmpty());
    QTest::keyClick(&f, Qt::Key_F4);
  });
}

// Runs each test of the fixture once per database engine. The lambda turns the driver into the
// suffix of the test's name, which googletest requires to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Bancos, TFrmObs_, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });
INSTANTIATE_TEST_SUITE_P(Bancos, TFrmDadosCliente_Baixa_, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saledialogstest
