/*
 * Gives the payment windows their view of the current sale and carries their changes back into it.
 * Configuration comes through a callback that may be unset, company-specific behaviour through
 * empresaNaRegra, and items and totals from the EstadoPrincipal handed over by definirPrincipal.
 * That call must come first, since many of the methods on items and totals use the state without
 * testing it. A changed discount percentage is stored in the state and then recalculated by the
 * sale through ComandosVenda, while permission checks and log entries go to the shared routines.
 */
#include "app/program/PagamentoNoPrograma.h"

#include "sale/totals/FidelidadeVenda.h"

#include "app/program/AuditoriaBanco.h"

#include "app/login/ConfiguracaoPrincipal.h"

#include "payment/receivables/PagamentoPrevenda.h"

#include "app/permissions/Permissoes.h"
#include "app/permissions/TfrmVerificarPermissao.h"
#include "emission/receipts/ConsultasRecibo.h"
#include "platform/core/ArquivoIni.h"
#include "platform/db/Query.h"

#include <QDir>

PagamentoNoPrograma::PagamentoNoPrograma(db::Connection& conexao, ComandosVenda& venda)
    : m_conexao(conexao), m_venda(venda), m_auditoria(conexao) {}

// Without a login configuration the answer is no, as in cadastrarCheques.
bool PagamentoNoPrograma::tipoTEF() {
  const TConfiguracaoPrincipal* c = configuracao ? configuracao() : nullptr;
  return c && c->tipo_TEF;
}

bool PagamentoNoPrograma::cadastrarCheques() {
  const TConfiguracaoPrincipal* c = configuracao ? configuracao() : nullptr;
  return c && c->cadastrarCehque;
}

bool PagamentoNoPrograma::vencimentosCartaoSomenteLeitura() {
  return m_estado && empresaNaRegra(QStringLiteral("vencimentosCartao"), m_estado->vEmpresa);
}

// The customer keys of the rules "creditoLivre" and "creditoSemSaldo" change the credit window; else
// the write-off mode: by the launches chosen ("N", "D") or against the customer's balance.
ConferenciaCredito PagamentoNoPrograma::conferenciaCredito() {
  // The rules are tried in order: a company listed in both "creditoLivre" and "creditoSemSaldo"
  // gets the first. Without a state the key is blank.
  const QString empresa = m_estado ? m_estado->vEmpresa : QString();
  if (empresaNaRegra(QStringLiteral("creditoLivre"), empresa)) return ConferenciaCredito::Livre;
  if (empresaNaRegra(QStringLiteral("creditoSemSaldo"), empresa)) return ConferenciaCredito::LancamentosSemSaldo;
  const TConfiguracaoPrincipal* c = configuracao ? configuracao() : nullptr;
  const QString modo = c ? c->vBaixaAutomatica_Credito.trimmed().toUpper() : QString();
  // The mode was trimmed and put in upper case, so " n" counts as "N". A blank mode, another
  // letter or a missing configuration means the balance check.
  return modo == QLatin1String("N") || modo == QLatin1String("D") ? ConferenciaCredito::Lancamentos
                                                                  : ConferenciaCredito::Saldo;
}

// Instalacao.ini [Manutencao] CodigoReconstrucaoNFCe: "<salt>$<hash>", never the code itself.
bool PagamentoNoPrograma::codigoManutencaoConfere(const QString& digitado) {
  const ArquivoIni ini(QDir(pastaPrograma).filePath(QStringLiteral("Instalacao.ini")));
  // The leading :: picks the free function; without it the name would find this method, which
  // takes a single argument.
  const bool confere = ::codigoManutencaoConfere(
      ini.lerTexto(QStringLiteral("Manutencao"), QStringLiteral("CodigoReconstrucaoNFCe")), digitado);
  // Both outcomes are logged, the refused one too, with operator 0 while there is no main form.
  m_auditoria.registrar(confere ? QStringLiteral("Reconstrução de NFC-e: acesso liberado")
                                : QStringLiteral("Reconstrução de NFC-e: senha recusada"),
                        QString(), QString(), 0, m_estado ? m_estado->vCodigoOperador : 0, opcaoLog::cancelamento);
  return confere;
}

// The emission finishes it as a restored note: its number kept, its key and protocol as authorised.
void PagamentoNoPrograma::reconstruirNFCe(const NotaReconstruida& nota) {
  if (!m_estado) return;
  // Key, protocol, date, number and the restored flag belong together: the emission reads them as
  // one note, so a change here should keep them in step.
  m_estado->emissao.chaveAcessoNF = nota.chaveAcesso;
  m_estado->emissao.protocoloNF = nota.protocolo;
  m_estado->dataXmlRestaruado = nota.dataEmissao;
  m_estado->numeroDaNota = nota.numero;
  m_estado->notaCarregadaDoXML = true;
  m_auditoria.registrar(QStringLiteral("Reconstrução da NFC-e ") + nota.numero, nota.numero, nota.chaveAcesso.left(12), 0,
                        m_estado->vCodigoOperador, opcaoLog::cancelamento);
}

void PagamentoNoPrograma::definirPrincipal(EstadoPrincipal& estado, QWidget* dono, std::function<QString()> nomeUsuario,
                                           std::function<bool()> balcao) {
  // Keeps the address and not a copy, so changes made here show in the main form, and the state
  // must outlive its use here.
  m_estado = &estado;
  m_balcao = std::move(balcao);
  m_dono = dono;
  m_nomeUsuario = std::move(nomeUsuario);
}

int PagamentoNoPrograma::codigoDestinatario() { return m_estado->dest ? m_estado->dest->_CODIGO.toInt() : 0; }

Currency PagamentoNoPrograma::valorItens(bool podemTerDesconto) const {
  Currency soma;
  if (!m_estado->listas.listaDeItensNF) return soma;
  for (const auto& item : *m_estado->listas.listaDeItensNF)
    if (item && item->_temDesconto == podemTerDesconto) soma += item->_PrecoRealTotal;
  return soma.arredondado(2);
}

Currency PagamentoNoPrograma::valorProdutoFidelizado() {
  return m_estado ? FidelidadeVenda::valorProdutoFidelizado(*m_estado) : Currency();
}

Currency PagamentoNoPrograma::valorDescontoConvenioICMS() {
  double soma = 0;
  if (m_estado->listas.listaDeItensNF)
    for (const auto& item : *m_estado->listas.listaDeItensNF)
      if (item) soma += item->_vDescontoConvenioICMS;
  // Rounded once, after the sum: three items of 0.333 add up to 0.999 and give 1.00, where
  // rounding each first would give 0.99.
  return Currency::fromDouble(soma).arredondado(2);
}

// Just the percentage is stored here; the command then has the sale recalculate. A note without
// totals is left as it is.
void PagamentoNoPrograma::aplicarDescontoPercentual(Currency percentual) {
  if (!m_estado->totaisNF) return;
  m_estado->totaisNF->_pDesconto = percentual.toDouble();
  m_venda.executar(ComandoVenda::RecalcularTributos, *m_estado);
}

void PagamentoNoPrograma::voltarPrecos(double acrescimo) {
  if (!m_estado->listas.listaDeItensNF) return;
  // Undoes a surcharge by division: with acrescimo 10 the factor is 1.1, and a price of 11.00 goes
  // back to 10.00. Subtracting 10% would give 9.90.
  const double k = acrescimo / 100 + 1;
  for (auto& item : *m_estado->listas.listaDeItensNF) {
    if (!item || !item->_temDesconto) continue;
    // Passing through Currency cuts the quotient to money precision before it returns to the
    // item's double. The items' discount is zeroed as well, but no recalculation is started here.
    item->_precoUnitario = Currency::fromDouble(item->_precoUnitario / k).toDouble();
    item->_precoReal = Currency::fromDouble(item->_precoReal / k).toDouble();
    item->_precoTotal = Currency::fromDouble(item->_precoTotal.toDouble() / k);
    item->_PrecoRealTotal = Currency::fromDouble(item->_PrecoRealTotal.toDouble() / k);
    item->_vDesconto = 0;
  }
}

VendaDoPagamento::Totais PagamentoNoPrograma::totais() {
  Totais t;
  // With no callback given, the sale counts as a counter sale. This is set before the test for
  // totals, so it holds for a note without them too.
  t.balcao = !m_balcao || m_balcao();
  if (!m_estado->totaisNF) return t;
  const TImpostosNF& n = *m_estado->totaisNF;
  t.vTotalNF = n._vTotalNF;
  t.vTotalProdutos = n._vTotalProdutos;
  t.vDesconto = n._vDesconto;
  t.acessorios = n._vFrete + n._vSeg + n._vOutrasDespAcessoria;
  return t;
}

void PagamentoNoPrograma::zerarDescontoDaNota() {
  if (!m_estado->totaisNF) return;
  // The amounts are cleared before the percentage, because aplicarDescontoPercentual starts the
  // recalculation and must find them at zero already.
  m_estado->totaisNF->_vDesconto = Currency();
  m_estado->totaisNF->_vDesconto2Casas = Currency();
  aplicarDescontoPercentual(Currency());
}

// Makes the present unit price the reference price, overwriting the earlier one, so it belongs
// after the price changes meant to be kept.
void PagamentoNoPrograma::fixarPrecoOriginal() {
  if (!m_estado->listas.listaDeItensNF) return;
  for (auto& item : *m_estado->listas.listaDeItensNF)
    if (item) item->_precoOriginal = item->_precoUnitario;
}

// An empty text means the discount is allowed; otherwise the text is the reason to show. The
// argument has no influence on the answer.
QString PagamentoNoPrograma::recusaDesconto(bool) {
  const bool dePrevenda = !m_estado->listaDePrevendaEstaVazia();
  if (dePrevenda || !m_estado->listaDePedidosEstaVazia())
    return QStringLiteral("Não é permitido dar desconto em um lançamento cuja origem é uma prevenda ou pedido.");
  return QString();
}

bool PagamentoNoPrograma::usuarioTemPermissao(const QString& codigo) {
  return UsuarioTemPermissao(codigo, QStringLiteral("V"));
}

// The user's code comes back through cdUsuario. Without a name callback the window gets an empty
// user name.
bool PagamentoNoPrograma::verificarPermissao(const QString& codigo, const QString& titulo, int& cdUsuario) {
  return TfrmVerificarPermissao::verificar(m_dono, m_conexao, codigo, titulo,
                                           m_nomeUsuario ? m_nomeUsuario() : QString(), cdUsuario);
}

double PagamentoNoPrograma::percentualMaximoDesconto() { return PercentualMaximoDesconto(m_conexao); }

void PagamentoNoPrograma::registrarDesconto(const QString& texto, int cdUsuario) {
  if (m_estado) guardarLogDaVenda(*m_estado, m_auditoria, texto, cdUsuario, opcaoLog::desconto);
}

// The comanda sale window is not part of this program yet, so it is never open here.
bool PagamentoNoPrograma::permitirAlterarPagamentoPrevenda(int tipo) {
  // With no main form there is nothing to restrict, so the change is permitted. The object passes
  // itself along so that the rule can use its methods.
  return !m_estado || PermitirAlterarPagamentoPrevenda(tipo, *m_estado, false, *this);
}
