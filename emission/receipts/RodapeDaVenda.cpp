/*
 * Gathers from the sale's state and the database what the receipt footer and the panel ticket
 * need. dadosRodapeDaVenda copies the settings and state, then adds the seller, tax text, service
 * order line and loyalty line; senhaDaVenda builds the ticket from the state alone. The service
 * order and loyalty queries are optional extras: their std::exception failures become empty or
 * simpler text, so they do not stop the footer.
 */
#include "emission/receipts/RodapeDaVenda.h"

#include <exception>

#include "domain/model/DocumentosVenda.h"
#include "domain/model/ItemNF.h"
#include "domain/neg/NEGPessoa.h"
#include "emission/receipts/ConsultasRecibo.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// Works for any document type with a `_numero`. A null list gives an empty result, and null
// entries are skipped.
template <class T>
QStringList numeros(const std::unique_ptr<Lista<T>>& l) {
  QStringList r;
  if (l)
    for (const auto& d : *l)
      if (d) r << d->_numero;
  return r;
}

// Text that is no number becomes 0, so the queries below are still run, with 0 as the key.
int inteiro(const QString& t) {
  bool ok = false;
  const int n = t.trimmed().toInt(&ok);
  return ok ? n : 0;
}

QString valor(Currency c) { return c.toString(2, false); }

QString textoOrdemServico(db::Connection& c, int numero) {
  db::Query q(c, QStringLiteral("SELECT O.nrQuantd, B.dsNumSeriePlaca, B.dsModelo FROM Orcamento O%1 "
                                "JOIN Objeto B%1 ON B.nrObjeto = O.nrObjeto WHERE O.nrOrcamento = :numero")
                     .arg(c.dialect().noLock()));
  q.bind("numero", QString::number(numero)).exec();
  if (!q.next()) return {};
  const double km = q.real(QStringLiteral("nrQuantd"));
  QString r = "Serie / Placa: " + q.text(QStringLiteral("dsNumSeriePlaca")) + "   Equipamento / Veiculo: " + q.text(QStringLiteral("dsModelo"));
  // The distance is shown without decimals, and only when positive.
  if (km > 0) r += "   Km: " + QString::number(km, 'f', 0);
  return r;
}

// Cases in order: no prize shows the points of an enrolled customer; a prize without a product
// shows the note's discount; a prize of type "R$" shows the value handed in; any other prize is
// described by the item it was applied to.
QString textoFidelidade(db::Connection& c, const EstadoPrincipal& e, Currency valorProdutoFidelizado) {
  const TPremio* p = e.premioFidelidade.get();
  if (!p) {
    if (e.clienteSelecionado && TNEGCliente::isClienteFidelizado(e.clienteSelecionado.get()))
      return "Pontos acumulados: " + QString::number(TNEGCliente::GetTotalPontosClienteFidelidade(c, e.clienteSelecionado.get()));
    return {};
  }
  if (!p->produto) return QString::fromUtf8("Bonificação da fidelização de R$ ") + valor(e.totaisNF ? e.totaisNF->_vDesconto : Currency());
  if (p->tipo && p->tipo->dsTipo == QLatin1String("R$"))
    return QString::fromUtf8("Bonificação da fidelização de R$ ") + valorProdutoFidelizado.toString(2, false).replace(',', '.');
  if (!e.listas.listaDeItensNF) return {};
  for (const auto& i : *e.listas.listaDeItensNF) {
    // Only the first item marked as loyalty is described, since both the try and the catch return.
    if (!i || !i->_itemFidelidade) continue;
    try {
      db::Query q(c, QStringLiteral("SELECT vlPreco FROM Produto%1 WHERE cdProduto = :codigo").arg(c.dialect().noLock()));
      q.bind("codigo", inteiro(i->_codigo)).exec();
      const Currency lista = q.next() ? q.currency(QStringLiteral("vlPreco")) : Currency();
      return QString::fromUtf8("Bonificação da fidelização nos itens codigo ") + i->_codigo + " de R$ " + valor(lista - i->_PrecoRealTotal);
    } catch (const std::exception&) {
      // If the price query fails, the line falls back to the item number, which needs no database.
      return "Ganhou um desconto no item: " + QString::number(i->_numeroItem);
    }
  }
  return {};
}

}  // namespace

QString mensagemOrdemServico(db::Connection& c, const EstadoPrincipal& e) {
  QString numero;
  // An order takes precedence over a pre-sale, and a pre-sale counts only while a service order is
  // being entered. Only the first document of the list is used.
  if (!e.listaDePedidosEstaVazia()) numero = e.listas.listaDePedidos->front()->_numero;
  else if (e.lancamentoDeOS && !e.listaDePrevendaEstaVazia()) numero = e.listas.listaDePrevendas->front()->_numero;
  else return {};
  try {
    return textoOrdemServico(c, inteiro(numero));
  } catch (const std::exception&) {
    return {};
  }
}

QString mensagemProgFidelizacao(db::Connection& c, const EstadoPrincipal& e, Currency valorProdutoFidelizado) {
  try {
    return textoFidelidade(c, e, valorProdutoFidelizado);
  } catch (const std::exception&) {
    return {};
  }
}

DadosRodape dadosRodapeDaVenda(db::Connection& c, const EstadoPrincipal& e, const AjustesRodape& a) {
  DadosRodape d;
  d.modeloImpressora = a.modeloImpressora;
  d.isECF = a.isECF;
  d.abaNFe = a.abaNFe;
  d.vEstado = e.vEstado;
  d.vMensagemPromocional = a.vMensagemPromocional;
  d.vEmpresa = e.vEmpresa;
  d.chaveVendaDireta = a.chaveVendaDireta;
  d.sequenciaPainel = e.sequenciaPainel;
  d.enderecoProcon = a.enderecoProcon;
  // Without a recipient the destination fields and the seller stay empty, and the seller query is
  // not run.
  if (e.dest) {
    d.destUF = e.dest->_UF;
    d.destNome = e.dest->_xNome;
    d.destObservacao = e.dest->_observacao;
    d.vendedor = CodigoENomeCliente(c, codigoDoVendedor(e.dest->_codigoVendedor));
  }
  if (e.totaisNF) d.vFCP = Currency::fromDouble(e.totaisNF->_vFCP);
  d.prevendas = numeros(e.listas.listaDePrevendas);
  d.pedidos = numeros(e.listas.listaDePedidos);
  std::vector<ItemTributos> itens;
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      if (i) itens.push_back({i->_NCM, i->_Orig_ICMS, i->_precoTotal});
  // The tax text needs the note's totals; without them it is left at its default, even when there
  // are items.
  if (e.totaisNF) d.tributos = MontarTextoTributosIBPT(a.tabela, itens, e.totaisNF->_vIssqnServicos, e.totaisNF->_vTotalNF);
  d.ordemServico = mensagemOrdemServico(c, e);
  d.fidelidade = mensagemProgFidelizacao(c, e, a.valorProdutoFidelizado);
  return d;
}

// A sale without a panel sequence gets no ticket, which nullopt tells the caller. Otherwise every
// non-null item is listed with quantity, code and description.
std::optional<SenhaPainel> senhaDaVenda(const EstadoPrincipal& e, const QString& data, const QString& hora) {
  if (e.sequenciaPainel.isEmpty()) return std::nullopt;
  SenhaPainel s{e.sequenciaPainel, data, hora, e.observacaoNFCe, {}};
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      if (i) s.itens.push_back({i->_quantidade, i->_codigo, i->_descricao});
  return s;
}
