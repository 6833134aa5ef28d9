// Orders, coupons and customer returns brought into the note, on SQLite and PostgreSQL: the counter's
// F8 typed on the real main form, the NF-e kinds as the recipient window calls them.
#include "platform/core/NumeroBr.h"
#include "sale/imports/ImportacaoPedido.h"
#include "sale/items/RegrasItem.h"
#include "sale_imports/ImportacaoFixture.h"

namespace saleimportstest {
namespace {

using importacao::LinhaPedido;
using ui::testing::ScriptedMessageService;

struct LinhaLancto {
  int produto = 101;
  double qtd = 1, unitario = 0, bruto = -1;  // -1: the unit price
  double liquido = -1;                        // after the line's discount; -1: the unit price
};

class Pedido : public Importacao {
 protected:
  void SetUp() override {
    Importacao::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    produto(101, "CAFE 500G", "7890000001011", 10.0);
    produto(102, "MONTAGEM", "7890000001028", 50.0, "UN", 0, "S05");
    produto(103, "ACUCAR 1KG", "7890000001035", 4.0);
  }
  // A sale recorded by the ERP, its value the sum of its lines after discount.
  void lancto(const QString& numero, int pessoa, const QString& status, const std::vector<LinhaLancto>& linhas,
              const QString& modelo = QString(), const QString& lancamento1 = QString(), double desconto = 0) {
    double total = 0;
    for (const LinhaLancto& l : linhas) {
      const double liquido = l.liquido < 0 ? l.unitario : l.liquido;
      total += l.qtd * liquido;
      auto i = conexao.query(QStringLiteral(
          "INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario, vlUnitario_Bruto, "
          "vlUnitario_Desc) VALUES (:nr, :p, :s, :prod, :q, :u, :b, :d)"));
      i.bind("nr", numero).bind("p", pessoa).bind("s", status).bind("prod", l.produto).bind("q", l.qtd)
          .bind("u", l.unitario).bind("b", l.bruto < 0 ? l.unitario : l.bruto).bind("d", liquido).exec();
    }
    auto q = conexao.query(QStringLiteral(
        "INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlDesconto, vlAcrescimo, dsModelo, "
        "cdComissao, nrChvAcesso, dsObs) VALUES (:nr, :p, :s, :dt, :v, :d, 0, :m, :vend, :chave, 'OBS')"));
    q.bind("nr", numero).bind("p", pessoa).bind("s", status).bind("dt", QDateTime(QDate(2026, 12, 1), QTime(10, 0)))
        .bind("v", total + desconto).bind("d", desconto).bind("m", modelo)
        .bind("vend", QString::number(vendedor)).bind("chave", QStringLiteral("3526").repeated(11)).exec();
    if (!lancamento1.isEmpty()) {
      auto u = conexao.query(QStringLiteral("UPDATE Lancto SET dsLancamento_1 = :l1 WHERE dsLancamento = :nr"));
      u.bind("l1", lancamento1).bind("nr", numero).exec();
    }
  }
  void emitido(const QString& lancamento, const QString& modelo) {
    auto q = conexao.query(QStringLiteral(
        "INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo) VALUES (:l, :p, 'E', :m)"));
    q.bind("l", lancamento).bind("p", maria).bind("m", modelo).exec();
  }
  void abaNFe(int tipo, int nat = natureza::Venda) {
    principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
    principal->estado.isNFC = false;
    servicos->natureza = nat;
    servicos->tipo = tipo;
  }
  bool importar(const char* numero, int tipo, int pessoa = 0) {
    return principal->carregarPedidoCupomFiscalSelecionado(QString::fromLatin1(numero), tipo, pessoa, QString());
  }
  ImportacaoPedido& pedido() { return principal->importacoes()->pedido; }
  TItemNF& item(int n) { return *principal->estado.listas.listaDeItensNF->at(n - 1); }
  int tamanho(const auto& lista) const { return lista ? static_cast<int>(lista->size()) : 0; }
};

TEST_P(Pedido, F8NoBalcaoAbreAConsultaDePedidosUmaVezSo) {
  ScriptedMessageService m;
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F8);
  EXPECT_EQ(janelasImportacao->consultasPedidos, 1);
  EXPECT_TRUE(principal->estado.isNFC);
  // The look-up brings the chosen order in, as it calls the import.
  lancto("9001", maria, "F", {{101, 2, 10.0}, {102, 1, 50.0}});
  ASSERT_TRUE(importar("9001", documento::PedidoProdutos));
  EXPECT_EQ(m.pending(), 0);
  ASSERT_EQ(itens(), 1) << "the service line stays out of a counter note";
  EXPECT_EQ(celula(1, 2), "CAFE 500G");
  EXPECT_EQ(item(1)._numeroPedido, 9001);
  EXPECT_GT(item(1)._cdItelctoTabela, 0);
  // The counter's line shows the line brought in at its price, as a typed item; the price box is empty again.
  EXPECT_EQ(principal->edtCaixaLivreC->text(), "CAFE 500G   R$  10,00");
  EXPECT_EQ(principal->edtPrecoC->text(), "0,00");
  const TPedido& p = *principal->estado.listas.listaDePedidos->front();
  EXPECT_EQ(p._valor, Currency::fromString("20").value());
  EXPECT_EQ(p._observacao, "OBS");
  EXPECT_EQ(principal->estado.dest->_CODIGO, QString::number(maria));
  EXPECT_FALSE(principal->findChild<QLabel*>("lblExcluirItemC")->isEnabled());
  // Twice (the look-up passes the sale's customer): a silent no.
  EXPECT_FALSE(importar("9001", documento::PedidoProdutos, maria));
  EXPECT_EQ(itens(), 1);
  EXPECT_EQ(m.pending(), 0);
  m.expectMessage(ui::Button::Ok).text("Permitido somente transformar um pedido para cada NFC-e.").caption("Atenção");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F8);
  EXPECT_EQ(janelasImportacao->consultasPedidos, 1);
  EXPECT_TRUE(principal->edtCodigoC->hasFocus());
  EXPECT_EQ(m.pending(), 0);
  // A consumer without an order, or the label switched off.
  principal->cancelarTela(1, false, false);
  principal->estado.dest = std::make_unique<TDestinatario2G>();
  m.expectMessage(ui::Button::Ok).text("Permitido somente quando a NFC-e ainda não possuir item adicionado.");
  QTest::keyClick(principal->edtCodigoC, Qt::Key_F8);
  principal->cancelarTela(1, false, false);
  principal->findChild<QLabel*>("lblPedidoC")->setEnabled(false);
  m.expectMessage(ui::Button::Ok).text("Não é permitido transformar pedido em Cupom Fiscal.");
  principal->importacoes()->pedido.transformarPedidoEmNFCe();
  EXPECT_EQ(janelasImportacao->consultasPedidos, 1);
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(Pedido, OutroClienteNaoEncontradoEJaEmitido) {
  ScriptedMessageService m;
  lancto("9010", maria, "F", {{101, 1, 10.0}});
  lancto("9011", consumidor, "F", {{103, 1, 4.0}});
  lancto("9012", maria, "F", {{101, 1, 10.0}}, QString(), "555");
  lancto("9013", maria, "E", {{102, 1, 50.0}}, QString(), "556");
  emitido("555", "55");
  emitido("556", "S");
  // The counter: another customer than the consumer already chosen.
  ASSERT_TRUE(importar("9010", documento::PedidoProdutos));
  m.expectMessage(ui::Button::Ok).text("O cliente selecionado nesta NF, difere do cliente desta pré-venda ou O.S.!").caption("Atenção");
  EXPECT_FALSE(importar("9011", documento::PedidoProdutos, consumidor));
  EXPECT_EQ(principal->edtPrevendaC->text(), "");
  m.expectMessage(ui::Button::Ok).text("Pedido não encontrado");
  EXPECT_FALSE(importar("9099", documento::PedidoProdutos));
  EXPECT_EQ(m.pending(), 0);
  principal->cancelarTela(1, false, false);
  // The NF-e tab, by kind.
  struct Caso {
    const char* numero;
    int tipo, nat;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"9012", documento::PedidoProdutos, natureza::Venda, "Já existe uma NF-e emitida para esse pedido."},
      {"9013", documento::PedidoServicos, natureza::Servicos, "Já existe uma NFS-e emitida para esse pedido."},
      {"9099", documento::Cupom, natureza::Venda, "Cupom Fiscal / NFC-e não encontrado."},
      {"9099", documento::PedidoProdutos, natureza::Venda, "Pedido ou Ordem de Serviço (somente peças) não encontrado."},
      {"9099", documento::DevolucaoCliente, natureza::DevolucaoCliente, "Lançamento não encontrado."},
      {"9099", documento::PedidoServicos, natureza::Servicos, "Ordem de Serviço (somente serviços) não encontrada."},
      {"9010", documento::Cupom, natureza::Venda, "Cupom Fiscal / NFC-e não encontrado."},  // an order is no coupon
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    abaNFe(c.tipo, c.nat);
    m.expectMessage(ui::Button::Ok).text(QString::fromUtf8(c.mensagem)).caption("Atenção");
    EXPECT_FALSE(importar(c.numero, c.tipo));
    EXPECT_EQ(m.pending(), 0);
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(tamanho(principal->estado.listas.listaDePedidos), 0);
  }
  // The NF-e: once the sale holds an order, only that customer's orders are found; with the recipient
  // chosen first, another customer's order is refused with "nesta NF".
  abaNFe(documento::PedidoProdutos);
  ASSERT_TRUE(importar("9010", documento::PedidoProdutos));
  m.expectMessage(ui::Button::Ok).text("Pedido ou Ordem de Serviço (somente peças) não encontrado.");
  EXPECT_FALSE(importar("9011", documento::PedidoProdutos, maria));
  principal->cancelarTela(2, false, false);
  abaNFe(documento::PedidoProdutos);
  ASSERT_TRUE(janelasImportacao->getDadosPessoaNFE(maria, vendedor));
  m.expectMessage(ui::Button::Ok).text("O cliente selecionado nesta NF, difere do cliente desta pré-venda ou O.S.!");
  EXPECT_FALSE(importar("9011", documento::PedidoProdutos, maria));
  EXPECT_EQ(itens(), 0);
  EXPECT_EQ(m.pending(), 0);
}

TEST_P(Pedido, DescontoDoPedidoBrutoCemLiquidoNoventaEFaturaDeDoisPedidos) {
  ScriptedMessageService m;
  principal->estado.mostrarDescontoItemPrevenda = true;
  lancto("9020", maria, "F", {{101, 5, 9.0, 10.0}, {103, 10, 4.5, 5.0}});
  lancto("9021", maria, "F", {{103, 1, 4.0}});
  abaNFe(documento::PedidoProdutos);
  ASSERT_TRUE(importar("9020", documento::PedidoProdutos));
  const TPedido& p = *principal->estado.listas.listaDePedidos->front();
  EXPECT_EQ(p._valor, Currency::fromString("100").value());
  EXPECT_EQ(p._vDesconto, Currency::fromString("10").value());
  EXPECT_DOUBLE_EQ(p._pDesconto, 10);
  EXPECT_EQ(p._vSomaItens, Currency::fromString("90").value());
  ASSERT_EQ(itens(), 2);
  EXPECT_DOUBLE_EQ(item(1)._precoReal, 10.0);
  EXPECT_TRUE(item(1)._temDesconto);
  EXPECT_EQ(janelasImportacao->faturasDesmarcadas, 0);
  EXPECT_FALSE(principal->findChild<QLabel*>("lblExcluirItemE")->isEnabled());
  ASSERT_TRUE(importar("9021", documento::PedidoProdutos, maria));
  EXPECT_EQ(janelasImportacao->faturasDesmarcadas, 1) << "one invoice for two orders is not printed";
  EXPECT_EQ(tamanho(principal->estado.listas.listaDePedidos), 2);
  EXPECT_EQ(m.pending(), 0);
}

// An order worth less than its lines at their prices, on each tab it comes into. Without the switch
// the lines come at their prices and the note percentage brings the note down to the order's value;
// with it they come at the gross price, each with its own discount. Either way the tab's totals show
// the note as it will go out.
TEST_P(Pedido, DescontoDoPedidoApareceNosTotaisDaAba) {
  struct Caso {
    const char* nome;
    bool balcao;
    int tipo, nat;
    bool mostrarDescontoItem;
    std::vector<LinhaLancto> linhas;
    double total;
    const char* totalNaTela;
    const char* descontoNaTela;
  };
  // 18,00 at the lines' prices, 16,20 after their discounts.
  const std::vector<LinhaLancto> produtos = {{101, 1, 10.0, -1, 9.0}, {103, 2, 4.0, -1, 3.6}};
  const std::vector<LinhaLancto> brutos = {{101, 1, 9.0, 10.0}, {103, 2, 3.6, 4.0}};
  const std::vector<LinhaLancto> umServico = {{102, 1, 50.0, -1, 45.0}};
  const std::vector<LinhaLancto> umServicoBruto = {{102, 1, 45.0, 50.0}};
  using documento::PedidoProdutos, documento::PedidoServicos, natureza::Venda, natureza::Servicos;
  const Caso casos[] = {
      {"NF-e, produtos em percentual", false, PedidoProdutos, Venda, false, produtos, 16.2, "16,20", "10"},
      {"NF-e, produtos em valor", false, PedidoProdutos, Venda, true, brutos, 16.2, "16,20", "0"},
      {"NF-e, servicos em percentual", false, PedidoServicos, Servicos, false, umServico, 45.0, "45,00", "10"},
      {"NF-e, servicos em valor", false, PedidoServicos, Servicos, true, umServicoBruto, 45.0, "45,00", "0"},
      {"balcao em percentual", true, PedidoProdutos, Venda, false, produtos, 16.2, "R$ 16,20", nullptr},
      {"balcao em valor", true, PedidoProdutos, Venda, true, brutos, 16.2, "R$ 16,20", nullptr},
  };
  int numero = 9100, consultas = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ScriptedMessageService m;
    principal->estado.mostrarDescontoItemPrevenda = c.mostrarDescontoItem;
    const QByteArray n = QByteArray::number(++numero);
    lancto(QString::fromLatin1(n), maria, "F", c.linhas);
    if (c.balcao) {
      principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFC);
      servicos->natureza = natureza::Venda;
      servicos->tipo = lancamento::PedidoProdutos;
      principal->edtCodigoC->setFocus();
      QTest::keyClick(principal->edtCodigoC, Qt::Key_F8);
      ASSERT_EQ(janelasImportacao->consultasPedidos, ++consultas);
      ASSERT_TRUE(importar(n.constData(), c.tipo)) << "as the look-up brings the chosen order in";
    } else {
      abaNFe(c.tipo, c.nat);
      if (c.nat == natureza::Servicos)
        m.expectMessage(ui::Button::Ok).text("Este serviço está com o campo NCM preenchido incorretamente, ou em branco!");
      ASSERT_TRUE(importar(n.constData(), c.tipo));
    }
    EXPECT_EQ(m.pending(), 0);
    EXPECT_EQ(principal->estado.totaisNF->_vTotalNF, Currency::fromDouble(c.total));
    EXPECT_EQ(principal->estado.totaisNF->_pDesconto > 0, !c.mostrarDescontoItem);
    if (c.balcao) {
      EXPECT_EQ(principal->edtSubTotalC->text(), c.totalNaTela);
    } else {
      EXPECT_EQ(principal->findChild<QLineEdit*>("EdtTotal")->text(), c.totalNaTela);
      EXPECT_EQ(principal->EdtDesconto->text(), c.descontoNaTela);
      // Other expenses typed afterwards run the totals with the percentage the tab shows.
      const double percentual = principal->estado.totaisNF->_pDesconto;
      auto* outras = principal->findChild<QLineEdit*>("EdtOutrasDesp");
      QTest::mouseClick(outras, Qt::LeftButton);
      outras->selectAll();
      QTest::keyClicks(outras, "5");
      QTest::keyClick(outras, Qt::Key_Tab);
      EXPECT_DOUBLE_EQ(principal->estado.totaisNF->_pDesconto, percentual);
      EXPECT_EQ(principal->estado.totaisNF->_vTotalNF, Currency::fromDouble(c.total + 5));
      EXPECT_EQ(principal->findChild<QLineEdit*>("EdtTotal")->text(), formatarNumeroBr(c.total + 5, 2, false));
    }
    principal->cancelarTela(c.balcao ? 1 : 2, false, false);
  }
}

TEST_P(Pedido, CupomPerdeAsLinhasDeServicoEDevolucaoTomaOCfopDaDevolucao) {
  ScriptedMessageService m;
  lancto("9030", maria, "E", {{101, 2, 10.0}, {102, 1, 50.0}}, "65");
  abaNFe(documento::Cupom);
  ASSERT_TRUE(importar("9030", documento::Cupom));
  const TCupomFiscal& c = *principal->estado.listas.listaDeCupons->front();
  EXPECT_EQ(c._valor, Currency::fromString("20").value()) << "70 less the service line's 50";
  EXPECT_EQ(c._vSomaItens, Currency::fromString("20").value());
  EXPECT_EQ(c._chaveAcessoNFCe, QStringLiteral("3526").repeated(11));
  EXPECT_EQ(itens(), 1);
  EXPECT_FALSE(importar("9030", documento::Cupom, maria));
  EXPECT_EQ(m.pending(), 0);
  principal->cancelarTela(2, false, false);
  // A customer return, from another state.
  lancto("9031", maria, "G", {{103, 3, 4.0}});
  janelasImportacao->ufDestinatario = QStringLiteral("RJ");
  abaNFe(documento::DevolucaoCliente, natureza::DevolucaoCliente);
  ASSERT_TRUE(importar("9031", documento::DevolucaoCliente));
  ASSERT_EQ(itens(), 1);
  EXPECT_EQ(item(1)._CFOP, pedido().cfopDevolucaoCliente(item(1)._CST_ICMS));
  EXPECT_EQ(item(1)._CFOP.left(1), "2");
  const TDevCliente& d = *principal->estado.listas.listaDeDevCliente->front();
  EXPECT_DOUBLE_EQ(d._valor, 12.0);
  EXPECT_EQ(d._status, "G");
  EXPECT_FALSE(importar("9031", documento::DevolucaoCliente, maria));
  EXPECT_EQ(m.pending(), 0);
  // The CFOP of a returned line.
  struct Caso {
    const char *cst, *uf, *cfop;
  };
  for (const Caso& k : {Caso{"060", "RJ", "2411"}, Caso{"000", "SP", "1202"}, Caso{"0500", "", "1411"},
                        Caso{"000", "RJ", "2202"}, Caso{"010", "sp", "1202"}}) {
    principal->estado.dest->_UF = QString::fromLatin1(k.uf);
    EXPECT_EQ(pedido().cfopDevolucaoCliente(QString::fromLatin1(k.cst)), QLatin1String(k.cfop)) << k.cst << " " << k.uf;
  }
}

TEST_P(Pedido, SomasDoDocumentoArredondadasLinhaALinha) {
  auto linha = [](const char* flag, double qtd, double desc, double bruto) {
    LinhaPedido l;
    l.dsFlag = QString::fromLatin1(flag);
    l.nrQtd = qtd;
    l.vlUnitario_Desc = desc;
    l.vlUnitario_Bruto = bruto;
    l.PrecoTrelvo = 1.1;
    return l;
  };
  const std::vector<LinhaPedido> linhas = {linha("C", 1, 0.125, 0.125), linha("C", 1, 0.125, 0.125),
                                           linha("S", 3, 7.0, 8.0)};
  EXPECT_EQ(pedido().somaItensDoPedido(linhas), Currency::fromString("0,26").value()) << "0,13 + 0,13, not 0,25";
  EXPECT_EQ(pedido().somaBrutaDoPedido(linhas), Currency::fromString("0,26").value());
  // A services note counts the service lines only.
  abaNFe(lancamento::PedidoServicos, natureza::Servicos);
  EXPECT_EQ(pedido().somaItensDoPedido(linhas), Currency::fromString("21").value());
  EXPECT_EQ(pedido().somaBrutaDoPedido(linhas), Currency::fromString("24").value());
}

// The IPI-inclusive price of the configured issuer: with "Habilitar IPI" ticked on the NF-e tab the
// lines of a pre-sale and of an order come without the IPI of their table code (10 %: 11,00 -> 10,00)
// and carry that IPI, so an order's discount step leaves them so; unticked, or another issuer, as stored.
TEST_P(Pedido, PrecoComIpiDoEmitenteConfiguradoSaiSemOIpi) {
  ScriptedMessageService m;
  conexao.exec(QStringLiteral("INSERT INTO AliquotasIPI (dsCodTributacao, vlValor) VALUES ('I10', 10)"));
  conexao.exec(QStringLiteral("UPDATE Produto SET cdIPI = 'I10' WHERE cdProduto = 101"));
  TChavesInstalacao::instancia().definirCnpjs(QString::fromLatin1(RegrasItem::kRegraPrecoComIPI), {QStringLiteral("11222333000181")});
  prevenda(730, maria, {{101, 1, 11.0}});
  lancto("9050", maria, "F", {{101, 2, 11.0}});
  struct Caso {
    bool prevenda, ipi;
    const char* cnpj;
    double preco;
  };
  for (const Caso& c : {Caso{true, true, "11222333000181", 10.0}, Caso{true, false, "11222333000181", 11.0},
                        Caso{false, true, "11222333000181", 10.0}, Caso{false, false, "11222333000181", 11.0},
                        Caso{false, true, "99888777000166", 11.0}}) {
    SCOPED_TRACE(std::string(c.prevenda ? "pré-venda" : "pedido") + (c.ipi ? " Habilitar IPI " : " sem IPI ") + c.cnpj);
    principal->estado.cnpjEmitente = QString::fromLatin1(c.cnpj);
    abaNFe(c.prevenda ? lancamento::Prevenda : lancamento::PedidoProdutos);
    principal->marcar(Opcao::HabilitarIPI, c.ipi);
    ASSERT_TRUE(c.prevenda ? principal->carregarPrevendaSelecionada(730) : importar("9050", documento::PedidoProdutos));
    ASSERT_EQ(itens(), 1);
    EXPECT_DOUBLE_EQ(item(1)._precoUnitario, c.preco);
    // The IPI taken out of the price is the line's IPI again: the note keeps the document's value.
    EXPECT_DOUBLE_EQ(item(1)._pIPI, c.preco < 11 ? 10.0 : 0.0);
    if (c.preco < 11) {
      EXPECT_DOUBLE_EQ(item(1)._vIPI, c.prevenda ? 1.0 : 2.0);
    }
    EXPECT_TRUE(principal->EdtIpi->text().isEmpty() || principal->EdtIpi->text() == "0,00") << "the box is left as it was";
    EXPECT_DOUBLE_EQ(principal->estado.totaisNF->_vTotalNF.toDouble(), c.prevenda ? 11.0 : 22.0);
    if (!c.prevenda) {
      EXPECT_EQ(item(1)._numeroPedido, 9050);
    }
    principal->cancelarTela(2, false, false);
  }
  EXPECT_EQ(m.pending(), 0);
}

// Customer key Vandrel: F11 on the NF-e tab stores a text; a service item read by its code takes it after
// its description and the price of the recipient's open instalment of the month.
TEST_P(Pedido, ConcatenarTextoServicoNaDescricaoEParcelaDoMes) {
  TChavesInstalacao::instancia().definirChaveCliente(QStringLiteral("Vandrel"), QStringLiteral("Vandrel Teste"));
  principal->estado.vEmpresa = QStringLiteral("VANDREL TESTE");
  lancto("9040", maria, "V", {{101, 1, 10.0}});
  const QDate hoje = conexao.query(QStringLiteral("SELECT ") + conexao.dialect().today()).scalar().toDate();
  auto parcela = conexao.query(QStringLiteral(
      "INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, vlValor, vlAcrescimo, vlDesconto, vlAmortizado, "
      "dtVencimento) VALUES ('9040', :p, 'V', :n, :v, 2, 1, 0.5, :d)"));
  parcela.bind("p", maria).bind("n", 1).bind("v", 80.0).bind("d", QDateTime(hoje.addMonths(-1), QTime(12, 0))).exec();
  parcela.bind("p", maria).bind("n", 2).bind("v", 120.0).bind("d", QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(12, 0))).exec();
  abaNFe(lancamento::Servico, natureza::Servicos);
  principal->habilitarConcatenarTexto(true);
  ScriptedMessageService m;
  m.expectInput(QStringLiteral("parcela de dezembro")).caption("Digite um texto para concatenar com a descrição do serviço");
  principal->EdtCodigo->setFocus();
  QTest::keyClick(principal->EdtCodigo, Qt::Key_F11);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(principal->estado.concatenaVandrel, "parcela de dezembro");
  ASSERT_TRUE(janelasImportacao->getDadosPessoaNFE(maria, vendedor));
  QTest::keyClicks(principal->EdtCodigo, "102");
  QTest::keyClick(principal->EdtCodigo, Qt::Key_Return);
  EXPECT_EQ(principal->EdtDescricao->text(), "MONTAGEM parcela de dezembro");
  EXPECT_EQ(principal->EdtPreco->text(), "120,50") << "120 + 2 - 1 - 0,5 of this month's instalment";
  EXPECT_TRUE(principal->EdtCFOP->hasFocus());
  EXPECT_EQ(m.pending(), 0);
}

// The header's order list builds the note again from its list: what earlier imports left on the NF-e
// tab goes (items, grid, totals, lists, the entry's boxes), and the same order comes in once more.
TEST_P(Pedido, CancelarDadosAnterioresEsvaziaANFeParaOsPedidosDaLista) {
  ScriptedMessageService m;
  lancto("9060", maria, "F", {{101, 2, 10.0}, {103, 1, 4.0}});
  abaNFe(lancamento::PedidoProdutos);
  ASSERT_TRUE(importar("9060", documento::PedidoProdutos));
  ASSERT_EQ(itens(), 2);
  principal->EdtCodigo->setText("101");
  principal->EdtIpi->setText("5,00");
  principal->cancelarDadosAnteriores();
  EXPECT_EQ(itens(), 0);
  EXPECT_EQ(celula(1, 1, EstadoPrincipal::AbaNFE), QString());
  EXPECT_EQ(tamanho(principal->estado.listas.listaDePedidos), 0);
  EXPECT_TRUE(principal->EdtCodigo->text().isEmpty());
  EXPECT_EQ(principal->EdtIpi->text(), "0,00");
  EXPECT_EQ(principal->findChild<QLineEdit*>("EdtTotal")->text(), "0,00");
  ASSERT_TRUE(importar("9060", documento::PedidoProdutos, maria)) << "no longer in the sale: imported again";
  EXPECT_EQ(itens(), 2);
  EXPECT_EQ(celula(2, 2, EstadoPrincipal::AbaNFE), "ACUCAR 1KG");
  EXPECT_EQ(m.pending(), 0);
}

// A note of entry from a recipient registered as a supplier offers to update the products' cost with
// its first item; from any other recipient nothing is asked.
TEST_P(Pedido, NotaDeEntradaDeFornecedorOfereceAtualizarOCusto) {
  auto f = conexao.query(QStringLiteral("INSERT INTO Fornecedor (cdPessoa) VALUES (:p)"));
  f.bind("p", maria).exec();
  for (const auto& [pessoa, pergunta] : {std::pair{maria, true}, std::pair{consumidor, false}}) {
    SCOPED_TRACE(pergunta ? "fornecedor" : "cliente");
    ScriptedMessageService m;
    abaNFe(lancamento::Natureza, natureza::Entrada);
    ASSERT_TRUE(janelasImportacao->getDadosPessoaNFE(pessoa, vendedor));
    if (pergunta) m.expectMessage(ui::Button::Yes).text("Deseja alterar os dados do(s) produto(s) referente ao custo, no cadastro?");
    m.expectMessage(ui::Button::No).text("Emitir utilizando o preço de custo dos produtos?");
    principal->EdtCodigo->setFocus();
    QTest::keyClicks(principal->EdtCodigo, "101");
    QTest::keyClick(principal->EdtCodigo, Qt::Key_Return);
    EXPECT_EQ(m.pending(), 0);
    EXPECT_EQ(principal->estado.salvarPrecoCustoNotaDeEntrada, pergunta);
    principal->cancelarTela(2, false, false);
  }
}

INSTANTIATE_TEST_SUITE_P(Bancos, Pedido, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

}  // namespace
}  // namespace saleimportstest
