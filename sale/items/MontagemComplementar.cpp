// The zero items of complement / ST refund notes and of ICMS/ST credit notes.

#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageDlgDef.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/GradeItens.h"
#include "sale/items/MontagemItem.h"

#include "sale/items/RegrasItem.h"

namespace {
// The position in this list is the nature's number, because textoDaNatureza indexes it directly: 0
// gives "Nota de Venda", 8 the complement note and 12 "Crédito de ICMS/ST". Inserting or moving an
// entry shifts the text of those after it.
const QStringList kNaturezas = {
    "Nota de Venda", "Entrada Devolução de Clientes", "Saída Devolução p/ Fornecedores", "Saída p/ Simples Remessa",
    "Saída p/ Conserto", "Saída p/ Demonstração", "Outras Saídas", "Saída p/ Transferência",
    "Complementar / Ressarcimento ST", "Nota de Entrada", "Nota de Serviços", "Nota de Ajuste", "Crédito de ICMS/ST"};

// A number outside the list gives an empty text instead of reading past its end.
QString textoDaNatureza(int nat) { return nat >= 0 && nat < kNaturezas.size() ? kNaturezas[nat] : QString(); }
}

// Reached from setDadosItem, which has already set m_construido to false, so a dialog closed
// without one of the three answers leaves the line marked as not built. Credit notes and zero
// items are written by their own methods; complements of value or quantity go through
// instanciarItem like an ordinary line.
void MontagemItem::notaComplementarOuCredito(const DadosItem& d) {
  ui::EnterToTabOff semEnter;
  // Numbering follows the last item's number, not the size of the list: after an item numbered 4
  // the next is 5. Only the credit and zero items use it; the other path takes its number from the
  // grid.
  const int posicao = m_a.itens().empty() ? 1 : m_a.itens().back()->_numeroItem + 1;
  if (m_a.natureza() == natureza::CreditoIcms) {
    ui::information(QStringLiteral("Em nota de crédito de ICMS/ST/Estoque, a quantidade será igual a zero e será "
                                   "permitido somente um item por nota fiscal."),
                    ui::captions::aviso());
    // The grid shows what the note carries: the nature's text and "R$", not the product's.
    m_grade.preencherGridDosProdutos(d.codigoProduto, textoDaNatureza(m_a.natureza()), QStringLiteral("R$"),
                                     m_a.visao.texto(CampoItem::Qtd), m_a.visao.texto(CampoItem::Preco), d.CFOP);
    criarItemCreditoICMS(d, posicao);
    m_construido = true;
    return;
  }
  // Shared by the two ways into a zero item. Clearing notaComplementarDeValor makes setDadosItem
  // show a subtotal of 0,00 and makes the next line of the note skip the question below.
  auto zeros = [&](const QString& aviso) {
    m_a.estado.notaComplementarDeValor = false;
    m_a.visao.definirTexto(CampoItem::Qtd, QStringLiteral("0,00"));
    m_a.visao.definirTexto(CampoItem::Preco, QStringLiteral("0,00"));
    m_a.estado.precoItem = 0;
    ui::information(aviso, ui::captions::aviso());
    m_grade.preencherGridDosProdutos(d.codigoProduto, d.descricao, d.unidade, QStringLiteral("0,00"),
                                     QStringLiteral("0,00"), d.CFOP);
    criarItemComplementar(d, posicao);
    m_construido = true;
  };
  // With items already in the note and the flag off, the earlier answer was the zero item, so it
  // is repeated without asking. While the flag is on, the question comes back for each new line.
  if (!m_a.estado.listaDeItensEstaVazia() && !m_a.estado.notaComplementarDeValor) {
    zeros(QStringLiteral("Em nota de complemento / Ressarcimento do ICMS ST, o preço e a quantidade são iguais a zero."));
    return;
  }
  const ui::Button r = ui::MessageDlgDef3(QStringLiteral("O que você deseja complementar?"),
                                          QStringLiteral("Outros = impostos, frete, seguro..."), ui::Button::Yes,
                                          {ui::Button::Yes, ui::Button::No, ui::Button::Ok}, ui::Icon::Confirmation);
  // Yes builds the zero item, No complements the value and Ok the quantity.
  if (r == ui::Button::Yes) {
    zeros(QStringLiteral("Em nota de complemento / Ressarcimento ST, o preço e a quantidade são iguais a zero."));
  } else if (r == ui::Button::No || r == ui::Button::Ok) {
    const bool valor = r == ui::Button::No;
    // Set for the quantity answer too: here it means that the note is not made of zero items, and
    // notaComplementarDeQuantidade tells the two answers apart.
    m_a.estado.notaComplementarDeValor = true;
    m_a.estado.notaComplementarDeQuantidade = !valor;
    DadosItem dados = d;
    // The side that is not complemented is neutralised. For a value the quantity becomes 1, so a
    // price of 150,00 enters the line as 1 x 150,00; for a quantity the price becomes 0 and the
    // line adds no value.
    if (valor) {
      m_a.visao.definirTexto(CampoItem::Qtd, QStringLiteral("1,00"));
      dados.quantidade = QStringLiteral("1,00");
    } else {
      dados.precoUnitario = QStringLiteral("0");
    }
    int numero = m_grade.preencherGridDosProdutos(dados.codigoProduto, dados.descricao, dados.unidade,
                                                  dados.quantidade, dados.precoUnitario, dados.CFOP);
    m_construido = instanciarItem(dados, numero);
    if (m_construido && valor) m_a.itens().front()->_alterarEstoque = false;
    // A quantity complement carries no ICMS of the products. The reset has to follow
    // instanciarItem, which recalculates the totals as its last step inside the try.
    if (m_construido && !valor && m_a.estado.totaisNF) {
      m_a.estado.totaisNF->_vBcIcmsProdutos = Currency();
      m_a.estado.totaisNF->_vIcmsProdutos = Currency();
    }
  }
}

// Quantity, price and line totals are not assigned here, and neither taxes nor note totals are
// run, which is what separates this item from the one instanciarItem builds.
void MontagemItem::criarItemComplementar(const DadosItem& d, int numero) {
  auto item = TItemNF::novo();
  item->_numeroItem = numero;
  item->_codigo = d.codigoProduto;
  item->_codigoBarras = itens::retornarGTIN(m_a.produto.cdFabricante);
  const bool ressarcimento = d.CFOP == QLatin1String("5603") || d.CFOP == QLatin1String("6603");
  item->_descricao = ressarcimento ? QStringLiteral("RESSARCIMENTO ICMS") : d.descricao;
  // The grid row was written with the product's description before this call, so the cell is
  // replaced to match the item.
  if (ressarcimento) m_a.visao.definirCelula(1, 1, GradeItens::Descricao, item->_descricao);
  item->_unidade = d.unidade;
  item->_codigoGrupo = m_a.produto.cdGrupo;
  item->_nomeGrupo = m_a.produto.nmGrupo.toUpper();
  item->_isProduto = true;
  item->_NCM = d.NCM;
  item->_codigo_NCM = m_a.produto.codigoNCM;
  RegrasItem(m_a, m_grade).getCEST(*item);
  item->_CFOP = d.CFOP;
  item->_CST_ICMS = d.cstIcms;
  // The origin is the first digit in the CST box, not of d.cstIcms: "060" in the box gives "0".
  item->_Orig_ICMS = m_a.visao.texto(CampoItem::CST).left(1);
  if (QStringList{"3", "5", "8"}.contains(item->_Orig_ICMS)) item->_codigoFCI = m_a.produto.cdControleFCI;
  item->_CST_PIS = item->_CST_COFINS = QStringLiteral("49");
  item->_alterarEstoque = false;
  m_a.itens().push_back(std::move(item));
}

// Unlike the complement item, this one carries a value and enters the note's totals, so it ends by
// running them.
void MontagemItem::criarItemCreditoICMS(const DadosItem& d, int numero) {
  auto item = TItemNF::novo();
  item->_numeroItem = numero;
  item->_codigo = d.codigoProduto;
  item->_codigoBarras = QStringLiteral("SEM GTIN");
  item->_descricao = textoDaNatureza(m_a.natureza());
  item->_unidade = QStringLiteral("R$");
  item->_quantidade = itens::valorDoTexto(d.quantidade);
  item->_precoUnitario = item->_precoReal = itens::valorDoTexto(d.precoUnitario);
  // The typed price is the whole credit and is not multiplied: quantity 3 with price 150,00 still
  // totals 150,00.
  item->_precoTotal = item->_PrecoRealTotal = Currency::fromDouble(item->_precoReal);
  item->_codigoGrupo = m_a.produto.cdGrupo;
  item->_nomeGrupo = m_a.produto.nmGrupo.toUpper();
  item->_isProduto = true;
  item->_NCM = QStringLiteral("00");
  item->_codigo_NCM = m_a.produto.codigoNCM;
  RegrasItem(m_a, m_grade).getCEST(*item);
  item->_CFOP = d.CFOP;
  // Both codes start with the origin digit 0, followed by the three-digit CSOSN 900 for Simples
  // Nacional or the two-digit CST 90 otherwise.
  item->_CST_ICMS = m_a.simplesNacional() ? QStringLiteral("0900") : QStringLiteral("090");
  item->_Orig_ICMS = m_a.visao.texto(CampoItem::CST).left(1);
  if (QStringList{"3", "5", "8"}.contains(item->_Orig_ICMS)) item->_codigoFCI = m_a.produto.cdControleFCI;
  item->_CST_PIS = item->_CST_COFINS = QStringLiteral("01");
  item->_alterarEstoque = false;
  m_a.itens().push_back(std::move(item));
  // The totals run while the item still has its typed quantity, and only afterwards does the
  // quantity become zero; swapping the two lines would hand a zero quantity to the calculation.
  // front() is the new item only while the list holds no other.
  recalcularTotais(0);
  m_a.itens().front()->_quantidade = 0;
}
