/*
 * Takes a document number to an entry in the sale's lists and to its note lines.
 * carregarPedidoCupomFiscalSelecionado drives it: it reads the rows, turns down a document that is
 * absent or already issued, settles the recipient, records the header through registrar, hands the
 * rows to importarLinhasDoPedido and lets recalcular redo the discounts. The first row stands for
 * the header. The counter and the note window share this path, and m_a.balcao() switches filters,
 * messages and fields between them. m_descontos may be null, and then no discount is redone.
 */
#include "sale/imports/ImportacaoPedido.h"

#include "domain/model/DocumentosVenda.h"
#include "platform/core/Arredondamento.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/imports/ImportacaoPrevenda.h"
#include "sale/imports/JanelasImportacao.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/ItensVenda.h"
#include "sale/totals/DescontosDaVenda.h"

namespace {

const char kRegraEstoqueFiscal[] = "estoqueFiscal";

void avisar(const QString& texto) {
  ui::EnterToTabOff semEnter;
  ui::warning(texto, ui::captions::atencao());
}

double duas(double v) { return ArredondarMoeda(v); }

// Text that does not fit the pattern gives an invalid QDate, which lerDocumento takes as no date
// restriction.
QDate dataDigitada(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy")); }

}  // namespace

ImportacaoPedido::ImportacaoPedido(ItensVenda& itens, JanelasImportacao& janelas, ImportacaoPrevenda& prevenda)
    : m_itens(itens), m_a(itens.ambiente), m_janelas(janelas), m_prevenda(prevenda) {}

bool ImportacaoPedido::chaveTrelvo() const { return m_a.chaveCliente(QStringLiteral("TRELVO")); }

// Each text that is not empty starts with "and" because it follows other conditions; an empty one
// adds no restriction. At the counter tipo is ignored. The counter filter and those for returns
// demand an empty dsLancamento_1, while the order filters do not, which is why jaEmitido has to
// look at that column for orders.
const char* ImportacaoPedido::filtroDeStatus(int tipo) const {
  if (m_a.balcao()) return "and L.dsCancelado is null and L.dsStatus = 'F' and L.dsLancamento_1 is null ";
  switch (tipo) {
    case documento::Cupom:
      return "and ((L.dsCancelado is null) or (L.dsCancelado <> 'S')) and L.dsStatus = 'E' and L.dsModelo in ('2D','65') ";
    case documento::PedidoProdutos: return "and L.dsCancelado is null and L.dsStatus = 'F' ";
    case documento::PedidoServicos: return "and L.dsCancelado is null and L.dsStatus in ('F','E') ";
    case documento::DevolucaoCliente:
      switch (m_a.natureza()) {
        case natureza::DevolucaoFornecedor:
          return "and L.dsCancelado is null and L.dsStatus in ('K','M') and L.dsLancamento_1 is null ";
        case natureza::Transferencia:
          return "and L.dsCancelado is null and L.dsStatus in ('Q','G','K') and L.dsLancamento_1 is null ";
        case natureza::DevolucaoCliente:
          return "and L.dsCancelado is null and L.dsStatus in ('G') and L.dsLancamento_1 is null ";
        default: return "";
      }
    default: return "";
  }
}

// In the note window a coupon or an order is tied to a customer only once the sale holds a
// document of the same sort: the first order is found whoever its customer is, the second must be
// codigoPessoa's. At the counter, and for returns, a codigoPessoa above 0 is enough.
bool ImportacaoPedido::filtrarPorPessoa(int tipo, int codigoPessoa) const {
  const EstadoPrincipal& e = m_a.estado;
  if (!m_a.balcao() && tipo != documento::DevolucaoCliente)
    return (tipo == documento::Cupom && !e.listaDeCuponsEstaVazia()) ||
           ((tipo == documento::PedidoProdutos || tipo == documento::PedidoServicos) && !e.listaDePedidosEstaVazia());
  return (m_a.balcao() && !e.listaDePedidosEstaVazia()) || codigoPessoa > 0;
}

bool ImportacaoPedido::naoEncontrado(int tipo) {
  if (m_a.balcao()) {
    avisar(QStringLiteral("Pedido não encontrado"));
  } else {
    switch (tipo) {
      case documento::Cupom: avisar(QStringLiteral("Cupom Fiscal / NFC-e não encontrado.")); break;
      case documento::PedidoProdutos:
        avisar(QStringLiteral("Pedido ou Ordem de Serviço (somente peças) não encontrado."));
        break;
      case documento::DevolucaoCliente: avisar(QStringLiteral("Lançamento não encontrado.")); break;
      case documento::PedidoServicos: avisar(QStringLiteral("Ordem de Serviço (somente serviços) não encontrada.")); break;
      default: break;
    }
  }
  return m_prevenda.recusar();
}

// Products and services of one order can go out on separate notes, so only a note of the same sort
// blocks: with model "S" issued, PedidoServicos is refused and PedidoProdutos goes on. The counter
// needs no check, as its filter leaves out orders that have a dsLancamento_1.
bool ImportacaoPedido::jaEmitido(int tipo, const QString& lancamento1) {
  if (m_a.balcao() || (tipo != documento::PedidoProdutos && tipo != documento::PedidoServicos) || lancamento1.isEmpty())
    return false;
  const std::optional<QString> modelo = importacao::modeloEmitido(m_a.conexao, lancamento1);
  if (!modelo) return false;
  const bool servico = *modelo == QLatin1String("S");
  if (tipo == documento::PedidoServicos && servico) {
    avisar(QStringLiteral("Já existe uma NFS-e emitida para esse pedido."));
    return true;
  }
  if (tipo == documento::PedidoProdutos && !servico) {
    avisar(QStringLiteral("Já existe uma NF-e emitida para esse pedido."));
    return true;
  }
  return false;
}

bool ImportacaoPedido::conferirDestinatario(int cliente, int vendedor) {
  EstadoPrincipal& e = m_a.estado;
  if (!e.dest) {
    if (e.isNFC) return m_janelas.identificarConsumidorNFCe(cliente, vendedor, Currency()) && e.dest;
    return m_janelas.getDadosPessoaNFE(cliente, vendedor) && e.dest;
  }
  if (e.dest->_CODIGO.toInt() == cliente) return true;
  avisar(QStringLiteral("O cliente selecionado nesta NF, difere do cliente desta pré-venda ou O.S.!"));
  return m_prevenda.recusar();
}

// A duplicate returns false without a message and before anything changes; the caller then stops,
// so its lines are not imported twice.
bool ImportacaoPedido::registrar(const std::vector<importacao::LinhaPedido>& linhas, int tipo, int cliente) {
  EstadoPrincipal& e = m_a.estado;
  const importacao::LinhaPedido& h = linhas.front();
  const QString numero = h.dsLancamento;
  const bool balcao = m_a.balcao();
  if (tipo == documento::PedidoProdutos || tipo == documento::PedidoServicos) {
    if (TPedido::retornarPedido(e.listas, numero)) return false;
    auto p = std::make_unique<TPedido>();
    p->_numero = numero;
    p->_codigoPessoa = cliente;
    if (e.dest && cliente > 0 && balcao) e.dest->_CODIGO = QString::number(cliente);
    p->_vSomaItens = somaItensDoPedido(linhas);
    // With discounts shown, _valor is the gross sum and the discount is its distance from the net
    // one: gross 100 and net 90 give a discount of 10, or 10 percent. A gross sum of 0 gives 0
    // percent instead of a division by zero. Otherwise _valor is the net sum and the discount
    // fields are not set here.
    if (!chaveTrelvo() && e.mostrarDescontoItemPrevenda) {
      p->_valor = somaBrutaDoPedido(linhas);
      p->_vDesconto = p->_valor - p->_vSomaItens;
      p->_pDesconto = p->_valor > Currency() ? p->_vDesconto.toDouble() / p->_valor.toDouble() * 100 : 0;
    } else {
      p->_valor = p->_vSomaItens;
    }
    p->_status = h.dsStatus;
    p->_observacao = h.dsObs;
    auto& pedidos = TListasVenda::garantir(e.listas.listaDePedidos);
    pedidos.push_back(std::move(p));
    if (!balcao && pedidos.size() > 1) m_janelas.desmarcarFatura();
    m_a.visao.habilitarCampo(balcao ? QStringLiteral("lblExcluirItemC") : QStringLiteral("lblExcluirItemE"), false);
    // Asked after the recipient is settled, because the wording depends on the recipient's state.
    m_prevenda.perguntarCfopCst00();
  } else if (tipo == documento::DevolucaoCliente) {
    // At the counter, or without the recipient window, the return is not recorded in
    // listaDeDevCliente, but true still lets its lines be imported.
    if (balcao || !m_a.dialogos || !m_a.dialogos->janelaDestinatarioExiste()) return true;
    if (TDevCliente::retornarDevCliente(e.listas, numero)) return false;
    if (m_a.natureza() == natureza::DevolucaoCliente)
      m_janelas.subirTelaReferenciamento(cliente, QStringLiteral("Referenciamento automatico"), numero);
    auto d = std::make_unique<TDevCliente>();
    d->_numero = numero;
    d->_codigoPessoa = cliente;
    d->_valor = h.valor;
    d->_status = h.dsStatus;
    TListasVenda::garantir(e.listas.listaDeDevCliente).push_back(std::move(d));
    m_a.visao.habilitarCampo(QStringLiteral("lblExcluirItemE"), false);
  } else if (tipo == documento::Cupom) {
    if (TCupomFiscal::retornarCupomFiscal(e.listas, numero)) return false;
    auto c = std::make_unique<TCupomFiscal>();
    c->_numero = numero;
    c->_codigoCliente = cliente;
    c->_vSomaItens = somaItensDoPedido(linhas);
    // _valor comes from the header's own figures here, not from the line sums: valor 90 and
    // vlDesconto 10 give _valor 100 and 10 percent.
    if (e.mostrarDescontoItemPrevenda) {
      c->_valor = Currency::fromDouble(h.valor + h.vlDesconto);
      c->_vDesconto = Currency::fromDouble(h.vlDesconto);
      c->_pDesconto = h.vlDesconto + h.valor != 0 ? h.vlDesconto / (h.vlDesconto + h.valor) * 100 : 0;
    } else {
      c->_valor = Currency::fromDouble(h.valor);
    }
    c->_chaveAcessoNFCe = h.nrChvAcesso;
    TListasVenda::garantir(e.listas.listaDeCupons).push_back(std::move(c));
    m_a.visao.habilitarCampo(QStringLiteral("lblExcluirItemE"), false);
  }
  return true;
}

void ImportacaoPedido::recalcular() {
  EstadoPrincipal& e = m_a.estado;
  if (!e.listaDeCuponsEstaVazia() || !m_descontos) return;
  if (e.listas.listaDeDevCliente && !e.listas.listaDeDevCliente->empty()) {
    m_descontos->aplicarPercentualNota(e, 0, false);
    return;
  }
  const std::size_t itens = e.listas.listaDeItensNF ? e.listas.listaDeItensNF->size() : 0;
  const bool comPedidos = !e.listaDePedidosEstaVazia();
  // Orders call for the recalculation only below 60 items; from 60 on, or without orders, it takes
  // a pre-sale in the list. So 59 items with one order recalculate, while 60 items with that order
  // and no pre-sale do not.
  if ((comPedidos && itens < 60) || ((!comPedidos || itens >= 60) && !e.listaDePrevendaEstaVazia())) {
    m_descontos->calcularDescontoPrevendaPedido(e);
    m_prevenda.mostrarDescontoDosDocumentos();
  }
}

bool ImportacaoPedido::carregarPedidoCupomFiscalSelecionado(const QString& numeroLancamento, int tipo, int codigoPessoa,
                                                            const QString& dtEmissao) {
  const bool balcao = m_a.balcao();
  const QString numero = numeroLancamento.trimmed();
  const QDate data = dtEmissao.trimmed().isEmpty() ? QDate() : dataDigitada(dtEmissao);
  const std::vector<importacao::LinhaPedido> linhas =
      importacao::lerDocumento(m_a.conexao, numero, filtroDeStatus(tipo),
                               filtrarPorPessoa(tipo, codigoPessoa) ? std::optional<int>(codigoPessoa) : std::nullopt, data);
  if (linhas.empty()) return naoEncontrado(tipo);
  const importacao::LinhaPedido& h = linhas.front();
  if (jaEmitido(tipo, h.dsLancamento_1)) return false;
  if (m_a.cnpjNaRegra(kRegraEstoqueFiscal) && (balcao || tipo == documento::PedidoProdutos))
    verificarEstoqueDasLinhasDoPedido(linhas);
  const int cliente = h.cdPessoa;
  // A seller code below 1 falls back to the code before the bar in CodigoENomeCliente: "7|X" gives
  // 7, and no row gives an empty text and so 0.
  const int vendedor = h.cdVendedor >= 1
                           ? h.cdVendedor
                           : importacao::CodigoENomeCliente(m_a.conexao, cliente).section(QLatin1Char('|'), 0, 0).toInt();
  // The recipient comes before the record, since registrar reads it, and the record before the
  // lines, so that a repeated document stops in time.
  if (!conferirDestinatario(cliente, vendedor)) return false;
  if (!registrar(linhas, tipo, cliente)) return false;
  if (!importarLinhasDoPedido(linhas, tipo)) return m_prevenda.recusar();
  if (balcao) m_janelas.definirPrevenda(QString());
  recalcular();
  return true;
}

// Only lines whose dsFlag matches the note's kind count: 2 x 10 flagged "C" and 1 x 50 flagged "S"
// give 20 for a product note and 50 for a service one. Products under chaveTrelvo use PrecoTrelvo
// and are rounded once at the end, the others line by line, so the last digits can differ.
Currency ImportacaoPedido::somaItensDoPedido(const std::vector<importacao::LinhaPedido>& linhas) const {
  const QString kind = m_prevenda.aNotaIsProduto() ? QStringLiteral("C") : QStringLiteral("S");
  double total = 0;
  for (const auto& l : linhas) {
    if (l.dsFlag != kind) continue;
    if (kind == QLatin1String("C") && chaveTrelvo()) total += l.nrQtd * l.PrecoTrelvo;
    else total += duas(l.nrQtd * l.vlUnitario_Desc);
  }
  return Currency::fromDouble(duas(total));
}

Currency ImportacaoPedido::somaBrutaDoPedido(const std::vector<importacao::LinhaPedido>& linhas) const {
  const QString kind = m_prevenda.aNotaIsProduto() ? QStringLiteral("C") : QStringLiteral("S");
  const bool trelvo = kind == QLatin1String("C") && chaveTrelvo() && m_a.estado.vTpDesconto != QLatin1String("N");
  double total = 0;
  for (const auto& l : linhas) {
    if (l.dsFlag != kind) continue;
    total = duas(total + l.nrQtd * (trelvo ? l.PrecoTrelvo : l.vlUnitario_Bruto));
  }
  return Currency::fromDouble(duas(total));
}

QString ImportacaoPedido::cfopDevolucaoCliente(const QString& cst) const {
  // The first character of cst is passed over, so "060" is tested as "60" and "0500" as "500";
  // both count as withheld.
  const bool retido = cst.mid(1, 2) == QLatin1String("60") || cst.mid(1, 3) == QLatin1String("500");
  const QString uf = m_a.estado.dest ? m_a.estado.dest->_UF.trimmed().toUpper() : QString();
  // An unknown state is taken as local. With SP on the recipient and MG on the company, "060"
  // gives 2411 and "000" gives 2202.
  const bool outroEstado = !uf.isEmpty() && uf != m_a.estado.vEstado.trimmed().toUpper();
  if (retido) return outroEstado ? QStringLiteral("2411") : QStringLiteral("1411");
  return outroEstado ? QStringLiteral("2202") : QStringLiteral("1202");
}

void ImportacaoPedido::verificarEstoqueDasLinhasDoPedido(const std::vector<importacao::LinhaPedido>& linhas) {
  for (const auto& l : linhas) {
    // The try sits inside the loop so that an error on one line does not keep the others from
    // being checked. A product that is not found is skipped.
    try {
      if (!m_itens.entrada
               .selecionarProduto(l.cdProduto, EntradaItem::todosOsTipos(), static_cast<int>(itens::Busca::CodigoInterno),
                                  QStringLiteral("S"))
               .isEmpty())
        m_a.estoque.verificarEstoque(l.cdProduto.toInt(), l.nrQtd);
    } catch (const std::exception&) {
      // Only the messages count here.
    }
  }
}

void ImportacaoPedido::transformarPedidoEmNFCe() {
  EstadoPrincipal& e = m_a.estado;
  const auto voltarAoCodigo = [this] {
    if (!m_a.visao.habilitado(CampoItem::CodigoC)) return;
    m_a.visao.definirTexto(CampoItem::CodigoC, QString());
    m_a.visao.focar(CampoItem::CodigoC, false);
  };
  if (!m_a.visao.campoHabilitado(QStringLiteral("lblPedidoC"))) {
    avisar(QStringLiteral("Não é permitido transformar pedido em Cupom Fiscal."));
    return;
  }
  if (!e.listaDePedidosEstaVazia()) {
    avisar(QStringLiteral("Permitido somente transformar um pedido para cada NFC-e."));
    voltarAoCodigo();
    return;
  }
  if (e.dest) {
    avisar(QStringLiteral("Permitido somente quando a NFC-e ainda não possuir item adicionado."));
    voltarAoCodigo();
    return;
  }
  // Set only after the three refusals, so that they leave the mode alone, and before the look-up,
  // because conferirDestinatario picks the consumer identification by isNFC when there is no
  // recipient yet.
  e.isNFC = true;
  m_janelas.consultarPedidos();
}
