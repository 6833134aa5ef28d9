#include "emission/saving/VinculosImportados.h"

#include <algorithm>

#include "domain/neg/NEGFidelidade.h"
#include "platform/db/Query.h"

namespace {
constexpr int kDevolucaoCliente = 4, kDevolucaoFornecedor = 5;
}  // namespace

bool VinculosImportados::notaDeDevolucao() const {
  const int tipo = m_v.tipoEmissao();
  return tipo == kDevolucaoCliente || tipo == kDevolucaoFornecedor;
}

void VinculosImportados::salvarUpdateCupom() { ligarLancamentos(m_q, m_v.numero(), cuponsDaNota()); }

std::vector<LancamentoDaNota> VinculosImportados::cuponsDaNota() const {
  std::vector<LancamentoDaNota> r;
  const auto& cupons = m_v.estado().listas.listaDeCupons;
  if (!cupons) return r;
  for (const auto& c : *cupons) r.push_back({c->_numero, QStringLiteral("E"), c->_codigoCliente});
  return r;
}

void VinculosImportados::salvarUpdatePedidos() { ligarLancamentos(m_q, m_v.numero(), pedidosDaNota()); }

std::vector<LancamentoDaNota> VinculosImportados::pedidosDaNota() const {
  std::vector<LancamentoDaNota> r;
  const auto& pedidos = m_v.estado().listas.listaDePedidos;
  if (!pedidos) return r;
  for (const auto& p : *pedidos) {
    r.push_back({p->_numero, QStringLiteral("F"), p->_codigoPessoa});
    // The order's agreement launch, when it has one.
    r.push_back({p->_numero, QStringLiteral("B"), p->_codigoPessoa, true});
  }
  return r;
}

void VinculosImportados::salvarUpdateDevolucao() {
  const auto& devolucoes = m_v.estado().listas.listaDeDevCliente;
  if (!notaDeDevolucao() || !devolucoes) return;
  for (const auto& d : *devolucoes) {
    db::Query& u = m_q(QStringLiteral("UPDATE Lancto SET dsLancamento_1 = :nota, dsCancelado = 'S' WHERE dsLancamento = :numero "
                                      "AND dsStatus = :status AND cdPessoa = :pessoa"));
    u.bind(QStringLiteral("nota"), m_v.numero()).bind(QStringLiteral("numero"), d->_numero);
    u.bind(QStringLiteral("status"), d->_status).bind(QStringLiteral("pessoa"), d->_codigoPessoa).exec();
    db::Query& x = m_q(QStringLiteral("DELETE FROM Caixa WHERE dsLancamento = :numero AND dsStatus = :status AND cdPessoa = :pessoa"));
    x.bind(QStringLiteral("numero"), d->_numero).bind(QStringLiteral("status"), d->_status);
    x.bind(QStringLiteral("pessoa"), d->_codigoPessoa).exec();
  }
}

void VinculosImportados::salvarCreditoCliente() {
  const auto& referencias = m_v.estado().listas.listaDeReferenciamento;
  if (!notaDeDevolucao() || !referencias) return;
  const bool gera = std::any_of(referencias->begin(), referencias->end(), [](const auto& r) { return r->_gerarCredito; });
  if (!gera) return;
  EstadoPrincipal& e = m_v.estado();
  e.gerouCreditoNaDevolucao = true;
  const TImpostosNF& t = m_v.totais();
  db::Query& l = m_q(QStringLiteral(
      "INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao, Dt_Efefiva_E_S, nrParcelas, vlValor, dsUf, "
      "vlDesconto, vlAcrescimo, dsCFOP, nrBaseCalculoIcms, nrValorIcms, nrBaseIcmsSub, nrIcmsSub, nrAliquotaIcms, vlFrete, "
      "nrFrete, vlvalorProd, CFOP_Estendido, AIDF, dsSerie, vlIpi_Nota, vlDesPAcessorias, Codigo_Municipio, cdComissao, "
      "vlComissao, dsFlag) VALUES (:nota, :pessoa, 'Y', :tipo, :emissao, :saida, 1, :valor, :uf, 0, 0, NULL, 0, 0, 0, 0, 0, "
      "0, 0, :produtos, '', '', '1', 0, 0, '', :comissao, 0, 0)"));
  l.bind(QStringLiteral("nota"), m_v.numero()).bind(QStringLiteral("pessoa"), m_v.codigoPessoa());
  l.bind(QStringLiteral("tipo"), m_v.tipoEmissao() == kDevolucaoCliente ? 2 : 1);
  l.bind(QStringLiteral("emissao"), e.cabecalho.emissao).bind(QStringLiteral("saida"), e.cabecalho.saida);
  l.bind(QStringLiteral("valor"), t._vTotalNF).bind(QStringLiteral("uf"), e.dest ? e.dest->_UF : QString());
  l.bind(QStringLiteral("produtos"), t._vTotalProdutos);
  const int vendedor = m_v.codigoVendedor().trimmed().toInt();
  if (vendedor > 0) l.bind(QStringLiteral("comissao"), vendedor);
  else l.bind(QStringLiteral("comissao"), db::NullOf::Integer);
  l.exec();
  db::Query& p = m_q(QStringLiteral(
      "INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, dtVencimento, vlAmortizado, "
      "vlAcrescimo, vlDesconto, dsObservacao) VALUES (:nota, :pessoa, 'Y', 1, :documento, :valor, :vencimento, 0, 0, 0, "
      "'Crédito')"));
  p.bind(QStringLiteral("nota"), m_v.numero()).bind(QStringLiteral("pessoa"), m_v.codigoPessoa());
  p.bind(QStringLiteral("documento"), m_v.numero().trimmed() + QStringLiteral("-C")).bind(QStringLiteral("valor"), t._vTotalNF);
  p.bind(QStringLiteral("vencimento"), e.cabecalho.emissao).exec();
}

void VinculosImportados::finalizarComandas() {
  if (const auto comandas = comandasDaNota())
    for (const int orcamento : comandas->orcamentos) m_v.contexto().finalizarComanda(orcamento);
}

std::optional<ComandasDaNota> VinculosImportados::comandasDaNota() const {
  const auto& prevendas = m_v.estado().listas.listaDePrevendas;
  if (!m_v.estado().UsaVoskDelivery || !prevendas || !m_v.contexto().finalizarComanda) return std::nullopt;
  ComandasDaNota k;
  for (const auto& p : *prevendas) k.orcamentos.push_back(p->_numero.toInt());  // 0 when it is not a number
  if (m_v.estado().listaDeMesas) k.mesas = *m_v.estado().listaDeMesas;
  k.momento = QDateTime::currentDateTime();
  return k;
}

void VinculosImportados::registrarUsoPontosFidelidade() {
  EstadoPrincipal& e = m_v.estado();
  if (!e.premioFidelidade || !e.clienteSelecionado) return;
  TNEGUsoPontos::RegistraUsoPontosFidelidade(m_c, e.premioFidelidade.get(), *e.clienteSelecionado, m_v.numero(), m_v.status());
}

int VinculosImportados::proximaPrevenda() {
  db::Query& s = m_q(QStringLiteral("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1") + m_c.dialect().forUpdate());
  s.exec();
  const int numero = (s.next() ? s.integer(QStringLiteral("nrPedidos")) : 0) + 1;
  s.finish();
  db::Query& u = m_q(QStringLiteral("UPDATE Sequencial SET nrPedidos = :numero WHERE cdCodigo = 1"));
  u.bind(QStringLiteral("numero"), numero).exec();
  return numero;
}

void VinculosImportados::salvarOrcamentoConsignado() {
  const ContextoGravacao& ctx = m_v.contexto();
  const auto& itens = m_v.itens();
  if (!ctx.consignacaoAguardandoVenda || !ctx.regraConsignacao || itens.empty()) return;
  const QString cfop = itens.front()->_CFOP;
  if (cfop != QLatin1String("1918") && cfop != QLatin1String("2918")) return;
  const QString prevenda = QString::number(proximaPrevenda());
  db::Query& o = m_q(QStringLiteral(
      "INSERT INTO Orcamento (nrOrcamento, cdPessoa, dsFlag, dtEmissao, nrDesconto, dsImpresso, cdCliente, vlValor, "
      "dsFormatacao, vlTaxaEntrega, vlServico) VALUES (:prevenda, :usuario, 'C', %1, 0, 'N', :cliente, :valor, 0, 0, 0)")
                         .arg(m_c.dialect().now()));
  o.bind(QStringLiteral("prevenda"), prevenda).bind(QStringLiteral("usuario"), ctx.codigoUsuarioLogado.toInt());
  o.bind(QStringLiteral("cliente"), m_v.codigoPessoa()).bind(QStringLiteral("valor"), m_v.totais()._vTotalNF).exec();
  if (ctx.dialogoObs) {
    const QString linha = QStringLiteral("Prevenda retorno de CONSIGNAÇÃO NF: ") + m_v.numero();
    if (ctx.acrescentarAoMemo) ctx.acrescentarAoMemo(linha);
    db::Query& m = m_q(QStringLiteral("INSERT INTO MemoOrcamento (nrOrcamento, dsMemo) VALUES (:prevenda, :memo)"));
    m.bind(QStringLiteral("prevenda"), prevenda).bind(QStringLiteral("memo"), (ctx.memoAdicional + QStringList{linha}).join(u'\n')).exec();
  }
  for (const auto& item : itens) {
    db::Query& i = m_q(QStringLiteral(
        "INSERT INTO IteOrcamento (nrItem, nrOrcamento, cdProduto, NrQtd, vlPreco, dsSituacao, vlDesconto, dsServico, "
        "dsMetragem, dsCFOP, nrLote) VALUES (:item, :prevenda, :produto, :qtd, :preco, '', 0, NULL, NULL, NULL, :lote)"));
    i.bind(QStringLiteral("item"), item->_numeroItem).bind(QStringLiteral("prevenda"), prevenda);
    i.bind(QStringLiteral("produto"), item->_codigo.toInt()).bind(QStringLiteral("qtd"), item->_quantidade);
    i.bind(QStringLiteral("preco"), item->_precoUnitario);
    if (item->_listaDeLoteValidade.empty()) i.bind(QStringLiteral("lote"), db::NullOf::Text);
    else i.bind(QStringLiteral("lote"), item->_listaDeLoteValidade.front()->_nLote);
    i.exec();
  }
}
