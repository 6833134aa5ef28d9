/*
 * Works out the price at which a product enters the sale, and lets the operator lower the price of
 * a line already entered. Entry prices come from the current product and the state's flags and end
 * in the active tab's price field. Lowering goes from the right check through the item's values,
 * taxes, totals, grid cells and mirrored items to the audit row. The steps share one environment,
 * so its current product must be loaded before a price is asked for.
 */
#include "sale/items/PrecoItem.h"

#include "domain/neg/NEGQuelvar.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/GradeItens.h"
#include "sale/items/MontagemItem.h"

// Cost outranks the other prices: outside the counter with isPrecoVenda off, precoCompra is taken
// whatever the quantity. Otherwise, under isAtacarejo, reaching nrQtdAtacarejo switches to
// wholesale: with a threshold of 12, retail 10 and wholesale 8, a retail sale of 11 units is
// priced at 10 and one of 12 at 8. A quantity or threshold of 0 turns that switch off.
QString PrecoItem::retornarPrecoDoProduto(double quantidade) {
  const ProdutoAtual& p = m_a.produto;
  double preco = m_a.estado.precoDeVarejo ? p.vlPreco : p.vlAtacado;
  const bool custo = !m_a.balcao() && !m_a.estado.isPrecoVenda;
  if (custo) preco = p.precoCompra;
  else if (m_a.estado.isAtacarejo && quantidade > 0 && p.nrQtdAtacarejo > 0 && quantidade >= p.nrQtdAtacarejo)
    preco = p.vlAtacado;
  const QString texto = itens::retornarPrecoFormatado(formatarNumeroBr(preco, 10, false), m_a.estado.vCasasPreco);
  if (m_a.balcao()) {
    m_a.visao.definirTexto(CampoItem::PrecoC, texto);
  } else {
    // Read back from the formatted text, so that the state and the field hold the same price.
    m_a.estado.precoItem = itens::valorDoTexto(texto);
    m_a.visao.definirTexto(CampoItem::Preco, texto);
  }
  return texto;
}

// False without a query when liberarDescontoProdutosPromocao holds for the issuer; a product
// without a row and a failed read also count as not in promotion.
bool PrecoItem::produtoEmPromocao(int codigo) {
  if (TNEGQuelvar::liberarDescontoProdutosPromocao(m_a.estado.cnpjEmitente)) return false;
  try {
    auto q = m_a.conexao.query(QStringLiteral("SELECT dsPromocao FROM ItePromocao WHERE cdProduto = :codigo"));
    q.bind(QStringLiteral("codigo"), codigo).exec();
    return q.next() && q.text(QStringLiteral("dsPromocao")) == QLatin1String("S");
  } catch (const std::exception&) {
    return false;
  }
}

bool PrecoItem::pedirPrecoNaVenda() const {
  return m_a.chaveCliente(41) || m_a.chaveCliente(QStringLiteral("Morvek")) || m_a.cnpjNaRegra("pedirPrecoNFCe");
}

void PrecoItem::pedirPrecoNFCe() {
  const double padrao = m_a.produto.vlPreco;
  double valor = padrao;
  try {
    ui::EnterToTabOff semEnter;
    const auto resposta = ui::inputQuery(QStringLiteral("Preço do produto"),
                                         QStringLiteral("Entre com o valor deste produto para venda!"),
                                         formatarMascara(QStringLiteral("0.00"), padrao));
    if (resposta && !resposta->trimmed().isEmpty()) {
      QString t = resposta->trimmed();
      // Signs and slashes are dropped, so "-5" is read as 5, and a point becomes the decimal
      // comma, "12.50" giving 12,50. A cancelled or blank answer keeps vlPreco.
      for (QChar c : {u'+', u'*', u'-', u'/', u'\\'}) t.remove(c);
      valor = itens::valorDoTexto(t.replace(QLatin1Char('.'), QLatin1Char(',')));
    }
  } catch (const std::exception&) {
    valor = padrao;
  }
  m_a.visao.definirTexto(CampoItem::PrecoC, itens::retornarPrecoFormatado(formatarMascara(QStringLiteral("0.00000"), valor),
                                                                          m_a.estado.vCasasPreco));
  m_a.visao.focar(CampoItem::CodigoC, false);  // the keys go on at the code field
}

void PrecoItem::definirPrecoVarejoAtacado(double quantidade) {
  if (!m_a.regraDaChave13()) return;
  // The 0 passed below skips the nrQtdAtacarejo test, so unless cost applies this flag alone picks
  // the price: 9 gives retail, 9.5 wholesale.
  m_a.estado.precoDeVarejo = quantidade <= 9;
  retornarPrecoDoProduto(0);
}

QString PrecoItem::getNumeroNotaFiscal() {
  // Only the emission's numbering knows each NFC-e series' counter; empty when it cannot read it.
  return m_a.numeroDaProximaNota ? m_a.numeroDaProximaNota() : QString();
}

// The row takes its operator from cdOperadorCancelamento, so that must be set before the price
// change starts; without an audit service nothing is recorded.
void PrecoItem::auditar(const QString& codigo, const QString& descricao, double valor) {
  if (!m_a.auditoria) return;
  m_a.auditoria->registrar(QStringLiteral("Alteração do preço do item ") + codigo + QLatin1Char('-') + descricao,
                           getNumeroNotaFiscal(), QStringLiteral("QUELVAR"), valor, m_a.estado.cdOperadorCancelamento,
                           QStringLiteral("9"));
}

void PrecoItem::Alterarvaloritem1Click() {
  ui::EnterToTabOff semEnter;
  if (!m_a.estado.listaDePedidosEstaVazia() || !m_a.estado.listaDeCuponsEstaVazia()) {
    ui::information(QStringLiteral("Não é permitido alterar o preço do produto para esse tipo de lançamento."),
                    ui::captions::aviso());
    return;
  }
  if (m_a.direitos.temPermissao(QStringLiteral("617"))) {
    m_a.estado.cdOperadorCancelamento = m_a.estado.vCodigoOperador;
    alterarPrecoUnitarioNFCe();
  } else {
    m_a.direitos.pedirLiberacao(11);
  }
}

bool PrecoItem::alterarPrecoUnitarioNFCe() {
  ui::EnterToTabOff semEnter;
  const auto numero = ui::inputQuery(QStringLiteral("Alterar valor do item."),
                                     QStringLiteral("Digite o número do item a ter o valor alterado."));
  // Cancel, blank and non-numeric text all become 0 and end the change without a message.
  const int n = numero ? numero->trimmed().toInt() : 0;
  if (n <= 0) return false;
  TItemNF* item = TItemNF::retonrarItemNF(m_a.estado.listas, n);
  if (!item) {
    ui::information(QStringLiteral("Item não encontrado ou já foi cancelado anteriormente!"), ui::captions::aviso());
    return false;
  }
  if (item->_itemDePrevenda) {
    ui::showMessage(QStringLiteral("Esse item não poderá ter o valor alterado !"), ui::captions::aviso());
    // The refused attempt is audited too, with the value 0.
    auditar(item->_codigo, item->_descricao, 0);
    return false;
  }
  const QString atual = itens::retornarPrecoFormatado(formatarNumeroBr(item->_precoUnitario, 10, false),
                                                      m_a.estado.vCasasPreco);
  const auto resposta = ui::inputQuery(QStringLiteral("Alterar valo do item."),
                                       QStringLiteral("Digite o novo valor unitário para o produto."), atual);
  // A cancelled prompt becomes 0 and fails the next test, which lets only a lower, positive price
  // through: for an item at 10.00, 9.50 passes while 10.00 and 12.00 change nothing.
  const double novo = resposta ? Currency::fromDouble(itens::valorDoTexto(*resposta)).toDouble() : 0;
  if (novo <= 0 || novo >= item->_precoUnitario) return false;
  // The three unit prices move together and the discount is cleared, so no old amount stays in
  // them; 2 units at 9.50 total 19.00. The taxes are worked out from the changed item, and the
  // totals only after that.
  item->_precoUnitario = item->_precoReal = item->_precoOriginal = novo;
  item->_precoTotal = item->_PrecoRealTotal = Currency::fromDouble(novo * item->_quantidade);
  item->_vDesconto = 0;
  m_a.impostos.calcularImpostos(*item, m_a.produto, m_a.estado);
  // The totals take the note's discount as a percentage.
  m_montagem.recalcularTotais(m_a.estado.totaisNF ? m_a.estado.totaisNF->_pDesconto : 0);
  const QString texto = itens::retornarPrecoFormatado(formatarNumeroBr(novo, 10, false), m_a.estado.vCasasPreco);
  m_a.visao.definirCelula(0, n, GradeItens::Preco, texto);
  m_a.visao.definirCelula(0, n, GradeItens::Total, itens::retornarPrecoFormatado(
                                                       formatarNumeroBr(novo * item->_quantidade, 10, false),
                                                       m_a.estado.vCasasPreco));
  if (m_a.balcao()) m_montagem.mostrarSubtotal();
  // A restore must never bring the old price back.
  m_montagem.espelharItens();
  auditar(item->_codigo, item->_descricao, novo);
  if (m_a.balcao()) m_a.visao.focar(CampoItem::CodigoC, false);
  return false;
}
