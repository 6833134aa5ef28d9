/*
 * Builds a complete sale without database or screen, so that a test can set fields and call the
 * engine directly. Venda owns the context, the lists, the totals and the two fakes, and its engine
 * works on those same objects: what a test changes after construction is seen by the next
 * calculation. The usual order is to add items, which also registers their products, then to
 * adjust product or context, then to run a step. Questions and warnings end up in lists the test
 * can compare.
 */
#pragma once
// A sale in memory for the tax tests: look-ups from tables the test fills, warnings recorded,
// items built with a few fields and the engine over them.
#include <QHash>
#include <QStringList>

#include "domain/model/DocumentosVenda.h"
#include "sale/taxes/MotorTributario.h"

namespace testtributos {

class ConsultasEmMemoria : public ConsultasTributarias {
 public:
  QHash<QString, ProdutoTributario> produtos;
  QHash<QString, EstadoTributario> estados;
  QHash<QString, double> credSN;
  QStringList cfops{"5102", "6102", "1102", "2102", "7102", "5405"};
  QString uf = QStringLiteral("SP");
  bool aliquotasServico = false;
  double consumidorPadrao = 0, aVista = 0;
  int leituras = 0;

  // An unknown code gives a default product with no error, so a test that forgets to register one
  // sees zeros.
  ProdutoTributario produto(const QString& codigo) override {
    ++leituras;
    return produtos.value(codigo);
  }
  EstadoTributario estado(const QString& u) override { return estados.value(u); }
  double aliqCredSNDoCodigoST(const QString& c) override { return credSN.value(c); }
  // No rate from the table: the IPI has to come from the item, the product or the typed box.
  std::optional<double> aliquotaIPI(const QString&) override { return std::nullopt; }
  QString cest(int) override { return QString(); }
  bool cfopCadastrado(const QString& c) override { return cfops.contains(c); }
  QString ufDaEmpresa() override { return uf; }
  bool existemAliquotasDeServico() override { return aliquotasServico; }
  double percentualConsumidorPadrao() override { return consumidorPadrao; }
  double descontoAVistaCliente(const QString&) override { return aVista; }
};

class AvisosGravados : public AvisosTributarios {
 public:
  QStringList avisos;
  QStringList perguntas;
  bool resposta = false;
  void avisar(const QString& texto, const QString&) override { avisos << texto; }
  bool perguntarST(const QString& titulo) override {
    perguntas << titulo;
    return resposta;
  }
};

struct Venda {
  ContextoTributario ctx;
  TListasVenda listas;
  std::unique_ptr<TImpostosNF> totais;
  ConsultasEmMemoria consultas;
  AvisosGravados avisos;
  // Declared last because members are built in order and the engine needs the others to exist.
  MotorTributario motor{ctx, listas, totais, consultas, &avisos};

  Venda() {
    // The defaults describe a sale within SP, outside the NFC-e tab, on a fixed date, so results
    // do not change with the calendar.
    ctx.vEstado = QStringLiteral("SP");
    ctx.vTipoEmpresa = QStringLiteral("N");
    ctx.dest.existe = true;
    ctx.dest.UF = QStringLiteral("SP");
    ctx.dest.idDest = 1;
    ctx.dest.indIEDest = QStringLiteral("1");
    ctx.janelaDestinatario = true;
    ctx.aba = 1;
    ctx.natureza = 0;
    ctx.tipoLancamento = 2;
    ctx.tipoFrete = 0;
    ctx.dataServidor = QDate(2024, 5, 10);
    for (const char* u : {"SP", "RJ", "MG", "BA", "PE", "AL", "SE", "EX"})
      consultas.estados.insert(QString::fromLatin1(u), {18, 5, 12, 0});
  }
  // A goods item of product `codigo`, quantity x price, with its CST.
  TItemNF& item(const QString& codigo, double quantidade, double preco, const QString& cst = QStringLiteral("000")) {
    auto i = TItemNF::novo();
    // Numbers start at 1. The call also creates the list on first use, which the push_back below
    // relies on.
    i->_numeroItem = static_cast<int>(TListasVenda::garantir(listas.listaDeItensNF).size()) + 1;
    i->_codigo = codigo;
    i->_isProduto = true;
    i->_quantidade = quantidade;
    i->_precoReal = i->_precoUnitario = i->_precoOriginal = preco;
    i->_precoTotal = i->_PrecoRealTotal = Currency::fromDouble(quantidade * preco);
    i->_CST_ICMS = cst;
    // The origin is the first digit of the CST.
    i->_Orig_ICMS = cst.left(1);
    i->_CFOP = QStringLiteral("5102");
    i->_temDesconto = true;
    listas.listaDeItensNF->push_back(std::move(i));
    // A product is registered once; a second item with the same code leaves the first one's data,
    // its CST included.
    if (!consultas.produtos.contains(codigo)) {
      ProdutoTributario p;
      p.encontrado = true;
      p.cdProduto = codigo;
      p.nmProduto = QStringLiteral("PRODUTO ") + codigo;
      p.cstICMS = cst;
      p.aliquotaICMS_ISSQN = 18;
      p.cstPIS = QStringLiteral("01");
      p.aliquotaPis = 1.65;
      p.aliquotaCofins = 7.6;
      consultas.produtos.insert(codigo, p);
    }
    return *listas.listaDeItensNF->back();
  }
  // Asking for an unknown code creates an empty product, and item() would then skip its defaults.
  // Add the item first.
  ProdutoTributario& produto(const QString& codigo) { return consultas.produtos[codigo]; }
};

// An imported order of that value, as the order import leaves it in the sale's lists.
inline void pedido(Venda& v, double valor) {
  auto p = std::make_unique<TPedido>();
  p->_valor = Currency::fromDouble(valor);
  TListasVenda::garantir(v.listas.listaDePedidos).push_back(std::move(p));
}

}  // namespace testtributos
