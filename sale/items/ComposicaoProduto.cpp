/*
 * Sells a kit as its components. The composition is read from the database, the kit's price is
 * spread over it, and each component goes to MontagemItem as an item of its own. Missing values
 * and missing components are found before the first item is added, so those refusals leave the
 * sale untouched. The shared m_a.produto is the kit on entry and becomes each component in turn,
 * so code running after a successful call no longer finds the kit there.
 */
#include "sale/items/ComposicaoProduto.h"

#include <vector>

#include "domain/neg/NEGProduto.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/EntradaItem.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/MontagemItem.h"
#include "sale/items/PrecoItem.h"
#include "sale/items/RegrasItem.h"

namespace {
// One line of the composition: how much of the component goes into a single kit, and its own
// retail or wholesale price before the kit's price is spread.
struct Componente {
  int codigo = 0;
  double quantidadePorKit = 0;
  double valor = 0;
};
}  // namespace

// False tells the caller to sell the product as an ordinary line: it is no kit, or its composition
// has no rows. True means the kit has been dealt with, refusals included.
bool ComposicaoProduto::incluirComposicaoProduto(const QString& codigo, const QString& quantidade,
                                                 const QString& localEntrega, bool fidelidade, bool prevenda,
                                                 const QString& preco) {
  if (!m_a.produto.ehKit()) return false;
  return incluirItensDaComposicao(codigo, quantidade, localEntrega, fidelidade, prevenda, preco);
}

bool ComposicaoProduto::incluirItensDaComposicao(const QString& codigo, const QString& quantidade,
                                                 const QString& localEntrega, bool fidelidade, bool prevenda,
                                                 const QString& preco) {
  auto q = m_a.conexao.query(QStringLiteral(
      "SELECT cdProdFormula, nrQtd, vlItemVarejo, vlItemAtacado FROM viewMontagemProdutos WHERE cdProduto = :CODIGO "
      "ORDER BY nrOrdem"));
  q.bind(QStringLiteral("CODIGO"), codigo.toInt()).exec();
  std::vector<Componente> componentes;
  while (q.next())
    componentes.push_back({q.integer(QStringLiteral("cdProdFormula")), q.real(QStringLiteral("nrQtd")),
                           q.real(m_a.estado.precoDeVarejo ? QStringLiteral("vlItemVarejo")
                                                           : QStringLiteral("vlItemAtacado"))});
  if (componentes.empty()) return false;
  const ProdutoAtual kit = m_a.produto;
  const double precoKit = itens::valorDoTexto(preco);
  std::vector<itens::ComponenteKit> valores;
  for (const auto& c : componentes) valores.push_back({c.valor, c.quantidadePorKit});
  // componentes, valores, precos and produtos share one index, and the last loop relies on entry i
  // of each being the same component. Skipping an entry in one of them would pair prices with the
  // wrong product.
  const auto precos = itens::precosDosComponentes(precoKit, valores);
  if (!precos) {
    ui::warning(QStringLiteral("O produto composto ") + kit.dsprodutonota +
                    QStringLiteral(" está com a composição sem valor ou sem quantidade; nenhum item foi incluído."),
                ui::captions::atencao());
    m_a.visao.focar(m_a.balcao() ? CampoItem::CodigoC : CampoItem::Codigo, true);
    return true;  // refused: the kit is not sold as one line either
  }
  // Every component is read before any is added, so a missing one adds nothing.
  std::vector<ProdutoAtual> produtos;
  for (const auto& c : componentes) {
    ProdutoAtual p = ProdutoAtual::consultar(m_a.conexao, QString::number(c.codigo), 3, EntradaItem::todosOsTipos(),
                                             QStringLiteral("S"));
    if (!p.encontrado) {
      ui::warning(QStringLiteral("O componente ") + QString::number(c.codigo) + QStringLiteral(" do produto composto ") +
                      kit.dsprodutonota + QStringLiteral(" não foi encontrado ou está inativo; nenhum item foi incluído."),
                  ui::captions::atencao());
      m_a.produto = kit;
      m_a.visao.focar(m_a.balcao() ? CampoItem::CodigoC : CampoItem::Codigo, true);
      return true;
    }
    produtos.push_back(std::move(p));
  }
  // An empty, zero or negative quantity counts as one kit.
  const double qtdKit = itens::valorDoTexto(quantidade) > 0 ? itens::valorDoTexto(quantidade) : 1.0;
  // The kit is recorded once beside its components, and verificarEstoqueProdutoComposto adds up
  // these records when the same kit is read again. Two kits at 30.00 give a _precoTotal of 60.00.
  auto composto = std::make_unique<TProdutoComposto>();
  composto->_codigo = codigo;
  composto->_quantidade = qtdKit;
  composto->_precoTotal = qtdKit * precoKit;
  TListasVenda::garantir(m_a.estado.listas.listaDeProdutosCompostos).push_back(std::move(composto));
  // Component prices are written with three decimals below, so the sale's price places are set to
  // match; this method does not put the former value back.
  m_a.estado.vCasasPreco = 3;
  // Asked for the kit's code, not the component's, so all its components carry the same discount
  // flag.
  const bool comDesconto = !m_preco.produtoEmPromocao(codigo.toInt());
  for (size_t i = 0; i < componentes.size(); ++i) {
    m_a.produto = produtos[i];
    const ProdutoAtual& p = m_a.produto;
    DadosItem d;
    d.codigoProduto = QString::number(p.cdproduto);
    d.descricao = p.dsprodutonota;
    d.unidade = p.dsunidade;
    d.cstIcms = m_a.balcao() ? m_a.impostos.ajustarCSTParaNFCe(p.cstICMS, m_a.estado) : p.cstICMS;
    d.NCM = p.NCM;
    QString cfop = m_a.impostos.definirCFOPDoItem(d.codigoProduto, d.cstIcms, m_a.estado);
    const QString precoTexto = formatarMascara(QStringLiteral("0.000"), (*precos)[i]);
    if (m_a.balcao()) {
      m_a.visao.definirTexto(CampoItem::CaixaLivreC, p.dsprodutonota);
      m_a.visao.definirTexto(CampoItem::PrecoC, itens::retornarPrecoFormatado(precoTexto, m_a.estado.vCasasPreco));
    } else if (m_a.visao.texto(CampoItem::CFOP).size() == 4 && m_a.natureza() != natureza::Venda) {
      cfop = m_a.visao.texto(CampoItem::CFOP);
    }
    if (cfop.size() != 4) m_regras.escolherCFOPDoItem(d.codigoProduto, d.descricao, cfop, d.cstIcms);
    d.CFOP = cfop;
    // Two kits using 0.25 of a component each give 0.5, held to six places until the sale's own
    // quantity places are applied.
    d.quantidade = itens::retornarQuantidadeFormatada(formatarNumeroBr(qtdKit * componentes[i].quantidadePorKit, 6, false),
                                                      m_a.estado.vCasasQtd);
    d.precoUnitario = precoTexto;
    d.itemDePrevenda = prevenda;
    d.itemComDesconto = comDesconto;
    d.localEntrega = localEntrega;
    m_montagem.setDadosItem(d);
    // The flag goes on the last item of the list, so this must directly follow setDadosItem; the
    // test covers a list that is still empty.
    if (!m_a.estado.listaDeItensEstaVazia()) m_a.itens().back()->_itemFidelidade = fidelidade;
  }
  return true;
}

// Compares the kits already in the sale plus those asked for with what the stock can make up. With
// 3 in the sale and 2 asked for, a possible 4 refuses and a possible 5 passes. `quantidade` counts
// for the counter only; the NF-e reads its own quantity field.
bool ComposicaoProduto::verificarEstoqueProdutoComposto(const QString& codigo, int aba, const QString& quantidade) {
  if (m_a.estado.vEstqNegativo == QLatin1String("S") || !m_a.produto.ehKit()) return true;
  double jaNaVenda = 0;
  if (m_a.estado.listas.listaDeProdutosCompostos)
    for (const auto& k : *m_a.estado.listas.listaDeProdutosCompostos)
      if (k->_codigo == codigo) jaNaVenda += k->_quantidade;
  const double qtd = itens::valorDoTexto(aba == 0 ? quantidade : m_a.visao.texto(CampoItem::Qtd));
  // With no quantity yet there is nothing to compare, so the kit passes.
  if (qtd <= 0) return true;
  if (jaNaVenda + qtd > TNEGProduto::getEstoquePossivelProdutoComposto(m_a.conexao, codigo.toInt(), 0)) {
    ui::warning(QStringLiteral("A quantidade solicitada do produto composto ") + m_a.produto.dsprodutonota +
                    QStringLiteral(", é maior que a quantidade disponível em estoque."),
                ui::captions::atencao());
    if (aba == 1) m_a.visao.focar(CampoItem::Codigo, false);
    return false;
  }
  return true;
}
