#include "payment/windows/ServicosPagamentoJanelas.h"

#include <algorithm>

#include "payment/model/PagamentoAtual.h"
#include "payment/windows/TFrmCancelamentoVenda.h"
#include "payment/tef/TPagamentoEmCartaoTEF.h"
#include "payment/windows/EsperaNaJanela.h"
#include "payment/windows/TfrmPagamento.h"
#include "payment/windows/TfrmPagamentoCartao.h"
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

bool ServicosPagamentoJanelas::confirmarCartoesDaVenda() {
  TPagamentoComposto* p = pagamentoAtual();
  if (!p || p->cartao.cartoes.isEmpty()) return true;
  EsperaNaJanela espera(nullptr);
  EstacaoCartao& estacao = m_contexto.cartao ? *m_contexto.cartao : estacaoSemCartao();
  try {
    return tefDaEstacao(p->cartao, m_conexao, espera, estacao)->confirmarCartoesDaVenda();
  } catch (const std::exception& e) {
    ui::warning(QString::fromUtf8(e.what()), ui::captions::atencao());
    return false;
  }
}

void ServicosPagamentoJanelas::desfazerCartoesNaoConfirmados() {
  TPagamentoComposto* p = pagamentoAtual();
  if (!p) return;
  const bool algum = std::any_of(p->cartao.cartoes.cbegin(), p->cartao.cartoes.cend(),
                                 [](const TCartao& c) { return !c.confirmado && !c.identificacao.isEmpty(); });
  if (!algum) return;
  EsperaNaJanela espera(nullptr);
  EstacaoCartao& estacao = m_contexto.cartao ? *m_contexto.cartao : estacaoSemCartao();
  try {
    tefDaEstacao(p->cartao, m_conexao, espera, estacao)->desfazerCartoesNaoConfirmados();
  } catch (const std::exception& e) {
    // what is left stays in the journal; the next login undoes it
    ui::warning(QString::fromUtf8(e.what()), ui::captions::atencao());
  }
}

void ServicosPagamentoJanelas::cancelarCartoesTEFVenda() {
  if (m_janela) m_janela->cancelarCartoesTEFVenda();
}

void ServicosPagamentoJanelas::liberarPagamento() {
  // Every clearing of the sale: a card still unconfirmed must not stay charged.
  desfazerCartoesNaoConfirmados();
  m_janela.reset();
  liberarPagamentoAtual();
}

bool ServicosPagamentoJanelas::pagarVenda(EstadoPrincipal& estado) {
  Currency total = estado.totaisNF ? estado.totaisNF->_vTotalNF : Currency();
  const Currency desconto = estado.totaisNF ? estado.totaisNF->_vDesconto : Currency();
  // An NF-e's freight without a freight mode is not charged at the counter.
  const Currency frete = estado.totaisNF ? estado.totaisNF->_vFrete : Currency();
  const int modo = estado.cabecalho.modFrete;
  if (!estado.isNFC && frete > Currency() && (modo < 0 || modo > 4)) total -= frete;
  TPagamentoComposto* p = pagamentoAtual();
  // A payment confirmed for a note that came back (refused, failed) starts afresh at what is due;
  // only a card still authorised stays, so that it is not charged twice.
  if (p && p->confirmado) {
    p->excluirFormasDePagamento(false);
    p->confirmado = false;
    m_janela.reset();
  }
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
  if (!m_liberacao) return m_outros.abrirJanelaLiberacao(estado, acao, titulo);
  TFrmCancelamentoVenda janela(nullptr, m_conexao, *m_liberacao, acao, titulo);
  ui::runModal(janela);
  if (janela.result() == QDialog::Accepted) estado.cdOperadorCancelamento = janela.cdOperadorCancelamento;
}

void ServicosPagamentoJanelas::pagarEmTransferenciaNaJanela() {
  if (!m_janela) return;
  m_janela->pagarEmTransferencia();
  m_janela->tratarBotoes();
}
