// The NF-e entry panel on the real main form: CFOP proposals, the add step on leaving quantity or
// price, the cost-price question before the first item and the foreign recipient.
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QToolButton>
#include <QTabWidget>

#include "sale_items/BalcaoFixture.h"

namespace saleitemstest {
namespace {

using ui::testing::ScriptedMessageService;

class PainelNFe : public Balcao {
 protected:
  void SetUp() override {
    Balcao::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
    principal->estado.dest = std::make_unique<TDestinatario2G>();
    principal->estado.dest->_CODIGO = QStringLiteral("3");
    principal->estado.dest->_UF = QStringLiteral("SP");
    servicos->natureza = natureza::Venda;
    servicos->tipo = lancamento::Natureza;
    principal->EdtCodigo->setFocus();
  }
  void ler(const QString& codigo) {
    QTest::keyClicks(principal->EdtCodigo, codigo);
    QTest::keyClick(principal->EdtCodigo, Qt::Key_Return);
  }
  QString celulaE(int item, int coluna) const { return celula(item, coluna, EstadoPrincipal::AbaNFE); }
};

TEST_P(PainelNFe, PropoeOCfopDaDevolucaoDoCliente) {
  ScriptedMessageService m;
  servicos->natureza = natureza::DevolucaoCliente;
  conexao.exec("UPDATE Produto SET dsSituacaoTributaria = '060' WHERE cdProduto = 1");
  conexao.exec("UPDATE Produto SET dsSituacaoTributaria = '000' WHERE cdProduto = 2");
  for (const char* cst : {"060", "000"}) conexao.exec(QStringLiteral("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) SELECT '%1', '%1' WHERE NOT EXISTS (SELECT 1 FROM CodigoST WHERE cdCodigoST = '%1')").arg(QLatin1String(cst)));
  principal->estado.dest->_UF = QStringLiteral("AM");
  ler("1");
  principal->EdtCFOP->clear();
  QTest::mouseClick(principal->EdtCFOP, Qt::LeftButton);
  EXPECT_EQ(principal->EdtCFOP->text(), "2411");
  principal->estado.dest->_UF = QStringLiteral("SP");
  QTest::mouseClick(principal->EdtCodigo, Qt::LeftButton);
  principal->EdtCodigo->clear();
  ler("2");
  principal->EdtCFOP->clear();
  QTest::mouseClick(principal->EdtCFOP, Qt::LeftButton);
  EXPECT_EQ(principal->EdtCFOP->text(), "1202");
}

TEST_P(PainelNFe, SaindoDaQuantidadeComPrecoFechadoAdicionaALinha) {
  ScriptedMessageService m;
  principal->abrirPrecoNFE(false);
  ler("1");
  EXPECT_EQ(principal->EdtDescricao->text(), "ARROZ TIPO 1 5KG (EXEMPLO)");
  EXPECT_EQ(principal->EdtUnd->text(), "UN");
  EXPECT_EQ(principal->EdtQtd->text(), "1,00");
  EXPECT_EQ(principal->EdtPreco->text(), "27,90");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  principal->EdtQtd->selectAll();
  QTest::keyClicks(principal->EdtQtd, "2");
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  EXPECT_EQ(celulaE(1, 2), "ARROZ TIPO 1 5KG (EXEMPLO)");
  EXPECT_EQ(celulaE(1, 4), "2,000");
  EXPECT_EQ(celulaE(1, 6), "55,80");
  EXPECT_EQ(principal->EdtSubTotal->text(), "55,80");
  EXPECT_EQ(principal->findChild<QLineEdit*>("EdtTotal")->text(), "55,80");  // the totals panel follows
  EXPECT_EQ(principal->EdtCodigo->text(), "");

  principal->abrirPrecoNFE(true);  // an open price: only leaving the price adds
  ler("2");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  EXPECT_EQ(itens(), 1);
  QTest::mouseClick(principal->EdtPreco, Qt::LeftButton);
  principal->EdtPreco->selectAll();
  QTest::keyClicks(principal->EdtPreco, "9,5");
  QTest::keyClick(principal->EdtPreco, Qt::Key_Tab);
  EXPECT_EQ(itens(), 2);
  EXPECT_EQ(celulaE(2, 5), "9,50");
}

TEST_P(PainelNFe, PerguntaOCustoSoAntesDoPrimeiroItem) {
  ScriptedMessageService m;
  servicos->natureza = natureza::Transferencia;
  principal->abrirPrecoNFE(false);
  m.expectMessage(ui::Button::Yes).text("Emitir utilizando o preço de custo dos produtos?").defaultButton(ui::Button::No);
  ler("1");
  EXPECT_FALSE(principal->estado.isPrecoVenda);
  principal->EdtCFOP->setText("5152");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  EXPECT_EQ(celulaE(1, 5), "19,50");  // the cost price
  ler("2");  // no question now
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(PainelNFe, DestinatarioEstrangeiroPulaAValidacaoDoCfop) {
  ScriptedMessageService m;
  principal->abrirPrecoNFE(false);
  ler("1");
  principal->EdtCFOP->setText("7");
  m.expectMessage(ui::Button::Ok).text("O CFOP deve possuir quatro (4) caracteres.");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  EXPECT_EQ(itens(), 0);
  principal->estado.dest->_UF = QStringLiteral("EX");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  EXPECT_EQ(itens(), 1);
}

TEST_P(PainelNFe, SemDestinatarioOCodigoPedeONotaIniciada) {
  ScriptedMessageService m;
  principal->estado.dest.reset();
  m.expectMessage(ui::Button::Ok).text("Click no botão \"[F5] Iniciar Nota\" e selecione um destinatário.");
  ler("1");
  EXPECT_EQ(principal->EdtDescricao->text(), "");
}

TEST_P(PainelNFe, PainelDeTotaisNormalizaEAbreOsCampos) {
  ScriptedMessageService m;
  auto campo = [&](const char* nome) { return principal->findChild<QLineEdit*>(QLatin1String(nome)); };
  auto sair = [&](const char* nome, const QString& texto) {
    QTest::mouseClick(campo(nome), Qt::LeftButton);
    campo(nome)->selectAll();
    QTest::keyClicks(campo(nome), texto);
    QTest::keyClick(campo(nome), Qt::Key_Tab);
  };
  sair("EdtVlFrete", "-5");
  EXPECT_EQ(campo("EdtVlFrete")->text(), "0,00");
  campo("edtvlSeguro")->setText("3,456");
  sair("EdtValorIR", "7");
  EXPECT_EQ(campo("edtvlSeguro")->text(), "3,46");
  sair("EdtPesoBruto", "2,5");
  EXPECT_EQ(campo("EdtPesoBruto")->text(), "2,500");

  QCheckBox* editar = principal->findChild<QCheckBox*>("CkbEditar");
  principal->habilitaPainel(true);  // a recipient was chosen
  editar->setEnabled(true);
  // The options box squeezes its boxes to no height, so the box is clicked as a button.
  EXPECT_FALSE(campo("EdtValorIcms")->isEnabled()) << "locked until opened";
  servicos->natureza = natureza::CreditoIcms;
  editar->click();  // ticked
  ASSERT_TRUE(editar->isChecked());
  EXPECT_TRUE(campo("EdtValorIcms")->isEnabled());
  editar->click();  // unticked: the tax fields locked
  EXPECT_FALSE(campo("EdtBaseCalculoICMS")->isEnabled());
  servicos->natureza = natureza::Venda;
  editar->click();  // "Editar" on a sale note opens no tax field
  EXPECT_FALSE(campo("EdtBaseCalculoICMS")->isEnabled());
  editar->click();
  servicos->natureza = natureza::OutrasSaidas;
  editar->click();
  EXPECT_TRUE(campo("EdtBaseCalculoICMS")->isEnabled());
  EXPECT_TRUE(campo("edtvlSeguro")->isEnabled());
}

TEST_P(PainelNFe, ZerarPisECofinsDeTodosOsItens) {
  ScriptedMessageService m;
  principal->abrirPrecoNFE(false);
  ler("1");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  principal->estado.listas.listaDeItensNF->front()->_pPIS = 1.65;
  m.expectMessage(ui::Button::No).text("Tem certeza que deseja zerar o Pis e o Cofins dessa nota fiscal?");
  auto zerar = [&] {
    for (QAction* a : principal->PopupMenuNFe->actions())
      if (a->text() == QStringLiteral("Zerar valor do Pis e Cofins de todos os produtos")) a->trigger();
  };
  zerar();
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->front()->_pPIS, 1.65);
  m.expectMessage(ui::Button::Yes);
  zerar();
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->front()->_pPIS, 0.0);
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->front()->_CST_COFINS, "06");
}

TEST_P(PainelNFe, EstoqueSoQuandoOCfopEACaixaMovemEAhNaturezaSai) {
  ScriptedMessageService m;
  principal->estado.vEstqNegativo = QStringLiteral("N");
  conexao.exec("UPDATE Produto SET nrQtdReal = 1 WHERE cdProduto = 1");
  principal->abrirPrecoNFE(false);
  const auto leitura = [&](const char* cfop) {
    ler("1");
    principal->EdtCFOP->setText(QString::fromLatin1(cfop));
    QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
    principal->EdtQtd->selectAll();
    QTest::keyClicks(principal->EdtQtd, "2");
    QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  };
  principal->marcar(Opcao::AlterarEstoque, true);
  m.expectMessage(ui::Button::Ok)
      .text("O produto código: 1 - ARROZ TIPO 1 5KG (EXEMPLO), não tem a quantidade 2,000 disponível em estoque.")
      .icon(ui::Icon::Warning);
  leitura("5102");
  EXPECT_EQ(itens(), 0);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), principal->EdtQtd);  // the quantity again, selected
  EXPECT_EQ(principal->EdtQtd->selectedText(), principal->EdtQtd->text());
  principal->EdtCodigo->clear();
  leitura("5915");  // a CFOP that moves no stock
  EXPECT_EQ(itens(), 1);
  auto* baixa = principal->findChild<QCheckBox*>(QStringLiteral("chkBaixaEstoque"));
  {
    const QSignalBlocker semPermissao(baixa);  // the right to untick it is not the subject here
    baixa->setChecked(false);
  }
  principal->EdtCodigo->clear();
  leitura("5102");
  EXPECT_EQ(itens(), 2);
  principal->marcar(Opcao::AlterarEstoque, true);
  servicos->natureza = natureza::DevolucaoCliente;
  principal->EdtCodigo->clear();
  leitura("1202");
  EXPECT_EQ(itens(), 3);
  EXPECT_EQ(m.pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Bancos, PainelNFe, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saleitemstest
