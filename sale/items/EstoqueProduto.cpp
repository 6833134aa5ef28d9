/*
 * Decides whether the real stock of the current product covers a quantity about to be sold. The
 * counter is checked directly, while an NF-e is checked only when aplicaNaNFe finds that the note
 * takes goods out of stock. Both paths compare one total, and the shortage text is built once for
 * the two messages. The product and the item list come from the shared AmbienteItens, so usar must
 * run first: without it every quantity passes.
 */
#include "sale/items/EstoqueProduto.h"

#include "platform/core/NumeroBr.h"
#include "domain/neg/NEGLoja.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"

namespace {
const QString kRefazerPrevenda = QStringLiteral(" Por favor contact o vendedor para refazer essa pré-venda.");
}

// All three conditions must hold: the CFOP moves stock, the write-off box is ticked, and the
// nature is a sale or lies between DevolucaoFornecedor and Transferencia. That range test relies
// on the numeric order of the nature constants.
bool EstoqueProduto::aplicaNaNFe() const {
  const int nat = m_a->natureza();
  return TNEGLoja::getAlterarEstoque(m_a->conexao, m_a->visao.texto(CampoItem::CFOP).trimmed()) &&
         m_a->visao.marcado(QStringLiteral("chkBaixaEstoque")) &&
         (nat == natureza::Venda || (nat >= natureza::DevolucaoFornecedor && nat <= natureza::Transferencia));
}

bool EstoqueProduto::verificarEstoque(int codigoProduto, double quantidade) {
  if (!m_a) return true;
  const EstadoPrincipal& e = m_a->estado;
  const ProdutoAtual& p = m_a->produto;
  if (e.vEstqNegativo == QLatin1String("S") || p.dsflag == QLatin1String("S")) return true;
  const QString codigo = QString::number(codigoProduto);
  // With 3 of the product already in the list and 2 wanted, 5 is compared with the stock. Codes
  // are compared as text, so "007" in the list would not count for product 7.
  double total = quantidade;
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      if (i->_codigo == codigo) total += i->_quantidade;
  const QString inicio = QStringLiteral("O produto código: %1 - %2, não tem a quantidade %3")
                             .arg(codigo, p.nmproduto, formatarMascara(QStringLiteral("0.000"), total));
  const bool balcao = m_a->balcao();
  if (!balcao && !aplicaNaNFe()) return true;
  // Enter-to-Tab stays off while a message of the check is on screen.
  ui::EnterToTabOff semEnter;
  const bool dePrevenda = balcao ? !m_a->visao.textoDoCampo(QStringLiteral("edtPrevendaC")).trimmed().isEmpty()
                                 : m_a->tipoLancamento() == lancamento::Prevenda;
  if (p.nrQtdReal < total) {
    ui::warning(inicio + QStringLiteral(" disponível em estoque.") + (dePrevenda ? kRefazerPrevenda : QString()),
                ui::captions::atencao());
    if (!balcao && !m_a->visao.texto(CampoItem::Codigo).trimmed().isEmpty() &&
        (e.listaDePrevendaEstaVazia() || e.listaDePedidosEstaVazia() || e.listaDeCuponsEstaVazia()))
      m_a->visao.focar(CampoItem::Qtd, true);
    return false;
  }
  const bool fiscalDePrevenda = balcao ? !e.listaDePrevendaEstaVazia() : dePrevenda;
  // The result stays true here: a fiscal shortage tells the operator but does not stop the line.
  if (m_a->cnpjNaRegra(kRegraEstoqueFiscal) && p.nrQtdContab < total)
    ui::information(inicio + QStringLiteral(" disponível em estoque FISCAL.") + (fiscalDePrevenda ? kRefazerPrevenda : QString()),
                    ui::captions::atencao());
  return true;
}
