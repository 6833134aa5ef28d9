/*
 * Runs the save of a note, leaving the rows of each table to helper classes built on the same
 * connection and the same context. The methods share the emission state behind m_ctx.estado:
 * sortearNumero() puts the drawn number there, and avancarNumero(), the header and phase 2 read it
 * back, so the draw has to come first. Failures caught here end in m_erro and an empty or false
 * answer, usually with a message to the operator. The four text methods compute what phase 2 would
 * write without writing it, for the emission journal. salvarInteira() wraps both phases in one
 * outer transaction.
 */
#include "emission/saving/GravacaoNota.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "emission/saving/CabecalhoLancto.h"
#include "emission/saving/ComissaoVenda.h"
#include "emission/saving/ComplementoDaNota.h"
#include "emission/saving/CreditoVenda.h"
#include "emission/saving/DemaisPagamentos.h"
#include "emission/saving/EtapasFase2.h"
#include "emission/saving/FinanceiroVenda.h"
#include "emission/saving/ItensLancto.h"
#include "emission/saving/RegistrosNota.h"
#include "emission/saving/VinculosImportados.h"
#include "emission/state/IJanelaEmissao.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kCaptionErro = QStringLiteral("Erro ao salvar a nota");

QString json(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// One compact JSON object per item, each without line breaks, for the file written when phase 2
// fails.
QStringList itensJson(const Lista<TItemNF>& itens) {
  QStringList linhas;
  for (const auto& i : itens) {
    QJsonObject o{{"numeroItem", i->_numeroItem},     {"codigo", i->_codigo},         {"descricao", i->_descricao},
                  {"CFOP", i->_CFOP},                 {"quantidade", i->_quantidade}, {"precoUnitario", i->_precoUnitario},
                  {"precoTotal", i->_precoTotal.toXml(4)}, {"vDesconto", i->_vDesconto}, {"isProduto", i->_isProduto},
                  {"CST_ICMS", i->_CST_ICMS},         {"vICMS", i->_vICMS},           {"numeroPedido", i->_numeroPedido}};
    // The date of use is left out when the item has none, so a reader must accept items without
    // the key; it is written in UTC.
    if (i->_dataUsoMaterial.isValid())
      o.insert(QStringLiteral("dataUsoMaterial"), i->_dataUsoMaterial.toUTC().toString(Qt::ISODate));
    linhas << json(o);
  }
  return linhas;
}

QString pagamentoJson(const IPagamentoEmissao* p) {
  // A missing payment gives a null text. Cards and cheques appear as totals and counts, without
  // their details.
  if (!p || !p->existe()) return QString();
  return json(QJsonObject{{"dinheiro", p->valorDinheiro().toXml(4)},       {"cheque", p->valorCheque().toXml(4)},
                          {"credito", p->valorCredito().toXml(4)},         {"cartao", p->valorCartao().toXml(4)},
                          {"transferencia", p->valorTransferencia().toXml(4)}, {"crediario", p->valorCrediario().toXml(4)},
                          {"cartoes", static_cast<int>(p->cartoes().size())}, {"cheques", static_cast<int>(p->cheques().size())}});
}

// The last modification time of the executable serves as the version. applicationFilePath() needs
// an application object, so without one the answer is empty.
QString versaoPrograma() {
  if (!QCoreApplication::instance()) return QString();
  return QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace

GravacaoNota::GravacaoNota(db::Connection& conexao, ContextoGravacao contexto) : m_c(conexao), m_ctx(std::move(contexto)) {}

// Rebuilt from the state at each call, so it carries whatever number the state holds at that
// moment.
NotaNumerada GravacaoNota::notaNumerada() const {
  const VendaGravada v(m_ctx);
  NotaNumerada n;
  n.notaRestaurada = v.notaRestaurada();
  n.numeroDaNota = m_ctx.estado->numeroDaNota;
  n.isNFC = v.isNFC();
  n.servico = v.aNotaIsServico();
  n.serie = getSerieNF(m_ctx.identificacao);
  n.clientePainel = m_ctx.clientePainel;
  n.provedorNFSe = m_ctx.provedorNFSe;
  return n;
}

// The draw fills the batch and ticket numbers in the local n, from which they are copied back to
// the state. On failure numeroDaNota keeps its earlier value, so callers must test the returned
// text, not the state.
QString GravacaoNota::sortearNumero() {
  NotaNumerada n = notaNumerada();
  NumeracaoNotas numeracao(m_c);
  const QString numero = numeracao.getNumeroNotaFiscal(n);
  m_erro = numeracao.ultimoErro();
  if (!numero.isEmpty()) m_ctx.estado->numeroDaNota = numero;
  if (n.servico) m_ctx.estado->emissao.numeroLoteRPS = n.numeroLoteRPS;
  if (n.isNFC && m_ctx.clientePainel) m_ctx.estado->sequenciaPainel = n.sequenciaPainel;
  // A ticket counts as drawn only for a numbered NFC-e with the customer panel on that was not
  // restored; otherwise 0 also clears the ticket of an earlier draw.
  m_senha = !numero.isEmpty() && n.isNFC && m_ctx.clientePainel && !n.notaRestaurada ? n.sequenciaPainel.toInt() : 0;
  return numero;
}

// Depends on sortearNumero() having stored the number in the state, since notaNumerada() reads it
// from there.
void GravacaoNota::avancarNumero() { NumeracaoNotas(m_c).salvarTabSequecial(notaNumerada()); }

QString GravacaoNota::salvarTabLancto(double comissao, const QString& cancelado) {
  const VendaGravada v(m_ctx);
  return CabecalhoLancto(m_c, v).salvarTabLancto(comissao, cancelado);
}

QString GravacaoNota::estoqueDaNota() {
  const VendaGravada v(m_ctx);
  return textoDoEstoque(ItensLancto(m_c, v).estoqueCompleto(v.totais()._pDesconto));
}

// An empty text stands for the case where imported instalments are re-pointed; origensDaNota()
// carries that case instead. A note that merely has no receivables still gives the text of an
// empty set.
QString GravacaoNota::financeiroDaNota() {
  const VendaGravada v(m_ctx);
  auto f = FinanceiroVenda(m_c, v).financeiroDaNota();
  if (!f) return QString();
  const DemaisPagamentos demais(m_c, v);
  // FinanceiroVenda leaves these two lists empty; they are added here because phase 2 writes them
  // in steps of their own.
  f->cheques = demais.chequesDaNota();
  f->cartoes = demais.demaisCartoesDaNota();
  return textoDoFinanceiro(*f);
}

QString GravacaoNota::origensDaNota() {
  const VendaGravada v(m_ctx);
  const VinculosImportados vinculos(m_c, v);
  OrigensDaNota o;
  o.nota = v.numero();
  o.data = v.dataServidor();
  o.prevendas = DemaisPagamentos(m_c, v).prevendasDaNota();
  o.comandas = vinculos.comandasDaNota();
  o.lancamentos = vinculos.pedidosDaNota();
  // Coupons join the orders in one list, after them.
  for (LancamentoDaNota& c : vinculos.cuponsDaNota()) o.lancamentos.push_back(std::move(c));
  o.repontamento = FinanceiroVenda(m_c, v).repontamentoDaNota();
  return textoDasOrigens(o);
}

QString GravacaoNota::complementoDaNota() {
  const VendaGravada v(m_ctx);
  // The leading :: is needed: the method has the same name as the free function and would hide it.
  return textoDoComplemento(::complementoDaNota(v, versaoPrograma()));
}

double GravacaoNota::calcularComissaoItens() {
  const VendaGravada v(m_ctx);
  return ComissaoVenda(m_c, v).calcularComissaoItens();
}

// Despite its name this deletes: it removes the rows a restored note left in six tables and
// answers true once they are gone. It is one transaction, so a failure in any table keeps them
// all. Rows with status F stay, and in Lancto only those with dsEmitente 'P' go.
bool GravacaoNota::notaNaoSalvaNoBanco() {
  try {
    db::Transaction tx(m_c, db::Lock::Write);
    const VendaGravada v(m_ctx);
    const QString filtro = QStringLiteral(" WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND dsStatus <> 'F'");
    for (const QString& tabela : {QStringLiteral("Caixa"), QStringLiteral("TB_DADOS_COMP_SPED"), QStringLiteral("Lancto"),
                                  QStringLiteral("Parcela"), QStringLiteral("ITETRANSPORTADORA"), QStringLiteral("xml_emitidos")}) {
      // The table name comes from the fixed list above, as SQL cannot bind it; number and person
      // are bound.
      QString sql = QStringLiteral("DELETE FROM ") + tabela + filtro;
      if (tabela == QLatin1String("Lancto")) sql += QStringLiteral(" AND dsEmitente = 'P'");
      auto q = m_c.query(sql);
      q.bind(QStringLiteral("numero"), m_ctx.estado->numeroDaNota).bind(QStringLiteral("pessoa"), v.codigoPessoa()).exec();
    }
    tx.commit();
    return true;
  } catch (const std::exception& e) {
    m_erro = QString::fromUtf8(e.what());
    return false;
  }
}

QString GravacaoNota::salvarNotaFiscal_Fase1(const QString& cancelado) {
  m_erro.clear();
  EstadoPrincipal& e = *m_ctx.estado;
  const VendaGravada v(m_ctx);
  // A restored note whose earlier rows cannot be removed is not written over.
  if (v.notaRestaurada() && !notaNaoSalvaNoBanco()) {
    ui::error(QStringLiteral("Não foi possível salvar na fase 1 o lançamento de número: ") + e.numeroDaNota +
                  QStringLiteral(". Motivo: ") + m_erro,
              kCaptionErro);
    return QString();
  }
  // Outside the try below: an exception here leaves the method instead of becoming the message and
  // the empty answer.
  const double comissao = calcularComissaoItens();
  try {
    db::Transaction tx(m_c, db::Lock::Write);
    // The database's clock sets the date of the note, not the workstation's. The driver may return
    // a date or a text; for a text that does not convert, the first ten characters are read as
    // year-month-day.
    const QVariant hoje = m_c.query(QStringLiteral("SELECT ") + m_c.dialect().today()).scalar();
    e.emissao.dataServidorTexto = hoje.toDate().isValid() ? hoje.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                          : QDate::fromString(hoje.toString().left(10), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
    // The empty answer is turned into an exception so that the transaction is dropped and the
    // operator gets the reason already in m_erro.
    if (sortearNumero().isEmpty()) throw db::DbError(m_erro);
    // Counter and header are committed together: if the header fails, the counter goes back too
    // and the number is not used up.
    avancarNumero();
    const QString status = salvarTabLancto(comissao, cancelado);
    tx.commit();
    return status;
  } catch (const std::exception& ex) {
    m_erro = QString::fromUtf8(ex.what());
    ui::error(QStringLiteral("Não foi possível salvar na fase 1 o lançamento de número: ") + e.numeroDaNota +
                  QStringLiteral(". Motivo: ") + m_erro,
              kCaptionErro);
    return QString();
  }
}

// Items 1, 3 and 4 become 1, 2 and 3. It changes the items of the sale itself, and a missing list
// is left alone.
void renumerarItens(EstadoPrincipal& estado) {
  if (!estado.listas.listaDeItensNF) return;
  int numero = 0;
  for (auto& item : *estado.listas.listaDeItensNF) item->_numeroItem = ++numero;
}

bool GravacaoNota::salvarNotaFiscal_Fase2(const QString& cancelado) {
  m_erro.clear();
  m_etapaFalha.clear();
  const VendaGravada v(m_ctx);
  EstadoPrincipal& e = *m_ctx.estado;
  CabecalhoLancto cabecalho(m_c, v);
  ItensLancto itens(m_c, v);
  RegistrosNota registros(m_c, v);
  FinanceiroVenda financeiro(m_c, v);
  DemaisPagamentos demais(m_c, v);
  CreditoVenda credito(m_c, v);
  VinculosImportados vinculos(m_c, v);
  // Complete means authorised and not cancelled. The steps tied to seCompleta (money, stock, links
  // to other documents) are for such notes only; items, key, XML and the log are not tied to it.
  const bool completa = !v.notaDenegada() && cancelado == QLatin1String("N");
  auto seCompleta = [completa] { return completa; };
  QString creditoNaoBaixado;

  // The order matters: renumbering comes before the items are written, so that the rows get the
  // new numbers. The lambdas hold references to the locals above, so the list must not outlive
  // this call.
  const QList<EtapaFase2> etapas = {
      // The rows keep the numbers the note's items carry: 1, 2, 3 ... without the cancelled ones.
      {QStringLiteral("Erro ao redefinir Sequencial"),
       [&] { return e.listas.listaDeItensCancelados && !e.listas.listaDeItensCancelados->empty(); },
       [&](QString&) { renumerarItens(e); }},
      {QStringLiteral("Erro ao Salvar tab Itelcto"), {},
       [&](QString&) { itens.salvarTabItelcto(v.totais()._pDesconto, v.itens(), QStringLiteral("N")); }},
      {QStringLiteral("Erro ao salvar Cahve na tab Lancto"), {}, [&](QString&) { cabecalho.salvarChaveTabLancto(); }},
      {QStringLiteral("Erro ao salvar tab XML_Emitidos "), {},
       [&](QString&) {
         registros.salvarTabXML();
         registros.excluirXmlTemp();
       }},
      {QStringLiteral("Erro ao salvar pessoa NFCe Transformada"), {}, [&](QString&) { cabecalho.salvarPessoaNFCeTransformada(); }},
      {QStringLiteral("Erro ao salvar lote produto"), seCompleta, [&](QString& texto) { itens.salvarProdutos(texto); }},
      {QStringLiteral("Erro ao salvar financeiro"), seCompleta, [&](QString&) { financeiro.salvarFinanceiro(); }},
      {QStringLiteral("Erro ao salvar cheque"), seCompleta, [&](QString&) { demais.salvarCheques(); }},
      {QStringLiteral("Erro ao salvar tab orcamento "), seCompleta, [&](QString&) { demais.salvarTabOrcamento(); }},
      {QStringLiteral("Erro ao salvar comanda "), seCompleta, [&](QString&) { vinculos.finalizarComandas(); }},
      {QStringLiteral("Erro ao salvar update Pedidos"), seCompleta, [&](QString&) { vinculos.salvarUpdatePedidos(); }},
      {QStringLiteral("Erro ao salvar Update Cupom"), seCompleta, [&](QString&) { vinculos.salvarUpdateCupom(); }},
      {QStringLiteral("Erro ao salvar Update Devolucao "), seCompleta, [&](QString&) { vinculos.salvarUpdateDevolucao(); }},
      {QStringLiteral("Erro ao salvar crédito cliente"), seCompleta, [&](QString&) { vinculos.salvarCreditoCliente(); }},
      {QStringLiteral("Erro ao salvar referenciamento "), seCompleta, [&](QString&) { registros.salvarReferenciamento(); }},
      {QStringLiteral("Erro ao salvar IteTransportadora "), seCompleta, [&](QString&) { registros.salvarIteTransportadora(); }},
      {QStringLiteral("Erro ao salvar InformacoesNF"), seCompleta, [&](QString&) { registros.salvarInformacoesNF(); }},
      {QStringLiteral("Erro ao salvar ativarDestinatario"), seCompleta, [&](QString&) { registros.ativarDestinatario(); }},
      {QStringLiteral("Erro ao salvar ProdutosCompostos"), seCompleta,
       [&](QString&) { itens.salvarProdutosCompostos(v.totais()._pDesconto); }},
      {QStringLiteral("Erro ao salvar baixa automatica de crédito "),
       [&] { return completa && baixaCreditoDaNota(v).has_value(); },
       [&](QString&) {
         QString erro;
         // The write-off has its own savepoint: when it fails, only its rows are undone and the
         // reason is kept in creditoNaoBaixado. The step itself does not fail, so the note is
         // still saved and the operator is warned after the commit.
         if (!baixarCreditoComSavepoint(
                 m_c, [&] { credito.salvarBaixaAutomaticaCredito(v.pagamento().valorCredito().toDouble()); }, &erro))
           creditoNaoBaixado = erro;
       }},
      {QStringLiteral("Erro ao salvar demais Cartoes "), seCompleta, [&](QString&) { demais.salvarDemaisCartoes(); }},
      {QStringLiteral("Erro ao salvar orçamento consignado"), seCompleta, [&](QString&) { vinculos.salvarOrcamentoConsignado(); }},
      {QStringLiteral("Erro ao salvar uso pontos fidelidade"), seCompleta,
       [&](QString&) { vinculos.registrarUsoPontosFidelidade(); }},
      {QStringLiteral("Erro ao salvar log venda"), {}, [&](QString&) { demais.salvarLogVenda(cancelado, versaoPrograma()); }},
  };

  IJanelaEmissao* janela = e.emissao.janela;
  // The window is told only when there is one, the note is not of type "0" and it was not
  // restored.
  const bool marcaJanela = janela && m_ctx.vTipoNF != QLatin1String("0") && !v.notaRestaurada();
  const auto falha = executarFase2(m_c, etapas);
  if (!falha) {
    // Model "2D" does not mark the database stage, but still gets the closing text.
    if (marcaJanela && getModeloNF(m_ctx.identificacao) != QLatin1String("2D")) janela->marcarEtapa(EtapaEmissao::GravacaoBanco);
    if (marcaJanela) janela->informar(QStringLiteral("Processo finalizado"));
    if (!creditoNaoBaixado.isEmpty())
      ui::warning(QStringLiteral("A nota de número ") + e.numeroDaNota +
                      QStringLiteral(" foi salva, mas o crédito do cliente usado no pagamento não foi baixado. Motivo: ") +
                      creditoNaoBaixado + QStringLiteral(". Faça a baixa do crédito pelo contas a receber."),
                  ui::captions::atencao());
    return true;
  }
  // Set before the files are written, so error and step can be read through the getters even if
  // the writing below throws.
  m_erro = falha->erro;
  m_etapaFalha = falha->etapa;
  // An exception while writing the files or showing the message is swallowed: the rows are already
  // rolled back, and the caller must still get false.
  try {
    gravarArquivosFalhaFase2(m_ctx.pastaPrograma, e.emissao.pastaDoMes(), e.numeroDaNota, *falha, itensJson(v.itens()),
                             pagamentoJson(m_ctx.pagamento));
    if (marcaJanela) janela->informar(QStringLiteral("Processo finalizado"));
    ui::error(QStringLiteral("Não foi possível salvar na fase 2, entre em contato com a Vandrel Informática e avise esse "
                             "erro, nota de número: ") +
                  e.numeroDaNota + QStringLiteral(". Motivo: ") + falha->erro +
                  QStringLiteral(". Verifique o conteúdo do arquivo: temp_NF_ErroFase2.txt"),
              kCaptionErro);
  } catch (const std::exception&) {
  }
  return false;
}

void GravacaoNota::Deletar_NF(const QString& numeroLancamento, int codigoPessoa) {
  const VendaGravada v(m_ctx);
  // A restored note keeps its header and its number here.
  if (v.notaRestaurada()) return;
  const QString numero = numeroLancamento.isEmpty() ? m_ctx.estado->numeroDaNota : numeroLancamento;
  // With an empty number both number and person come from the sale, and codigoPessoa is ignored.
  const int pessoa = numeroLancamento.isEmpty() ? v.codigoPessoa() : codigoPessoa;
  auto q = m_c.query(QStringLiteral("DELETE FROM Lancto WHERE dsLancamento = :numero AND cdPessoa = :pessoa AND dsStatus = :status"));
  // The status is that of the current sale even when another number is passed, so a header with a
  // different status is not removed.
  q.bind(QStringLiteral("numero"), numero).bind(QStringLiteral("pessoa"), pessoa).bind(QStringLiteral("status"), v.status()).exec();
  if (v.aNotaIsServico()) NumeracaoNotas(m_c).devolverNumeroServico(numero.toInt());
}

bool GravacaoNota::salvarInteira(const QString& cancelado) {
  try {
    db::Transaction inteira(m_c, db::Lock::Write);
    // The phases open their own transactions inside this one, and their commits become final only
    // with the commit below. Leaving early drops `inteira` uncommitted, which undoes phase 1 as
    // well when phase 2 fails. The phases have already shown their messages by then, so none is
    // added.
    if (salvarNotaFiscal_Fase1(cancelado).isEmpty() || !salvarNotaFiscal_Fase2(cancelado)) return false;
    inteira.commit();
    // The catch below covers what the phases do not report themselves, such as a failure to open
    // or commit the outer transaction.
    return true;
  } catch (const std::exception& e) {
    m_erro = QString::fromUtf8(e.what());
    ui::error(QStringLiteral("Não foi possível salvar a nota de número ") + m_ctx.estado->numeroDaNota +
                  QStringLiteral(". Nada foi gravado. Motivo: ") + m_erro,
              kCaptionErro);
    return false;
  }
}
