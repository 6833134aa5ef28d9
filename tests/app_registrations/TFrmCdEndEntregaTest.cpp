/*
 * Tests the window that keeps a customer's delivery addresses and hands one of them to its caller.
 * The fixture stores one customer, opens the window with a callback that collects the chosen
 * addresses, and types into it as a user would. The tests cover the life of an address, the postal
 * code lookup, the choice from list or record page, and the link between state and cities. Chosen
 * addresses accumulate over all the windows a test opens.
 */
#include "app/registrations/TFrmCdEndEntrega.h"
#include "../domain_registrations/CadastroTestSupport.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "TelaCadastroTestSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using ui::Button;

// Stub that grants every access and only records the audit. Its two known postal codes separate a
// full answer from one without district.
class AmbienteEntrega : public AmbienteCadastro {
 public:
  explicit AmbienteEntrega(db::Connection& c) : m_c(c) {}
  db::Connection& conexao() override { return m_c; }
  const ConfiguracaoCadastro& configuracao() override { return cfg; }
  bool validarAcesso(const QString&, const QString&) override { return true; }
  void auditar(const QString& evento, int codigo) override { auditados << evento + QString::number(codigo); }
  QDate dataServidor() override { return QDate(2026, 12, 17); }
  bool clienteTemNFeNoMes(int) override { return false; }
  std::optional<EnderecoDoCep> buscarCep(const QString& cep) override {
    if (cep == "69005000") return EnderecoDoCep{"AM", "MANAUS", "Centro", "Rua+Nova"};
    if (cep == "69000000") return EnderecoDoCep{"AM", "MANAUS", "", ""};  // an answer without district
    return std::nullopt;
  }
  void abrirMapa(const QUrl&, QWidget*) override {}
  ConfiguracaoCadastro cfg;
  QStringList auditados;

 private:
  db::Connection& m_c;
};

// Fixture that owns the customer, the environment and the record of chosen addresses. The member
// aceitar is the answer the callback gives, so a test can play a caller that refuses.
class TFrmCdEndEntregaTest : public testcadastro::BancoCadastro {
 protected:
  void SetUp() override {
    testsupport::testApp();
    testcadastro::BancoCadastro::SetUp();
    // Checked here because a skip or fatal failure in the base SetUp does not stop this function
    // by itself.
    if (IsSkipped() || HasFatalFailure()) return;
    codigo = incluir(fisica("MARIA SOUZA"));
    amb = std::make_unique<AmbienteEntrega>(conn());
  }
  std::unique_ptr<TFrmCdEndEntrega> abrir() {
    // The callback writes to the fixture, so the window must not outlive it. It reads aceitar when
    // called, which lets a test change the answer after opening.
    auto f = std::make_unique<TFrmCdEndEntrega>(*amb, codigo, "MARIA SOUZA", [this](const TEnderecoEntrega& e) {
      escolhidos << e;
      return aceitar;
    });
    f->show();
    f->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(f.get(), 60000));
    return f;
  }
  // Typed key by key; accented letters as the keyboard sends them, with their text.
  static void teclar(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
      // The character form of keyClick is meant for ASCII: "c" (99) goes that way, while "ç" (231)
      // is sent as an event carrying its own text.
      if (c.unicode() < 128) QTest::keyClick(w, c.toLatin1());
      else QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), {});
    }
  }
  static void digitar(QLineEdit* e, const QString& texto) {
    // A failed ASSERT leaves only this helper; the test itself goes on.
    ASSERT_TRUE(e->isVisible() && !e->isReadOnly()) << e->objectName().toStdString();
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    e->home(false);
    teclar(e, texto);
  }
  static void clicar(QWidget* w) { testtela::clicar(w); }
  static void irPara(TFrmMdCadastro& f, QWidget* pagina) { testtela::irPara(f, pagina); }
  // The city combo takes typed text; the state list is chosen by its start.
  static void escolher(QComboBox* lista, const QString& texto) {
    // A list that cannot be edited has no line edit, and lineEdit() would return null further
    // down.
    if (!lista->isEditable()) return testtela::escolher(lista, texto);
    ASSERT_TRUE(lista->isVisible() && lista->isEnabled()) << lista->objectName().toStdString();
    lista->setFocus();
    lista->lineEdit()->selectAll();
    teclar(lista->lineEdit(), texto);
    // Return confirms the typed text as the choice.
    QTest::keyClick(lista->lineEdit(), Qt::Key_Return);
  }
  // The state must come before the city, whose list depends on it. The accents are there to be
  // removed on saving, and "belem" in small letters must still find the city.
  void preencher(TFrmCdEndEntrega& f, const QString& documento) {
    digitar(f.EdtNome, "Loja Ação");
    digitar(f.EdtEndereco, "Rua São João");
    digitar(f.EdtNumero, "12");
    digitar(f.EdtBairro, "Centro");
    escolher(f.CbxEstado, "PA");
    escolher(f.CbxCidade, "belem");
    digitar(f.edtCnpj, documento);
    digitar(f.EdtEmail, "loja@exemplo.com.br");
  }
  int contar(const QString& sql) { return conn().query(sql).scalar().toInt(); }
  int codigo = 0;
  bool aceitar = true;
  QList<TEnderecoEntrega> escolhidos;
  std::unique_ptr<AmbienteEntrega> amb;
};

// Takes one address through refusal, insertion, change and deletion in a single window, so each
// step relies on the state the one before it left.
TEST_P(TFrmCdEndEntregaTest, InsertChecksTheDocumentThenUpdateAndDelete) {
  ui::testing::ScriptedMessageService msgs;
  auto f = abrir();
  EXPECT_EQ(f->EdtConsulta->text(), "MARIA SOUZA");
  EXPECT_EQ(f->LblCmbConsulta->text(), "Listados -> 0");
  irPara(*f, f->TBSheetMdCadastroDados);
  clicar(f->BtnMdNovo);
  EXPECT_EQ(f->edtDestinatario->text(), "MARIA SOUZA");
  EXPECT_EQ(f->edtcdDestinatario->text(), QString::number(codigo));
  msgs.expectMessage(Button::Ok).text("Você não preencheu os campos obrigatórios!\nFalta preencher: Nome endereço entrega.");
  clicar(f->BtnMdSalvar);
  // Eleven digits are checked as a CPF. This one ends in 00 where its check digits are 25, so
  // nothing may be written.
  preencher(*f, "52998224700");
  msgs.expectMessage(Button::Ok).text("CPF inválido redigite ou deixe em branco!");
  clicar(f->BtnMdSalvar);
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM EnderecoEntrega"), 0);
  // The refused document is left selected, ready to be typed over.
  EXPECT_EQ(f->edtCnpj->selectedText(), "52998224700");
  // Fourteen digits are checked as a CNPJ. For 112223330001 the weighted sums are 102 and 120,
  // which leave 3 and 10 when divided by 11, so the check digits are 8 and 1; ending in 80 it is
  // refused.
  digitar(f->edtCnpj, "11222333000180");
  msgs.expectMessage(Button::Ok).text("CNPJ invalido redigite ou deixe em branco!");
  clicar(f->BtnMdSalvar);
  digitar(f->edtCnpj, "1122233300");  // ten digits go unchecked
  msgs.expectMessage(Button::Ok).text("Inclusão Ok!");
  clicar(f->BtnMdSalvar);
  msgs.verify();
  // Accents are dropped but the case is kept: "Loja Ação" is stored as 'Loja Acao'.
  EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM EnderecoEntrega WHERE cdPessoa = %1 AND nmDestinatario = "
                                  "'Loja Acao' AND nmLogradouro = 'Rua Sao Joao' AND dsUF = 'PA' AND cdMunicipio = "
                                  "'1501402' AND cpfCnpj = '1122233300' AND dsEmail = 'loja@exemplo.com.br'")
                       .arg(codigo)),
            1);
  // The code audited is the customer's, not one of the address.
  EXPECT_EQ(amb->auditados, QStringList{QStringLiteral("Cadastro de endereço de entrega%1").arg(codigo)});
  EXPECT_TRUE(f->EdtNome->isReadOnly());
  EXPECT_EQ(f->Status, TipoStatus{Tstatus::Padrao});
  EXPECT_EQ(f->LblCmbConsulta->text(), "Listados -> 1");

  clicar(f->BtnMdAlterar);
  digitar(f->EdtNumero, "99");
  digitar(f->edtCnpj, "52998224725");
  msgs.expectMessage(Button::Ok).text("Alteração Ok!");
  clicar(f->BtnMdSalvar);
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM EnderecoEntrega WHERE nrNumero = '99' AND cpfCnpj = '52998224725'"), 1);

  // Answering No must leave the row in place before the same button is tried with Yes.
  msgs.expectMessage(Button::No).text("Confirma a exclusão deste cliente?");
  clicar(f->BtnMdExcluir);
  EXPECT_EQ(contar("SELECT COUNT(*) FROM EnderecoEntrega"), 1);
  msgs.expectMessage(Button::Yes).text("Confirma a exclusão deste cliente?");
  msgs.expectMessage(Button::Ok).text("Exclusão realizada com sucesso!");
  clicar(f->BtnMdExcluir);
  msgs.verify();
  EXPECT_EQ(contar("SELECT COUNT(*) FROM EnderecoEntrega"), 0);
  EXPECT_EQ(f->LblCmbConsulta->text(), "Listados -> 0");
  EXPECT_TRUE(f->EdtNome->text().isEmpty());
}

TEST_P(TFrmCdEndEntregaTest, PostalCodeFillsTheAddressOrIsNotFound) {
  ui::testing::ScriptedMessageService msgs;
  auto f = abrir();
  irPara(*f, f->TBSheetMdCadastroDados);
  clicar(f->BtnMdNovo);
  // The lookup does answer this code with state and city, but without a district the window treats
  // it as not found.
  digitar(f->EdtCep, "69000000");
  msgs.expectMessage(Button::Ok).text("CEP não encontrado.");
  clicar(f->SpdBtnCEP);
  msgs.verify();
  digitar(f->EdtCep, "69005000");
  clicar(f->SpdBtnCEP);
  EXPECT_EQ(f->CbxEstado->currentText(), "AM");
  EXPECT_EQ(f->CbxCidade->currentText(), "Manaus");
  EXPECT_EQ(f->EdtCdMunicipio->text(), "1302603");
  EXPECT_EQ(f->EdtBairro->text(), "Centro");
  // The plus sign in the answer "Rua+Nova" is shown as a space.
  EXPECT_EQ(f->EdtEndereco->text(), "Rua Nova");
}

// From the list the stored row goes with the success message; from the data page the fields as
// typed, accents removed, without it; an empty list chooses nothing.
TEST_P(TFrmCdEndEntregaTest, SelectFromTheListOrTheDataPage) {
  ui::testing::ScriptedMessageService msgs;
  {
    auto f = abrir();
    msgs.expectMessage(Button::Ok).caption("Aviso").text("Nenhum endereço selecionado.");
    clicar(f->BitBtn1);
    msgs.verify();
    // With nothing to choose the window still closes, but the callback is not called.
    EXPECT_TRUE(escolhidos.isEmpty());
    EXPECT_FALSE(f->isVisible());
  }
  EnderecoEntregaPessoa e;
  e.logradouro = "RUA UM";
  e.numero = "5";
  e.bairro = "CENTRO";
  e.cidade = "BELEM";
  e.uf = "PA";
  e.cdMunicipio = "1501402";
  e.cpfCnpj = "11222333000181";
  e.destinatario = "LOJA SÃO";
  e.cep = "66010000";
  // Stored without going through the form, so the accent in the name survives and can be told
  // apart from a typed one.
  EnderecosEntrega(conn(), codigo).incluir(e);
  {
    auto f = abrir();
    EXPECT_EQ(f->DBGrid1->rowCount(), 1);
    msgs.expectMessage(Button::Ok).text("Endereço de entrega adicionado com sucesso.");
    clicar(f->BitBtn1);
    msgs.verify();
    ASSERT_EQ(escolhidos.size(), 1);
    const TEnderecoEntrega& t = escolhidos[0];
    EXPECT_EQ(t._cdPessoa, codigo);
    // The length decides the field: fourteen digits go to _Cnpj and leave _Cpf empty, and the
    // eleven digits typed further down go to _Cpf.
    EXPECT_EQ(t._Cnpj, "11222333000181");
    EXPECT_TRUE(t._Cpf.isEmpty());
    EXPECT_EQ(t._nome, "LOJA SÃO");  // the stored row, unchanged
    EXPECT_EQ(t._uf, "PA");
    // The country was not set on the stored address; it is filled in when the address is handed
    // over.
    EXPECT_EQ(t._cPais, "1058");
    EXPECT_EQ(t._pais, "BRASIL");
  }
  {
    auto f = abrir();
    // The item's rectangle is in viewport coordinates, so the mouse events go to the viewport and
    // not to the table. The double click opens the record page.
    const QPoint linha = f->DBGrid1->visualItemRect(f->DBGrid1->item(0, 0)).center();
    QTest::mouseClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, linha);
    QTest::mouseDClick(f->DBGrid1->viewport(), Qt::LeftButton, {}, linha);
    ASSERT_EQ(f->PgCtrolMdCadastro->currentWidget(), f->TBSheetMdCadastroDados);
    EXPECT_EQ(f->CbxCidade->currentText(), "Belem");
    EXPECT_EQ(f->EdtCdMunicipio->text(), "1501402");
    clicar(f->BtnMdAlterar);
    // This CPF is never saved. That it reaches the callback shows that the record page hands over
    // its fields and not the stored row.
    digitar(f->edtCnpj, "52998224725");
    clicar(f->BitBtn1);  // no message from the data page
    msgs.verify();
    ASSERT_EQ(escolhidos.size(), 2);
    EXPECT_EQ(escolhidos[1]._Cpf, "52998224725");
    EXPECT_EQ(escolhidos[1]._nome, "LOJA SAO");
  }
  aceitar = false;  // refused by the sale: no success message
  auto f = abrir();
  clicar(f->BitBtn1);
  msgs.verify();
  // The refused address was still offered to the callback, so the list grows to three; only the
  // message is withheld.
  EXPECT_EQ(escolhidos.size(), 3);
}

// The city list follows the state however it changes: typed, moved with the arrows or picked with the mouse.
TEST_P(TFrmCdEndEntregaTest, CitiesFollowTheStateByKeysAndMouse) {
  auto f = abrir();
  irPara(*f, f->TBSheetMdCadastroDados);
  clicar(f->BtnMdNovo);
  // MatchFixedString compares the whole name without regard to case.
  auto temCidade = [&](const QString& nome) { return f->CbxCidade->findText(nome, Qt::MatchFixedString) >= 0; };
  escolher(f->CbxEstado, "PA");
  ASSERT_EQ(f->CbxEstado->currentText(), "PA");
  EXPECT_TRUE(temCidade("Santarem"));
  EXPECT_FALSE(temCidade("Manaus"));
  // The arrow moves from PA to the next state, PB, without opening the list, and the cities must
  // follow just the same.
  QTest::keyClick(f->CbxEstado, Qt::Key_Down);
  ASSERT_EQ(f->CbxEstado->currentText(), "PB");
  EXPECT_TRUE(temCidade("Joao Pessoa"));
  EXPECT_FALSE(temCidade("Santarem"));
  escolher(f->CbxCidade, "joao pessoa");
  EXPECT_EQ(f->EdtCdMunicipio->text(), "2507507");

  f->CbxEstado->showPopup();
  QAbstractItemView* lista = f->CbxEstado->view();
  // The popup may take a moment to appear, and clicking before it is visible would hit nothing.
  ASSERT_TRUE(QTest::qWaitFor([&] { return lista->isVisible(); }, 60000));
  const QModelIndex am = lista->model()->index(f->CbxEstado->findText("AM"), 0);
  // The entry has to be scrolled into view first, or its rectangle could lie outside the visible
  // part and the click would miss it.
  lista->scrollTo(am);
  QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(am).center());
  ASSERT_EQ(f->CbxEstado->currentText(), "AM");
  EXPECT_TRUE(temCidade("Manaus"));
  EXPECT_FALSE(temCidade("Joao Pessoa"));
  EXPECT_TRUE(f->EdtCdMunicipio->text().isEmpty()) << "the city of the other state is dropped";
}

// Needed for the TEST_P cases above to run at all.
QUELVAR_BOTH_DATABASES(TFrmCdEndEntregaTest);

}  // namespace
