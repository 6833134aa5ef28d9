// The NF-e entry panel on the real main form: CFOP proposals, the add step on leaving quantity or
// price, the cost-price question before the first item and the foreign recipient.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTabWidget>

#include "platform/core/Arredondamento.h"
#include "sale_items/BalcaoFixture.h"

namespace saleitemstest {
namespace {

using ui::testing::ScriptedMessageService;

class PainelNFe : public Balcao {
 protected:
  void SetUp() override {
    Balcao::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    notaDeVendaNaNFe();
  }
  void ler(const QString& codigo) {
    QTest::keyClicks(principal->EdtCodigo, codigo);
    QTest::keyClick(principal->EdtCodigo, Qt::Key_Return);
  }
  // The product read by its code and added by leaving the quantity as proposed.
  void adicionar(const QString& codigo) {
    ler(codigo);
    QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
    QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  }
  QString celulaE(int item, int coluna) const { return celula(item, coluna, EstadoPrincipal::AbaNFE); }
  QLineEdit* campo(const char* nome) const { return principal->findChild<QLineEdit*>(QLatin1String(nome)); }
  // Typed into the field by keys, which is then left with Tab.
  void sair(const char* nome, const QString& texto) {
    QTest::mouseClick(campo(nome), Qt::LeftButton);
    campo(nome)->selectAll();
    QTest::keyClicks(campo(nome), texto);
    QTest::keyClick(campo(nome), Qt::Key_Tab);
  }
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
  adicionar("2");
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
  EXPECT_TRUE(principal->EdtPreco->isEnabled()) << "a transfer opens the price: it adds when the price is left";
  EXPECT_EQ(principal->EdtPreco->text(), "19,50");  // the cost price
  QTest::mouseClick(principal->EdtPreco, Qt::LeftButton);
  QTest::keyClick(principal->EdtPreco, Qt::Key_Tab);
  EXPECT_EQ(celulaE(1, 5), "19,50");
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

// Enter in the code before any header window: the window opens; the recipient chosen there takes
// the code typed first, no recipient or an imported pre-sale clears it.
TEST_P(PainelNFe, SemJanelaDoCabecalhoOCodigoAbreANotaESegueComOCodigo) {
  ScriptedMessageService m;
  EstadoPrincipal& e = principal->estado;
  e.dest.reset();
  servicos->natureza = -1;  // no header window yet
  servicos->iniciarNota = [&](EstadoPrincipal&) {};  // closed without a recipient
  ler("1");
  EXPECT_EQ(servicos->notasIniciadas, 1);
  EXPECT_EQ(principal->EdtCodigo->text(), "");
  EXPECT_EQ(principal->EdtDescricao->text(), "");

  servicos->iniciarNota = [&](EstadoPrincipal& v) {
    v.dest = std::make_unique<TDestinatario2G>();
    v.dest->_CODIGO = QStringLiteral("3");
    v.dest->_UF = QStringLiteral("SP");
    auto p = std::make_unique<TPrevenda>();
    p->_numero = QStringLiteral("15");
    TListasVenda::garantir(v.listas.listaDePrevendas).push_back(std::move(p));
    servicos->natureza = natureza::Venda;
  };
  ler("1");
  EXPECT_EQ(servicos->notasIniciadas, 2);
  EXPECT_EQ(principal->EdtCodigo->text(), "");  // the window imported a pre-sale
  EXPECT_EQ(principal->EdtDescricao->text(), "");

  e.dest.reset();
  e.listas.listaDePrevendas.reset();
  servicos->natureza = -1;
  servicos->iniciarNota = [&](EstadoPrincipal& v) {
    v.dest = std::make_unique<TDestinatario2G>();
    v.dest->_CODIGO = QStringLiteral("3");
    v.dest->_UF = QStringLiteral("SP");
    servicos->natureza = natureza::Venda;
  };
  ler("1");
  EXPECT_EQ(servicos->notasIniciadas, 3);
  EXPECT_EQ(principal->EdtCodigo->text(), "1");
  EXPECT_FALSE(principal->EdtDescricao->text().isEmpty());  // the product of the code typed first was read
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(PainelNFe, PainelDeTotaisNormalizaEAbreOsCampos) {
  ScriptedMessageService m;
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

// The note percentage typed on the NF-e tab and left: checked against the operator's rights and the limit.
TEST_P(PainelNFe, DescontoDaNotaDigitadoPassaPelosDireitosAoSair) {
  ScriptedMessageService m;
  EstadoPrincipal& e = principal->estado;
  e.descontoPermitido = 5;
  principal->abrirPrecoNFE(false);
  ler("1");  // 27,90
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 1);
  ASSERT_EQ(campo("EdtTotal")->text(), "27,90");

  // Without right 613 the supervisor is asked even within the limit; refused, nothing changes.
  direitos({});
  m.expectModal(QDialog::Rejected).caption("Liberação de desconto DENTRO do limite permitido");
  sair("EdtDesconto", "3");
  EXPECT_EQ(m.pending(), 0);
  EXPECT_DOUBLE_EQ(e.totaisNF->_pDesconto, 0.0);
  EXPECT_TRUE(campo("EdtDesconto")->text().startsWith("0,00")) << campo("EdtDesconto")->text().toStdString();
  EXPECT_EQ(campo("EdtTotal")->text(), "27,90");
  EXPECT_FALSE(e.usuarioAlterouDesconto);

  // Above the limit with 613 only: the release above the limit; granted by both rights, applied and audited.
  direitos({"613"});
  m.expectModal(QDialog::Rejected).caption("Liberação de desconto ACIMA do limite permitido");
  sair("EdtDesconto", "20");
  EXPECT_DOUBLE_EQ(e.totaisNF->_pDesconto, 0.0);
  direitos({"613", "615"});
  sair("EdtDesconto", "10");
  EXPECT_DOUBLE_EQ(e.totaisNF->_pDesconto, 10.0);
  EXPECT_EQ(campo("EdtTotal")->text(), "25,11");
  ASSERT_EQ(e.descontosAuditar.size(), 1u);
  EXPECT_EQ(e.descontosAuditar[0].first, "Deu um desconto de 10,0000 %, (DENTRO do limite)");
  EXPECT_EQ(QApplication::focusWidget(), principal->EdtCodigo);

  // Left again without a digit typed: nothing is asked, nothing changes.
  direitos({});
  QTest::mouseClick(campo("EdtDesconto"), Qt::LeftButton);
  QTest::keyClick(campo("EdtDesconto"), Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(e.totaisNF->_pDesconto, 10.0);
  EXPECT_EQ(m.pending(), 0);
}

// F2 on the NF-e tab: a goods line that moves no stock while "Alterar Estoque" is ticked is asked
// about (No by default, No stops), and a pre-sale lot without stock is refused as on the counter.
TEST_P(PainelNFe, ConfirmarPerguntaPeloEstoqueNaoAlteradoERecusaLoteSemEstoque) {
  ScriptedMessageService m;
  principal->abrirPrecoNFE(false);
  adicionar("1");
  ASSERT_EQ(itens(), 1);
  QCheckBox* estoque = principal->findChild<QCheckBox*>("chkBaixaEstoque");
  ASSERT_TRUE(estoque);
  estoque->setChecked(true);
  m.expectMessage(ui::Button::Ok).textContains("Confirmar");  // every line moves stock: straight to the confirmation
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F2);
  ASSERT_EQ(m.pending(), 0);

  // A second line whose CFOP moves no stock.
  ler("1");
  principal->EdtCFOP->setText("5915");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 2);
  EXPECT_TRUE(principal->estado.listas.listaDeItensNF->at(0)->_alterarEstoque);
  EXPECT_FALSE(principal->estado.listas.listaDeItensNF->at(1)->_alterarEstoque);
  const QString pergunta = QStringLiteral("Existe(m) item(s) no(s) qual(is) o estoque não será alterado, deseja confirmar essa nota fiscal assim mesmo?");
  m.expectMessage(ui::Button::No).caption("Aviso").text(pergunta).defaultButton(ui::Button::No);
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F2);
  EXPECT_EQ(m.pending(), 0);
  m.expectMessage(ui::Button::Yes).text(pergunta);
  m.expectMessage(ui::Button::Ok).textContains("Confirmar");  // the confirmation reached
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F2);
  EXPECT_EQ(m.pending(), 0);
  {
    const QSignalBlocker semPermissao(estoque);  // the right to untick it is not the subject here
    estoque->setChecked(false);
  }
  m.expectMessage(ui::Button::Ok).textContains("Confirmar");  // no stock moved by the note: nothing to ask
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F2);

  principal->estado.loteComEstoqueNegativo = true;
  m.expectMessage(ui::Button::Ok).caption("Atenção").textContains("lotes sem quantidade disponível em estoque");
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F2);
  EXPECT_EQ(m.pending(), 0);
}

// The NF-e tab's own item data, rung up by keys: the NCM's legal text once per NCM, a hospital
// supplier's codes typed on the panel, a distributor's commission rate, and the purchase order's item
// number the store requires.
TEST_P(PainelNFe, ItemLevaTextoDoNcmCodigosHospitalaresComissaoENumeroDoPedido) {
  ScriptedMessageService m;
  EstadoPrincipal& e = principal->estado;
  conexao.exec("UPDATE ClFiscal SET MemoNCM = 'ISENTO CONFORME LEI 123' WHERE cdCodigo = (SELECT cdClassificacaoFiscal FROM Produto WHERE cdProduto = 1)");
  conexao.exec("UPDATE Produto SET cdSimpro = 'S-77', cdAnvisa = '1111111111111' WHERE cdProduto = 1");
  e.tipoAtividade = QStringLiteral("H");
  e.forcarNumeroPedido = true;
  principal->mostrarCamposAnvisa();
  principal->abrirPrecoNFE(false);
  const auto comCodigos = [&](const char* anvisa) {
    ler("1");
    if (anvisa) {
      campo("EdtANVISA")->selectAll();
      QTest::keyClicks(campo("EdtANVISA"), anvisa);
    }
    QTest::keyClicks(campo("EdtCodigoNoDestinatario"), "REF-9");
    QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
    QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  };
  m.expectInput(QStringLiteral("12")).caption("Solicitação da Tag <nItemPed> (somente números e no máximo 6)");
  comCodigos("2222222222222");
  ASSERT_EQ(itens(), 1);
  const TItemNF& primeiro = *e.listas.listaDeItensNF->at(0);
  EXPECT_EQ(primeiro._nItemPed, "000012");
  EXPECT_EQ(primeiro._codigoANVISA, "2222222222222");
  EXPECT_EQ(primeiro._codigoSIMPRO, "S-77");
  EXPECT_EQ(primeiro._codigoProdutoNoDestinatario, "REF-9");
  ASSERT_TRUE(e.listas.listaDeMensagemNCM);
  ASSERT_EQ(e.listas.listaDeMensagemNCM->size(), 1u);
  EXPECT_EQ(e.listas.listaDeMensagemNCM->front()->observacao_NCM, "ISENTO CONFORME LEI 123");

  // Too long a number is asked again; the ANVISA code left as the product's; the NCM text once.
  m.expectInput(QStringLiteral("1234567"));
  m.expectMessage(ui::Button::Ok).text("Digite no máximo 6 números");
  m.expectInput(QStringLiteral("3"));
  comCodigos(nullptr);
  ASSERT_EQ(itens(), 2);
  EXPECT_EQ(e.listas.listaDeItensNF->at(1)->_nItemPed, "000003");
  EXPECT_EQ(e.listas.listaDeItensNF->at(1)->_codigoANVISA, "1111111111111");
  EXPECT_EQ(e.listas.listaDeMensagemNCM->size(), 1u);
  EXPECT_EQ(m.pending(), 0);

  // A distributor: the commission rate typed on the tab; not a hospital supplier outside "BA".
  e.tipoAtividade = QStringLiteral("D");
  e.forcarNumeroPedido = false;
  principal->mostrarComissao();
  ler("1");
  campo("EdtComissao")->selectAll();
  QTest::keyClicks(campo("EdtComissao"), "3,5");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 3);
  EXPECT_DOUBLE_EQ(e.listas.listaDeItensNF->at(2)->_aliqComissaoDistribuidora, 3.5);
  EXPECT_TRUE(e.listas.listaDeItensNF->at(2)->_codigoSIMPRO.isEmpty());
}

// A loyalty prize of kind "%" on a product sells that product with the percentage off; a supplier
// return of CST x10 takes the pauta price typed in the IR box, so its ST base is the pauta.
TEST_P(PainelNFe, PremioPercentualBaixaOPrecoEDevolucaoX10LevaAPauta) {
  ScriptedMessageService m;
  EstadoPrincipal& e = principal->estado;
  e.premioFidelidade = std::make_unique<TPremio>();
  e.premioFidelidade->produto = std::make_unique<TDOMProduto>();
  e.premioFidelidade->produto->cdProduto = 1;
  e.premioFidelidade->tipo = std::make_unique<TTipoPremio>();
  e.premioFidelidade->tipo->dsTipo = QStringLiteral("%");
  e.premioFidelidade->vlValor = Currency::fromInt(10);
  principal->abrirPrecoNFE(false);
  ler("1");  // 27,90
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 1);
  const TItemNF& premiado = *e.listas.listaDeItensNF->at(0);
  EXPECT_TRUE(premiado._itemFidelidade);
  EXPECT_DOUBLE_EQ(premiado._precoReal, 25.11);
  EXPECT_EQ(premiado._PrecoRealTotal, Currency::fromDouble(25.11));
  EXPECT_DOUBLE_EQ(premiado._vPrecoPauta, 0.0);
  e.premioFidelidade.reset();

  servicos->natureza = natureza::DevolucaoFornecedor;
  ler("1");
  principal->EdtCFOP->setText("5411");
  principal->cbxCST->setEditText("010");
  campo("EdtAliqIR")->setText("12,50");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 2);
  const TItemNF& devolvido = *e.listas.listaDeItensNF->at(1);
  EXPECT_DOUBLE_EQ(devolvido._vPrecoPauta, 12.5);
  EXPECT_DOUBLE_EQ(devolvido._precoReal, 27.9);
  EXPECT_EQ(m.pending(), 0);
}

// The CST rule of a new item on the NF-e tab: an NF-e made from an NFC-e takes CSOSN 400; a
// ComprasNet sale in the store's state is a government purchase exempted, its price grossed up by the
// ICMS agreement so that the waived ICMS shows as a discount.
TEST_P(PainelNFe, CstDoItemPelasRegrasEPrecoDoConvenio) {
  ScriptedMessageService m;
  EstadoPrincipal& e = principal->estado;
  conexao.exec("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) SELECT '0102', '0102' WHERE NOT EXISTS (SELECT 1 FROM CodigoST WHERE cdCodigoST = '0102')");
  conexao.exec("UPDATE Produto SET dsSituacaoTributaria = '0102' WHERE cdProduto = 1");
  e.aliquotaInterna_ICMS = 18;
  principal->abrirPrecoNFE(false);
  servicos->tipo = lancamento::NFeDeNFCe;
  adicionar("1");
  ASSERT_EQ(itens(), 1);
  EXPECT_EQ(e.listas.listaDeItensNF->at(0)->_CST_ICMS, "0400");
  EXPECT_EQ(celulaE(1, 9), "0400");
  EXPECT_DOUBLE_EQ(e.listas.listaDeItensNF->at(0)->_precoReal, 27.9);

  servicos->tipo = lancamento::Natureza;
  auto* comprasNet = principal->findChild<QCheckBox*>(QStringLiteral("chkComprasNet"));
  ASSERT_TRUE(comprasNet);
  const auto comprasNetMarcado = [&](bool marcado) {
    const QSignalBlocker semRecalculo(comprasNet);  // the recalculation of the lines already in is not the subject here
    comprasNet->setChecked(marcado);
  };
  comprasNetMarcado(true);
  adicionar("1");
  ASSERT_EQ(itens(), 2);
  const TItemNF& publico = *e.listas.listaDeItensNF->at(1);
  EXPECT_EQ(publico._CST_ICMS, "0400");
  EXPECT_TRUE(publico._isComprasNET);
  EXPECT_DOUBLE_EQ(publico._precoReal, 35.77);  // 27,90 / 0,78
  EXPECT_DOUBLE_EQ(publico._vDescontoConvenioICMS, 7.87);
  comprasNetMarcado(false);
  adicionar("1");
  ASSERT_EQ(itens(), 3);
  EXPECT_EQ(e.listas.listaDeItensNF->at(2)->_CST_ICMS.right(3), "102");
  EXPECT_FALSE(e.listas.listaDeItensNF->at(2)->_isComprasNET);
  EXPECT_EQ(m.pending(), 0);
}

// Leaving the CST box: too short a CST with a product typed is refused and the box keeps the focus;
// with "Gerar a GNRE" the recipient's MVA is asked and the CFOP becomes 6404; a supplier return of
// CST x10 opens the IR box for the pauta price and hides the other retention rates.
TEST_P(PainelNFe, SaindoDoCstConfereGnreEPauta) {
  ScriptedMessageService m;
  EstadoPrincipal& e = principal->estado;
  QLineEdit* cst = principal->cbxCST->lineEdit();
  ler("1");
  QTest::mouseClick(cst, Qt::LeftButton);
  cst->selectAll();
  QTest::keyClicks(cst, "06");
  m.expectMessage(ui::Button::Ok).text("Digite o código da situação tributária.Mínimo de 3 e máximo de 4 dígitos.");
  QTest::keyClick(cst, Qt::Key_Tab);
  EXPECT_EQ(m.pending(), 0);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), principal->cbxCST);

  auto* gnre = principal->findChild<QCheckBox*>(QStringLiteral("CkbGNRE"));
  ASSERT_TRUE(gnre);
  gnre->setChecked(true);
  cst->selectAll();
  QTest::keyClicks(cst, "0010");
  m.expectInput(QStringLiteral("50")).caption("MVA ST cliente de Alagoas").text("Informe o percentual de MVA");
  QTest::keyClick(cst, Qt::Key_Tab);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_DOUBLE_EQ(e.mvaSTTemp, 50.0);
  EXPECT_EQ(principal->EdtCFOP->text(), "6404");
  gnre->setChecked(false);
  EXPECT_FALSE(principal->cbxCST->isEnabled()) << "unticked, the GNRE box locks the tax panel again";

  // A supplier return: its header opens the tax panel and the CST box, as for every nature past the sale.
  servicos->natureza = natureza::DevolucaoFornecedor;
  for (const char* nome : {"pnlCamposImposto", "cbxCST"}) principal->habilitarCampo(QLatin1String(nome), true);
  EXPECT_NE(principal->findChild<QLabel*>(QStringLiteral("Label10"))->text(), "Valor de pauta");
  EXPECT_FALSE(principal->findChild<QWidget*>(QStringLiteral("edtAliqCSLL"))->isHidden());
  QTest::mouseClick(cst, Qt::LeftButton);
  cst->selectAll();
  QTest::keyClicks(cst, "010");
  QTest::keyClick(cst, Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(e.mvaSTTemp, 0.0);
  EXPECT_TRUE(campo("EdtAliqIR")->isEnabled());
  EXPECT_TRUE(principal->findChild<QWidget*>(QStringLiteral("pnlAliqAdicionaisISSQN"))->isEnabled());
  EXPECT_EQ(campo("EdtAliqIR")->toolTip(), "Modalidade Definição da BC ICMS ST por Pauta (valor)");
  EXPECT_EQ(principal->findChild<QLabel*>(QStringLiteral("Label10"))->text(), "Valor de pauta");
  for (const char* nome : {"Label11", "Label12", "edtAliqCSLL", "edtAliqINSS"})
    EXPECT_TRUE(principal->findChild<QWidget*>(QLatin1String(nome))->isHidden()) << nome;
  EXPECT_FALSE(campo("EdtAliqIR")->isHidden());
  EXPECT_EQ(m.pending(), 0);
}

// An ICMS credit note: its one line carries the nature's text and "R$" in the grid as in the note, and
// "Editar" ticked by the header (not clicked) opens the ICMS total at once.
TEST_P(PainelNFe, CreditoDeIcmsMostraANaturezaNaGradeEAbreOIcmsQuandoOCabecalhoMarcaEditar) {
  ScriptedMessageService m;
  servicos->natureza = natureza::CreditoIcms;
  principal->abrirPrecoNFE(false);
  ler("1");
  principal->EdtCFOP->setText(QStringLiteral("1102"));
  m.expectMessage(ui::Button::Ok)
      .text("Em nota de crédito de ICMS/ST/Estoque, a quantidade será igual a zero e será permitido somente um item "
            "por nota fiscal.")
      .caption("Aviso");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 1);
  const TItemNF& item = *principal->estado.listas.listaDeItensNF->front();
  EXPECT_EQ(item._descricao, QStringLiteral("Crédito de ICMS/ST"));
  EXPECT_EQ(celulaE(1, 2), item._descricao);
  EXPECT_EQ(celulaE(1, 3), QStringLiteral("R$"));
  EXPECT_DOUBLE_EQ(item._quantidade, 0);

  QCheckBox* editar = principal->findChild<QCheckBox*>("CkbEditar");
  principal->habilitaPainel(true);
  ASSERT_FALSE(editar->isChecked());
  EXPECT_FALSE(campo("EdtValorIcms")->isEnabled());
  principal->marcar(Opcao::Editar, true);  // as the header does for this nature
  EXPECT_TRUE(campo("EdtValorIcms")->isEnabled());
  sair("EdtValorIcms", "5");
  EXPECT_EQ(principal->estado.totaisNF->_vIcmsProdutos, Currency::fromDouble(5));
  principal->marcar(Opcao::Editar, false);
  EXPECT_FALSE(campo("EdtValorIcms")->isEnabled());
}

TEST_P(PainelNFe, TotaisDigitadosEspalhamOPesoSomamOsTributosEAsTeclasDosCampos) {
  ScriptedMessageService m;
  principal->estado.vTipoEmpresa = QStringLiteral("N");
  principal->abrirPrecoNFE(false);
  ler("1");
  QTest::mouseClick(principal->EdtCFOP, Qt::LeftButton);
  QTest::keyClicks(principal->EdtCFOP, "x");
  EXPECT_EQ(principal->EdtCFOP->text(), "5102") << "digits only";
  QTest::keyClick(principal->EdtCFOP, Qt::Key_Escape);
  EXPECT_EQ(principal->EdtCFOP->text(), "");
  EXPECT_TRUE(principal->EdtCodigo->hasFocus());
  principal->EdtCFOP->setText(QStringLiteral("5102"));
  janelas.quantidade = QStringLiteral("4");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, 'x');
  EXPECT_EQ(janelas.quantidades, 1);
  EXPECT_EQ(principal->EdtQtd->text(), "4");
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 1);
  const TItemNF& item = *principal->estado.listas.listaDeItensNF->front();
  EXPECT_DOUBLE_EQ(item._quantidade, 4);

  QTest::mouseClick(campo("EdtPesoBruto"), Qt::LeftButton);
  campo("EdtPesoBruto")->selectAll();
  QTest::keyClicks(campo("EdtPesoBruto"), "2a.5");
  EXPECT_EQ(campo("EdtPesoBruto")->text(), "2,5") << "a letter swallowed, the point a comma";
  QTest::keyClick(campo("EdtPesoBruto"), Qt::Key_Tab);
  EXPECT_DOUBLE_EQ(item._pesoBruto * item._quantidade, 2.5) << "the typed weight spread over the items";

  QCheckBox* editar = principal->findChild<QCheckBox*>("CkbEditar");
  principal->habilitaPainel(true);
  editar->setEnabled(true);
  servicos->natureza = natureza::OutrasSaidas;
  editar->click();
  const TImpostosNF& t = *principal->estado.totaisNF;
  const Currency antes = t._vTotalTributos, icms = t._vIcmsProdutos;
  sair("EdtValorIcms", "20");
  EXPECT_EQ(t._vIcmsProdutos, Currency::fromDouble(20));
  EXPECT_EQ(t._vTotalTributos, antes - icms + Currency::fromDouble(20)) << "the tax total follows the typed ICMS";
  QTest::mouseClick(campo("EdtTotal"), Qt::LeftButton);
  campo("EdtTotal")->selectAll();
  QTest::keyClicks(campo("EdtTotal"), "150");
  QTest::keyClick(campo("EdtTotal"), Qt::Key_Return);
  EXPECT_EQ(t._vTotalNF, Currency::fromDouble(150)) << "Enter stores the typed total";
}

TEST_P(PainelNFe, SaindoDoCodigoNasRemessasOPrecoAbreEAChaveVinteETresEscreveADescricao) {
  ScriptedMessageService m;
  principal->abrirPrecoNFE(false);
  servicos->natureza = natureza::SimplesRemessa;
  m.expectMessage(ui::Button::No).text("Emitir utilizando o preço de custo dos produtos?");
  ler("1");
  principal->EdtCFOP->setText("5949");
  QTest::mouseClick(principal->EdtCodigo, Qt::LeftButton);
  QTest::keyClick(principal->EdtCodigo, Qt::Key_Tab);
  EXPECT_TRUE(principal->EdtPreco->isEnabled()) << "a consignment leaves at the price typed for it";
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  EXPECT_EQ(itens(), 0) << "with the price open only leaving the price adds";
  QTest::mouseClick(principal->EdtPreco, Qt::LeftButton);
  principal->EdtPreco->selectAll();
  QTest::keyClicks(principal->EdtPreco, "20");
  QTest::keyClick(principal->EdtPreco, Qt::Key_Tab);
  ASSERT_EQ(itens(), 1);
  EXPECT_EQ(celulaE(1, 5), "20,00");

  TChavesInstalacao::instancia().definirChaveCliente("23", "LOJA VINTE E TRES");
  principal->estado.vEmpresa = QStringLiteral("LOJA VINTE E TRES");
  QTest::mouseClick(principal->EdtCFOP, Qt::LeftButton);  // away, then back to the code
  QTest::mouseClick(principal->EdtCodigo, Qt::LeftButton);
  EXPECT_TRUE(principal->EdtDescricao->isEnabled());
  EXPECT_EQ(principal->EdtDescricao->maxLength(), 200);
}

TEST_P(PainelNFe, ZerarPisECofinsDeTodosOsItens) {
  ScriptedMessageService m;
  principal->abrirPrecoNFE(false);
  adicionar("1");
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

TEST_P(PainelNFe, ConsumidorFinalDeOutroEstadoLevaOFcpDoDestinoEODifal) {
  ScriptedMessageService m;
  principal->estado.vTipoEmpresa = QStringLiteral("N");
  conexao.exec("INSERT INTO CodigoST (cdCodigoST, dsCodigoST) SELECT '000', '000' WHERE NOT EXISTS (SELECT 1 FROM CodigoST WHERE cdCodigoST = '000')");
  conexao.exec("UPDATE Produto SET dsSituacaoTributaria = '000' WHERE cdProduto = 1");
  conexao.exec("UPDATE Aliquotas SET dsICMSCombatePobreza = 1");
  TDestinatario2G& d = *principal->estado.dest;
  d._UF = QStringLiteral("RJ");  // FCP 2 % there, ICMS 20 %
  d._indFinal = 1;
  d._idDest = 2;
  d._indIEDest = QStringLiteral("9");
  principal->abrirPrecoNFE(false);
  ler("1");
  EXPECT_EQ(campo("EdtAliqFCP")->text(), "2,00");
  EXPECT_EQ(campo("EdtIcmsDevolucao")->text(), "12,00") << "the interstate rate beside it";
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 1);
  const TItemNF& i = *principal->estado.listas.listaDeItensNF->front();
  EXPECT_DOUBLE_EQ(i._pFCPUFDest, 2);
  EXPECT_NEAR(i._vFCPUFDest, 0.56, 1e-9);   // 2 % of 27,90
  EXPECT_NEAR(i._vICMSUFDest, 2.23, 1e-9);  // (20 - 12) % of 27,90
  EXPECT_EQ(campo("EdtAliqFCP")->text(), "0,00") << "cleared for the next item";
  EXPECT_EQ(campo("EdtIcmsDevolucao")->text(), "0,00");

  d._indIEDest = QStringLiteral("1");  // a contributor owes no destination FCP
  ler("1");
  EXPECT_EQ(campo("EdtAliqFCP")->text(), "0,00");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 2);
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->back()->_pFCPUFDest, 0);
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->back()->_vICMSUFDest, 0);
}

TEST_P(PainelNFe, DescricaoDeDuasLinhasAnvisaEOsCamposLimposDepoisDoItem) {
  ScriptedMessageService m;
  conexao.exec("UPDATE Produto SET nmProduto = 'ARROZ', cdAnvisa = '1234567890123' WHERE cdProduto = 1");
  principal->estado.danfeDuasLinhas = true;
  principal->mostrarCamposAnvisa();
  principal->abrirPrecoNFE(false);
  ler("1");
  EXPECT_EQ(principal->EdtDescricao->text(), "ARROZ ARROZ TIPO 1 5KG (EXEMPLO)");
  EXPECT_FALSE(principal->EdtDescricao->isEnabled()) << "a product keeps its registered description";
  EXPECT_EQ(principal->EdtDescricao->maxLength(), 60);
  EXPECT_EQ(campo("EdtANVISA")->text(), "1234567890123");
  campo("EdtIpi")->setText("5,00");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  ASSERT_EQ(itens(), 1);
  EXPECT_EQ(principal->estado.listas.listaDeItensNF->front()->_descricao, "ARROZ ARROZ TIPO 1 5KG (EXEMPLO)");
  for (const char* c : {"EdtCodigo", "EdtDescricao", "EdtUnd", "EdtCFOP", "EdtANVISA"}) EXPECT_EQ(campo(c)->text(), "") << c;
  EXPECT_EQ(campo("EdtIpi")->text(), "0,00");
  EXPECT_EQ(principal->EdtQtd->text(), "0,000");
  EXPECT_EQ(principal->EdtPreco->text(), "0,00");
  EXPECT_EQ(principal->cbxCST->currentText(), "");
  EXPECT_DOUBLE_EQ(principal->estado.precoItem, 0);
  EXPECT_EQ(servicos->memosLimpos, 1) << "the additional data is composed again";

  principal->estado.danfeDuasLinhas = false;
  ler("1");
  EXPECT_EQ(principal->EdtDescricao->text(), "ARROZ TIPO 1 5KG (EXEMPLO)");
  principal->EdtCodigo->setFocus();
  principal->EdtCodigo->clear();
  conexao.exec("INSERT INTO Aliquotas (dsCodTributacao, dsDescricao, vlValor, dsFlag) VALUES ('SQ9', 'ISS', 5, 'S')");
  conexao.exec("UPDATE Produto SET dsCodTributacao = 'SQ9' WHERE cdProduto = 2");
  servicos->natureza = natureza::Servicos;
  ler("2");
  EXPECT_TRUE(principal->EdtDescricao->isEnabled()) << "a service's description is typed for the note";
}

TEST_P(PainelNFe, ChaveTrezeVendeNoAtacadoAcimaDeNoveESomaAQuantidadeDaNota) {
  ScriptedMessageService m;
  direitos({"612"});
  TChavesInstalacao::instancia().definirChaveCliente("13", "LOJA TREZE");
  principal->estado.vEmpresa = QStringLiteral("LOJA TREZE");
  produto(30, "CANETA AZUL", "7891000000309", 10.0, "KG");
  conexao.exec("UPDATE Produto SET vlAtacado = 8 WHERE cdProduto = 30");
  auto* qtdNota = principal->findChild<QLineEdit*>(QStringLiteral("EdtQtdNota"));
  principal->abrirPrecoNFE(false);
  for (const char* qtd : {"9", "9,001"}) {
    ler("30");
    QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
    principal->EdtQtd->selectAll();
    QTest::keyClicks(principal->EdtQtd, QLatin1String(qtd));
    QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  }
  ASSERT_EQ(itens(), 2);
  EXPECT_EQ(celulaE(1, 5), "10,00") << "9 at retail";
  EXPECT_EQ(celulaE(2, 5), "8,00") << "above 9 at wholesale";
  EXPECT_EQ(qtdNota->text(), "18");
  m.expectInput(QStringLiteral("1"));
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F3);
  EXPECT_EQ(celulaE(1, 7), "Cancelado");
  EXPECT_EQ(qtdNota->text(), "9");
  EXPECT_EQ(servicos->memosLimpos, 3);  // two items built, one cancelled

  principal->estado.vEmpresa = QStringLiteral("OUTRA LOJA");
  ler("30");
  QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
  principal->EdtQtd->selectAll();
  QTest::keyClicks(principal->EdtQtd, "12");
  QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  EXPECT_EQ(qtdNota->text(), "9") << "other companies keep no quantity total";
}

// Read on the NF-e tab: a product locks the service retention boxes, a service of a service note opens
// them; a product of the wrong kind is refused with the reason said. The purchase price of a new item
// takes the note's typed discount first.
TEST_P(PainelNFe, RetencoesDoIssqnPorTipoRecusaDitaECustoComODescontoDaNota) {
  ScriptedMessageService m;
  conexao.exec("INSERT INTO Aliquotas (dsCodTributacao, dsDescricao, vlValor, dsFlag) VALUES ('SQ9', 'ISS', 5, 'S')");
  produto(92, "MANUTENCAO", "", 80.0, "SV", 0, "SQ9");
  const auto retencoes = [this](bool abertas) {
    for (const char* c : {"EdtAliqIR", "edtAliqCSLL", "edtAliqINSS", "pnlAliqAdicionaisISSQN"})
      EXPECT_EQ(principal->findChild<QWidget*>(QLatin1String(c))->isEnabled(), abertas) << c;
  };
  principal->abrirPrecoNFE(false);
  principal->EdtDesconto->setText(QStringLiteral("10,00"));
  adicionar("1");
  ASSERT_EQ(itens(), 1) << m.pending();
  retencoes(false);
  const TItemNF& arroz = *principal->estado.listas.listaDeItensNF->front();
  ASSERT_GT(arroz._vlCompra, 0);
  EXPECT_DOUBLE_EQ(arroz._precoCompra, ArredondarCasas(2, 0.9 * arroz._vlCompra * arroz._quantidade));

  m.expectMessage(ui::Button::Ok).text("Não é permitido adiconar um serviço em uma nota de produto.").caption("Atenção");
  principal->EdtCodigo->setFocus();
  principal->EdtCodigo->clear();
  ler("92");
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(itens(), 1);

  principal->cancelarTela(2, false, false);
  notaDeVendaNaNFe();
  servicos->natureza = natureza::Servicos;
  ler("92");
  EXPECT_EQ(principal->EdtDescricao->text(), "MANUTENCAO");
  retencoes(true);
  principal->EdtCodigo->setFocus();
  principal->EdtCodigo->clear();
  m.expectMessage(ui::Button::Ok).text("Não é permitido adiconar um produto em uma nota de serviço.");
  ler("1");
  EXPECT_EQ(m.pending(), 0);
}

// The options box clicked on the NF-e tab changes the note: an import note's lines carry 7 price
// decimals; the IPI box opens for an import or with "Habilitar IPI", not with the GNRE box.
TEST_P(PainelNFe, OpcoesClicadasMudamAsLinhasDaNota) {
  struct Caso {
    Opcao caixa;
    const char* aviso;  // the window the box opens, unavailable in this fixture
    const char* preco;  // the line's price as the grid shows it
    bool ipiAberto;
  };
  const Caso casos[] = {
      {Opcao::Importacao, "Formulário de Importação", "27,9000000", true},
      {Opcao::HabilitarIPI, nullptr, "27,90", true},
      {Opcao::GNRE, nullptr, "27,90", false},
  };
  for (const Caso& c : casos) {
    QCheckBox* caixa = principal->caixas.value(c.caixa);
    SCOPED_TRACE(caixa->objectName().toStdString());
    ScriptedMessageService m;
    principal->cancelarTela(2, false, false);
    notaDeVendaNaNFe();
    principal->abrirPrecoNFE(false);
    principal->habilitaPainel(true);
    principal->caixas.value(Opcao::HabilitarIPI)->setChecked(false);
    if (c.aviso) m.expectMessage(ui::Button::Ok).text(ServicosIndisponiveis::texto(QString::fromUtf8(c.aviso)));
    QTest::mouseClick(caixa, Qt::LeftButton, Qt::NoModifier, QPoint(6, caixa->height() / 2));
    ASSERT_TRUE(caixa->isChecked());
    EXPECT_EQ(campo("EdtIpi")->isEnabled(), c.ipiAberto);
    adicionar("1");
    ASSERT_EQ(itens(), 1) << m.pending();
    EXPECT_EQ(celulaE(1, 5), QLatin1String(c.preco));
    EXPECT_EQ(m.pending(), 0);
  }
  principal->cancelarTela(2, false, false);
  EXPECT_EQ(principal->estado.vCasasPreco, 2) << "the clearing gives the decimals back";
}

// A complement note asks what it complements; a credit note's single item ends with quantity 0.
TEST_P(PainelNFe, ComplementoPerguntaOQueCompletaECreditoTerminaComQuantidadeZero) {
  struct Caso {
    int natureza;
    ui::Button resposta;  // Outros, Valor, Quantidade; None for the credit note, which does not ask
    const char* aviso;
    double quantidade, preco;
    const char* subtotal;
    bool moveEstoque;
    const char* cfop;
  };
  const Caso casos[] = {
      {natureza::Complementar, ui::Button::Yes,
       "Em nota de complemento / Ressarcimento ST, o preço e a quantidade são iguais a zero.", 0, 0, "0,00", false,
       "5102"},
      {natureza::Complementar, ui::Button::No, nullptr, 1, 27.90, "27,90", false, "5102"},
      {natureza::Complementar, ui::Button::Ok, nullptr, 1, 0, "0,00", true, "5102"},
      {natureza::CreditoIcms, ui::Button::None,
       "Em nota de crédito de ICMS/ST/Estoque, a quantidade será igual a zero e será permitido somente um item por "
       "nota fiscal.", 0, 27.90, "27,90", false, "1102"},
  };
  // The rice's NCM has a CEST: the special zero and credit items carry it.
  conexao.exec("INSERT INTO TB_CEST (IdCEST, CEST) VALUES (7, '1700700')");
  conexao.exec("UPDATE ClFiscal SET IdCEST = 7 WHERE cdCodigo = (SELECT cdClassificacaoFiscal FROM Produto WHERE cdProduto = 1)");
  for (const Caso& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.resposta));
    ScriptedMessageService m;
    principal->cancelarTela(1, false, false);
    notaDeVendaNaNFe();
    servicos->natureza = c.natureza;
    principal->abrirPrecoNFE(false);
    ler("1");
    principal->EdtCFOP->setText(QLatin1String(c.cfop));
    if (c.resposta != ui::Button::None)
      m.expectMessage(c.resposta).text("O que você deseja complementar?");
    if (c.aviso) m.expectMessage(ui::Button::Ok).text(QString::fromUtf8(c.aviso)).caption("Aviso");
    QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
    QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
    ASSERT_EQ(itens(), 1);
    const TItemNF& item = *principal->estado.listas.listaDeItensNF->front();
    EXPECT_DOUBLE_EQ(item._quantidade, c.quantidade);
    EXPECT_DOUBLE_EQ(item._precoUnitario, c.preco);
    EXPECT_EQ(item._alterarEstoque, c.moveEstoque);
    if (c.resposta == ui::Button::Yes || c.resposta == ui::Button::None)  // the special zero and credit items
      EXPECT_EQ(item._CEST_Opc, QStringLiteral("1700700"));
    EXPECT_EQ(principal->EdtSubTotal->text(), QLatin1String(c.subtotal));
    EXPECT_EQ(m.pending(), 0);
  }
  // After "Outros" the next item goes in as zeros without asking again.
  ScriptedMessageService m;
  principal->cancelarTela(1, false, false);
  notaDeVendaNaNFe();
  servicos->natureza = natureza::Complementar;
  principal->abrirPrecoNFE(false);
  m.expectMessage(ui::Button::Yes).text("O que você deseja complementar?");
  m.expectMessage(ui::Button::Ok);
  m.expectMessage(ui::Button::Ok).text(
      "Em nota de complemento / Ressarcimento do ICMS ST, o preço e a quantidade são iguais a zero.");
  for (int i = 0; i < 2; ++i) {
    ler("1");
    principal->EdtCFOP->setText(QStringLiteral("5102"));
    QTest::mouseClick(principal->EdtQtd, Qt::LeftButton);
    QTest::keyClick(principal->EdtQtd, Qt::Key_Tab);
  }
  ASSERT_EQ(itens(), 2);
  EXPECT_DOUBLE_EQ(principal->estado.listas.listaDeItensNF->back()->_quantidade, 0);
}

// A customer return that references sale notes asks before taking a product or a quantity the notes lack.
TEST_P(PainelNFe, DevolucaoConfereAsQuantidadesDasNotasReferenciadas) {
  conexao.exec("INSERT INTO TpLancto (cdTipo, dsTipo, dsStatus) VALUES (41, 'Venda', 'C')");
  conexao.exec("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo) VALUES ('000123', 3, 'V', 41)");
  conexao.exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd) VALUES ('000123', 3, 'V', 1, 2)");
  servicos->natureza = natureza::DevolucaoCliente;
  auto& refs = principal->estado.listas.listaDeReferenciamento;
  refs = std::make_unique<Lista<TNotaReferenciada>>();
  auto nota = std::make_unique<TNotaReferenciada>();
  nota->_numero = QStringLiteral("000123");
  refs->push_back(std::move(nota));
  principal->abrirPrecoNFE(false);
  const QString fora = QStringLiteral("Este produto não consta na(s) nota(s) referenciada(s). Deseja continuar mesmo assim?");
  const QString acima = QStringLiteral("Quantidade digitada maior que a soma das quantidade(s) da(s) nota(s) "
                                       "referenciada(s). Deseja continuar mesmo assim?");
  struct Caso {
    const char* codigo;
    const char* quantidade;
    const QString* pergunta;
    ui::Button resposta;
    int itensDepois;
  };
  const Caso casos[] = {
      {"2", "1", &fora, ui::Button::No, 0}, {"1", "3", &acima, ui::Button::No, 0},
      {"1", "2", nullptr, ui::Button::None, 1}, {"2", "1", &fora, ui::Button::Yes, 2},
      {"1", "3", &acima, ui::Button::Yes, 3},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.codigo) + " x " + c.quantidade);
    ScriptedMessageService m;
    QTest::mouseClick(principal->EdtCodigo, Qt::LeftButton);
    principal->EdtCodigo->clear();
    ler(QLatin1String(c.codigo));
    principal->EdtCFOP->setText(QStringLiteral("1202"));
    if (c.pergunta)
      m.expectMessage(c.resposta).text(*c.pergunta).caption("Aviso").defaultButton(ui::Button::No);
    sair("EdtQtd", QLatin1String(c.quantidade));
    EXPECT_EQ(itens(), c.itensDepois);
    EXPECT_EQ(m.pending(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Bancos, PainelNFe, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         [](const auto& i) { return i.param == db::Driver::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
}  // namespace saleitemstest
