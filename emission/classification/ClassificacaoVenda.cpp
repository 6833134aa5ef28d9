/*
 * Answers classification questions from a copied screen snapshot. Status letter, cost centre and
 * emission text come from one table row picked by nature, with fixed answers where the nature does
 * not decide. The instalment count starts from the payment and asks lancamentoSemFinanceiro before
 * falling back to one.
 */
#include "emission/classification/ClassificacaoVenda.h"

#include <array>

#include "emission/state/IPagamentoEmissao.h"

namespace {

struct PorNatureza {
  const char* letra;
  int centroDeCusto;
  const char16_t* tipoEmissao;
};

// One row per nature of the operation, by item index.
constexpr std::array<PorNatureza, 13> kNaturezas{{
    {"E", 3, u"03 - venda"},
    {"G", 14, u"04 - devolução de cliente"},
    {"M", 12, u"05 - devolução p fornecedor"},
    {"3", 26, u"06 - saída simples remessa"},
    {"I", 8, u"07 - saída conserto"},
    {"J", 9, u"08 - saída demostração"},
    {"H", 7, u"09 - outras saídas"},
    {"L", 20, u"10 - saída transferencia"},
    {"Y", 3, u"11 - nota de complemento"},
    {"C", 16, u"12 - nota de entrada"},
    {"E", 3, u"13 - nota de serviço"},
    {"Y", 3, u"14 - nota de ajuste"},
    {"Y", 3, u"15 - nota de Crédito Icms"},
}};

const PorNatureza* linha(int natureza) {
  // An index outside the table, such as -1 for no selection, gives null, so callers must test the
  // row.
  return natureza >= 0 && natureza < int(kNaturezas.size()) ? &kNaturezas[size_t(natureza)] : nullptr;
}

}  // namespace

bool ClassificacaoVenda::naturezaDoF7() const { return !m_t.isNFC && m_t.tipo == tipo_nota::Natureza; }

QString ClassificacaoVenda::getStatusLancto() const {
  if (m_t.isNFC) return QStringLiteral("E");
  if (m_t.tipo < 0) return QString();
  if (m_t.tipo == tipo_nota::NFeDeNFCe) return QStringLiteral("X");
  if (m_t.tipo != tipo_nota::Natureza) return QStringLiteral("E");
  const PorNatureza* n = linha(m_t.natureza);
  return n ? QString::fromLatin1(n->letra) : QString();
}

int ClassificacaoVenda::getCentroDeCusto() const {
  const PorNatureza* n = naturezaDoF7() ? linha(m_t.natureza) : nullptr;
  // 3 is also the sale row's cost centre, so anything without a nature row counts as a sale.
  return n ? n->centroDeCusto : 3;
}

QString ClassificacaoVenda::getTipoEmissaoVenda() const {
  // An imported order wins over an imported coupon, and both win over the nature.
  if (m_t.pedidoImportado) return QStringLiteral("01 - emissao com pedido");
  if (m_t.cupomImportado) return QStringLiteral("02 - emissao com cupom");
  if (m_t.isNFC) return QStringLiteral("03 - venda");
  const PorNatureza* n = linha(m_t.natureza);
  return n ? QString::fromUtf16(n->tipoEmissao) : QString();
}

bool ClassificacaoVenda::lancamentoSemFinanceiro() const {
  if (m_t.isNFC) return m_t.pedidoImportado;
  if (!m_t.janelaDestinatario) return true;
  if (m_t.tipo == tipo_nota::NFeDeNFCe || m_t.tipo == tipo_nota::PedidoProdutos ||
      m_t.tipo == tipo_nota::PedidoServicos)
    return true;
  if (m_t.notaRestaurada &&
      (m_t.natureza == natureza_nota::DevolucaoCliente || m_t.natureza == natureza_nota::DevolucaoFornecedor))
    return true;
  return !m_t.gerarFinanceiro;
}

int ClassificacaoVenda::getQtdParcelas() const {
  int qtd = 0;
  const IPagamentoEmissao* p = m_t.pagamento;
  if (p && p->existe()) {
    if (p->valorPagoAvista() > Currency()) qtd = 1;
    const auto cartoes = p->cartoes();
    // Replaces the 1 of a cash payment, while store credit below adds to it: cash, a first card in
    // 3 and 2 store-credit instalments give 5.
    if (!cartoes.isEmpty()) qtd = cartoes.first().numeroParcelas;
    if (p->valorCrediario() > Currency()) qtd += int(p->parcelasCrediario().size());
  }
  if (qtd == 0 && !lancamentoSemFinanceiro()) qtd = 1;
  // Comes after the fallback to 1, so an imported order ends at 0 whatever was paid.
  if (m_t.pedidoImportado) qtd = 0;
  if (m_t.regraSemFinanceiroNFCe && m_t.isNFC) qtd = 0;
  return qtd;
}

QString formatarNumeroDocumento(const QString& numeroLancamento, int qtdParcela, int parcela) {
  // For 1234567, parcela 3 of 12, the text 1234567-3/12 has 12 characters and is cut to
  // 34567-3/12, which keeps the instalment part whole.
  const QString t = numeroLancamento + u'-' + QString::number(parcela) + u'/' + QString::number(qtdParcela);
  return t.size() > 10 ? t.right(10) : t;
}
