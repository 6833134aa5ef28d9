#include "payment/windows/ServicosPagamentoJanelas.h"

#include "payment/model/PagamentoAtual.h"
#include "payment/windows/TfrmPagamento.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

ServicosPagamentoJanelas::ServicosPagamentoJanelas(db::Connection& conexao, ContextoPagamento contexto,
                                                   ServicosPagamento& outros)
    : m_conexao(conexao), m_contexto(contexto), m_outros(outros) {}

ServicosPagamentoJanelas::~ServicosPagamentoJanelas() = default;

std::optional<PagamentoDaVenda> ServicosPagamentoJanelas::pagamentoDaVenda() {
  const TPagamentoComposto* p = pagamentoAtual();
  if (!p) return std::nullopt;
  PagamentoDaVenda v;
  v.valor = p->valor;
  v.valorCartao = p->cartao.valor;
  for (const TCartao& c : p->cartao.cartoes) v.autorizacoesCartao << c.identificacao;
  return v;
}

void ServicosPagamentoJanelas::mostrarJanelaPagamento(EstadoPrincipal&) {
  if (m_janela) ui::runModal(*m_janela);
}

void ServicosPagamentoJanelas::liberarPagamento() {
  m_janela.reset();
  liberarPagamentoAtual();
}

bool ServicosPagamentoJanelas::pagarVenda(EstadoPrincipal& estado) {
  const Currency total = estado.totaisNF ? estado.totaisNF->_vTotalNF : Currency();
  const Currency desconto = estado.totaisNF ? estado.totaisNF->_vDesconto : Currency();
  const TPagamentoComposto* p = pagamentoAtual();
  // The window is kept for the sale; a new one only when the total it was made for changed.
  if (!m_janela || !p || p->valor != total) {
    m_janela.reset();
    // Owned here, not by the main form: it lives until the sale ends.
    m_janela = std::make_unique<TfrmPagamento>(nullptr, m_conexao, m_contexto, total, desconto, estado.isNFC);
  }
  try {
    ui::runModal(*m_janela);
  } catch (...) {
    m_janela.reset();
    throw;
  }
  p = pagamentoAtual();
  if (!p) m_janela.reset();
  return p && p->confirmado;
}

void ServicosPagamentoJanelas::abrirJanelaLiberacao(EstadoPrincipal& estado, int acao, const QString& titulo) {
  m_outros.abrirJanelaLiberacao(estado, acao, titulo);
}
