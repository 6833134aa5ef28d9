/*
 * Drives the customer and telephone windows with simulated keys and clicks, then checks the
 * widgets, the scripted messages and the rows left in the database. A stub environment stands in
 * for access rights, auditing, the server date and postal code lookup, and the tests steer it
 * through its public fields. Expected messages are queued before the click or key that raises
 * them, and verify closes a run of them. JanelaCliente starts from a seeded salesman with code
 * 100, while InstalacaoNova starts from a database holding only what the first access creates. The
 * window keeps a link to the environment and the environment one to the connection, so they must
 * be destroyed in the order window, environment, connection.
 */
#include "../domain_registrations/CadastroTestSupport.h"
#include "app/registrations/TFrmCdCliente.h"
#include "app/registrations/TFrmCdTelefone.h"
#include "domain/registrations/Telefones.h"
#include "domain/schema/PrimeiroUso.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "TelaCadastroTestSupport.h"

#include <QAction>
#include "platform_ui/TestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using ui::Button;

// Stub whose answers a test can change while a window is open: it writes to cfg or recusados, then
// reads pedidos, auditados and mapa to see what was asked of it.
class AmbienteDeTeste : public AmbienteCadastro {
 public:
  // The user "5" comes back in dsUsuario of a saved customer, so changing it here breaks the count
  // in NewCustomerTypedAndSaved.
  explicit AmbienteDeTeste(db::Connection& c) : m_c(c) { cfg.usuario = "5"; }
  db::Connection& conexao() override { return m_c; }
  const ConfiguracaoCadastro& configuracao() override { return cfg; }
  // Each request is recorded before it is answered, refused ones included. With recusados empty
  // everything is granted; adding "N" makes the next click on BtnMdNovo fail.
  bool validarAcesso(const QString&, const QString& tipo) override {
    pedidos << tipo;
    return !recusados.contains(tipo);
  }
  // Event and code are joined with nothing between them, so "Exclusão de cliente." and 101 give
  // "Exclusão de cliente.101".
  void auditar(const QString& evento, int codigo) override { auditados << evento + QString::number(codigo); }
  // A fixed date keeps the results independent of the day the tests run.
  QDate dataServidor() override { return QDate(2026, 12, 17); }
  bool clienteTemNFeNoMes(int) override { return false; }
  // One postal code is known and any other gives no answer. The plus sign in the street and the
  // capitals in the city are deliberate input: FieldRules expects "Rua Nova" and the code of
  // Manaus from them.
  std::optional<EnderecoDoCep> buscarCep(const QString& cep) override {
    if (cep != "69005000") return std::nullopt;
    return EnderecoDoCep{"AM", "MANAUS", "Centro", "Rua+Nova"};
  }
  void abrirMapa(const QUrl& url, QWidget*) override { mapa = url; }

  // Handed out by reference, so a change made here after construction is what the next call to
  // configuracao sees.
  ConfiguracaoCadastro cfg;
  QStringList pedidos, recusados, auditados;
  QUrl mapa;

 private:
  // Borrowed from the fixture, which must keep the connection open for as long as this object is
  // used.
  db::Connection& m_c;
};

// Fixture for the customer window: it seeds one salesman, owns the environment and offers the
// typing and clicking helpers that the tests are written in.
class JanelaCliente : public testcadastro::BancoCadastro {
 protected:
  void SetUp() override {
    testsupport::testApp();
    testcadastro::BancoCadastro::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so it has to be
    // checked here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    // The employee row names both the position and the person, so it comes last. The person has
    // Ser = 'U', which keeps it out of the counts of customers with Ser = 'C', and its code 100 is
    // why the first customer added afterwards gets 101.
    exec("INSERT INTO Cargo (cdCargo, nmCargo) VALUES (1, 'Vendedor')");
    exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, dsAtivo) VALUES (100, 'VENDEDOR UM', 'U', 'S')");
    exec("INSERT INTO Funcionario (cdPessoa, cdCargo) VALUES (100, 1)");
    amb = std::make_unique<AmbienteDeTeste>(conn());
  }
  // Opens a shown window that the test owns. The wait is an EXPECT because an ASSERT cannot be
  // used in a function that returns a value; the test goes on even if the window was not exposed
  // within 60 seconds.
  std::unique_ptr<TFrmCdCliente> abrir() {
    auto f = std::make_unique<TFrmCdCliente>(*amb);
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get(), 60000));
    return f;
  }
  // Replaces the content of a line edit instead of adding to it. After the deletion the cursor
  // goes to position 0, which matters in a field with an input mask, whose separators remain when
  // it is emptied. Other widgets just receive the keys.
  static void digitar(QWidget* campo, const QString& texto) {
    campo->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(campo)) {
      e->selectAll();
      QTest::keyClick(e, Qt::Key_Backspace);
      e->home(false);
    }
    QTest::keyClicks(campo, texto);
  }
  static void clicar(QWidget* w) { testtela::clicar(w); }
  static void irPara(TFrmMdCadastro& f, QWidget* pagina) { testtela::irPara(f, pagina); }
  static void escolher(QComboBox* lista, const QString& texto) { testtela::escolher(lista, texto); }
  // A new physical customer typed into the record page.
  void preencherNovo(TFrmCdCliente& f, bool novo = true) {
    if (novo) {
      irPara(f, f.TBSheetMdCadastroDados);
      clicar(f.BtnMdNovo);
    }
    digitar(f.EdtNome, "CLIENTE DA TELA");
    escolher(f.CbxEstado, "AM");
    escolher(f.CbxCidade, "Manaus");
    digitar(f.EdtEndereco, "RUA UM");
    digitar(f.EdtBairro, "CENTRO");
    escolher(f.CbxVendedor, "VENDEDOR");
  }
  std::unique_ptr<AmbienteDeTeste> amb;
};

// Follows one customer from the keyboard to five tables, the audit and the list. Region 1 is not
// chosen here, so the row also shows the value the form starts with.
TEST_P(JanelaCliente, NewCustomerTypedAndSaved) {
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  preencherNovo(*f);
  digitar(f->MskCpf, "52998224725");
  f->CbxTelefone->setFocus();
  QTest::keyClicks(f->CbxTelefone, "3232-0000");
  digitar(f->EdtLimite, "1.5");
  // The amount is formatted when the field loses the focus: "1.5" becomes "1,50" on screen, while
  // the database must hold the number 1.5.
  QTest::keyClick(f->EdtLimite, Qt::Key_Tab);
  EXPECT_EQ(f->EdtLimite->text(), "1,50");
  msgs.expectMessage(Button::Ok).text("Inclusão Ok!");
  clicar(f->BtnMdSalvar);
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE nmPessoa = 'CLIENTE DA TELA' AND Ser = 'C' AND dsUsuario = '5'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM P_Fisica WHERE dsCPF = '52998224725'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cliente WHERE cdPessoa_1 = 100 AND dsLimCredito = 1.5 AND cdRegiao = 1"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Endereco WHERE cdMunicipio = '1302603' AND dsUf = 'AM'"), 1);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone WHERE nmTelefone = '3232-0000'"), 1);
  // Comparing the whole list also proves that the save was audited just once, with the code of the
  // new person.
  EXPECT_EQ(amb->auditados, QStringList{QString("Cadastro de cliente%1").arg(contar("SELECT MAX(cdPessoa) FROM Pessoa"))});
  // Status is a set, so this comparison demands that Padrao is its one member: saving ends the
  // entry and locks the fields again.
  EXPECT_EQ(f->Status, TipoStatus{Tstatus::Padrao});
  EXPECT_TRUE(f->EdtNome->isReadOnly());
  EXPECT_EQ(f->LblListados->text(), "Listados --> 1");
}

// F1 anywhere in the window, its pop-up menu's "Ajuda...": no help file comes with the program, so it says so.
TEST_P(JanelaCliente, F1TellsThatTheHelpIsNotInstalled) {
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  f->activateWindow();
  // A shortcut only reaches the window while it is active, so being exposed is not enough here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f.get(), 60000));
  // With this policy Qt builds the pop-up menu from the window's own actions, which is why Help1
  // must be among them.
  EXPECT_EQ(f->contextMenuPolicy(), Qt::ActionsContextMenu);
  ASSERT_TRUE(f->actions().contains(f->Help1));
  EXPECT_EQ(f->Help1->text(), "Ajuda...");
  msgs.expectMessage(Button::Ok).text("A ajuda do Quelvar não acompanha esta versão.");
  f->EdtConsulta->setFocus();
  QTest::keyClick(f->EdtConsulta, Qt::Key_F1);
  msgs.verify();
}

// Goes through three refusals in a single entry: missing salesman, wrong CPF, missing company
// name. The salesman is asked for while the other fields are still empty, so that message comes
// ahead of the one about mandatory fields.
TEST_P(JanelaCliente, FailingChecksWriteNothingAndKeepTheFields) {
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  irPara(*f, f->TBSheetMdCadastroDados);
  clicar(f->BtnMdNovo);
  digitar(f->EdtNome, "SEM VENDEDOR");
  msgs.expectMessage(Button::Ok).text("Selecione o vendedor!");
  clicar(f->BtnMdSalvar);
  preencherNovo(*f, false);
  // The check digits of 529982247 are 25. The first weighted sum is 295, which leaves 9 when
  // divided by 11, and 11 - 9 = 2; the second is 347, which leaves 6, and 11 - 6 = 5. Ending in 00
  // the number must be refused.
  digitar(f->MskCpf, "52998224700");
  msgs.expectMessage(Button::Ok).text("CPF inválido redigite ou deixe em branco!");
  clicar(f->BtnMdSalvar);
  // The refused CPF is wiped from the field. Non-digits are stripped before comparing, so
  // separators shown by the field do not count as content.
  EXPECT_EQ(f->MskCpf->text().remove(QRegularExpression("\\D")), "");
  clicar(f->RgPessoaDJuridica);
  msgs.expectMessage(Button::Ok).text("Você não preencheu os campos obrigatórios!\nFalta preencher: Razão Social.");
  clicar(f->BtnMdSalvar);  // a juridical customer needs the company name
  EXPECT_EQ(f->EdtNome->text(), "CLIENTE DA TELA");
  EXPECT_EQ(f->Status, TipoStatus{Tstatus::Novo});
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE Ser = 'C'"), 0);
}

// The holder of the CPF is stored beforehand without the window. Answering No leaves the new entry
// open, and the count of 1 is that earlier customer alone.
TEST_P(JanelaCliente, DuplicateCpfAnsweredNoWritesNothing) {
  incluir(fisica("JA EXISTE", "52998224725"));
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  preencherNovo(*f);
  digitar(f->MskCpf, "52998224725");
  msgs.expectMessage(Button::No).textContains(" - JA EXISTE");
  clicar(f->BtnMdSalvar);
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE Ser = 'C'"), 1);
  EXPECT_EQ(f->Status, TipoStatus{Tstatus::Novo});
}

// One window goes through filtering, a locked record and a refused right. The order matters: the
// filter must leave TRAVADO as the single row, because the record page shows the row selected in
// the list.
TEST_P(JanelaCliente, ListFollowsTheFilterAndRightsAndLocksHold) {
  incluir(fisica("SILVA", ""));
  incluir(fisica("SILVEIRA", ""));
  DadosCliente travado = fisica("TRAVADO");
  incluir(travado);
  // The mark is set straight in the table after the insert. Despite the column's name it also
  // blocks changes, as the click on BtnMdAlterar below shows.
  exec("UPDATE Cliente SET dsExcluir = 'N' WHERE cdPessoa = (SELECT cdPessoa FROM Pessoa WHERE nmPessoa = 'TRAVADO')");
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  EXPECT_EQ(f->LblListados->text(), "Listados --> 3");  // opened with "%"
  // The list is filtered as the keys arrive, with no button or Enter: "SIL" keeps SILVA and
  // SILVEIRA and drops TRAVADO.
  digitar(f->EdtConsulta, "SIL");
  EXPECT_EQ(f->LblListados->text(), "Listados --> 2");
  EXPECT_EQ(f->DBGrid1->item(0, 1)->text(), "SILVA");
  digitar(f->EdtConsulta, "TRAV");
  ASSERT_EQ(f->DBGrid1->rowCount(), 1);
  irPara(*f, f->TBSheetMdCadastroDados);
  EXPECT_EQ(f->EdtNome->text(), "TRAVADO");
  msgs.expectMessage(Button::Ok).text("Este cliente não pode ser alterado!");
  clicar(f->BtnMdAlterar);
  EXPECT_EQ(f->Status, TipoStatus{Tstatus::Padrao});
  EXPECT_TRUE(f->EdtNome->isReadOnly());
  amb->recusados << "N";
  clicar(f->BtnMdNovo);  // refused: Cancelar runs
  EXPECT_EQ(f->Status, TipoStatus{Tstatus::Padrao});
  // A refused Novo must not leave a blank form: the record shown before is back in the fields.
  EXPECT_EQ(f->EdtNome->text(), "TRAVADO");
  msgs.verify();
}

TEST_P(JanelaCliente, UpdateRecordsHistoryAndDeletionAsksFirst) {
  DadosCliente alterar = fisica("ALTERAR", "");
  // Without a salesman the save would stop at "Selecione o vendedor!" and never reach the change
  // under test.
  alterar.vendedor = 100;
  incluir(alterar);
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  irPara(*f, f->TBSheetMdCadastroDados);
  clicar(f->BtnMdAlterar);
  digitar(f->EdtEndereco, "RUA NOVA");
  msgs.expectMessage(Button::Ok).text("Alteração ok!");
  clicar(f->BtnMdSalvar);
  // The history keeps the content from before the change, so the old street is looked for, not
  // "RUA NOVA".
  EXPECT_EQ(contar("SELECT COUNT(*) FROM PESSOA_ALT_SPED WHERE nrCampo = '10' AND dsConteudoAnterior = 'RUA DAS FLORES'"), 1);
  // Customer 101 is the one just added, following the seeded person 100. The financial entry is
  // looked up only after the user has confirmed, so two messages are expected even though nothing
  // is deleted.
  exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus) VALUES ('1', 101, 'C')");
  msgs.expectMessage(Button::Yes).text("Confirma a exclusão deste cliente?");
  msgs.expectMessage(Button::Ok).text("Este cliente possui lancamentos. Você não poderá excluí-lo!");
  clicar(f->BtnMdExcluir);
  // With the entry gone the same click succeeds, which shows that it alone was holding the
  // deletion back.
  exec("DELETE FROM Lancto");
  msgs.expectMessage(Button::Yes).text("Confirma a exclusão deste cliente?");
  msgs.expectMessage(Button::Ok).text("Cliente excluído com sucesso!");
  clicar(f->BtnMdExcluir);
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Pessoa WHERE Ser = 'C'"), 0);
  EXPECT_TRUE(amb->auditados.contains("Exclusão de cliente.101"));
}

// A customer saved without a region (as an older import left it): the save names the missing field and
// puts the cursor there; nothing is written.
TEST_P(JanelaCliente, SavingWithoutARegionNamesTheMissingField) {
  DadosCliente semRegiao = fisica("SEM REGIAO", "");
  semRegiao.vendedor = 100;
  incluir(semRegiao);
  // The region is removed after the insert, since the form starts with one filled in. No WHERE is
  // needed, as this is the only customer.
  exec("UPDATE Cliente SET cdRegiao = NULL");
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  irPara(*f, f->TBSheetMdCadastroDados);
  clicar(f->BtnMdAlterar);
  digitar(f->EdtEndereco, "RUA NOVA");
  msgs.expectMessage(Button::Ok).text("Você não preencheu os campos obrigatórios!\nFalta preencher: Região / Rota.");
  clicar(f->BtnMdSalvar);
  msgs.verify();
  EXPECT_TRUE(f->CbxRegiao->hasFocus());
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Endereco WHERE nmLogradouro = 'RUA NOVA'"), 0);
  // The refused save leaves the change open, so choosing the region and saving again is enough,
  // without another click on BtnMdAlterar. The street typed before goes along with it.
  escolher(f->CbxRegiao, "CENTRO");
  msgs.expectMessage(Button::Ok).text("Alteração ok!");
  clicar(f->BtnMdSalvar);
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Cliente WHERE cdRegiao = 1"), 1);
}

// Most of these checks run when a field loses the focus, so Tab is what triggers them. Each
// message is queued just before the key or click that brings it up.
TEST_P(JanelaCliente, FieldRules) {
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  preencherNovo(*f);
  irPara(*f, f->TBSheetVencimentos);
  clicar(f->RgTpVencimento[1]);  // "Data base"
  // For this choice 30 is the last accepted day, so 31 is the first value beyond the limit.
  digitar(f->EdtDias, "31");
  msgs.expectMessage(Button::Ok).textContains("nem maior do que o dia 30");
  QTest::keyClick(f->EdtDias, Qt::Key_Tab);
  // This choice takes two days, and giving 10 for both must be refused.
  clicar(f->RgTpVencimento[3]);
  digitar(f->EdtDias, "10");
  QTest::keyClick(f->EdtDias, Qt::Key_Tab);
  digitar(f->EdtDia2, "10");
  msgs.expectMessage(Button::Ok).text("As datas de vencimento não podem ser iguais!");
  QTest::keyClick(f->EdtDia2, Qt::Key_Tab);
  // Going back to the first choice clears what the others left: the days return to 0 and the
  // second day is hidden.
  clicar(f->RgTpVencimento[0]);
  EXPECT_EQ(f->EdtDias->text(), "0");
  EXPECT_FALSE(f->EdtDia2->isVisible());
  irPara(*f, f->TBSheetMdCadastroDados);
  // Seven digits, one short of a full postal code, so the check refuses it on leaving the field.
  digitar(f->EdtCep, "6900500");
  msgs.expectMessage(Button::Ok).text("CEP inválido, favor preencher corretamente.");
  QTest::keyClick(f->EdtCep, Qt::Key_Tab);
  digitar(f->EdtCep, "69005000");
  clicar(f->SpdBtnCEP);
  // The answer held "Rua+Nova" and "MANAUS": the plus becomes a space, and the city is matched
  // without regard to case, giving its code 1302603.
  EXPECT_EQ(f->EdtEndereco->text(), "Rua Nova");
  EXPECT_EQ(f->CbxCidade->currentData().toString(), "1302603");
  clicar(f->RgPessoaDJuridica);
  // Leaving the field strips the punctuation, so "12.345-6" becomes "123456".
  digitar(f->MskInscricao, "12.345-6");
  QTest::keyClick(f->MskInscricao, Qt::Key_Tab);
  EXPECT_EQ(f->MskInscricao->text(), "123456");
  msgs.verify();
}

TEST_P(JanelaCliente, TelephoneRegistryInsertsAndDeletesByNumber) {
  ui::testing::ScriptedMessageService msgs;
  incluir(fisica("FONE"));
  // The telephone window receives only the connection. These two calls tell it whose telephones to
  // handle, so they must come before it is built.
  FormQueChamamouC("1");
  FormQueChamamouN("FONE");
  TFrmCdTelefone t(conn());
  t.show();
  EXPECT_FALSE(t.BtnMdNovo->isEnabled());  // only navigation on the list page
  irPara(t, t.TBSheetMdCadastroDados);
  clicar(t.BtnMdNovo);
  msgs.expectMessage(Button::Ok).text("Você não preencheu os campos obrigatórios!\nFalta preencher: Telefone.");
  clicar(t.BtnMdSalvar);
  // The spaces around the number are removed before saving, as the query for '3333' shows.
  digitar(t.EdtTelefone, " 3333 ");
  msgs.expectMessage(Button::Ok).text("Inclusão Ok!");
  clicar(t.BtnMdSalvar);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone WHERE cdPessoa = 1 AND nmTelefone = '3333' AND cdTelefone = 1"), 1);
  // A second row with the same number is added without the window. Deletion goes by number, so the
  // single click below must remove both rows and leave the count at 0.
  Telefones(conn(), 1).incluir({0, "3333", "", ""});
  // Returning to the list page reads the rows again, which is how the one added behind the
  // window's back shows up.
  irPara(t, t.TBSheetMdCadastroConsulta);
  EXPECT_EQ(t.DBGrid1->rowCount(), 2);
  irPara(t, t.TBSheetMdCadastroDados);
  msgs.expectMessage(Button::Yes).text("Confirma a exclusão deste telefone?");
  msgs.expectMessage(Button::Ok).text("Telefone excluído com sucesso!");
  clicar(t.BtnMdExcluir);
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM Telefone"), 0);
}

TEST_P(JanelaCliente, TelephoneButtonOpensTheRegistryOfTheShownCustomer) {
  DadosCliente fone = fisica("FONE");
  const int codigo = incluir(fone);
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  irPara(*f, f->TBSheetMdCadastroDados);
  ASSERT_EQ(f->EdtNome->text(), "FONE");
  // The callback plays the user inside the modal window while the click on SBtnTelefone is still
  // running. It captures locals by reference, which holds because that click happens before the
  // test returns. A dialog of another type would make the cast throw.
  msgs.expectModal([&](QDialog& d) {
    auto& t = dynamic_cast<TFrmCdTelefone&>(d);
    t.show();
    EXPECT_EQ(t.EdtCdPessoa->text(), QString::number(codigo));
    irPara(t, t.TBSheetMdCadastroDados);
    EXPECT_EQ(t.EdtNome->text(), "FONE");
    clicar(t.BtnMdNovo);
    digitar(t.EdtTelefone, "92 3232-1111");
    digitar(t.EdtRamal, "12");
    digitar(t.EdtTipo, "CELULAR");
    clicar(t.BtnMdSalvar);
    clicar(t.BtnMdSair);
    return int(QDialog::Rejected);
  }).caption("Cadastro de Telefones");
  // The save that raises this message happens inside the callback above, yet it must be queued
  // here, after the modal and before the click that starts it all.
  msgs.expectMessage(Button::Ok).text("Inclusão Ok!");
  clicar(f->SBtnTelefone);
  msgs.verify();
  // Back in the registry, the customer's telephones are read again.
  EXPECT_EQ(f->CbxTelefone->currentText(), "92 3232-1111");
  EXPECT_EQ(f->EdtRamal->text(), "12");
  EXPECT_EQ(f->EdtTipoTel->text(), "CELULAR");
  clicar(f->BtnMdNovo);
  EXPECT_FALSE(f->SBtnTelefone->isEnabled());  // telephones are registered only while browsing
}

// Runs from hidden contract pages to calls opened from a saved contract: choose the status and
// equipment, save, then open one call per visit.
TEST_P(JanelaCliente, ContractPagesOnlyWhereContractsAreKept) {
  auto sem = abrir();
  // The pages are hidden, not removed, so indexOf still finds them.
  EXPECT_FALSE(sem->PgCtrolMdCadastro->isTabVisible(sem->PgCtrolMdCadastro->indexOf(sem->TBSheetContratos)));
  EXPECT_FALSE(sem->PgCtrolMdCadastro->isTabVisible(sem->PgCtrolMdCadastro->indexOf(sem->TBSheetMdCdRelatorio)));
  // This window closes before contratos is switched on; the pages are checked again in a window
  // opened under the new setting.
  sem.reset();

  exec("INSERT INTO Cargo (cdCargo, nmCargo) VALUES (2, 'TÉCNICO')");
  exec("INSERT INTO Pessoa (cdPessoa, nmPessoa, Ser, dsAtivo) VALUES (200, 'TECNICO UM', 'U', 'S')");
  exec("INSERT INTO Funcionario (cdPessoa, cdCargo) VALUES (200, 2)");
  exec("INSERT INTO Objeto (nrObjeto, cdPessoa, dsModelo) VALUES (7, 200, 'CENTRAL X')");
  DadosCliente cliente = fisica("COM CONTRATO");
  cliente.vendedor = 100;
  ContratoCliente k;
  k.numero = "C-9";
  k.inicio = QDate(2026, 1, 10);
  k.fim = QDate(2027, 1, 10);
  k.visitas = 2;
  k.tecnico = 200;
  cliente.contrato = k;
  const int codigo = incluir(cliente);
  amb->cfg.contratos = true;
  auto f = abrir();
  ui::testing::ScriptedMessageService msgs;
  irPara(*f, f->TBSheetContratos);
  EXPECT_EQ(f->EdtContrato->text(), "C-9");
  EXPECT_EQ(f->EdtDataSaida->date(), QDate(2027, 1, 10));
  EXPECT_EQ(f->CBTecnico->currentText(), "TECNICO UM");
  EXPECT_EQ(f->CBCodigoTec->text(), "200");
  EXPECT_TRUE(f->EdtContrato->isReadOnly());  // locked while browsing
  // The stored contract does not have the status "Aberto" yet, so opening calls is refused at this
  // point.
  msgs.expectMessage(Button::Ok).text("Para abrir um chamado,o status tem que ser \"Aberto\"!");
  clicar(f->BtnChamados);

  clicar(f->BtnMdAlterar);
  irPara(*f, f->TBSheetContratos);
  escolher(f->CBStatus, "Aberto");
  escolher(f->CbxEquipamento, "CENTRAL");
  // Typing "CENTRAL" picks 'CENTRAL X', and the choice brings in its number, 7.
  EXPECT_EQ(f->EdtNrObjeto->text(), "7");
  digitar(f->EdtVisitas, "x3");  // only digits go in
  EXPECT_EQ(f->EdtVisitas->text(), "3");
  // Calls are opened from the saved contract, so the button is refused while changes are pending,
  // even though the status now reads "Aberto".
  msgs.expectMessage(Button::Ok).textContains("conclua as alterações");
  clicar(f->BtnChamados);
  msgs.expectMessage(Button::Ok).text("Alteração ok!");
  clicar(f->BtnMdSalvar);
  // Reads the contract back by customer code: "Aberto" is stored as tpStatus 1, and the visits are
  // now 3 instead of the 2 given at the start.
  db::Query q(conn(), "SELECT COUNT(*) FROM Cliente WHERE cdPessoa = :cd AND dsContrato = 'C-9' AND tpStatus = 1 "
                      "AND nrVisitas = 3 AND nrObjeto = 7 AND cdTecnico = 200");
  EXPECT_EQ(q.bind("cd", codigo).scalar().toInt(), 1);

  msgs.expectMessage(Button::Ok).text("Chamados abertos com sucesso!");
  clicar(f->BtnChamados);
  // Three visits give three calls, all assigned to technician 200.
  db::Query chamados(conn(), "SELECT COUNT(*) FROM Chamado WHERE cdPessoa = :cd AND cdPessoa_1 = 200 AND dsTipo = 'P'");
  EXPECT_EQ(chamados.bind("cd", codigo).scalar().toInt(), 3);

  irPara(*f, f->TBSheetMdCdRelatorio);
  EXPECT_EQ(f->PgCtrolMdCadastro->tabText(f->PgCtrolMdCadastro->indexOf(f->TBSheetMdCdRelatorio)), "Relatórios");
  EXPECT_EQ(f->CbxEquipamentoRel->itemText(0), " <Todos>");
  EXPECT_FALSE(f->BtnMdNovo->isEnabled());
  msgs.expectMessage(Button::Ok).text("Impressão dos clientes só é permitido no vosk.");
  clicar(f->BtnMdImprimir);
  msgs.verify();
}

// TEST_P cases only run for a suite that is instantiated, so each fixture needs a line like this
// one.
QUELVAR_BOTH_DATABASES(JanelaCliente);

// A database as a new installation leaves it: no ERP data, only what the first access made. Its
// first customer is saved with the salesman the installation got and its first region and type.
class InstalacaoNova : public testdominio::BancoMigrado {
 protected:
  // Shared by both cases: exemplo decides where the salesman comes from, and vendedor is the name
  // expected in the list. It returns void so that ASSERT can be used.
  void primeiroCliente(bool exemplo, const QString& vendedor) {
    testsupport::testApp();
    const int admin = esquema::criarPrimeiroAdministrador(conn(), "admin", "abc123", [](const QString& t) { return t; });
    // Each branch must leave exactly one salesman: the sample data brings its own, otherwise the
    // administrator is made one.
    if (exemplo) esquema::criarDadosDemonstracao(conn());
    else esquema::tornarVendedor(conn(), admin);
    AmbienteDeTeste amb(conn());
    TFrmCdCliente f(amb);
    ui::testing::ScriptedMessageService msgs;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, 60000));
    QTabBar* abas = f.PgCtrolMdCadastro->tabBar();
    // A tab is not a widget of its own, so the click goes to the tab bar at the centre of the
    // tab's rectangle.
    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(f.PgCtrolMdCadastro->indexOf(f.TBSheetMdCadastroDados)).center());
    QTest::mouseClick(f.BtnMdNovo, Qt::LeftButton);
    // Fatal on purpose, as the next line reads the first item.
    ASSERT_EQ(f.CbxVendedor->count(), 1);
    EXPECT_EQ(f.CbxVendedor->itemText(0), vendedor);
    EXPECT_EQ(f.CbxRegiao->currentText(), "GERAL");
    EXPECT_EQ(f.CbBtpCli->currentText(), "CONSUMIDOR");
    f.EdtNome->setFocus();
    QTest::keyClicks(f.EdtNome, "PRIMEIRO CLIENTE");
    // The first element spells out std::pair so that the type of the whole list can be deduced.
    // The state comes before the city.
    for (const auto& [lista, texto] : {std::pair{f.CbxEstado, QString("SP")}, {f.CbxCidade, QString("Sao Paulo")},
                                       {f.CbxVendedor, vendedor}}) {
      lista->setFocus();
      testtela::digitarBusca(lista, texto);
    }
    msgs.expectMessage(Button::Ok).text("Inclusão Ok!");
    QTest::mouseClick(f.BtnMdSalvar, Qt::LeftButton);
    msgs.verify();
    // The salesman's code differs between the two cases, so the query only asks for one above
    // zero.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Cliente C JOIN Pessoa P ON P.cdPessoa = C.cdPessoa WHERE "
                     "P.nmPessoa = 'PRIMEIRO CLIENTE' AND C.cdRegiao = 1 AND C.cdCodigo = 1 AND C.cdPessoa_1 > 0"),
              1);
  }
};

TEST_P(InstalacaoNova, WithoutTheSampleCompanyTheAdministratorSells) { primeiroCliente(false, "ADMIN"); }

TEST_P(InstalacaoNova, WithTheSampleCompanyItsSalesmanSells) { primeiroCliente(true, "VENDEDOR (EXEMPLO)"); }

QUELVAR_BOTH_DATABASES(InstalacaoNova);

}  // namespace
