// A note authorised while the program stopped: what phase 2 writes of the goods besides their stock (the
// composite products' components, the purchase data, the cost copied onto the source order, the dealer's
// vehicle), kept in the emission journal with the signed note, is written by the recovery as phase 2 writes it,
// once, on both databases.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include "GravacaoTestSupport.h"
#include "emission/saving/DiarioEmissao.h"
#include "emission/saving/ItensLancto.h"
#include "platform/db/Transaction.h"

namespace {

// Every column those writes touch; the order's item row alone of IteLcto (the note's own rows differ by design:
// the recovery writes them from the note's XML).
const char* const kTabelasDosBens[][2] = {
    {"Produto", "cdProduto, nrQtdReal, nrQtdContab, cdPessoa, vlCompra, nrIpi, nrIcms, nrFrete, dtCompra"},
    {"IteLote", "nrLote, cdProduto, nrQtd"},
    {"iteComposicao", "dsLancamento, dsStatus, cdPessoa, cdProduto, nrQtd, vlTotal"},
    {"IteVeiculo", "dsChassi, cdProduto, nfDeVenda"},
    {"IteLcto WHERE dsLancamento = '9'", "cdProduto, vlCompra, nrCustoAquisicao, nrCustoVenda"},
};

class EstoqueRecuperado : public testgravacao::VendaDeCem {
 protected:
  void SetUp() override {
    VendaDeCem::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exec("INSERT INTO Produto (cdProduto, nmProduto, nrQtdReal, nrQtdContab, cdGrupo) VALUES (3, 'C', 10, 10, 1)");
    exec("INSERT INTO IteVeiculo (cdProduto, dsChassi) VALUES (1, '9BWZZZ377VT004251')");
    exec("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrNumeroItem, nrQtd) VALUES ('9', 5, 'F', 1, 1, 1)");
    inicial = linhas();
  }
  QStringList linhas() { return testgravacao::linhasDasTabelas(conn(), kTabelasDosBens); }
  void componente(int codigo, double qtd, double total) {
    auto& lista = estado.listas.listaDeProdutosCompostos;
    if (!lista) lista = std::make_unique<Lista<TProdutoComposto>>();
    auto c = std::make_unique<TProdutoComposto>();
    c->_codigo = QString::number(codigo);
    c->_quantidade = qtd;
    c->_precoTotal = total;
    lista->push_back(std::move(c));
  }
  // Phase 2's own writers of the goods, on a transaction rolled back: the rows they leave.
  QStringList daFase2() {
    const VendaGravada v(ctx);
    db::Transaction tx(conn(), db::Lock::Write);
    ItensLancto itens(conn(), v);
    itens.salvarTabItelcto(v.totais()._pDesconto, v.itens(), QStringLiteral("N"));
    QString etapa;
    itens.salvarProdutos(etapa);
    itens.salvarProdutosCompostos(v.totais()._pDesconto);
    return linhas();
  }
  // Back to the fixture's sale and rows.
  void desfazer() {
    exec("DELETE FROM IteLcto WHERE dsLancamento = '001'");
    exec("DELETE FROM xml_emitidos");
    exec("DELETE FROM iteComposicao");
    exec("UPDATE Produto SET nrQtdReal = 10, nrQtdContab = 10, cdPessoa = NULL, vlCompra = 0, nrIpi = 0, nrIcms = 0, "
         "nrFrete = 0, dtCompra = NULL");
    exec("UPDATE IteLote SET nrQtd = 8");
    exec("UPDATE IteVeiculo SET nfDeVenda = NULL");
    exec("UPDATE IteLcto SET vlCompra = NULL, nrCustoAquisicao = NULL, nrCustoVenda = NULL WHERE dsLancamento = '9'");
    estado.listas.listaDeProdutosCompostos.reset();
    estado.salvarPrecoCustoNotaDeEntrada = false;
    estado.clienteConserssionaria.clear();
    ctx.chassiVeiculo.clear();
    estado.totaisNF = std::make_unique<TImpostosNF>();
    estado.listas.listaDeItensNF = std::make_unique<Lista<TItemNF>>();
    item(1, 1, 100);
    nfce();
  }
  std::string texto(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }
  QStringList inicial;
};

TEST_P(EstoqueRecuperado, RecuperacaoGravaOsCompostosOCustoEOVeiculoUmaVez) {
  struct Caso {
    const char* nome;
    std::function<void()> preparar;
  };
  const std::vector<Caso> casos = {
      {"an NFC-e of a composite product",
       [&] {
         componente(2, 2, 30);
         componente(3, 1, 70);
       }},
      {"an NF-e with a discount, a composite product and the purchase data",
       [&] {
         nfe();
         estado.salvarPrecoCustoNotaDeEntrada = true;
         estado.totaisNF->_pDesconto = 10;
         estado.listas.listaDeItensNF->front()->_pIPI = 5;
         estado.listas.listaDeItensNF->front()->_pAliquota_ICMS = 18;
         estado.listas.listaDeItensNF->front()->_vFrete = 7.5;
         componente(2, 1, 40);
       }},
      {"a dealer's vehicle",
       [&] {
         nfe();
         estado.clienteConserssionaria = QStringLiteral("S");
         ctx.chassiVeiculo = QStringLiteral("9BWZZZ377VT004251");
       }},
      {"an item of an order, its cost copied back",
       [&] {
         TItemNF& i = *estado.listas.listaDeItensNF->front();
         i._numeroPedido = 9;
         i._cdItelctoTabela = conn().query(QStringLiteral("SELECT cdIteLcto FROM IteLcto WHERE dsLancamento = '9'")).scalar().toInt();
         i._vlCompra = 41.5;
         i._nrCustoAquisicao = 43.25;
         i._vDesconto = 4;
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ASSERT_EQ(texto(linhas()), texto(inicial));
    c.preparar();
    const QString guardado = gravacao().estoqueDaNota();
    const QStringList fase2 = daFase2();
    ASSERT_NE(texto(fase2), texto(inicial)) << "phase 2 wrote something of the case";
    ASSERT_EQ(texto(linhas()), texto(inicial)) << "rolled back";
    LinhaDiario l = linhaDoDiario();
    l.estoque = guardado;
    RegistrosDiario r(conn());
    EXPECT_EQ(r.completar(l), Completado::Estoque);
    EXPECT_TRUE(r.compostosGravados());
    EXPECT_EQ(texto(linhas()), texto(fase2));
    EXPECT_EQ(r.completar(l), Completado::Fase2) << "the item rows tell it was done";
    EXPECT_FALSE(r.compostosGravados());
    EXPECT_EQ(texto(linhas()), texto(fase2));
    desfazer();
  }
}

// Nothing is written for a denied note, for what another number kept, or an unreadable text; a row kept by an
// older version (the items' stock alone) moves the stock but says the rest was not written.
// As older versions kept it: the items' array alone.
QString formaAntiga(const EstoqueDaNota& e) {
  const QJsonArray itens = QJsonDocument::fromJson(textoDoEstoque(e).toUtf8()).object().value(QLatin1String("itens")).toArray();
  return QString::fromUtf8(QJsonDocument(itens).toJson(QJsonDocument::Compact));
}

TEST_P(EstoqueRecuperado, SemEstoqueCompletoGuardadoNadaMaisSeGrava) {
  componente(2, 2, 30);
  const VendaGravada v(ctx);
  const EstoqueDaNota e = ItensLancto(conn(), v).estoqueCompleto(0);
  EstoqueDaNota outra = e;
  outra.nota = QStringLiteral("002");
  struct Caso {
    const char* nome;
    EstadoDiario estado;
    QString estoque;
    Completado feito;
  };
  for (const Caso& c : {Caso{"denied", EstadoDiario::Denegado, textoDoEstoque(e), Completado::Fiscal},
                        Caso{"another number", EstadoDiario::Autorizado, textoDoEstoque(outra), Completado::Fiscal},
                        Caso{"unreadable", EstadoDiario::Autorizado, QStringLiteral("{não é json"), Completado::Fiscal},
                        Caso{"the items' stock alone", EstadoDiario::Autorizado, formaAntiga(e), Completado::Estoque}}) {
    SCOPED_TRACE(c.nome);
    exec("DELETE FROM IteLcto WHERE dsLancamento = '001'");
    exec("DELETE FROM xml_emitidos");
    exec("UPDATE Produto SET nrQtdReal = 10, nrQtdContab = 10");
    LinhaDiario l = linhaDoDiario(c.estado);
    l.estoque = c.estoque;
    RegistrosDiario r(conn());
    EXPECT_EQ(r.completar(l), c.feito);
    EXPECT_FALSE(r.compostosGravados());
    EXPECT_EQ(conn().query(QStringLiteral("SELECT COUNT(*) FROM iteComposicao")).scalar().toInt(), 0);
  }
  const std::optional<EstoqueDaNota> lido = estoqueDaNotaDoTexto(textoDoEstoque(e));
  ASSERT_TRUE(lido.has_value());
  EXPECT_EQ(lido->nota, QStringLiteral("001"));
  ASSERT_EQ(lido->componentes.size(), 1u);
  EXPECT_EQ(lido->componentes[0].produto, 2);
  EXPECT_EQ(lido->componentes[0].total, Currency::fromDouble(30));
  EXPECT_FALSE(estoqueDaNotaDoTexto(formaAntiga(e)).has_value()) << "the older form names no number";
}

QUELVAR_BOTH_DATABASES(EstoqueRecuperado);

}  // namespace
