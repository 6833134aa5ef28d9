/*
 * Runs the loyalty step of a sale once the customer is known: it loads the customer, lets a prize
 * be chosen and applies it as a product line or as a note discount. Customer, prize and discount
 * flags live in the shared EstadoPrincipal, while reads and writes of the entry fields go through
 * TelaFidelidade. Later the payment side can ask for the value of the prize lines, which is
 * recomputed from the item list.
 */
#include "sale/totals/FidelidadeVenda.h"

#include "domain/model/DOMPessoa.h"
#include "domain/model/DOMPremio.h"
#include "domain/model/DOMProduto.h"
#include "domain/neg/NEGPessoa.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {
constexpr int kOutrasSaidas = 6;
constexpr int kNaturezaVenda = 0;
const QString kCodigo = QStringLiteral("EdtCodigo"), kCFOP = QStringLiteral("EdtCFOP"),
              kDesconto = QStringLiteral("EdtDesconto"), kPreco = QStringLiteral("EdtPreco");

// Reads Brazilian number text: dots are dropped as thousands separators and the comma becomes the
// decimal point, so "1.234,50" gives 1234.5. Empty or unreadable text counts as 0.
double numero(const QString& t) {
  bool ok = false;
  const double v = QString(t).trimmed().remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  return ok ? v : 0;
}
}  // namespace

void FidelidadeVenda::fidelidadeCliente() {
  // A customer already in the state stops a second run, so declining the prize does not bring the
  // choice up again.
  if (!m_e.listaDePedidosEstaVazia() || !m_e.dest || m_e.clienteSelecionado) return;
  if (!m_tela.isNotaDeVenda() && !(m_tela.cnpjNaRegra() && !m_tela.abaNFC() && m_tela.natureza() == kOutrasSaidas)) return;
  m_e.clienteSelecionado = m_lerCliente(m_e.dest->_CODIGO.toInt());
  if (m_e.clienteSelecionado) {
    const bool servico = !m_tela.abaNFC() && m_tela.natureza() == 10;
    m_e.clienteSelecionado->setTioPremioFidelizacao(servico ? 1 : 2);
  }
  // A customer outside the programme is cleared from the state, so a later call reads the customer
  // again.
  if (!TNEGCliente::isClienteFidelizado(m_e.clienteSelecionado.get())) {
    m_e.clienteSelecionado.reset();
    return;
  }
  m_e.premioFidelidade = m_escolher(*m_e.clienteSelecionado);
  if (!m_e.premioFidelidade) return;
  if (m_e.premioFidelidade->produto) premioProduto();
  else if (!m_tela.abaNFC()) premioDesconto();
}

// Outside the NFC tab the line is added at once only when a four-character CFOP is already typed
// and the nature is a sale; otherwise the code is filled in and focus waits on the CFOP.
void FidelidadeVenda::premioProduto() {
  const QString codigo = QString::number(m_e.premioFidelidade->produto->cdProduto);
  try {
    if (m_tela.abaNFC()) {
      m_tela.lerProduto(codigo);
      return;
    }
    if (m_tela.texto(kCFOP).trimmed().size() == 4 && m_tela.natureza() == kNaturezaVenda) {
      m_tela.adicionarItemNFe(codigo);
      return;
    }
    m_tela.definirTexto(kCodigo, codigo);
    m_tela.focar(kCFOP, true);
  } catch (const std::exception&) {
    m_tela.definirTexto(kPreco, QStringLiteral("0,000"));
    m_e.precoItem = 0;
    m_tela.focar(kCodigo, false);
  }
}

void FidelidadeVenda::premioDesconto() {
  // p refers to the prize owned by the state, so it must not be used after the reset further down.
  const TPremio& p = *m_e.premioFidelidade;
  const QString tipo = p.tipo ? p.tipo->dsTipo : QString();
  if (tipo == QLatin1String("R$")) {
    m_tela.travar(kDesconto);
    m_tela.focar(kCodigo, false);
  } else if (tipo == QLatin1String("%")) {
    const double valor = p.vlValor.toDouble();
    // A 5% prize beats a typed "3,00" and replaces it; against "5,00" the tie keeps the operator's
    // discount and drops the prize.
    if (valor > numero(m_tela.texto(kDesconto))) {
      m_tela.definirTexto(kDesconto, p.vlValor.toString(2, false));
      m_tela.travar(kDesconto);
      if (m_e.totaisNF) m_e.totaisNF->_pDesconto = valor;
      if (!m_e.listaDeItensEstaVazia()) m_tela.aplicarPercentualNota(valor);
      // Already in the note's discount: the confirmation keeps it instead of adding it a second time.
      m_e.jaUsouDescontoFidelidade = true;
      m_tela.focar(kCodigo, false);
    } else {
      m_e.premioFidelidade.reset();
      ui::information(QStringLiteral("A premiação ficará para outra oportunidade."),
                      QStringLiteral("Desconto do prêmio menor que o desconto do lançamento."));
    }
  }
}

// Counts lines flagged _itemFidelidade; two of 10.00 and 5.00 give 15.00.
Currency FidelidadeVenda::valorProdutoFidelizado(const EstadoPrincipal& e) {
  const TPremio* p = e.premioFidelidade.get();
  Currency soma;
  if (!p || !p->produto || !p->tipo || p->tipo->dsTipo != QLatin1String("R$") || !e.listas.listaDeItensNF) return soma;
  for (const auto& i : *e.listas.listaDeItensNF)
    if (i->_itemFidelidade) soma += i->_precoTotal;
  return soma;
}

// Same value as text with two decimals and a dot as separator.
QString FidelidadeVenda::getValorProdutoFidelizado() const {
  return valorProdutoFidelizado(m_e).toString(2, false).replace(QLatin1Char(','), QLatin1Char('.'));
}
