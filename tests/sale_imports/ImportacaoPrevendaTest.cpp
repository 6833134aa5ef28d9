// The counter's pre-sale import typed key by key on the real main form, on SQLite and PostgreSQL.
#include <QApplication>
#include <QMenu>

#include "sale/imports/ConsultasImportacao.h"
#include "sale_imports/ImportacaoFixture.h"

namespace saleimportstest {
namespace {

using ui::testing::ScriptedMessageService;

class Prevenda : public Importacao {
 protected:
  void SetUp() override {
    Importacao::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    produto(101, "CAFE 500G", "7890000001011", 10.0);
    produto(102, "MONTAGEM", "7890000001028", 50.0, "UN", 0, "S05");
    produto(103, "ACUCAR 1KG", "7890000001035", 4.0);
  }
  TItemNF& item(int n) { return *principal->estado.listas.listaDeItensNF->at(n - 1); }
};

TEST_P(Prevenda, F5NumeroEEnterTrazAsLinhasMarcaEmUsoEEspelhaODestinatario) {
  ScriptedMessageService m;
  prevenda(500, maria, {{101, 2, 10.0}, {103, 1.5, 4.0}});
  importarPorTeclas(500);
  EXPECT_EQ(m.pending(), 0);
  ASSERT_EQ(itens(), 2);
  EXPECT_EQ(celula(1, 2), "CAFE 500G");
  EXPECT_EQ(celula(2, 4), "1,500");
  EXPECT_TRUE(item(1)._itemDePrevenda);
  EXPECT_EQ(prevendas(), 1);
  EXPECT_EQ(principal->estado.listas.listaDePrevendas->front()->_valor, Currency::fromString("26").value());
  EXPECT_EQ(janelasImportacao->consumidores, 1);
  EXPECT_EQ(principal->estado.dest->_CODIGO, QString::number(maria));
  EXPECT_EQ(emUso(500), "S");
  EXPECT_EQ(arquivo("EspelhoNFDest.txt"), QStringLiteral("%1|%2|NFC-e||%1-CLIENTE|1\n500|%2|%1|26\n").arg(maria).arg(vendedor));
  // Twice: a silent no.
  EXPECT_FALSE(principal->carregarPrevendaSelecionada(500));
  EXPECT_EQ(itens(), 2);
  EXPECT_EQ(m.pending(), 0);
  // "*" opens the look-up and never reaches the edit; letters are dropped.
  principal->edtPrevendaC->clear();
  principal->edtPrevendaC->setFocus();
  QTest::keyClicks(principal->edtPrevendaC, "4*a");
  EXPECT_EQ(janelasImportacao->consultas, 1);
  EXPECT_EQ(principal->edtPrevendaC->text(), "4");
  // Clearing the screen frees the mark.
  principal->cancelarTela(1, false, false);
  EXPECT_EQ(emUso(500), "N");
}

TEST_P(Prevenda, SegundaPrevendaOutraFormaOuOutroClienteRecusada) {
  ScriptedMessageService m;
  prevenda(501, maria, {{101, 1, 10.0}});
  prevenda(502, maria, {{103, 1, 4.0}}, 2);
  prevenda(503, consumidor, {{103, 1, 4.0}});
  prevenda(504, maria, {{103, 2, 4.0}});
  ASSERT_TRUE(principal->carregarPrevendaSelecionada(501));
  m.expectMessage(ui::Button::Ok)
      .text("Só é permitido adicionar mais de uma pré-vendas, se forem do mesmo cliente e possuam a forma de pagamento iguais.")
      .caption("Atenção");
  EXPECT_FALSE(principal->carregarPrevendaSelecionada(502));
  m.expectMessage(ui::Button::Ok).text("O cliente selecionado nessa NFC-e, difere do cliente desta pré-venda ou O.S.!");
  EXPECT_FALSE(principal->carregarPrevendaSelecionada(503));
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(emUso(502), "N");
  EXPECT_EQ(emUso(503), "N");
  EXPECT_TRUE(principal->carregarPrevendaSelecionada(504));
  EXPECT_EQ(itens(), 2);
  EXPECT_EQ(prevendas(), 2);
  // In a comanda sale of the delivery module another customer comes in.
  principal->estado.UsaVoskDelivery = principal->estado.vendaComCamanda = true;
  EXPECT_TRUE(principal->carregarPrevendaSelecionada(503));
  EXPECT_EQ(m.pending(), 0);
}

// Keys 8 and 9 ask on each pre-sale whether the CST 00 lines go out as 5106 (local) or 6106; the
// counter's own CFOP rule never reads the answer, the NF-e tab's does.
TEST_P(Prevenda, ChavesOitoENoveOferecemOCfop5106Ou6106) {
  struct Caso {
    const char* chave;
    const char* uf;
    bool nfe;
    std::optional<ui::Button> resposta;  // nothing: no question
    const char* pergunta;
    const char* cfop;
  };
  const Caso casos[] = {
      {"8", "", false, ui::Button::Yes, "5106", "5102"},
      {"9", "RJ", false, ui::Button::No, "6106", "5102"},
      {"7", "", false, std::nullopt, "", "5102"},
      {"8", "SP", true, ui::Button::Yes, "5106", "5106"},
      {"9", "RJ", true, ui::Button::Yes, "6106", "6106"},
      {"9", "RJ", true, ui::Button::No, "6106", "6102"},
  };
  int numero = 600;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("chave ") + c.chave + " UF " + c.uf + (c.nfe ? " NF-e" : " NFC-e"));
    TChavesInstalacao::instancia().limpar();
    TChavesInstalacao::instancia().definirChaveCliente(QString::fromLatin1(c.chave), QStringLiteral("Loja Cfop"));
    principal->estado.vEmpresa = QStringLiteral("LOJA CFOP");
    janelasImportacao->ufDestinatario = QString::fromLatin1(c.uf);
    ScriptedMessageService m;
    if (c.resposta)
      m.expectMessage(*c.resposta)
          .text(QStringLiteral("Deseja alterar o CFOP dos itens com CST de ICMS = 00 para %1?").arg(QLatin1String(c.pergunta)))
          .caption("Confirmação");
    prevenda(++numero, maria, {{101, 1, 10.0}});
    if (c.nfe) {
      // The recipient window brings the number in on the NF-e tab.
      principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
      servicos->natureza = natureza::Venda;
      servicos->tipo = lancamento::Prevenda;
      EXPECT_TRUE(principal->carregarPrevendaSelecionada(numero));
    } else {
      importarPorTeclas(numero);
    }
    EXPECT_EQ(m.pending(), 0);
    ASSERT_EQ(itens(), 1);
    EXPECT_EQ(item(1)._CFOP, QLatin1String(c.cfop));
    EXPECT_EQ(principal->estado.alterarCfopCst00, c.resposta == ui::Button::Yes);
    principal->cancelarTela(1, false, false);
    EXPECT_FALSE(principal->estado.alterarCfopCst00) << "a new sale starts without it";
  }
}

TEST_P(Prevenda, SoServicosNoBalcaoTaxaDeEntregaEPrevendaDeValorZero) {
  ScriptedMessageService m;
  prevenda(510, maria, {{102, 1, 50.0}});
  m.expectMessage(ui::Button::Ok).text("Ausencia de produtos nesta pré-venda").caption("Atenção");
  importarPorTeclas(510);
  EXPECT_EQ(itens(), 0);
  EXPECT_EQ(principal->edtPrevendaC->text(), "") << "the refusal clears the edit";
  EXPECT_EQ(emUso(510), "N");
  // A presencial sale keeps the fee out of the pre-sale's fee but not out of its value.
  principal->estado.cabecalho.indPres = 1;
  prevenda(511, maria, {{101, 1, 10.0}}, 1, 5.0);
  ASSERT_TRUE(principal->carregarPrevendaSelecionada(511));
  const TPrevenda& p = *principal->estado.listas.listaDePrevendas->back();
  EXPECT_EQ(p._txEntrega, Currency());
  EXPECT_EQ(p._valor, Currency::fromString("10").value());
  EXPECT_EQ(janelasImportacao->taxaRecebida, Currency::fromString("5").value());
  // Its whole value is the fee: the items come, the pre-sale goes out again.
  prevenda(512, maria, {{103, 1, 0.0}}, 1, 5.0, 0, 5.0);
  EXPECT_FALSE(principal->carregarPrevendaSelecionada(512));
  EXPECT_EQ(prevendas(), 1);
  EXPECT_EQ(itens(), 2);
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(Prevenda, DescontosDosItensEOrdemDeServicoEMarkup) {
  ScriptedMessageService m;
  principal->estado.mostrarDescontoDadoNaPrevenda = true;
  // Discounted item by item (8 of 10), and raised (12 of 10) without the item flag.
  prevenda(520, maria, {{101, 1, 10.0, 8.0, 0, true}, {103, 1, 10.0, 12.0, 0, false}});
  ASSERT_TRUE(principal->carregarPrevendaSelecionada(520));
  EXPECT_DOUBLE_EQ(item(1)._precoUnitario, 8.0);
  EXPECT_DOUBLE_EQ(item(1)._precoOriginal, 8.0);
  // The raised line comes in at 12,00 with the 2,00 over the list price as its own line discount.
  EXPECT_DOUBLE_EQ(item(2)._precoReal, 12.0);
  EXPECT_DOUBLE_EQ(item(2)._precoUnitario, 10.0);
  EXPECT_DOUBLE_EQ(item(2)._vDesconto, 2.0);
  EXPECT_EQ(principal->estado.totaisNF->_vTotalNF, Currency::fromString("18").value());
  // Every later recalculation of the items keeps it.
  impostos.motor->recalcularItens(principal->estado, 0);
  EXPECT_DOUBLE_EQ(item(2)._precoUnitario, 10.0);
  EXPECT_DOUBLE_EQ(item(2)._vDesconto, 2.0);
  principal->cancelarTela(1, false, false);

  // A service order: the price after the order's discount spread over the quantity.
  prevenda(521, maria, {{101, 2, 10.0, 10.0, 4.0}}, 1, 0, 7);
  ASSERT_TRUE(principal->carregarPrevendaSelecionada(521));
  EXPECT_TRUE(principal->estado.lancamentoDeOS);
  EXPECT_DOUBLE_EQ(item(1)._precoOriginal, 10.0) << "built at the order's price";
  EXPECT_EQ(principal->estado.totaisNF->_vTotalNF, Currency::fromString("16").value())
      << "the order's own discount brings the note down to its value";
  principal->cancelarTela(1, false, false);

  // Customer key 14 raises every price by the percentage typed.
  TChavesInstalacao::instancia().definirChaveCliente(QStringLiteral("14"), principal->estado.vEmpresa = QStringLiteral("LOJA14"));
  prevenda(522, maria, {{101, 1, 10.0}});
  m.expectInput(QStringLiteral("10")).caption("Markup");
  ASSERT_TRUE(principal->carregarPrevendaSelecionada(522));
  EXPECT_EQ(celula(1, 5), "11,00");
  EXPECT_EQ(m.pending(), 0);
}

// A pre-sale worth less than its lines, brought in on the NF-e tab by its number. Its discount is
// spread only over the lines that may take one: a plain line at its list price may not, so the note
// keeps the lines' sum; a service order's lines, or lines discounted item by item while the discount
// is shown, bring the note down to the pre-sale's value.
TEST_P(Prevenda, ValorAbaixoDasLinhasSoDescontaAsLinhasQuePodemTerDesconto) {
  struct Caso {
    const char* nome;
    bool mostrarDesconto;
    bool descontoItem;
    int objeto;
    double total;
    bool comDesconto;
    const char* totalNaTela;
    const char* descontoNaTela;
  };
  const Caso casos[] = {
      {"linhas a preco de tabela", false, false, 0, 18.0, false, "18,00", "0"},
      {"itens com desconto sem exibir o desconto", false, true, 0, 18.0, false, "18,00", "0"},
      {"desconto exibido sem itens com desconto", true, false, 0, 18.0, false, "18,00", "0"},
      {"desconto exibido e itens com desconto", true, true, 0, 16.2, true, "16,20", "10"},
      {"ordem de servico", false, false, 7, 16.2, true, "16,20", "10"},
  };
  int numero = 700;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedMessageService m;
    principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
    servicos->natureza = natureza::Venda;
    servicos->tipo = lancamento::Prevenda;
    principal->estado.mostrarDescontoDadoNaPrevenda = c.mostrarDesconto;
    // 18,00 of lines, the pre-sale at 90 %.
    prevenda(++numero, maria, {{101, 1, 10.0, 10.0, 0, c.descontoItem}, {103, 2, 4.0, 4.0, 0, c.descontoItem}}, 1, 0,
             c.objeto, 16.2);
    ASSERT_TRUE(principal->carregarPrevendaSelecionada(numero));
    EXPECT_EQ(m.pending(), 0);
    ASSERT_EQ(itens(), 2);
    EXPECT_EQ(item(1)._temDesconto, c.comDesconto);
    EXPECT_EQ(principal->estado.totaisNF->_vTotalNF, Currency::fromDouble(c.total));
    EXPECT_EQ(principal->estado.totaisNF->_pDesconto > 0, c.comDesconto);
    // The tab's totals show the note as it will go out.
    EXPECT_EQ(principal->findChild<QLineEdit*>("EdtTotal")->text(), c.totalNaTela);
    EXPECT_EQ(principal->EdtDesconto->text(), c.descontoNaTela);
    principal->cancelarTela(1, false, false);
  }
  // The counter's sale total follows the search too.
  ScriptedMessageService m;
  principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFC);
  prevenda(++numero, maria, {{101, 1, 10.0}, {103, 2, 4.0}}, 1, 0, 7, 16.2);
  importarPorTeclas(numero);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(principal->estado.totaisNF->_vTotalNF, Currency::fromDouble(16.2));
  EXPECT_EQ(principal->edtSubTotalC->text(), "R$ 16,20");
}

TEST_P(Prevenda, EstoqueDaNotaSomadoAoDaPrevendaERecusaCitandoAQuantidade) {
  ScriptedMessageService m;
  principal->estado.vEstqNegativo = QStringLiteral("N");
  conexao.exec(QStringLiteral("UPDATE Produto SET nrQtdReal = 4 WHERE cdProduto = 101"));
  principal->estado.dest = std::make_unique<TDestinatario2G>();
  principal->estado.dest->_CODIGO = QString::number(maria);
  principal->edtQtdC->setText(QStringLiteral("3"));
  digitar("101");
  ASSERT_EQ(itens(), 1);
  prevenda(530, maria, {{101, 2, 10.0}});
  m.expectMessage(ui::Button::Ok)
      .text("O produto código: 101 - CAFE 500G, não tem a quantidade 5,000 disponível em estoque. Por favor contact o "
            "vendedor para refazer essa pré-venda.")
      .caption("Atenção");
  principal->edtPrevendaC->setText(QStringLiteral("530"));
  EXPECT_FALSE(principal->exitPrevenda());
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(emUso(530), "N");
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(Prevenda, MarcaEmUsoDeOutroCaixaEConferencia) {
  ScriptedMessageService m;
  principal->estado.vPreVendaEmUso = true;
  prevenda(540, maria, {{101, 1, 10.0}});
  conexao.exec(QStringLiteral("UPDATE Orcamento SET dsEmUso = 'S' WHERE nrOrcamento = '540'"));
  m.expectMessage(ui::Button::Ok).text("Pré-Venda/Orçamento está em alteração. Verifique!").caption("Atenção");
  EXPECT_FALSE(principal->carregarPrevendaSelecionada(540));
  principal->estado.vConferencia = true;
  prevenda(541, maria, {{101, 1, 10.0}});
  conexao.exec(QStringLiteral("UPDATE Orcamento SET Conferido = 0 WHERE nrOrcamento = '541'"));
  m.expectMessage(ui::Button::Ok).text("Pré-Venda aguardando liberação da conferência!");
  EXPECT_FALSE(principal->carregarPrevendaSelecionada(541));
  EXPECT_EQ(itens(), 0);
  EXPECT_FALSE(principal->estado.dest);
  EXPECT_EQ(m.pending(), 0);
}

// Two counters, each on its own connection, both read the pre-sale free, then both mark it: one gets it.
TEST_P(Prevenda, DoisCaixasAoMesmoTempoSoUmLevaAPrevenda) {
  prevenda(550, maria, {{101, 1, 10.0}});
  db::Connection outra(conexao.connectionString());
  outra.open();
  ASSERT_FALSE(importacao::lerMarcaPrevenda(conexao, 550)->emUso);
  ASSERT_FALSE(importacao::lerMarcaPrevenda(outra, 550)->emUso);
  EXPECT_TRUE(importacao::marcarPrevendaEmUso(conexao, 550, true));
  EXPECT_FALSE(importacao::marcarPrevendaEmUso(outra, 550, true));
  EXPECT_TRUE(importacao::marcarPrevendaEmUso(outra, 550, false)) << "unguarded, the mark is only written";
  // The full road on the second counter's form, after the first marked it between check and mark.
  ScriptedMessageService m;
  principal->estado.vPreVendaEmUso = true;
  m.expectMessage(ui::Button::Ok).text("Pré-Venda/Orçamento está em alteração. Verifique!");
  EXPECT_FALSE(principal->carregarPrevendaSelecionada(550));
  EXPECT_EQ(m.pending(), 0);
}

// A delivery junction: comandas of two orders merged into one pre-sale. Selling it and clearing the
// screen leaves it sold and its comandas closed; giving an unsold one up on screen (F4) reopens them.
TEST_P(Prevenda, ComandasDaPrevendaVendidaFicamFechadasEDaCanceladaReabrem) {
  ScriptedMessageService m;
  principal->estado.UsaVoskDelivery = true;
  const auto juncao = [this](int principalNr, int comanda) {
    prevenda(principalNr, maria, {{101, 1, 10.0}});
    for (int i = 1; i <= 2; ++i) {
      const QString nr = QString::number(principalNr + i);
      prevenda(principalNr + i, maria, {{101, 1, 10.0}});
      conexao.exec(QStringLiteral("UPDATE Orcamento SET dsImpresso = 'S' WHERE nrOrcamento = '%1'").arg(nr));
      auto q = conexao.query(QStringLiteral("INSERT INTO Comanda (nrComanda, nrOrcamento, finalizada, orcamentoPrincipal) "
                                            "VALUES (:c, :nr, 1, :p)"));
      q.bind("c", comanda + i).bind("nr", nr).bind("p", QString::number(principalNr)).exec();
    }
  };
  const auto texto = [this](const QString& sql) { return conexao.query(sql).scalar().toString(); };
  juncao(610, 60);
  importarPorTeclas(610);
  ASSERT_EQ(itens(), 1);
  // What the sale's saving writes, then the clearing the emission ends with.
  conexao.exec(QStringLiteral("UPDATE Orcamento SET dsImpresso = 'S' WHERE nrOrcamento = '610'"));
  principal->cancelarTela(1, false, false);
  EXPECT_EQ(texto("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '610'"), "S") << "the sold pre-sale stays";
  EXPECT_EQ(texto("SELECT COUNT(*) FROM Comanda WHERE orcamentoPrincipal = '610' AND finalizada = 1"), "2");
  EXPECT_EQ(texto("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '611'"), "S");

  juncao(620, 70);
  importarPorTeclas(620);
  ASSERT_EQ(itens(), 1);
  direitos({"612"});
  m.expectMessage(ui::Button::Yes).text("Deseja cancelar este lançamento?");
  principal->edtCodigoC->setFocus();
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F4);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(itens(), 0);
  EXPECT_EQ(auditorias(QStringLiteral("Cancelamento de NFC-e (na tela)")), 1);
  EXPECT_EQ(texto("SELECT COUNT(*) FROM Orcamento WHERE nrOrcamento = '620'"), "0") << "the junction is undone";
  EXPECT_EQ(texto("SELECT COUNT(*) FROM Comanda WHERE nrComanda IN (71, 72) AND orcamentoPrincipal IS NULL AND finalizada = 0"),
            "2");
  EXPECT_EQ(texto("SELECT dsImpresso FROM Orcamento WHERE nrOrcamento = '621'"), "N");
  EXPECT_EQ(texto("SELECT COUNT(*) FROM Comanda WHERE orcamentoPrincipal = '610' AND finalizada = 1"), "2");
}

INSTANTIATE_TEST_SUITE_P(Bancos, Prevenda, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

}  // namespace
}  // namespace saleimportstest
