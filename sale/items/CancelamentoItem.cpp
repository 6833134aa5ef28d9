/*
 * Takes one item out of the sale on screen, at the counter or on the NF-e. The two entry points
 * settle whether the operator may cancel, then the item number is asked for and cancelarItem does
 * the work. It changes the item list and the grid row together, then derives totals, mirror and
 * audit row from the new state. The operator stored in cdOperadorCancelamento at the start is the
 * one the audit row names at the end.
 */
#include "sale/items/CancelamentoItem.h"

#include "platform/core/NumeroBr.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/EspelhoItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/GradeItens.h"
#include "sale/items/MontagemItem.h"
#include "sale/items/PrecoItem.h"

namespace {
// Both written to the Status cell and compared with it, so a changed text must stay the same on
// both sides or a row could be cancelled twice.
const QString kCancelado = QStringLiteral("Cancelado");
}

// The operator is stored before the question because cancelarItem reads it for the audit row.
// Without right 612 nothing is asked here and pedirLiberacao takes over.
void CancelamentoItem::comDireito(bool semPermissao) {
  if (semPermissao || m_a.direitos.temPermissao(QStringLiteral("612"))) {
    m_a.estado.cdOperadorCancelamento = m_a.estado.vCodigoOperador;
    perguntarQualItemExcluir();
    m_a.visao.focar(m_a.balcao() ? CampoItem::CodigoC : CampoItem::Codigo, false);
  } else {
    m_a.direitos.pedirLiberacao(3);
  }
}

void CancelamentoItem::excluirItemNFCe() { comDireito(false); }

// A note without receivables asks no right.
void CancelamentoItem::excluirItemNFE() { comDireito(m_semFinanceiro && m_semFinanceiro()); }

void CancelamentoItem::perguntarQualItemExcluir() {
  ui::EnterToTabOff semEnter;
  const bool balcao = m_a.balcao();
  // The counter's subtotal carries a currency prefix that has to go before the text is read as a
  // number; the NF-e field is read as it stands.
  const double subtotal = balcao ? itens::valorDoTexto(itens::retirarPrefixoMoeda(m_a.visao.texto(CampoItem::SubTotalC)))
                                 : itens::valorDoTexto(m_a.visao.texto(CampoItem::SubTotal));
  const CampoItem codigo = balcao ? CampoItem::CodigoC : CampoItem::Codigo;
  if (subtotal <= 0) {
    ui::information(QStringLiteral("Não existem itens para cancelamento!"), ui::captions::aviso());
    m_a.visao.focar(codigo, false);
    return;
  }
  const int tipo = m_a.tipoLancamento();
  // Applies to the NF-e side alone; the counter goes straight on to the question.
  if (!balcao && (tipo == lancamento::NFeDeNFCe || tipo == lancamento::PedidoProdutos)) {
    ui::warning(QStringLiteral("Não é permitido excluir ítens dos lançamentos vindos de cupom ou pedido!"),
                ui::captions::atencao());
    m_a.visao.focar(codigo, false);
    return;
  }
  const auto resposta = ui::inputQuery(QStringLiteral("Cancelamento de item"),
                                       QStringLiteral("Digite o número do item a ser cancelado"));
  bool ok = false;
  // No answer, text such as "2a", zero and negative numbers all end in the same message;
  // cancelarItem gets positive numbers only.
  const int numero = resposta ? resposta->trimmed().toInt(&ok) : 0;
  if (!ok || numero <= 0)
    ui::information(QStringLiteral("Item não encontrado ou já foi cancelado anteriormente!"), ui::captions::aviso());
  else
    cancelarItem(numero);
  if (balcao) m_a.visao.focar(CampoItem::CodigoC, false);
}

bool CancelamentoItem::cancelarItem(int numero) {
  const bool balcao = m_a.balcao();
  const int aba = m_a.estado.isNFC ? 0 : m_a.visao.abaDaVenda();
  TItemNF* item = TItemNF::retonrarItemNF(m_a.estado.listas, numero);
  // An empty Item cell means there is no such row. Status is tested too because a cancelled row
  // stays in the grid and still has its number.
  if (m_a.visao.celula(aba, numero, GradeItens::Item).trimmed().isEmpty() ||
      m_a.visao.celula(aba, numero, GradeItens::Status) == kCancelado || !item) {
    ui::error(QStringLiteral("Item não encontrado ou já estava cancelado anteriormente!"), ui::captions::atencao());
    return false;
  }
  // Copied before excluirItemNF, since the audit text below still needs them and `item` must not
  // be relied on after that call.
  const QString codigo = item->_codigo;
  const QString descricao = item->_descricao;
  const double valor = itens::valorDoTexto(m_a.visao.celula(aba, numero, GradeItens::Total));
  if (!balcao) {
    m_a.limparMemoFormularioObservacao();
    m_a.somarQuantidadeNota(false, item->_quantidade);
  }
  // The prize's own item cancelled: the prize goes with it (and, on the NF-e, the loyalty member).
  if (item->_itemFidelidade && m_a.estado.premioFidelidade && (balcao || m_a.estado.premioFidelidade->produto)) {
    m_a.estado.premioFidelidade.reset();
    if (!balcao) m_a.estado.clienteSelecionado.reset();
  }
  TItemNF::excluirItemNF(m_a.estado.listas, numero);
  m_a.visao.definirCelula(aba, numero, GradeItens::Status, kCancelado);
  if (balcao) {
    const QString novaDescricao = QStringLiteral("(Canc) ") + m_a.visao.celula(aba, numero, GradeItens::Descricao);
    m_a.visao.definirCelula(aba, numero, GradeItens::Descricao, novaDescricao);
    m_a.visao.definirTexto(CampoItem::CaixaLivreC, QStringLiteral("Cancelado o item: ") + novaDescricao);
    m_montagem.recalcularTotais(m_a.estado.totaisNF ? m_a.estado.totaisNF->_pDesconto : 0);
    m_montagem.mostrarSubtotal();
  } else {
    m_montagem.recalcularTotais(itens::valorDoTexto(m_a.visao.texto(CampoItem::Desconto)));
    m_a.visao.definirTexto(CampoItem::SubTotal, formatarNumeroBr(m_a.estado.totaisNF->_vTotalProdutos.toDouble(), 2));
  }
  // The null pointer has the whole mirror written again; appending could not take the cancelled
  // line out.
  m_espelho.preencherEspelhoNF(nullptr);
  const bool semFinanceiro = m_semFinanceiro && m_semFinanceiro();
  if (!semFinanceiro && m_a.auditoria)
    m_a.auditoria->registrar(QStringLiteral("Cancelamento item ") + codigo + QLatin1Char('-') + descricao +
                                 (balcao ? QStringLiteral(" NFCe") : QStringLiteral(" NFe")),
                             m_preco.getNumeroNotaFiscal(), QStringLiteral("QUELVAR"), valor,
                             m_a.estado.cdOperadorCancelamento, QStringLiteral("9"));
  // Reads the field that mostrarSubtotal has just refreshed, so it has to stay after the totals.
  if (balcao && itens::valorDoTexto(itens::retirarPrefixoMoeda(m_a.visao.texto(CampoItem::SubTotalC))) <= 0 && m_abandonar)
    m_abandonar();
  return false;
}
