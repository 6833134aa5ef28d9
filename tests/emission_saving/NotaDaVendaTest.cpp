// The sale on the main form as the note's and the save's snapshots: the header form's kind and nature
// only while it exists, its freight mode as the freight choice, the NF-e tab's boxes only on the NF-e
// tab, the print form by model.
#include <gtest/gtest.h>

#include <QMap>

#include "domain/model/ChavesInstalacao.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/venda/NotaDaVenda.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"

namespace {

struct Formulario : ServicosDialogos {
  bool existe = false;
  int tipo = -1, natureza = -1;
  bool janelaDestinatarioExiste() override { return existe; }
  bool janelaDestinatarioVisivel() override { return existe; }
  int tipoDeLancamento() override { return tipo; }
  int naturezaOperacao() override { return natureza; }
  void liberarJanelasDaVenda() override {}
  void mostrarDeclaracaoImportacao() override {}
};

// A sale on screen with everything the snapshots read. The pointers in tela and the lambda's
// captured this point into this same object, so a Venda must stay where it was built: a copy would
// go on reading the first one's state.
struct Venda {
  EstadoPrincipal estado;
  ConfiguracaoEmissao cfg;
  EmissorDaVenda emissor;
  Formulario formulario;
  QStringList marcadas;
  VendaNaTela tela;
  Venda() {
    estado.vEstado = QStringLiteral("SP");
    // Written with its marks on purpose: the notes must carry the 14 bare digits, 11222333000181.
    estado.cnpjEmitente = QStringLiteral("11.222.333/0001-81");
    estado.dest = std::make_unique<TDestinatario2G>();
    estado.dest->_UF = QStringLiteral("SP");
    estado.totaisNF = std::make_unique<TImpostosNF>();
    estado.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
    emissor.cUF = QStringLiteral("35");
    tela.estado = &estado;
    tela.cfg = &cfg;
    tela.emissor = &emissor;
    tela.dialogos = &formulario;
    // Looks the box up in marcadas at each call, so a test may change the list after construction
    // and take a new snapshot.
    tela.caixaMarcada = [this](const QString& caixa) { return marcadas.contains(caixa); };
  }
  // Turns the sale into an NF-e with the header form open. Only the freight mode varies between
  // tests; a test that needs another kind overwrites formulario.tipo afterwards.
  void nfe(int modFrete) {
    estado.isNFC = false;
    formulario.existe = true;
    formulario.tipo = tipo_nota::Natureza;
    formulario.natureza = natureza_nota::Venda;
    estado.cabecalho.modFrete = modFrete;
    estado.cabecalho.emissao = estado.cabecalho.saida = QDate(2026, 12, 17);
    estado.cabecalho.transportador.nome = QStringLiteral("TRANSPORTES RIO");
  }
};

TEST(NotaDaVenda, CounterSaleTakesNoHeaderFormNorNFeBoxes) {
  Venda v;
  v.estado.isNFC = true;
  // Both boxes are marked so that the false values below come from the model of the note and not
  // from unmarked boxes.
  v.marcadas = {QStringLiteral("CkbFatura"), QStringLiteral("CkbDtSaida")};
  const NotaDaTela n = notaDaVenda(v.tela);
  EXPECT_EQ(n.cabecalho.tipo, -1);
  EXPECT_EQ(n.cabecalho.natureza, -1);
  EXPECT_EQ(n.cabecalho.indPres, 1);
  EXPECT_FALSE(n.cabecalho.comDataSaida);
  EXPECT_EQ(n.cabecalho.tpImp, 4);
  EXPECT_FALSE(n.fechamento.transporte.comFormulario);
  EXPECT_FALSE(n.pagamento.imprimirFatura);
  EXPECT_EQ(n.cnpjEmitente, QStringLiteral("11222333000181"));
  EXPECT_EQ(n.cabecalho.identificacao.cnpjEmitente, QStringLiteral("11222333000181"));
  // chkBaixaEstoque is not marked here, yet stock moves: on the counter the box has no say, while
  // on an NF-e it decides.
  EXPECT_TRUE(contextoDaVenda(v.tela).alterarEstoque);
}

TEST(NotaDaVenda, NFeTakesTheHeaderFormTheFreightAndTheTabsBoxes) {
  // One row is a freight mode with its marked boxes, then the freight choice and the flags they
  // must give. Mode 9 becomes choice 5, while 0 and 4 pass through unchanged.
  struct Caso {
    int modFrete;
    QStringList marcadas;
    int frete;
    bool comDataSaida, fatura, alterarEstoque;
  };
  const Caso casos[] = {
      {9, {}, 5, false, false, false},
      {0, {QStringLiteral("CkbDtSaida"), QStringLiteral("chkBaixaEstoque")}, 0, true, false, true},
      {4, {QStringLiteral("CkbFatura")}, 4, false, true, false},
  };
  for (const Caso& c : casos) {
    // Names the freight mode in a failure message, since all rows share the same expectations.
    SCOPED_TRACE(c.modFrete);
    Venda v;
    v.nfe(c.modFrete);
    v.marcadas = c.marcadas;
    const NotaDaTela n = notaDaVenda(v.tela);
    EXPECT_EQ(n.cabecalho.tipo, tipo_nota::Natureza);
    EXPECT_EQ(n.cabecalho.natureza, natureza_nota::Venda);
    EXPECT_EQ(n.itens.natureza, natureza_nota::Venda);
    EXPECT_EQ(n.cabecalho.tpImp, 1);
    EXPECT_EQ(n.fechamento.transporte.frete, c.frete);
    EXPECT_EQ(n.fechamento.transporte.transportadora, QStringLiteral("TRANSPORTES RIO"));
    EXPECT_EQ(n.cabecalho.comDataSaida, c.comDataSaida);
    EXPECT_EQ(n.pagamento.imprimirFatura, c.fatura);
    const ContextoGravacao ctx = contextoDaVenda(v.tela);
    // The note and the save are built by separate calls, so the freight choice is checked in both:
    // they must agree on it.
    EXPECT_EQ(ctx.indiceFrete, c.frete);
    EXPECT_EQ(ctx.alterarEstoque, c.alterarEstoque);
    EXPECT_FALSE(ctx.identificacao.isNFC);
  }
}

// The save's customer rules come from the installation: by the company key or by the issuer's CNPJ.
TEST(NotaDaVenda, TheSaveTakesTheShopsCustomerRules) {
  TChavesInstalacao& chaves = TChavesInstalacao::instancia();
  // The installation keys are one instance shared by the whole process. They are cleared before
  // the test, so that earlier keys cannot switch a rule on, and again at the end, so that these do
  // not reach later tests.
  chaves.limpar();
  Venda v;
  v.nfe(9);
  v.estado.vEmpresa = QStringLiteral("Loja Consignada");
  ContextoGravacao ctx = contextoDaVenda(v.tela);
  EXPECT_FALSE(ctx.regraConsignacao || ctx.regraSegundaQuantidade || ctx.regraSemFinanceiroNFeF7);
  // The value is a comma-separated list of companies, matched without regard to case: "Loja
  // Consignada" on the sale finds "LOJA CONSIGNADA" as the second entry.
  chaves.definirChaveCliente(QStringLiteral("regraSegundaQuantidade"), QStringLiteral("OUTRA, LOJA CONSIGNADA"));
  chaves.definirCnpjs(QStringLiteral("regraConsignacao"), {QStringLiteral("99888777000166"), QStringLiteral("11222333000181")});
  chaves.definirCnpjs(QStringLiteral("regraSemFinanceiroNFeF7"), {QStringLiteral("99888777000166")});
  // The context is a snapshot, so it has to be taken again for the new keys to show.
  ctx = contextoDaVenda(v.tela);
  EXPECT_TRUE(ctx.regraSegundaQuantidade) << "by the company key";
  EXPECT_TRUE(ctx.regraConsignacao) << "by the issuer's CNPJ, written with or without its marks";
  EXPECT_FALSE(ctx.regraSemFinanceiroNFeF7) << "another issuer's";
  EXPECT_FALSE(ctx.regraEstoqueOutrasSaidas);
  chaves.limpar();
}

TEST(NotaDaVenda, AServiceKindIsAServiceNote) {
  Venda v;
  v.nfe(9);
  v.formulario.tipo = tipo_nota::Servico;
  EXPECT_TRUE(identificacaoDaVenda(v.tela).notaIsServico);
  v.formulario.existe = false;  // without the form there is no kind
  EXPECT_FALSE(identificacaoDaVenda(v.tela).notaIsServico);
}

TEST(NotaDaVenda, NFeTakesTheImportDeclarationAndTheAdditionalDataWhileTheirWindowsExist) {
  Venda v;
  v.nfe(9);
  // Neither window callback is set yet, which must read the same as windows that do not exist.
  NotaDaTela sem = notaDaVenda(v.tela);
  EXPECT_FALSE(sem.itens.declaracao);
  EXPECT_FALSE(sem.itens.numeroPedido);
  EXPECT_FALSE(contextoDaVenda(v.tela).dialogoObs);
  DeclaracaoDaTela d;
  d.nDI = QStringLiteral("2412345678");
  d.via = 0;
  // The lambda holds its own copy of d, so later changes to d would not reach the screen.
  v.tela.declaracao = [d] { return std::optional<DeclaracaoDaTela>(d); };
  v.tela.observacao = [] {
    return std::optional<ObservacaoDaTela>(
        ObservacaoDaTela{{QStringLiteral("LINHA 1"), QStringLiteral("LINHA 2")}, true, QStringLiteral("TRIBUTOS"), QStringLiteral("PC-1"), QString()});
  };
  const NotaDaTela n = notaDaVenda(v.tela);
  ASSERT_TRUE(n.itens.declaracao);
  EXPECT_EQ(n.itens.declaracao->nDI, QStringLiteral("2412345678"));
  // The order number comes from the additional-data window but lands among the items' data, while
  // the memo lines and the tax text go to the closing part of the note.
  EXPECT_EQ(n.itens.numeroPedido, std::optional<QString>(QStringLiteral("PC-1")));
  EXPECT_EQ(n.fechamento.memoAdicional, (QStringList{QStringLiteral("LINHA 1"), QStringLiteral("LINHA 2")}));
  EXPECT_TRUE(n.fechamento.comTributos);
  EXPECT_EQ(n.fechamento.tributos, QStringLiteral("TRIBUTOS"));
  const ContextoGravacao ctx = contextoDaVenda(v.tela);
  EXPECT_TRUE(ctx.dialogoObs);
  EXPECT_EQ(ctx.memoAdicional.size(), 2);
  // The counter's note takes neither.
  v.estado.isNFC = true;
  const NotaDaTela balcao = notaDaVenda(v.tela);
  EXPECT_FALSE(balcao.itens.declaracao);
  EXPECT_FALSE(balcao.itens.numeroPedido);
}

// What the save reads of the NF-e tab besides the boxes: the option text of the audit row, the volume
// count of the carrier row, the item-delete command of the stock kind and the dealer's chassis.
TEST(NotaDaVenda, TheSaveTakesTheTabsOptionTextVolumesItemDeleteAndChassis) {
  Venda v;
  v.nfe(9);
  v.marcadas = {QStringLiteral("CkbDtSaida"), QStringLiteral("chkBaixaEstoque")};
  QMap<QString, QString> campos{{QStringLiteral("EdtQtdNota"), QStringLiteral(" 3 ")}};
  bool exclusao = true;
  QString chassi;
  // These three lambdas capture by reference: changing campos, exclusao or chassi below is enough
  // for the next contextoDaVenda to see it.
  v.tela.textoDoCampo = [&](const QString& c) { return campos.value(c); };
  // Other commands answer enabled, so only the item-delete command can turn exclusaoItemHabilitada
  // off.
  v.tela.comandoHabilitado = [&](const QString& c) { return c == QLatin1String("lblExcluirItemE") ? exclusao : true; };
  v.tela.chassiVeiculo = [&] { return chassi; };
  ContextoGravacao ctx = contextoDaVenda(v.tela);
  EXPECT_EQ(ctx.textoOpcoesNFe, "VVFVFFFF2");  // F7 with the exit date and "Alterar Estoque"
  // The field holds " 3 ": the blanks around the number do not spoil the count.
  EXPECT_EQ(ctx.quantidadeVolumes, 3);
  EXPECT_TRUE(ctx.exclusaoItemHabilitada);
  EXPECT_TRUE(ctx.chassiVeiculo.isEmpty());
  v.marcadas << QStringLiteral("CkbDuplicata") << QStringLiteral("ckIsencaoICMS");
  v.formulario.tipo = tipo_nota::PrevendaProdutos;
  campos[QStringLiteral("EdtQtdNota")] = QStringLiteral("três");
  exclusao = false;
  chassi = QStringLiteral(" 9BWZZZ377VT004251 ");
  ctx = contextoDaVenda(v.tela);
  // Against the first text, the third and eighth letters turn from F to V and the closing digit
  // from 2 to 4, after two more boxes are marked and the kind changes.
  EXPECT_EQ(ctx.textoOpcoesNFe, "VVVVFFFV4");
  EXPECT_EQ(ctx.quantidadeVolumes, 0) << "not a number";
  EXPECT_FALSE(ctx.exclusaoItemHabilitada);
  // The blanks around the typed chassis are dropped.
  EXPECT_EQ(ctx.chassiVeiculo, "9BWZZZ377VT004251");
  v.estado.isNFC = true;  // the counter has no options nor volumes
  ctx = contextoDaVenda(v.tela);
  EXPECT_TRUE(ctx.textoOpcoesNFe.isEmpty());
  EXPECT_EQ(ctx.quantidadeVolumes, 0);
}

}  // namespace
