/*
 * Drives the consumer identification dialog with simulated keys and clicks, then reads back its
 * widgets and the header state it fills in tela. Database rows and settings that shape the opening
 * are put in place before abrir(), because the dialog takes its starting consumer and address line
 * from them. Scripted replies, whether an expected message or the customer that busca.escolha
 * hands over, are set before the action that triggers them. Home deliveries come back through a
 * callback that notes them in entregas.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "CabecalhoTestSupport.h"
#include "domain/registrations/BuscaPessoa.h"
#include "platform/ui/testing/ScriptedMessageService.h"
#include "platform_ui/TestApp.h"
#include "sale/header/TFrmNotaCidada.h"

namespace {

using ui::Button;

class TFrmNotaCidadaTest : public testcabecalho::JanelaCabecalho {
 protected:
  void SetUp() override {
    testcabecalho::JanelaCabecalho::SetUp();
    tela.nfc = true;
  }
  std::unique_ptr<TFrmNotaCidada> abrir() {
    // The callback captures the fixture, so the dialog must not outlive the test body. It keeps
    // the consumer and seller codes and drops the amount.
    auto f = std::make_unique<TFrmNotaCidada>(conn(), tela, busca, [this](int codigo, int vendedor, Currency) {
      entregas << std::pair{codigo, vendedor};
      return true;
    });
    ativar(*f);
    return f;
  }
  QList<std::pair<int, int>> entregas;
};

TEST_P(TFrmNotaCidadaTest, CheckedCpfFindsTheCustomerAndConfirms) {
  exec("UPDATE Cliente SET nrDiaVenc = 10, nrDiaVenc2 = 25, dsPublicoPrivado = '4' WHERE cdPessoa = 2");
  tela.e.vNrDias = 7;  // an earlier customer's
  auto f = abrir();
  EXPECT_EQ(f->windowTitle(), "Identificação do destinatário");
  EXPECT_EQ(f->edtCodCliente->text(), "1");
  EXPECT_EQ(f->EdtNome->text(), "CONSUMIDOR FINAL");
  EXPECT_EQ(f->cbbVendedor->currentText(), "JOAO VENDEDOR | 4");  // the generic consumer's seller
  f->EdtCpfCnpj->setFocus();
  QTest::keyClicks(f->EdtCpfCnpj, "529.982.247-25");  // separators dropped by the filter
  EXPECT_EQ(f->EdtCpfCnpj->text(), "52998224725");
  QTest::keyClick(f->EdtCpfCnpj, Qt::Key_Return);
  EXPECT_EQ(f->EdtNome->text(), "MARIA SOUZA");
  EXPECT_EQ(f->edtCodCliente->text(), "2");
  clicar(f->chkEmail);
  EXPECT_EQ(f->edtEmail->text(), "maria@exemplo.com.br");
  f->memo1->setFocus();
  QTest::keyClicks(f->memo1, "portao azul");
  EXPECT_EQ(f->memo1->toPlainText(), "PORTAO AZUL");
  // The counter starts from 80 characters: "PORTAO AZUL" takes 11, which leaves 69.
  EXPECT_EQ(f->lblCaracteresRestantes->text(), "69");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_FALSE(f->isVisible());
  // Stops the test here if no recipient was set, since the next line dereferences it.
  ASSERT_TRUE(tela.e.dest);
  EXPECT_EQ(tela.e.dest->_CODIGO, "2");
  EXPECT_TRUE(tela.e.isNFC);
  EXPECT_EQ(tela.e.cabecalho.indPres, 1);
  EXPECT_EQ(tela.e.cabecalho.codigoVendedor, 4);
  EXPECT_EQ(tela.e.cabecalho.destinatario.cpfCnpj, "52998224725");
  EXPECT_EQ(tela.e.cabecalho.destinatario.email, "maria@exemplo.com.br");
  EXPECT_EQ(tela.e.cabecalho.destinatario.observacao, "PORTAO AZUL");
  EXPECT_TRUE(tela.e.cabecalho.destinatario.naoContribuinteICMS);
  // The customer's due days, for the instalments.
  EXPECT_EQ(std::tuple(tela.e.vNrDias, tela.e.vnrdias2, tela.e.vTpVencimento), std::tuple(10, 25, QString("4")));
}

// The attempts share one dialog, and each clears the obstacle before it: first the document, then
// the seller, then the customer's state.
TEST_P(TFrmNotaCidadaTest, RefusalsKeepTheDialogOpen) {
  auto f = abrir();
  // "123" has the wrong length; the other has 11 digits but ends in 6 where the check digit is 5.
  struct {
    const char* documento;
  } invalidos[] = {{"123"}, {"52998224726"}};
  for (const auto& c : invalidos) {
    f->EdtCpfCnpj->clear();
    f->EdtCpfCnpj->setFocus();
    QTest::keyClicks(f->EdtCpfCnpj, QString::fromLatin1(c.documento));
    mensagens.expectMessage(Button::Ok).caption("CPF ou CNPJ inválido.").text("Digite novamente ou deixe em branco!");
    clicar(f->BtnConfirmar);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), f->EdtCpfCnpj);
  }
  // An empty document is accepted, so the confirmation gets as far as the missing seller.
  f->EdtCpfCnpj->clear();
  f->cbbVendedor->setCurrentIndex(-1);
  mensagens.expectMessage(Button::Ok).text("Para prosseguir com a venda, você precisa selecionar um vendedor.");
  clicar(f->BtnConfirmar);
  EXPECT_TRUE(f->isVisible());
  // A pick from the search of a customer of another state.
  PessoaEncontrada rio;
  rio.codigo = 7;
  rio.nome = "CLIENTE RIO";
  rio.cpfCnpj = "39053344705";
  rio.uf = "RJ";
  busca.escolha = [&] { f->definirConsumidor(rio); };
  f->EdtNome->setFocus();
  // The asterisk starts the search instead of being typed; the empty document field is what the
  // search receives.
  QTest::keyClick(f->EdtNome, '*');
  EXPECT_EQ(busca.documentos, QStringList{""});
  EXPECT_EQ(f->cbbVendedor->currentIndex(), -1);  // its seller sells no more: nothing selected
  // Without a seller the earlier refusal would come up again and hide the one about the state.
  f->cbbVendedor->setCurrentIndex(0);
  mensagens.expectMessage(Button::Ok).textContains("destinatário de outro estado").caption("Atenção");
  QTest::keyClick(f.get(), Qt::Key_F2);
  EXPECT_TRUE(f->isVisible());
  QTest::keyClick(f.get(), Qt::Key_Escape);  // only its buttons close it
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(tela.e.dest);
  mensagens.verify();
}

TEST_P(TFrmNotaCidadaTest, EmptyDocumentConfirmsTheGenericConsumerAndCancelClears) {
  auto f = abrir();
  clicar(f->BtnConfirmar);
  ASSERT_TRUE(tela.e.dest);
  EXPECT_EQ(tela.e.dest->_CODIGO, "1");
  // Emptied so that the last check shows the cancel itself leaves no recipient behind.
  tela.e.dest.reset();
  auto g = abrir();
  // The pre-sale number is held as text, and cancelling must release it as the integer 15.
  tela.prevenda = "15";
  clicar(g->BtnCancelar);
  EXPECT_FALSE(g->isVisible());
  EXPECT_EQ(tela.desbloqueadas, QList<int>{15});
  EXPECT_EQ(tela.balcaoLimpo, 1);
  EXPECT_FALSE(tela.e.dest);
}

// No Return follows the typed CPF, yet customer 2 is handed over with seller 4. Presence becomes 4
// here, against 1 for a plain confirmation.
TEST_P(TFrmNotaCidadaTest, HomeDeliveryHandsTheConsumerToTheHeader) {
  auto f = abrir();
  f->EdtCpfCnpj->setFocus();
  QTest::keyClicks(f->EdtCpfCnpj, "52998224725");
  QTest::keyClick(f.get(), Qt::Key_F3);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(entregas, (QList<std::pair<int, int>>{{2, 4}}));
  EXPECT_EQ(tela.e.cabecalho.indPres, 4);
  EXPECT_TRUE(tela.e.isNFC);
}

// The rows keep their codes and lose just their names, so the generic consumer is found by name
// and not by code 1.
TEST_P(TFrmNotaCidadaTest, StoreWithoutGenericConsumerShowsMinusOne) {
  exec("UPDATE Pessoa SET nmPessoa = 'CLIENTE 1' WHERE cdPessoa = 1");
  exec("UPDATE Pessoa SET nmPessoa = 'CLIENTE 9' WHERE cdPessoa = 9");
  auto f = abrir();
  EXPECT_EQ(f->edtCodCliente->text(), "-1");
  EXPECT_EQ(f->EdtNome->text(), "");
}

TEST_P(TFrmNotaCidadaTest, AddressLineOnlyWhenTheStoreShowsIt) {
  exec("INSERT INTO Endereco (cdPessoa, nmLogradouro, nrNumero, dsBairro, dsCidade, dsUF) VALUES "
       "(1, 'rua são josé', '12', 'Centro', 'manaus', 'AM'), (1, 'RUA SEGUNDA', '9', 'X', 'Y', 'AM')");
  EXPECT_EQ(abrir()->memo1->toPlainText(), "");  // setting off
  tela.e.imprimeEnderecoECF = "S";
  auto f = abrir();
  EXPECT_EQ(f->memo1->toPlainText(), QStringLiteral("RUA SÃO JOSÉ, 12. CENTRO, MANAUS - AM"));  // the first row only
  // The line has 37 characters, accented letters counting as one each, and 80 - 37 = 43.
  EXPECT_EQ(f->lblCaracteresRestantes->text(), "43");
  // "*" search: the chosen customer's line is appended; one without a street adds nothing.
  PessoaEncontrada p{.codigo = 3, .nome = "DISTRIBUIDORA X", .cpfCnpj = "11444777000161", .uf = "AM"};
  // p is captured by reference, so assigning to it below changes what the later searches return.
  busca.escolha = [&] { f->definirConsumidor(p); };
  f->EdtCpfCnpj->setFocus();
  QTest::keyClick(f->EdtCpfCnpj, '*');
  EXPECT_EQ(f->memo1->toPlainText(),
            QStringLiteral("RUA SÃO JOSÉ, 12. CENTRO, MANAUS - AM\nRUA B, 5. DISTRITO, MANAUS - AM"));
  // A street made of spaces counts as missing, so the memo must stay at two lines, which is one
  // line break.
  exec("UPDATE Endereco SET nmLogradouro = '  ' WHERE cdPessoa = 7");
  p = PessoaEncontrada{.codigo = 7, .nome = "RIO", .cpfCnpj = "39053344705", .uf = "AM"};
  QTest::keyClick(f->EdtNome, '*');
  EXPECT_EQ(f->memo1->toPlainText().count('\n'), 1);
  p.codigo = 4;  // no address at all
  QTest::keyClick(f->EdtNome, '*');
  EXPECT_EQ(f->memo1->toPlainText().count('\n'), 1);
}

// TEST_P bodies run only once instantiated, so this line must stay after them with the fixture's
// name.
QUELVAR_BOTH_DATABASES(TFrmNotaCidadaTest);

}  // namespace
