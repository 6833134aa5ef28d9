#include "emission/saving/FinanceiroVenda.h"

#include "domain/schema/Codigos.h"
#include "platform/db/Query.h"

namespace {

struct Natureza {
  const char* descricao;
  const char* letra;
};

// By the index of the nature list; 8, 11 and 12 write neither.
const Natureza kNaturezas[] = {
    {"Venda de Produtos", "C"},        {"Entrada Dev. Cliente", "D"}, {"Devolução para Fornecedor", "C"},
    {"Simples Remessa", "C"},          {"Saída para Conserto", "C"},  {"Saída para Demonstração", "C"},
    {"Outras Saidas", "C"},            {"Saída Transferência", "C"},  {"", ""},
    {"Entrada", "D"},                  {"Nota de Serviço", "C"},      {"", ""},
    {"", ""},
};

QString documentoRenumerado(const QString& numeroNota, const QString& documento) {
  const int traco = documento.indexOf(QLatin1Char('-'));
  const QString novo = (numeroNota + (traco >= 0 ? documento.mid(traco) : QString())).left(40);
  return novo.right(10);
}

}  // namespace

int FinanceiroVenda::proximoCodigo(db::Connection& c, const QString& tabela, const QString& coluna) {
  return esquema::proximoCodigo(c, tabela, coluna);
}

std::pair<QString, QString> FinanceiroVenda::descricaoELetra() const {
  if (m_v.isNFC()) return {QStringLiteral("Venda de Produtos"), QStringLiteral("C")};
  int indice = m_v.natureza();
  const int t = m_v.tipo();
  if (t == tipo_nota::PedidoServicos || t == tipo_nota::Servico || t == tipo_nota::OSServicos) indice = natureza_nota::Servicos;
  if (indice < 0 || indice > 12) return {};
  return {QString::fromUtf8(kNaturezas[indice].descricao), QString::fromLatin1(kNaturezas[indice].letra)};
}

void FinanceiroVenda::salvarTabCaixa(const LinhaCaixa& l) {
  const bool comRecibo = l.recibo >= 1;
  db::Query& q = m_q(QStringLiteral(
                         "INSERT INTO Caixa (dsLancamento, cdPessoa, dtEfetiva, dsStatus, cdPessoa_1, dtData, %1vlValor, "
                         "dsDeb_Cred, dsExtenso, dsCaixa, cdTurno, cd_Caixa, dsFlag, dstPag, cdParticipante) VALUES "
                         "(:lancamento, :pessoa, %2, :status, :operador, :data, %3:valor, :debcred, :extenso, :caixa, "
                         ":turno, :ncaixa, 'F', :tpag, :participante)")
                         .arg(comRecibo ? QStringLiteral("nrRecibo, ") : QString(), m_c.dialect().now(),
                              comRecibo ? QStringLiteral(":recibo, ") : QString()));
  q.bind(QStringLiteral("lancamento"), l.lancamento.isEmpty() ? m_v.numero() : l.lancamento);
  q.bind(QStringLiteral("pessoa"), l.pessoa >= 0 ? l.pessoa : m_v.codigoPessoa());
  q.bind(QStringLiteral("status"), l.status.isEmpty() ? m_v.status() : l.status);
  q.bind(QStringLiteral("operador"), m_v.contexto().codigoUsuarioLogado.toInt());
  const QDate restaurada = m_v.dataRestaurada();
  q.bind(QStringLiteral("data"), restaurada.isValid() ? restaurada : m_v.dataServidor());
  if (comRecibo) q.bind(QStringLiteral("recibo"), l.recibo);
  q.bind(QStringLiteral("valor"), l.valor).bind(QStringLiteral("debcred"), l.debCred);
  q.bind(QStringLiteral("extenso"), l.extenso).bind(QStringLiteral("caixa"), l.descricao);
  q.bind(QStringLiteral("turno"), m_v.contexto().vTurno.toInt()).bind(QStringLiteral("ncaixa"), m_v.contexto().numeroDoCaixaECF.toInt());
  if (l.tPag.isEmpty()) q.bind(QStringLiteral("tpag"), db::NullOf::Text);
  else q.bind(QStringLiteral("tpag"), l.tPag);
  if (l.participante.isEmpty()) q.bind(QStringLiteral("participante"), db::NullOf::Integer);
  else q.bind(QStringLiteral("participante"), l.participante.toInt());
  q.exec();
}

int FinanceiroVenda::salvarTabRecibo(const QString& documento) {
  const IPagamentoEmissao& p = m_v.pagamento();
  const Currency avista = p.valorPagoAvista();
  if (!(avista > Currency())) return 0;
  db::Query& r = m_q(QStringLiteral("INSERT INTO Recibo (cdPessoa, dtEmissao, cdPessoa_1, vlValor) VALUES "
                                    "(:pessoa, :emissao, :vendedor, :valor)"));
  r.bind(QStringLiteral("pessoa"), m_v.codigoPessoa());
  r.bind(QStringLiteral("emissao"), m_v.isNFC() || !m_v.estado().cabecalho.emissao.isValid() ? m_v.dataServidor()
                                                                                              : m_v.estado().cabecalho.emissao);
  r.bind(QStringLiteral("vendedor"), m_v.codigoVendedor().toInt()).bind(QStringLiteral("valor"), avista);
  const auto id = r.insertReturningId(QStringLiteral("nrRecibo"));
  const int recibo = id > 0 ? static_cast<int>(id) : 1;
  db::Query& i = m_q(QStringLiteral(
      "INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento, vlpagamento, vlValorParcela, dtEmissao_Doc, "
      "dtVencimento_Doc, vlAcrescimo, vlDesconto) VALUES (:recibo, :lancamento, :documento, :valor, :valor, :data, :data, 0, 0)"));
  i.bind(QStringLiteral("recibo"), recibo).bind(QStringLiteral("lancamento"), m_v.numero());
  i.bind(QStringLiteral("documento"), documento).bind(QStringLiteral("valor"), avista);
  i.bind(QStringLiteral("data"), m_v.dataServidor()).exec();
  return recibo;
}

void FinanceiroVenda::inserirParcela(int n, int total, Currency valor, const QDateTime& vencimento, Currency desconto,
                                     Currency amortizado, const QString& observacao, bool pagaAgora) {
  db::Query& q = m_q(QStringLiteral(
      "INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, vlAmortizado, "
      "dtVencimento, dtPagamento, vlAcrescimo, vlDesconto, dsObservacao) VALUES (:lancamento, :pessoa, :status, :n, "
      ":documento, :valor, :amortizado, :vencimento, :pagamento, 0, :desconto, :obs)"));
  q.bind(QStringLiteral("lancamento"), m_v.numero()).bind(QStringLiteral("pessoa"), m_v.codigoPessoa());
  q.bind(QStringLiteral("status"), m_v.status()).bind(QStringLiteral("n"), n);
  q.bind(QStringLiteral("documento"), formatarNumeroDocumento(m_v.numero(), total, n));
  q.bind(QStringLiteral("valor"), valor).bind(QStringLiteral("amortizado"), amortizado);
  if (pagaAgora) {
    q.bind(QStringLiteral("vencimento"), m_v.dataServidor()).bind(QStringLiteral("pagamento"), m_v.dataServidor());
  } else {
    q.bind(QStringLiteral("vencimento"), vencimento).bind(QStringLiteral("pagamento"), db::NullOf::DateTime);
  }
  q.bind(QStringLiteral("desconto"), desconto);
  if (observacao.isNull()) q.bind(QStringLiteral("obs"), db::NullOf::Text);
  else q.bind(QStringLiteral("obs"), observacao.left(200));
  q.exec();
}

void FinanceiroVenda::repontarImportados() {
  const EstadoPrincipal& e = m_v.estado();
  const TImpostosNF& t = m_v.totais();
  if (!m_v.isNFC()) {
    Currency acrescimo = t._vSeg + t._vOutrasDespAcessoria;
    if (m_v.contexto().indiceFrete != 5) acrescimo += t._vFrete;
    if (acrescimo > Currency()) {
      const bool pedido = m_v.pedidoImportado();
      db::Query& u = m_q(QStringLiteral(
          "UPDATE Parcela SET dtPagamento = NULL, vlAcrescimo = vlAcrescimo + :acrescimo WHERE nrParcelas = 1 AND "
          "cdPessoa = :pessoa AND dsLancamento = :lancamento AND dsStatus = :status"));
      u.bind(QStringLiteral("acrescimo"), acrescimo).bind(QStringLiteral("pessoa"), m_v.codigoPessoa());
      u.bind(QStringLiteral("lancamento"), pedido ? e.listas.listaDePedidos->front()->_numero : m_v.numero());
      u.bind(QStringLiteral("status"), pedido ? QStringLiteral("F") : m_v.status()).exec();
    }
  }
  QList<std::pair<QString, QString>> lancamentos;
  if (m_v.pedidoImportado())
    for (const auto& p : *e.listas.listaDePedidos) lancamentos.append({p->_numero, QStringLiteral("F")});
  if (m_v.cupomImportado())
    for (const auto& c : *e.listas.listaDeCupons) lancamentos.append({c->_numero, QStringLiteral("E")});
  for (const auto& [lancamento, status] : lancamentos) {
    db::Query& sel = m_q(QStringLiteral("SELECT cdParcela, dsDocumento FROM Parcela WHERE dsLancamento = :l AND "
                                        "dsStatus = :s AND cdPessoa = :p"));
    sel.bind(QStringLiteral("l"), lancamento).bind(QStringLiteral("s"), status).bind(QStringLiteral("p"), m_v.codigoPessoa()).exec();
    QList<std::pair<qint64, QString>> parcelas;
    while (sel.next()) parcelas.append({sel.int64(QStringLiteral("cdParcela")), sel.text(QStringLiteral("dsDocumento"))});
    sel.finish();
    for (const auto& [id, doc] : parcelas) {
      db::Query& u = m_q(QStringLiteral("UPDATE Parcela SET dsDocumento = :d WHERE cdParcela = :id"));
      u.bind(QStringLiteral("d"), documentoRenumerado(m_v.numero(), doc)).bind(QStringLiteral("id"), static_cast<std::int64_t>(id)).exec();
    }
    db::Query& itens = m_q(QStringLiteral(
        "SELECT I.cdIteRecibo, I.dsDocumento FROM IteRecibo I WHERE I.nrRecibo IN (SELECT R.nrRecibo FROM Recibo R "
        "JOIN IteRecibo X ON X.nrRecibo = R.nrRecibo WHERE R.cdPessoa = :p AND X.dsLancamento = :l)"));
    itens.bind(QStringLiteral("p"), m_v.codigoPessoa()).bind(QStringLiteral("l"), lancamento).exec();
    QList<std::pair<qint64, QString>> linhas;
    while (itens.next()) linhas.append({itens.int64(QStringLiteral("cdIteRecibo")), itens.text(QStringLiteral("dsDocumento"))});
    itens.finish();
    for (const auto& [id, doc] : linhas) {
      db::Query& u = m_q(QStringLiteral("UPDATE IteRecibo SET dsDocumento = :d WHERE cdIteRecibo = :id"));
      u.bind(QStringLiteral("d"), documentoRenumerado(m_v.numero(), doc)).bind(QStringLiteral("id"), static_cast<std::int64_t>(id)).exec();
    }
  }
}

void FinanceiroVenda::salvarFinanceiro() {
  const ContextoGravacao& ctx = m_v.contexto();
  if (ctx.regraSemFinanceiroNFeF7 && !m_v.isNFC() && m_v.tipo() == tipo_nota::Natureza) return;
  if (ctx.classificacao.regraSemFinanceiroNFCe && m_v.isNFC()) return;
  const auto par = descricaoELetra();
  const QString descricao = par.first, letra = par.second;
  const ClassificacaoVenda cls = m_v.classificacao();

  if (cls.lancamentoSemFinanceiro() || !m_v.temPagamento()) {
    if (m_v.pedidoImportado() || m_v.cupomImportado()) {
      repontarImportados();
    } else if (!m_v.isNFC()) {
      LinhaCaixa l;
      l.descricao = descricao;
      l.debCred = m_v.isNotaDeVenda() ? letra : QStringLiteral("N");
      l.extenso = QStringLiteral("Não");
      l.valor = m_v.totais()._vTotalNF;
      if (!m_v.isNotaDeVenda() || ctx.classificacao.gerarFinanceiro) salvarTabCaixa(l);
    }
    return;
  }

  const IPagamentoEmissao& p = m_v.pagamento();
  const int total = cls.getQtdParcelas();
  m_v.status();
  int n = 0;
  const Currency zero;
  int recibo = 0;
  auto caixa = [&](int nrRecibo, const QString& extenso, Currency valor, const QString& tPag = QString(),
                   const QString& participante = QString(), const QString& desc = QString()) {
    LinhaCaixa l;
    l.recibo = nrRecibo;
    l.debCred = letra;
    l.descricao = desc.isNull() ? descricao : desc;
    l.extenso = extenso;
    l.valor = valor;
    l.tPag = tPag;
    l.participante = participante;
    salvarTabCaixa(l);
  };
  if (p.valorPagoAvista() > zero) {
    n = 1;
    inserirParcela(n, total, p.valorPagoAvista(), {}, zero, p.valorPagoAvista(), QString(), true);
    recibo = salvarTabRecibo(formatarNumeroDocumento(m_v.numero(), total, n));
    if (p.valorDinheiro() > zero) caixa(recibo, QStringLiteral("Dinheiro"), p.valorDinheiro());
    if (p.valorCredito() > zero) caixa(recibo, QStringLiteral("Credito"), p.valorCredito());
    if (p.valorTransferencia() > zero)
      for (const TransferenciaEmissao& t : p.transferencias())
        caixa(recibo, QStringLiteral("Depóst Bancário"), t.valor, t.tPag, t.participante);
    if (p.valorCheque() > zero) {
      const auto cheques = p.cheques();
      if (cheques.isEmpty()) caixa(recibo, QStringLiteral("Ch a Vista"), p.valorCheque());
      for (const ChequeEmissao& ch : cheques)
        caixa(recibo, ch.data == m_v.dataServidor() ? QStringLiteral("Ch a Vista") : QStringLiteral("Ch a Prazo"), ch.valor);
    }
  }
  if (p.valorCrediario() > zero) {
    caixa(0, m_v.isNotaDeEntrada() ? QStringLiteral("Compra Prazo") : QStringLiteral("Vend Prazo"), p.valorCrediario());
    for (const ParcelaEmissao& par : p.parcelasCrediario())
      inserirParcela(++n, total, par.valor, par.dataVencimento, zero, zero, par.observacao.isNull() ? QStringLiteral("") : par.observacao, false);
  }
  const auto cartoes = p.cartoes();
  if (p.valorCartao() > zero && p.valorCrediario().isZero() && !cartoes.isEmpty()) {
    caixa(0, QStringLiteral("Cartão"), cartoes.front().valor, QString(), QString(), QStringLiteral("Venda de Produtos"));
    for (const ParcelaEmissao& par : cartoes.front().parcelas)
      inserirParcela(++n, total, par.valor, par.dataVencimento, par.desconto, zero, QString(), false);
  }
  if (p.valorTransferencia() > zero) {
    for (const TransferenciaEmissao& t : p.transferencias()) {
      if (t.conta.isEmpty()) continue;
      db::Query& q = m_q(QStringLiteral(
          "INSERT INTO MovConta (cdlancto, nrConta, dtdata, dstipo, vlValor, dsCheque, dsHistorico, nrRecibo) VALUES "
          "(:codigo, :conta, :data, 'C', :valor, :lancamento, 'Transferencia/PIX no ato da venda', :recibo)"));
      q.bind(QStringLiteral("codigo"), proximoCodigo(m_c, QStringLiteral("MovConta"), QStringLiteral("cdlancto")));
      q.bind(QStringLiteral("conta"), t.conta).bind(QStringLiteral("data"), m_v.dataServidor());
      q.bind(QStringLiteral("valor"), t.valor).bind(QStringLiteral("lancamento"), m_v.numero());
      q.bind(QStringLiteral("recibo"), recibo).exec();
    }
  }
}
