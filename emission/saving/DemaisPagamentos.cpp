#include "emission/saving/DemaisPagamentos.h"

#include "platform/core/NumeroBr.h"

#include <QTime>

#include "emission/saving/FinanceiroVenda.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

void DemaisPagamentos::salvarCheques() { gravarCheques(m_c, m_q, chequesDaNota()); }

std::vector<ChequeDaNota> DemaisPagamentos::chequesDaNota() const {
  std::vector<ChequeDaNota> r;
  if (!m_v.temPagamento()) return r;
  const IPagamentoEmissao& p = m_v.pagamento();
  if (!(p.valorCheque() > Currency())) return r;
  const QString usuario = (m_v.contexto().codigoUsuarioLogado + QLatin1Char(' ') + m_v.contexto().usuarioPainel).left(10);
  for (const ChequeEmissao& ch : p.cheques())
    r.push_back({ch.data, m_v.dataServidor(), ch.valor, m_v.codigoPessoa(), ch.numeroCheque, ch.numeroConta, ch.observacao,
                 ch.numeroBanco, ch.compensacao, ch.agencia, ch.CnpjTitular, usuario, m_v.codigoVendedor(), ch.nomeTitular,
                 m_v.numero(), ch.foneTitular});
  return r;
}

void DemaisPagamentos::salvarTabOrcamento() { gravarPrevendas(m_q, m_v.numero(), m_v.dataServidor(), prevendasDaNota()); }

std::vector<PrevendaDaNota> DemaisPagamentos::prevendasDaNota() const {
  std::vector<PrevendaDaNota> r;
  const auto& lista = m_v.estado().listas.listaDePrevendas;
  if (!lista) return r;
  for (const auto& pv : *lista) {
    bool ok = false;
    const int numero = pv->_numero.toInt(&ok);
    // The pre-sale key is text; its number written back the way the pre-sale screen keys it.
    r.push_back({QString::number(ok ? numero : 0), pv->_cdMesa});
  }
  return r;
}

void DemaisPagamentos::salvarDemaisCartoes() { gravarDemaisCartoes(m_c, m_q, demaisCartoesDaNota()); }

std::vector<CartaoDaNota> DemaisPagamentos::demaisCartoesDaNota() const {
  std::vector<CartaoDaNota> r;
  if (m_v.classificacao().lancamentoSemFinanceiro() || !m_v.temPagamento()) return r;
  const IPagamentoEmissao& p = m_v.pagamento();
  const auto cartoes = p.cartoes();
  const bool crediario = p.valorCrediario() > Currency();
  if (!(p.valorCartao() > Currency()) || cartoes.isEmpty() || (cartoes.size() == 1 && !crediario)) return r;
  const int inicio = crediario ? 0 : 1;
  QString prefixo;
  int j = inicio + 1;
  const FinanceiroVenda financeiro(m_c, m_v);
  const int fim = std::min<int>(static_cast<int>(cartoes.size()) - 1, 6);
  for (int indice = inicio; indice <= fim; ++indice) {
    const CartaoEmissao& cartao = cartoes.at(indice);
    const int ordem = indice - inicio;  // 0: first card handled
    QString lancamento = m_v.numero();
    const int pessoa = ordem == 0 ? m_v.codigoPessoa() : cartao.codigo;
    if (ordem >= 2) {
      static const char* const kZeros[] = {"", "", "0", "00", "000", "0000"};
      if (j >= 2 && j <= 5) prefixo = QString::fromLatin1(kZeros[j]);
      ++j;
      lancamento = prefixo + lancamento;
    }
    lancamento = lancamento.left(10);
    CartaoDaNota k;
    k.lancamento = lancamento;
    k.pessoa = pessoa;
    k.tipo = m_v.classificacao().getCentroDeCusto();
    k.data = m_v.dataServidor();
    k.numeroParcelas = cartao.numeroParcelas;
    k.uf = m_v.estado().dest ? m_v.estado().dest->_UF : QString();
    k.vendedor = m_v.codigoVendedor();
    k.convenio = cartao.codigo;
    k.tipoCartao = codigoTipoCartao(cartao.tipoTransacao);
    FinanceiroVenda::LinhaCaixa c;
    c.lancamento = lancamento;
    c.pessoa = pessoa;
    c.status = QStringLiteral("B");
    c.valor = cartao.valor;
    c.debCred = QStringLiteral("C");
    c.extenso = QStringLiteral("Cartão");
    c.descricao = QStringLiteral("Venda de Produtos");
    k.caixa = financeiro.caixa(c);
    int n = 0;
    for (const ParcelaEmissao& parcela : cartao.parcelas) {
      ParcelaDaNota par;
      par.lancamento = lancamento;
      par.pessoa = pessoa;
      par.status = QStringLiteral("B");
      par.numero = ++n;
      par.documento = formatarNumeroDocumento(lancamento, cartao.numeroParcelas, n);
      if (indice <= 1 && par.documento.size() > 6) par.documento = par.documento.mid(indice, par.documento.size() - 1);
      par.valor = parcela.valor;
      par.vencimento = parcela.dataVencimento;
      par.desconto = parcela.desconto;
      k.parcelas.push_back(std::move(par));
    }
    r.push_back(std::move(k));
  }
  return r;
}

// The counter's subtotal box as the cancellation row records it ("R$ 1.234,56"); the note's total when
// the box holds no number.
double DemaisPagamentos::subtotalDoBalcao() const {
  QString texto = m_v.contexto().subtotalBalcao;
  texto = texto.remove(QStringLiteral("R$")).remove(QLatin1Char('.')).trimmed();
  return lerNumeroBr(texto).value_or(m_v.totais()._vTotalNF.toDouble());
}

// The audit rows the sale kept for its save (discounts given and released): each with its own text,
// time, kind and user, under the note's number and with the note's discount as its value.
void DemaisPagamentos::salvarLogsPendentes(db::Query& q) {
  const EstadoPrincipal& e = m_v.estado();
  const double desconto = m_v.totais()._vDesconto.toDouble();
  if (e.listas.listaDeLogEventos) {
    for (const auto& l : *e.listas.listaDeLogEventos) {
      q.bind(QStringLiteral("data"), l->dtEvento.isValid() ? l->dtEvento.date() : m_v.dataServidor());
      q.bind(QStringLiteral("hora"), l->hrEvento).bind(QStringLiteral("evento"), l->dsEvento.left(180));
      q.bind(QStringLiteral("lancamento"), m_v.numero()).bind(QStringLiteral("documento"), QString());
      q.bind(QStringLiteral("valor"), desconto).bind(QStringLiteral("usuario"), l->cdUsuario);
      q.bind(QStringLiteral("opcao"), l->cdOpcao).exec();
    }
  }
  for (const auto& [texto, valor] : e.descontosAuditar) {
    (void)valor;
    q.bind(QStringLiteral("data"), m_v.dataServidor()).bind(QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    q.bind(QStringLiteral("evento"), texto.left(180)).bind(QStringLiteral("lancamento"), m_v.numero());
    q.bind(QStringLiteral("documento"), QString()).bind(QStringLiteral("valor"), desconto);
    q.bind(QStringLiteral("usuario"), m_v.contexto().codigoUsuarioLogado.toInt()).bind(QStringLiteral("opcao"), QStringLiteral("18"));
    q.exec();
  }
}

void DemaisPagamentos::salvarLogVenda(const QString& cancelado, const QString& versao) {
  const EstadoPrincipal& e = m_v.estado();
  QString documento, evento;
  if (m_v.isNFC()) {
    documento = e.isECF ? QStringLiteral("Cupom Fiscal ") : QStringLiteral("NFC-e ");
    evento = documento + (m_v.prevendaImportada() ? QStringLiteral("c/ Pré-Venda(s) (")
                          : m_v.pedidoImportado() ? QStringLiteral("c/ Pedido(s) (")
                                                  : QStringLiteral("("));
  } else {
    documento = m_v.contexto().textoOpcoesNFe;
    evento = m_v.contexto().vTipoNF == QLatin1String("0") ? QStringLiteral("NF ") : QStringLiteral("NF-e ");
    const bool devCliente = m_v.natureza() == natureza_nota::DevolucaoCliente;
    const bool devFornecedor = m_v.natureza() == natureza_nota::DevolucaoFornecedor;
    const bool referenciada = e.listas.listaDeReferenciamento && !e.listas.listaDeReferenciamento->empty();
    if (m_v.prevendaImportada()) evento += QStringLiteral("c/ Pré-Venda (");
    else if (m_v.cupomImportado()) evento += QStringLiteral("c/ Cupm Fiscal (");
    else if (m_v.pedidoImportado()) evento += QStringLiteral("c/ Pedido (");
    else if (devCliente) evento += referenciada ? QStringLiteral("Devolução cliente com referenciamento (")
                                                : QStringLiteral("Devolução cliente sem Referenciamento (");
    else if (devFornecedor) evento += referenciada ? QStringLiteral("Devolução fornecedor com referenciamento (")
                                                   : QStringLiteral("Devolução fornecedor sem Referenciamento (");
    else evento += QStringLiteral("(");
    evento += versao + QStringLiteral(")");
    if ((devCliente || devFornecedor) && e.gerouCreditoNaDevolucao) evento += QStringLiteral(" gerou crédito");
  }
  if (m_v.isNFC()) evento += versao + QStringLiteral(")");
  try {
    db::Transaction tx(m_c);
    db::Query& q = m_q(QStringLiteral("INSERT INTO LogEventos (dtEvento, hrEvento, dsEvento, dsLancamento, dsDocumento, "
                                      "vlValor, cdUsuario, cdOpcao) VALUES (:data, :hora, :evento, :lancamento, :documento, "
                                      ":valor, :usuario, :opcao)"));
    q.bind(QStringLiteral("data"), m_v.dataServidor()).bind(QStringLiteral("hora"), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    q.bind(QStringLiteral("lancamento"), m_v.numero()).bind(QStringLiteral("documento"), documento.left(12));
    if (cancelado == QLatin1String("N")) {
      q.bind(QStringLiteral("evento"), evento.left(180)).bind(QStringLiteral("valor"), m_v.totais()._vTotalNF.toDouble());
      q.bind(QStringLiteral("usuario"), m_v.contexto().codigoUsuarioLogado.toInt()).bind(QStringLiteral("opcao"), QStringLiteral("8"));
    } else {
      q.bind(QStringLiteral("evento"), QStringLiteral("Cancelamento de Cupom Fiscal, dest: ") + QString::number(m_v.codigoPessoa()));
      q.bind(QStringLiteral("valor"), subtotalDoBalcao());
      q.bind(QStringLiteral("usuario"), e.cdOperadorCancelamento).bind(QStringLiteral("opcao"), QStringLiteral("9"));
    }
    q.exec();
    salvarLogsPendentes(q);
    tx.commit();
  } catch (const std::exception&) {
    // The sale is saved; a lost audit row does not undo it.
  }
}
