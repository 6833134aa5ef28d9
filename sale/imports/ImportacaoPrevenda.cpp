/*
 * Brings a pre-sale or service order into the sale by its number, from the key typed in the field
 * to the recalculated discount. carregarPrevendaSelecionada runs its checks first, then settles
 * the recipient, sets the in-use mark in the database, records the entry, imports the lines and
 * redoes the totals; a number refused by those checks is therefore not marked. The sale's state in
 * m_a.estado is shared with the import of recorded orders, which also uses recusar, the CFOP
 * question and the discount display from here.
 */
#include "sale/imports/ImportacaoPrevenda.h"

#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGLoja.h"
#include "domain/neg/NEGQuelvar.h"
#include "domain/schema/Procedimentos.h"
#include "platform/core/NumeroBr.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/imports/ConsultasImportacao.h"
#include "sale/imports/JanelasImportacao.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/ItensVenda.h"
#include "sale/totals/Descontos.h"
#include "sale/totals/DescontosDaVenda.h"
#include "sale/totals/SomasItens.h"

namespace {

const char kRegraOSComServico[] = "osComServico";
const char kRegraTodasPrevendas[] = "todasPrevendas";

// semEnter is declared first so that it stays in force until the warning returns.
void avisar(const QString& texto) {
  ui::EnterToTabOff semEnter;
  ui::warning(texto, ui::captions::atencao());
}

}  // namespace

ImportacaoPrevenda::ImportacaoPrevenda(ItensVenda& itens, JanelasImportacao& janelas, std::function<void()> espelhar)
    : m_itens(itens), m_a(itens.ambiente), m_janelas(janelas), m_espelhar(std::move(espelhar)) {}

// Gives back false in each case, so that a caller can clear the number and leave in one statement.
bool ImportacaoPrevenda::recusar() {
  if (m_a.balcao()) {
    m_janelas.definirPrevenda(QString());
    m_janelas.focarPrevenda();
  } else {
    m_janelas.limparNumeroDoLancamento();
  }
  return false;
}

bool ImportacaoPrevenda::prevendaNaVenda(int numero) const {
  return TPrevenda::retornarPrevenda(m_a.estado.listas, QString::number(numero)) != nullptr;
}

// A pre-sale already in this sale carries the mark this sale set, so it is let through before the
// mark is read. A number without a row is let through as well; carregarPrevendaSelecionada reports
// it when no lines come back.
bool ImportacaoPrevenda::prevendaBloqueada(int nrOrcamento) {
  if (prevendaNaVenda(nrOrcamento)) return false;
  const auto marca = importacao::lerMarcaPrevenda(m_a.conexao, nrOrcamento);
  if (!marca) return false;
  if (marca->emUso) {
    avisar(QStringLiteral("Pré-Venda/Orçamento está em alteração. Verifique!"));
    return true;
  }
  if (m_a.estado.vConferencia && !marca->conferido) {
    avisar(QStringLiteral("Pré-Venda aguardando liberação da conferência!"));
    return true;
  }
  return false;
}

// At the counter the answer is yes whatever the entry type. In the note window the type decides,
// and lancamento::OS is not among the product types, so a service order counts as a service note
// and valorParaANota leaves its "C" lines out.
bool ImportacaoPrevenda::aNotaIsProduto() const {
  if (m_a.balcao()) return true;
  const int t = m_a.tipoLancamento();
  return t == lancamento::NFeDeNFCe || t == lancamento::PedidoProdutos || t == lancamento::Natureza ||
         t == lancamento::Prevenda;
}

// The rows keep the order of the query. Header columns such as cdCliente and vlvalor are read on
// each row, and carregarPrevendaSelecionada takes them from the first one.
std::vector<LinhaOrcamento> ImportacaoPrevenda::lerLinhas(AmbienteItens& a, int numero, const QString& listarTodas) {
  auto q = esquema::VND_ORCAMENTO_NFE(a.conexao, QString::number(numero), listarTodas,
                                      TNEGLoja::getConfiguracaoOrdemImpressaoPreVenda(a.conexao));
  std::vector<LinhaOrcamento> linhas;
  while (q.next()) {
    LinhaOrcamento l;
    l.cdCliente = q.integer(QStringLiteral("cdCliente"));
    l.cdPessoa = q.integer(QStringLiteral("cdPessoa"));
    l.dsFormatacao = q.integer(QStringLiteral("dsFormatacao"));
    l.nrObjeto = q.integer(QStringLiteral("nrObjeto"));
    l.tipoPedido = q.text(QStringLiteral("tipoPedido"));
    l.dsMemo = q.text(QStringLiteral("dsMemo"));
    l.cdMesa = q.text(QStringLiteral("cdMesa"));
    l.vlTaxaEntrega = q.real(QStringLiteral("vlTaxaEntrega"));
    l.vlvalor = q.real(QStringLiteral("vlvalor"));
    l.cdProduto = q.text(QStringLiteral("cdProduto"));
    l.dsFlag = q.text(QStringLiteral("dsFlag"));
    l.dsCFOP = q.text(QStringLiteral("dsCFOP"));
    l.nrLote = q.text(QStringLiteral("nrLote"));
    l.numeroItemPedido = q.text(QStringLiteral("numeroItemPedido"));
    l.dsMetragem = q.text(QStringLiteral("dsMetragem"));
    l.dsServico = q.text(QStringLiteral("dsServico"));
    l.idEntrega = q.text(QStringLiteral("id_Entrega"));
    l.localEntrega = q.text(QStringLiteral("localEntrega"));
    l.nrQtd = q.real(QStringLiteral("nrQtd"));
    l.vlPreco = q.real(QStringLiteral("vlPreco"));
    l.vlDesconto = q.real(QStringLiteral("vlDesconto"));
    l.nrDesconto = q.real(QStringLiteral("nrDesconto"));
    l.valorDesconto = q.real(QStringLiteral("valorDesconto"));
    l.nrFatorConversao = q.real(QStringLiteral("nrFatorConversao"));
    l.descontoItem = q.real(QStringLiteral("descontoItem")) != 0;
    linhas.push_back(l);
  }
  return linhas;
}

// Takes the other kind's lines off the pre-sale's total: 150 with 50 in services gives 100 for a
// product note. The subtraction is done in Currency, and the caller compares the result with
// exactly 0.
double ImportacaoPrevenda::valorParaANota(const std::vector<LinhaOrcamento>& linhas, double vlvalor) const {
  std::vector<LinhaPrevenda> somas;
  for (const auto& l : linhas) somas.push_back({l.dsFlag, l.vlPreco, l.nrQtd, l.nrDesconto, l.valorDesconto});
  const QString& tp = m_a.estado.vTpDesconto;
  const Currency outras = aNotaIsProduto() ? Descontos::getValorPrevendaFlagS(somas, tp)
                                           : Descontos::getValorPrevendaFlagC(somas, tp, true);
  return (Currency::fromDouble(vlvalor) - outras).toDouble();
}

bool ImportacaoPrevenda::conferirDestinatario(const LinhaOrcamento& h, int vendedor) {
  EstadoPrincipal& e = m_a.estado;
  if (!e.dest) {
    if (m_a.balcao()) return m_janelas.identificarConsumidorNFCe(h.cdCliente, vendedor, Currency::fromDouble(h.vlTaxaEntrega)) && e.dest;
    return m_janelas.getDadosPessoaNFE(h.cdCliente, vendedor) && e.dest;
  }
  // A different customer is accepted only in a comanda sale with UsaVoskDelivery on; otherwise the
  // sale keeps to one customer.
  if (e.dest->_CODIGO.toInt() == h.cdCliente || (e.UsaVoskDelivery && e.vendaComCamanda)) return true;
  avisar(m_a.balcao() ? QStringLiteral("O cliente selecionado nessa NFC-e, difere do cliente desta pré-venda ou O.S.!")
                      : QStringLiteral("O cliente selecionado nessa NF-e, difere do cliente desta pré-venda ou O.S.!"));
  return recusar();
}

bool ImportacaoPrevenda::carregarPrevendaSelecionada(int numero) {
  EstadoPrincipal& e = m_a.estado;
  const bool balcao = m_a.balcao();
  if ((e.vPreVendaEmUso || e.vConferencia) && prevendaBloqueada(numero)) {
    if (balcao) m_janelas.focarPrevenda();
    return false;
  }
  // An open comanda is let through only while comandaAberta() holds. The focus goes to the product
  // code rather than back to the pre-sale field, so recusar is not used.
  if (e.UsaVoskDelivery && importacao::existeComandaAbertaDaPrevenda(m_a.conexao, numero) && !m_janelas.comandaAberta()) {
    m_janelas.definirPrevenda(QString());
    m_janelas.focarCodigoProduto();
    ui::EnterToTabOff semEnter;
    ui::information(QStringLiteral("Esse é um lançamento de comanda, pressione F6 ou clique no botão comanda."),
                    ui::captions::atencao());
    return false;
  }
  const QString listarTodas = !balcao && m_a.tipoLancamento() == lancamento::OS ? QStringLiteral("S") : QStringLiteral("N");
  const std::vector<LinhaOrcamento> linhas = lerLinhas(m_a, numero, listarTodas);
  if (linhas.empty()) {
    avisar(QStringLiteral("Pré-Venda ou O.S. não encontrada"));
    return recusar();
  }
  const int tipo = m_a.tipoLancamento();
  if (m_a.cnpjNaRegra(kRegraOSComServico) && (balcao || tipo == lancamento::Prevenda || tipo == lancamento::OS) &&
      TNEGQuelvar::existeServicoNaOS(m_a.conexao, numero)) {
    avisar(QStringLiteral("Foi definido pela diretorina dessa empresa, que não poderá emitir nota fiscal de O.S. com "
                          "serviço, sem ser antes tansformada em pedido."));
    return false;
  }
  if (!verificarEstoqueDasLinhasDaPrevenda(linhas)) return recusar();
  const LinhaOrcamento& h = linhas.front();
  // Comparing with the first entry is enough, since each one added through here after it had to
  // match it.
  if (!e.listaDePrevendaEstaVazia() && e.listas.listaDePrevendas->front()->_formaDePagamento != h.dsFormatacao) {
    avisar(QStringLiteral("Só é permitido adicionar mais de uma pré-vendas, se forem do mesmo cliente e possuam a forma de "
                          "pagamento iguais."));
    return recusar();
  }
  // adicionarPrevendaNaLista copies this flag into the entry, so it has to be set before that
  // call.
  e.lancamentoDeOS = h.nrObjeto > 0;
  if (m_a.chaveCliente(28) && importacao::osNaoFinalizada(m_a.conexao, numero)) {
    avisar(QStringLiteral("Finalize a OS antes de gerar o financeiro"));
    return recusar();
  }
  const QString observacao = balcao ? QString() : h.dsMemo;
  const double valor = valorParaANota(linhas, h.vlvalor);
  // Nothing of the note's kind is left to bill, as when a product note meets a pre-sale of 80 made
  // up of services: 80 - 80 = 0.
  if (valor == 0) {
    avisar(QStringLiteral("Ausencia de produtos nesta pré-venda"));
    return recusar();
  }
  const int vendedor = h.cdPessoa > 0 ? h.cdPessoa
                                      : importacao::CodigoENomeCliente(m_a.conexao, h.cdCliente).section(QLatin1Char('|'), 0, 0).toInt();
  // Remembers whether this call brings the recipient in, so that only then a lost mark takes it
  // out again.
  const bool semDestinatario = !e.dest;
  if (!conferirDestinatario(h, vendedor)) return false;
  if (!e.dest) return false;
  // A pre-sale already in the sale was marked by this sale itself; the conditional statement would
  // change no row and look like another counter's hold, so the mark is then written without the
  // condition.
  const bool guarda = (e.vPreVendaEmUso || e.vConferencia) && !prevendaNaVenda(numero);
  if (!importacao::marcarPrevendaEmUso(m_a.conexao, numero, guarda)) {
    // Another counter took it between the check and the mark.
    avisar(QStringLiteral("Pré-Venda/Orçamento está em alteração. Verifique!"));
    if (semDestinatario) e.dest.reset();
    return recusar();
  }
  if (!adicionarPrevendaNaLista(QString::number(numero), h.cdCliente, vendedor, valor, h.dsFormatacao, observacao,
                                h.tipoPedido, h.vlTaxaEntrega, h.nrObjeto > 0 ? h.nrObjeto : 0, h.cdMesa))
    return false;
  const bool linhasOk = importarLinhasDaPrevenda(linhas);
  if (balcao && !linhasOk) return recusar();
  if (!balcao) m_janelas.freteDaPrevenda(Currency::fromDouble(h.vlTaxaEntrega));
  // Comes after the lines because the recalculation needs the items in place; the display then
  // reads the total it left.
  if (linhasOk && m_descontos) {
    m_descontos->calcularDescontoPrevendaPedido(e);
    mostrarDescontoDosDocumentos();
  }
  return linhasOk;
}

bool ImportacaoPrevenda::adicionarPrevendaNaLista(const QString& numero, int codigoCliente, int codigoVendedor, double valor,
                                                  int formaDePagamento, const QString& observacao, const QString& tipo,
                                                  double taxaEntrega, int cdObjeto, const QString& cdMesa) {
  EstadoPrincipal& e = m_a.estado;
  if (TPrevenda::retornarPrevenda(e.listas, numero)) return false;
  auto p = std::make_unique<TPrevenda>();
  p->_numero = numero;
  p->_codigoCliente = codigoCliente;
  p->_codigoVendedor = codigoVendedor;
  p->_cdObjeto = cdObjeto;
  // The delivery fee is kept apart from the goods: 110 with a fee of 10 gives _valor 100 and
  // _txEntrega 10. At the counter with indPres 1 the fee is set to 0 and _valor is still 100.
  p->_valor = Currency::fromDouble(valor) - Currency::fromDouble(taxaEntrega);
  p->_txEntrega = e.cabecalho.indPres == 1 && m_a.balcao() ? Currency() : Currency::fromDouble(taxaEntrega);
  p->_formaDePagamento = formaDePagamento;
  p->_observacao = observacao;
  p->_isOrcamento = e.lancamentoDeOS;
  p->_tipo_prevenda = tipo.left(1);
  p->_cdMesa = cdMesa;
  TListasVenda::garantir(e.listas.listaDePrevendas).push_back(std::move(p));
  perguntarCfopCst00();
  // Called once the entry is in the list, so that the mirror can include it. The callback may be
  // empty.
  if (m_espelhar) m_espelhar();
  return true;
}

// The items were built with the totals at no discount: the tab shows what the search settled on.
void ImportacaoPrevenda::mostrarDescontoDosDocumentos() {
  const EstadoPrincipal& e = m_a.estado;
  if (!e.totaisNF || !m_descontos) return;
  const Currency total = e.totaisNF->_vTotalNF;
  if (m_a.balcao()) {
    // The counter's subtotal leaves out the convenio discount: a total of 100 with 5 of it shows
    // 95.
    const Currency convenio = Currency::fromDouble(somas::getValorDescontoConvenioICMS(m_a.itens()));
    m_a.visao.definirTexto(CampoItem::SubTotalC, QStringLiteral("R$ ") + formatarNumeroBr((total - convenio).toDouble(), 2, false));
    return;
  }
  m_a.visao.definirTextoDoCampo(QStringLiteral("EdtTotal"), formatarNumeroBr(total.toDouble(), 2, false));
  // Fifteen significant digits: the search's sums leave noise in the last ones.
  m_a.visao.definirTexto(CampoItem::Desconto, QString::number(m_descontos->percentualDosDocumentos(), 'g', 15)
                                                  .replace(QLatin1Char('.'), QLatin1Char(',')));
}

void ImportacaoPrevenda::perguntarCfopCst00() {
  EstadoPrincipal& e = m_a.estado;
  // Cleared first, so that with both keys off an earlier answer does not carry over. With a key
  // on, the question comes for each document added, and the last answer replaces the one before.
  e.alterarCfopCst00 = false;
  if (!m_a.chaveCliente(8) && !m_a.chaveCliente(9)) return;
  // A recipient without a state is taken as local, as the CFOP rule takes it.
  const QString uf = e.dest ? e.dest->_UF.trimmed() : QString();
  // The state only picks the wording, 6106 outside and 5106 inside; what is kept is the yes or no.
  const bool outroEstado = !uf.isEmpty() && uf.toUpper() != e.vEstado.toUpper();
  ui::EnterToTabOff semEnter;
  e.alterarCfopCst00 = ui::confirm(outroEstado ? QStringLiteral("Deseja alterar o CFOP dos itens com CST de ICMS = 00 para 6106?")
                                               : QStringLiteral("Deseja alterar o CFOP dos itens com CST de ICMS = 00 para 5106?"),
                                   ui::captions::confirmacao());
}

bool ImportacaoPrevenda::exitPrevenda() {
  try {
    // Empty or non-numeric text converts to 0 and counts as no pre-sale, so the focus moves on to
    // the product code.
    const int numero = m_janelas.textoPrevenda().trimmed().toInt();
    if (numero == 0) {
      m_janelas.focarCodigoProduto();
      return false;
    }
    return carregarPrevendaSelecionada(numero);
  } catch (const std::exception& ex) {
    // Exceptions from the load, database errors among them, end here as a message instead of
    // leaving the key handler.
    ui::error(QString::fromUtf8(ex.what()), ui::captions::atencao());
    return false;
  }
}

// A key set to null is swallowed. "*", Enter and Escape are dealt with before the final filter,
// which would drop them as non-digits.
void ImportacaoPrevenda::edtPrevendaCKeyPress(QChar& key) {
  if (key == QLatin1Char('*')) {
    key = QChar();
    m_janelas.consultarPrevendas();
    if (m_a.balcao() && m_a.estado.focoNoEditPreVenda) m_janelas.focarPrevenda();
    return;
  }
  if (key == QLatin1Char('\r')) {
    exitPrevenda();
    return;
  }
  // Under kRegraTodasPrevendas Escape does not clear or leave the field, and the key is passed on
  // unchanged.
  if (key == QChar(0x1b)) {
    if (!m_a.cnpjNaRegra(kRegraTodasPrevendas)) {
      key = QChar();
      m_janelas.definirPrevenda(QString());
      m_janelas.focarCodigoProduto();
    }
    return;
  }
  // Besides digits, Backspace (0x08) and Ctrl+V (0x16) get through, so a number can be corrected
  // or pasted.
  if (!key.isDigit() && key != QChar(0x08) && key != QChar(0x16)) key = QChar();
}

void ImportacaoPrevenda::colocarFocoNaPrevenda() { m_janelas.focarPrevenda(); }

void ImportacaoPrevenda::mostrarDescontoPrevenda() {
  // The option has to be on before the pre-sale's lines are built, so it is refused once the sale
  // has an item.
  if (m_a.estado.listaDeItensEstaVazia()) {
    m_a.estado.mostrarDescontoDadoNaPrevenda = true;
    return;
  }
  ui::EnterToTabOff semEnter;
  ui::warning(QStringLiteral("Esta opção só é válida se selicionada antes de adicionar a pré-venda."), ui::captions::aviso());
}
