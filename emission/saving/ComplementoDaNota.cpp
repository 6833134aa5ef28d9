/*
 * Turns a sale into named database commands with typed values, keeps them as JSON text, and later
 * writes them to the database. complementoDaNota gathers the pieces, textoDoComplemento and
 * complementoDoTexto carry them to text and back, and gravarComplementoDaNota takes a journal row,
 * checks that its text belongs to its note, and writes. Names and order matter throughout: values
 * reach a statement by parameter name, and a command that draws a number must come before those
 * that use it. No transaction is opened here; that is left to the caller.
 */
#include "emission/saving/ComplementoDaNota.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <algorithm>

#include "domain/neg/NEGFidelidade.h"
#include "domain/schema/Codigos.h"
#include "domain/schema/ProcedimentosCredito.h"
#include "emission/saving/DiarioEmissao.h"
#include "platform/core/NumeroBr.h"
#include "platform/db/DbError.h"

namespace {

constexpr int kDevolucaoCliente = 4, kDevolucaoFornecedor = 5;

// The statements phase 2 runs for these pieces; the journal names them, never carries their text. `nota`: the
// value that holds the note's number, when the statement names one. ":prevenda" and ":informacao" take the numbers
// drawn by "prevenda" and "codigoInformacao" when written; "{agora}" the database's clock.
struct Comando {
  const char* nome;
  // Null for commands that carry no note number; daNota then has nothing to compare and passes
  // over them.
  const char* nota;
  // Run in this order with the same set of values. An empty list marks a command that only makes
  // gravarComandos draw a number.
  std::vector<const char*> sql;
};

const std::vector<Comando>& comandos() {
  // Command names and value names end up in stored text. If a command is renamed, lerComandos
  // refuses the rows kept under the old name; if a placeholder is renamed, a stored value no
  // longer finds its parameter. The SQL itself can change as long as both stay the same.
  static const std::vector<Comando> c = {
      {"devolucao", "nota",
       {"UPDATE Lancto SET dsLancamento_1 = :nota, dsCancelado = 'S' WHERE dsLancamento = :numero AND dsStatus = :status "
        "AND cdPessoa = :pessoa",
        "DELETE FROM Caixa WHERE dsLancamento = :numero AND dsStatus = :status AND cdPessoa = :pessoa"}},
      {"creditoCliente", "nota",
       {"INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao, Dt_Efefiva_E_S, nrParcelas, vlValor, dsUf, "
        "vlDesconto, vlAcrescimo, dsCFOP, nrBaseCalculoIcms, nrValorIcms, nrBaseIcmsSub, nrIcmsSub, nrAliquotaIcms, vlFrete, "
        "nrFrete, vlvalorProd, CFOP_Estendido, AIDF, dsSerie, vlIpi_Nota, vlDesPAcessorias, Codigo_Municipio, cdComissao, "
        "vlComissao, dsFlag) VALUES (:nota, :pessoa, 'Y', :tipo, :emissao, :saida, 1, :valor, :uf, 0, 0, NULL, 0, 0, 0, 0, 0, "
        "0, 0, :produtos, '', '', '1', 0, 0, '', :comissao, 0, 0)",
        "INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, dtVencimento, vlAmortizado, "
        "vlAcrescimo, vlDesconto, dsObservacao) VALUES (:nota, :pessoa, 'Y', 1, :documento, :valor, :emissao, 0, 0, 0, "
        "'Crédito')"}},
      {"referencia", "lancamento",
       {"INSERT INTO Doc_Referenciado (cdPessoa, dslancamento, dstatus, Ind_Oper, Ind_Emit, Cod_Part, Cod_Mod, Ser, Sub, "
        "Num_Doc, Dt_doc) VALUES (:pessoa, :lancamento, :status, :oper, :emit, :part, :modelo, :serie, '', :numero, :data)"}},
      {"transportadora", "numero",
       {"INSERT INTO ITETRANSPORTADORA (DSLANCAMENTO, DSSTATUS, CDPESSOA, VEIC_ID, QTD_VOL, PESO_BRT, PESO_LIQ, UF_ID, CDCODIGO) "
        "VALUES (:numero, :status, :pessoa, :placa, :volumes, :bruto, :liquido, :uf, :codigo)"}},
      {"codigoInformacao", nullptr, {}},
      {"informacao", "numero",
       {"INSERT INTO TB_INFCOMPL_SPED (COD_INF, TXT) VALUES (:informacao, :txt)",
        "INSERT INTO TB_DADOS_COMP_SPED (dsLancamento, dsStatus, cdPessoa, COD_INF, TXT_COMPL) VALUES (:numero, :status, "
        ":pessoa, :informacao, :txt)"}},
      {"ativarDestinatario", nullptr,
       {"UPDATE Pessoa SET dsAtivo = 'S' WHERE cdPessoa = :pessoa AND (dsAtivo IS NULL OR dsAtivo <> 'S')"}},
      {"prevenda", nullptr, {}},
      {"orcamentoConsignado", nullptr,
       {"INSERT INTO Orcamento (nrOrcamento, cdPessoa, dsFlag, dtEmissao, nrDesconto, dsImpresso, cdCliente, vlValor, "
        "dsFormatacao, vlTaxaEntrega, vlServico) VALUES (:prevenda, :usuario, 'C', {agora}, 0, 'N', :cliente, :valor, 0, 0, 0)"}},
      {"memoConsignado", nullptr, {"INSERT INTO MemoOrcamento (nrOrcamento, dsMemo) VALUES (:prevenda, :memo)"}},
      {"itemConsignado", nullptr,
       {"INSERT INTO IteOrcamento (nrItem, nrOrcamento, cdProduto, NrQtd, vlPreco, dsSituacao, vlDesconto, dsServico, "
        "dsMetragem, dsCFOP, nrLote) VALUES (:item, :prevenda, :produto, :qtd, :preco, '', 0, NULL, NULL, NULL, :lote)"}},
      {"log", "lancamento",
       {"INSERT INTO LogEventos (dtEvento, hrEvento, dsEvento, dsLancamento, dsDocumento, vlValor, cdUsuario, cdOpcao) "
        "VALUES (:data, :hora, :evento, :lancamento, :documento, :valor, :usuario, :opcao)"}},
  };
  return c;
}

// Linear search by exact name; null means the name is unknown, which lerComandos treats as
// unreadable text and gravarComandos as an error.
const Comando* comando(const QString& nome) {
  for (const Comando& c : comandos())
    if (nome == QLatin1String(c.nome)) return &c;
  return nullptr;
}

ComandoDaNota cmd(const char* nome, std::vector<std::pair<QString, ValorDaNota>> valores) {
  return {QString::fromLatin1(nome), std::move(valores)};
}

bool notaDeDevolucao(const VendaGravada& v) {
  const int tipo = v.tipoEmissao();
  return tipo == kDevolucaoCliente || tipo == kDevolucaoFornecedor;
}

// The counter's subtotal box as the cancellation row records it ("R$ 1.234,56"); the note's total when
// the box holds no number.
double subtotalDoBalcao(const VendaGravada& v) {
  QString texto = v.contexto().subtotalBalcao;
  // Dots are dropped as thousands separators, so "R$ 1.234,56" reaches lerNumeroBr as "1234,56".
  texto = texto.remove(QStringLiteral("R$")).remove(QLatin1Char('.')).trimmed();
  return lerNumeroBr(texto).value_or(v.totais()._vTotalNF.toDouble());
}

QString horaAgora() { return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")); }

}  // namespace

// True only when the complement's own number and the note number inside every command that names
// one agree with n. This keeps text prepared under one number from being written for another.
bool ComplementoDaNota::daNota(const QString& n) const {
  if (numero != n) return false;
  for (const auto* lista : {&comandos, &log, &logDenegada})
    for (const ComandoDaNota& c : *lista) {
      const Comando* def = comando(c.comando);
      if (!def || !def->nota) continue;
      const auto v = std::find_if(c.valores.begin(), c.valores.end(), [&](const auto& p) { return p.first == QLatin1String(def->nota); });
      // The number must be present and held as text: a missing value, or one of another type,
      // counts as a mismatch just as a different number does.
      if (v == c.valores.end() || !std::holds_alternative<QString>(v->second) || std::get<QString>(v->second) != n) return false;
    }
  return true;
}

std::vector<ComandoDaNota> devolucoesDaNota(const VendaGravada& v) {
  std::vector<ComandoDaNota> r;
  const auto& devolucoes = v.estado().listas.listaDeDevCliente;
  // The list alone is not enough: the emission type must also be one of the two return types,
  // otherwise the listed notes stay as they are.
  if (!notaDeDevolucao(v) || !devolucoes) return r;
  for (const auto& d : *devolucoes)
    r.push_back(cmd("devolucao", {{"nota", v.numero()}, {"numero", d->_numero}, {"status", d->_status}, {"pessoa", d->_codigoPessoa}}));
  return r;
}

std::vector<ComandoDaNota> creditoClienteDaNota(const VendaGravada& v) {
  const auto& referencias = v.estado().listas.listaDeReferenciamento;
  // A single reference marked _gerarCredito is enough, and the result is still one credit for the
  // whole note, not one per reference.
  if (!notaDeDevolucao(v) || !referencias ||
      std::none_of(referencias->begin(), referencias->end(), [](const auto& r) { return r->_gerarCredito; }))
    return {};
  const EstadoPrincipal& e = v.estado();
  const TImpostosNF& t = v.totais();
  const int vendedor = v.codigoVendedor().trimmed().toInt();
  // Yields one Lancto header and one Parcela, both with status 'Y', which is the status amortizar
  // looks for when a credit is used up. For note 123 the instalment's document is "123-C".
  return {cmd("creditoCliente",
              {{"nota", v.numero()},
               {"pessoa", v.codigoPessoa()},
               {"tipo", v.tipoEmissao() == kDevolucaoCliente ? 2 : 1},
               {"emissao", e.cabecalho.emissao},
               {"saida", e.cabecalho.saida},
               {"valor", t._vTotalNF},
               {"uf", e.dest ? e.dest->_UF : QString()},
               {"produtos", t._vTotalProdutos},
               {"comissao", vendedor > 0 ? ValorDaNota(vendedor) : ValorDaNota(db::NullOf::Integer)},
               {"documento", v.numero().trimmed() + QStringLiteral("-C")}})};
}

std::vector<ComandoDaNota> referenciaDaNota(const VendaGravada& v) {
  const auto& lista = v.estado().listas.listaDeReferenciamento;
  if (!lista || lista->empty()) return {};
  // Only the first reference in the list gets a Doc_Referenciado row.
  const TNotaReferenciada& r = *lista->front();
  // The first ten characters are tried as 31/12/2024, then as 2024-12-31, which also cuts off a
  // time that follows the date. When neither form fits, today's date is used below.
  QDate data = QDate::fromString(r._emissao.left(10), QStringLiteral("dd/MM/yyyy"));
  if (!data.isValid()) data = QDate::fromString(r._emissao.left(10), Qt::ISODate);
  return {cmd("referencia", {{"pessoa", v.codigoPessoa()}, {"lancamento", v.numero()}, {"status", v.status()},
                             {"oper", r._tipoOperacao}, {"emit", r._tipoEmitente}, {"part", r._codigoPessoa},
                             {"modelo", r._modelo}, {"serie", r._serie}, {"numero", r._numero},
                             {"data", data.isValid() ? data : QDate::currentDate()}})};
}

std::vector<ComandoDaNota> transportadoraDaNota(const VendaGravada& v) {
  const EstadoPrincipal& e = v.estado();
  bool ok = false;
  // The code is the part after the last '|', so a text such as "NAME|12" gives 12, and a text
  // without the separator is read whole.
  const int codigo = e.cabecalho.transportador.codigo.section(QLatin1Char('|'), -1).trimmed().toInt(&ok);
  // Nothing is written unless the recipient window was in use, the status is "E" and the carrier
  // code is a number other than zero.
  if (!v.contexto().classificacao.janelaDestinatario || v.status() != QLatin1String("E") || !ok || codigo == 0) return {};
  return {cmd("transportadora", {{"numero", v.numero()}, {"status", v.status()}, {"pessoa", v.codigoPessoa()},
                                 {"placa", e.cabecalho.placa.left(8)}, {"volumes", v.contexto().quantidadeVolumes},
                                 {"bruto", v.totais()._vPesoBruto}, {"liquido", v.totais()._vPesoLiquido},
                                 {"uf", e.cabecalho.ufPlaca.left(2)}, {"codigo", codigo}})};
}

std::vector<ComandoDaNota> informacoesDaNota(const VendaGravada& v) {
  std::vector<ComandoDaNota> r;
  // NFC-e sales, and sales where the notes dialog was not used, yield no information rows.
  if (v.isNFC() || !v.contexto().dialogoObs) return r;
  for (const QString& linha : v.contexto().memoAdicional) {
    const QString texto = linha.trimmed();
    if (texto.isEmpty()) continue;
    // Goes in pairs, one per non-blank line: codigoInformacao has no SQL and only draws a new
    // COD_INF, and the informacao after it uses that code in both of its inserts. Swapping the two
    // would bind the previous line's code, or 0 on the first line.
    r.push_back(cmd("codigoInformacao", {}));
    r.push_back(cmd("informacao", {{"txt", texto}, {"numero", v.numero()}, {"status", v.status()}, {"pessoa", v.codigoPessoa()}}));
  }
  return r;
}

// Unconditional here; the statement's own WHERE leaves a person already marked 'S' unchanged.
std::vector<ComandoDaNota> ativacaoDaNota(const VendaGravada& v) { return {cmd("ativarDestinatario", {{"pessoa", v.codigoPessoa()}})}; }

QString linhaMemoConsignado(const VendaGravada& v) { return QStringLiteral("Prevenda retorno de CONSIGNAÇÃO NF: ") + v.numero(); }

std::vector<ComandoDaNota> consignadoDaNota(const VendaGravada& v) {
  const ContextoGravacao& ctx = v.contexto();
  const auto& itens = v.itens();
  if (!ctx.consignacaoAguardandoVenda || !ctx.regraConsignacao || itens.empty()) return {};
  // The first item's CFOP decides for the whole note; the other items' codes are not looked at.
  const QString cfop = itens.front()->_CFOP;
  if (cfop != QLatin1String("1918") && cfop != QLatin1String("2918")) return {};
  // "prevenda" must lead the list, because the budget, memo and item commands after it carry no
  // number themselves and take the one it draws while the list is being written.
  std::vector<ComandoDaNota> r = {cmd("prevenda", {}),
                                  cmd("orcamentoConsignado", {{"usuario", ctx.codigoUsuarioLogado.toInt()},
                                                              {"cliente", v.codigoPessoa()},
                                                              {"valor", v.totais()._vTotalNF}})};
  // The memo row exists only when the notes dialog was used; it holds the typed lines with the
  // consignment line added as the last one.
  if (ctx.dialogoObs) r.push_back(cmd("memoConsignado", {{"memo", (ctx.memoAdicional + QStringList{linhaMemoConsignado(v)}).join(u'\n')}}));
  // One row per item. Only the first lot of an item is recorded, and an item without lots gets a
  // typed null.
  for (const auto& item : itens)
    r.push_back(cmd("itemConsignado",
                    {{"item", item->_numeroItem}, {"produto", item->_codigo.toInt()}, {"qtd", item->_quantidade},
                     {"preco", item->_precoUnitario},
                     {"lote", item->_listaDeLoteValidade.empty() ? ValorDaNota(db::NullOf::Text)
                                                                 : ValorDaNota(item->_listaDeLoteValidade.front()->_nLote)}}));
  return r;
}

// Freezes what the write needs so that it can run later without the sale. The mode decides how
// credits are picked: with "D" the chosen ones are copied here, otherwise the list stays empty and
// gravarBaixaCredito looks up the open credits when it writes.
BaixaCreditoDaNota baixaDoCredito(const VendaGravada& v, Currency valor) {
  BaixaCreditoDaNota b;
  b.modo = v.contexto().vBaixaAutomatica_Credito;
  b.pessoa = v.codigoPessoa();
  b.vendedor = v.codigoVendedor().toInt();
  b.data = v.dataServidor();
  b.valor = valor;
  if (b.modo == QLatin1String("D")) {
    // In this mode the valor argument is replaced by the credit amount of the payment.
    b.valor = v.pagamento().valorCredito();
    for (const CreditoEmissao& c : v.pagamento().creditos()) b.escolhidas.push_back(c);
  }
  return b;
}

std::optional<BaixaCreditoDaNota> baixaCreditoDaNota(const VendaGravada& v) {
  const QString modo = v.contexto().vBaixaAutomatica_Credito;
  // Four conditions must all hold: mode "S" or "D", no imported order, a payment present, and a
  // credit amount above zero. Otherwise the complement carries no write-off and
  // gravarComplementoDaNota skips that step.
  if ((modo != QLatin1String("S") && modo != QLatin1String("D")) || v.pedidoImportado() || !v.temPagamento() ||
      !(v.pagamento().valorCredito() > Currency()))
    return std::nullopt;
  return baixaDoCredito(v, v.pagamento().valorCredito());
}

std::optional<FidelidadeDaNota> fidelidadeDaNota(const VendaGravada& v) {
  const EstadoPrincipal& e = v.estado();
  if (!e.premioFidelidade || !e.clienteSelecionado) return std::nullopt;
  // The time of use is taken now and stored, so a write made later still records the moment the
  // complement was built.
  return FidelidadeDaNota{e.premioFidelidade->idPremio, e.clienteSelecionado->codigo, v.status(), QDateTime::currentDateTime()};
}

// Builds the LogEventos rows in one of two variants: cancelado "N" gives the ordinary row of the
// emission, any other value gives the cancellation row. Both start from the same document text and
// end with the same audit rows.
std::vector<ComandoDaNota> logDaNota(const VendaGravada& v, const QString& cancelado, const QString& versao) {
  const EstadoPrincipal& e = v.estado();
  QString documento, evento;
  if (v.isNFC()) {
    documento = e.isECF ? QStringLiteral("Cupom Fiscal ") : QStringLiteral("NFC-e ");
    // For an NFC-e with an imported pre-sale the text becomes "NFC-e c/ Pré-Venda(s) (" followed
    // by the version and ")".
    evento = documento + (v.prevendaImportada() ? QStringLiteral("c/ Pré-Venda(s) (")
                          : v.pedidoImportado() ? QStringLiteral("c/ Pedido(s) (")
                                                : QStringLiteral("("));
    evento += versao + QStringLiteral(")");
  } else {
    documento = v.contexto().textoOpcoesNFe;
    evento = v.contexto().vTipoNF == QLatin1String("0") ? QStringLiteral("NF ") : QStringLiteral("NF-e ");
    const bool devCliente = v.natureza() == natureza_nota::DevolucaoCliente;
    const bool devFornecedor = v.natureza() == natureza_nota::DevolucaoFornecedor;
    const bool referenciada = e.listas.listaDeReferenciamento && !e.listas.listaDeReferenciamento->empty();
    // The first match wins, so an imported document is named ahead of a return: a customer return
    // that came from an order is logged as "c/ Pedido (".
    if (v.prevendaImportada()) evento += QStringLiteral("c/ Pré-Venda (");
    else if (v.cupomImportado()) evento += QStringLiteral("c/ Cupm Fiscal (");
    else if (v.pedidoImportado()) evento += QStringLiteral("c/ Pedido (");
    else if (devCliente) evento += referenciada ? QStringLiteral("Devolução cliente com referenciamento (")
                                                : QStringLiteral("Devolução cliente sem Referenciamento (");
    else if (devFornecedor) evento += referenciada ? QStringLiteral("Devolução fornecedor com referenciamento (")
                                                   : QStringLiteral("Devolução fornecedor sem Referenciamento (");
    else evento += QStringLiteral("(");
    evento += versao + QStringLiteral(")");
    // Asks creditoClienteDaNota again instead of repeating its conditions, so the text mentions a
    // credit whenever that command is part of the complement. The flag covers a credit already
    // recorded in the emission state.
    if ((devCliente || devFornecedor) && (e.gerouCreditoNaDevolucao || !creditoClienteDaNota(v).empty()))
      evento += QStringLiteral(" gerou crédito");
  }
  std::vector<ComandoDaNota> r;
  // Shared by all rows below; the note's number is added here, so every log row passes the check
  // in daNota.
  const auto linha = [&](const QDate& data, const QString& hora, const QString& texto, const QString& doc, double valor,
                         int usuario, const QString& opcao) {
    r.push_back(cmd("log", {{"data", data}, {"hora", hora}, {"evento", texto}, {"lancamento", v.numero()},
                            {"documento", doc}, {"valor", valor}, {"usuario", usuario}, {"opcao", opcao}}));
  };
  // Texts are cut to 180 and 12 characters before they are stored; "Cupom Fiscal " loses just its
  // trailing space that way.
  if (cancelado == QLatin1String("N"))
    linha(v.dataServidor(), horaAgora(), evento.left(180), documento.left(12), v.totais()._vTotalNF.toDouble(),
          v.contexto().codigoUsuarioLogado.toInt(), QStringLiteral("8"));
  else
    linha(v.dataServidor(), horaAgora(), QStringLiteral("Cancelamento de Cupom Fiscal, dest: ") + QString::number(v.codigoPessoa()),
          documento.left(12), subtotalDoBalcao(v), e.cdOperadorCancelamento, QStringLiteral("9"));
  // The audit rows the sale kept for its save (discounts given and released), under the note's discount.
  const double desconto = v.totais()._vDesconto.toDouble();
  // Kept rows follow in both variants. Each retains its own date, time, user and option, and only
  // a row without a valid date falls back to the server date.
  if (e.listas.listaDeLogEventos)
    for (const auto& l : *e.listas.listaDeLogEventos)
      linha(l->dtEvento.isValid() ? l->dtEvento.date() : v.dataServidor(), l->hrEvento, l->dsEvento.left(180), QString(), desconto,
            l->cdUsuario, l->cdOpcao);
  // The pair's own amount is left out on purpose of the row: as above, vlValor receives the
  // discount of the whole note.
  for (const auto& [texto, valor] : e.descontosAuditar) {
    (void)valor;
    linha(v.dataServidor(), horaAgora(), texto.left(180), QString(), desconto, v.contexto().codigoUsuarioLogado.toInt(),
          QStringLiteral("18"));
  }
  return r;
}

ComplementoDaNota complementoDaNota(const VendaGravada& v, const QString& versao) {
  ComplementoDaNota c;
  c.numero = v.numero();
  // The order here is the order of writing. It has to keep each piece's commands together, since
  // informacoesDaNota and consignadoDaNota rely on a number drawn just before.
  for (auto&& parte : {devolucoesDaNota(v), creditoClienteDaNota(v), referenciaDaNota(v), transportadoraDaNota(v),
                       informacoesDaNota(v), ativacaoDaNota(v), consignadoDaNota(v)})
    c.comandos.insert(c.comandos.end(), parte.begin(), parte.end());
  c.baixaCredito = baixaCreditoDaNota(v);
  c.fidelidade = fidelidadeDaNota(v);
  // Both outcomes are prepared while the sale is at hand, because gravarComplementoDaNota has only
  // the stored text and picks one by the journal row's state.
  c.log = logDaNota(v, QStringLiteral("N"), versao);
  c.logDenegada = logDaNota(v, QStringLiteral("S"), versao);
  return c;
}

namespace {

// A value as [name, kind, text]: n<k> a typed null, t text, i whole, r real, m money (raw), d date, h date and time.
QJsonArray doValor(const QString& nome, const ValorDaNota& valor) {
  // The branch is chosen at compile time from the variant's type, with date and time as the last
  // case. Each kind letter written here needs its counterpart in valorDe, or the stored text
  // cannot be read back.
  return std::visit(
      [&](const auto& x) -> QJsonArray {
        using T = std::decay_t<decltype(x)>;
        // Stores the enumerator's number, so reordering db::NullOf would change the meaning of
        // nulls in text already kept.
        if constexpr (std::is_same_v<T, db::NullOf>) return {nome, QStringLiteral("n%1").arg(static_cast<int>(x)), QString()};
        else if constexpr (std::is_same_v<T, QString>) return {nome, QStringLiteral("t"), x};  // a null text binds as an empty one
        else if constexpr (std::is_same_v<T, int>) return {nome, QStringLiteral("i"), QString::number(x)};
        else if constexpr (std::is_same_v<T, double>) return {nome, QStringLiteral("r"), QString::number(x, 'g', 17)};
        else if constexpr (std::is_same_v<T, Currency>) return {nome, QStringLiteral("m"), QString::number(x.raw())};
        else if constexpr (std::is_same_v<T, QDate>) return {nome, QStringLiteral("d"), x.toString(Qt::ISODate)};
        else return {nome, QStringLiteral("h"), x.toString(Qt::ISODateWithMs)};
      },
      valor);
}

// Reverses doValor for one value. An unknown kind leaves r empty and a failed number conversion
// clears ok; either way the caller gets nullopt and refuses the whole text.
std::optional<ValorDaNota> valorDe(const QString& tipo, const QString& t) {
  bool ok = true;
  std::optional<ValorDaNota> r;
  if (tipo.startsWith(QLatin1Char('n'))) {
    const int k = tipo.mid(1).toInt(&ok);
    // The range is tested before the cast, so a number above Blob or below zero yields no value
    // instead of an enumerator that does not exist.
    if (ok && k >= 0 && k <= static_cast<int>(db::NullOf::Blob)) r = static_cast<db::NullOf>(k);
  } else if (tipo == QLatin1String("t")) r = t.isEmpty() ? QStringLiteral("") : t;
  else if (tipo == QLatin1String("i")) r = t.toInt(&ok);
  else if (tipo == QLatin1String("r")) r = t.toDouble(&ok);
  else if (tipo == QLatin1String("m")) r = Currency::fromRaw(t.toLongLong(&ok));
  else if (tipo == QLatin1String("d")) r = QDate::fromString(t, Qt::ISODate);
  else if (tipo == QLatin1String("h")) r = QDateTime::fromString(t, Qt::ISODateWithMs);
  return ok ? r : std::nullopt;
}

// Arrays keep the sequence of commands, which gravarComandos depends on for drawn numbers.
QJsonArray dosComandos(const std::vector<ComandoDaNota>& lista) {
  QJsonArray a;
  for (const ComandoDaNota& c : lista) {
    QJsonArray valores;
    for (const auto& [nome, valor] : c.valores) valores.append(doValor(nome, valor));
    a.append(QJsonObject{{"comando", c.comando}, {"valores", valores}});
  }
  return a;
}

// Appends to lista as it goes, so after a false the list may hold the first few commands;
// complementoDoTexto then drops the whole object.
bool lerComandos(const QJsonValue& v, std::vector<ComandoDaNota>& lista) {
  if (!v.isArray()) return false;
  for (const QJsonValue& x : v.toArray()) {
    ComandoDaNota c{x.toObject().value(QLatin1String("comando")).toString(), {}};
    // One unknown command rejects everything, so a complement is never written with a piece
    // silently left out.
    if (!comando(c.comando)) return false;
    for (const QJsonValue& par : x.toObject().value(QLatin1String("valores")).toArray()) {
      const QJsonArray p = par.toArray();
      // QJsonArray::at gives an undefined value past the end, whose text is empty, so the entry
      // can be decoded before its size is tested on the next line.
      const std::optional<ValorDaNota> valor = valorDe(p.at(1).toString(), p.at(2).toString());
      if (p.size() != 3 || p.at(0).toString().isEmpty() || !valor) return false;
      c.valores.emplace_back(p.at(0).toString(), *valor);
    }
    lista.push_back(std::move(c));
  }
  return true;
}

QString dataHora(const QDateTime& d) { return d.toString(Qt::ISODateWithMs); }

}  // namespace

// Compact JSON in which the two optional parts, baixaCredito and fidelidade, appear only when the
// note has them; the reader takes a missing key to mean that there is nothing to do.
QString textoDoComplemento(const ComplementoDaNota& c) {
  QJsonObject o{{"numero", c.numero}, {"comandos", dosComandos(c.comandos)}, {"log", dosComandos(c.log)},
                  {"logDenegada", dosComandos(c.logDenegada)}};
  if (const auto& b = c.baixaCredito) {
    QJsonArray escolhidas;
    for (const CreditoEmissao& e : b->escolhidas)
      escolhidas.append(QJsonObject{{"lancamento", e.lancamento}, {"documento", e.documento}, {"vencimento", dataHora(e.vencimento)},
                                    {"valor", QString::number(e.valor.raw())}, {"usouTotal", e.usouTotal}});
    o.insert(QStringLiteral("baixaCredito"),
             QJsonObject{{"modo", b->modo}, {"pessoa", b->pessoa}, {"vendedor", b->vendedor}, {"data", b->data.toString(Qt::ISODate)},
                         {"valor", QString::number(b->valor.raw())}, {"escolhidas", escolhidas}});
  }
  if (const auto& f = c.fidelidade)
    o.insert(QStringLiteral("fidelidade"),
             QJsonObject{{"premio", f->premio}, {"pessoa", f->pessoa}, {"status", f->status}, {"uso", dataHora(f->uso)}});
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Returns nullopt for empty text, broken JSON, or a top level that is not an object, and also when
// any command list fails to parse. There is no partial result.
std::optional<ComplementoDaNota> complementoDoTexto(const QString& texto) {
  if (texto.isEmpty()) return std::nullopt;
  QJsonParseError erro;
  const QJsonDocument d = QJsonDocument::fromJson(texto.toUtf8(), &erro);
  if (erro.error != QJsonParseError::NoError || !d.isObject()) return std::nullopt;
  const QJsonObject o = d.object();
  ComplementoDaNota c;
  c.numero = o.value(QLatin1String("numero")).toString();
  // Both lists are mandatory: a missing key is not an array, so lerComandos returns false. An
  // empty array is accepted.
  if (!lerComandos(o.value(QLatin1String("comandos")), c.comandos) || !lerComandos(o.value(QLatin1String("log")), c.log))
    return std::nullopt;
  // Kept by later versions only: a row kept before has no denied-note variant.
  if (o.contains(QLatin1String("logDenegada")) && !lerComandos(o.value(QLatin1String("logDenegada")), c.logDenegada))
    return std::nullopt;
  // Money is stored as the raw integer in text form, so it is read with toLongLong and never
  // passes through a double.
  const auto dinheiro = [](const QJsonObject& x, const char* campo) {
    return Currency::fromRaw(x.value(QLatin1String(campo)).toString().toLongLong());
  };
  if (o.value(QLatin1String("baixaCredito")).isObject()) {
    const QJsonObject b = o.value(QLatin1String("baixaCredito")).toObject();
    BaixaCreditoDaNota x;
    x.modo = b.value(QLatin1String("modo")).toString();
    x.pessoa = b.value(QLatin1String("pessoa")).toInt();
    x.vendedor = b.value(QLatin1String("vendedor")).toInt();
    x.data = QDate::fromString(b.value(QLatin1String("data")).toString(), Qt::ISODate);
    x.valor = dinheiro(b, "valor");
    for (const QJsonValue& e : b.value(QLatin1String("escolhidas")).toArray()) {
      const QJsonObject y = e.toObject();
      x.escolhidas.push_back({y.value(QLatin1String("lancamento")).toString(), y.value(QLatin1String("documento")).toString(),
                              QDateTime::fromString(y.value(QLatin1String("vencimento")).toString(), Qt::ISODateWithMs),
                              dinheiro(y, "valor"), y.value(QLatin1String("usouTotal")).toBool()});
    }
    // Only the two modes that baixaCreditoDaNota lets through are accepted; any other would fall
    // into the automatic branch of gravarBaixaCredito.
    if (x.modo != QLatin1String("S") && x.modo != QLatin1String("D")) return std::nullopt;
    c.baixaCredito = std::move(x);
  }
  if (o.value(QLatin1String("fidelidade")).isObject()) {
    const QJsonObject f = o.value(QLatin1String("fidelidade")).toObject();
    c.fidelidade = FidelidadeDaNota{f.value(QLatin1String("premio")).toInt(), f.value(QLatin1String("pessoa")).toInt(),
                                    f.value(QLatin1String("status")).toString(),
                                    QDateTime::fromString(f.value(QLatin1String("uso")).toString(), Qt::ISODateWithMs)};
  }
  return c;
}

namespace {

// Whether the statement has the parameter (":nome" as a whole word).
bool nomeia(const QString& sql, const QString& nome) {
  const QString marca = QLatin1Char(':') + nome;
  // A hit counts only when no letter, digit or underscore follows. Looking for "produto" in a
  // statement that has only ":produtos" finds the text, sees the "s", searches on and ends with
  // false.
  for (qsizetype i = sql.indexOf(marca); i >= 0; i = sql.indexOf(marca, i + 1)) {
    const qsizetype fim = i + marca.size();
    if (fim >= sql.size() || !(sql.at(fim).isLetterOrNumber() || sql.at(fim) == QLatin1Char('_'))) return true;
  }
  return false;
}

int proximaPrevenda(db::Connection& c, ConsultasPreparadas& q) {
  // Reads the counter with the dialect's row lock and writes it back one higher, so a stored 41
  // makes this pre-sale 42. The lock lasts only as long as the surrounding transaction, so without
  // one two sales could read the same number.
  db::Query& s = q(QStringLiteral("SELECT nrPedidos FROM Sequencial WHERE cdCodigo = 1") + c.dialect().forUpdate());
  s.exec();
  const int numero = (s.next() ? s.integer(QStringLiteral("nrPedidos")) : 0) + 1;
  s.finish();
  db::Query& u = q(QStringLiteral("UPDATE Sequencial SET nrPedidos = :numero WHERE cdCodigo = 1"));
  u.bind(QStringLiteral("numero"), numero).exec();
  return numero;
}

}  // namespace

// Runs the commands in list order. Drawn numbers live in two local variables, so they last until
// the next draw or the end of this call; a command that uses one must be in the same list as the
// command that draws it.
void gravarComandos(db::Connection& c, ConsultasPreparadas& q, const std::vector<ComandoDaNota>& lista) {
  QString prevenda;
  int informacao = 0;
  for (const ComandoDaNota& cd : lista) {
    const Comando* def = comando(cd.comando);
    // Throwing leaves the statements already run to the caller's transaction, which has to be
    // rolled back to undo them.
    if (!def) throw db::DbError(QStringLiteral("Comando desconhecido: ") + cd.comando);
    if (cd.comando == QLatin1String("prevenda")) prevenda = QString::number(proximaPrevenda(c, q));
    if (cd.comando == QLatin1String("codigoInformacao"))
      informacao = esquema::proximoCodigo(c, QStringLiteral("TB_INFCOMPL_SPED"), QStringLiteral("COD_INF"));
    for (const char* texto : def->sql) {
      // The clock is an SQL expression that differs by database, so it is pasted into the text
      // rather than bound as a value.
      const QString sql = QString::fromUtf8(texto).replace(QStringLiteral("{agora}"), c.dialect().now());
      // A command's values serve all its statements, but not every statement names them all: the
      // DELETE of "devolucao" has no :nota. Hence each value is bound only where nomeia finds it.
      db::Query& s = q(sql);
      for (const auto& par : cd.valores)
        if (nomeia(sql, par.first)) std::visit([&](const auto& x) { s.bind(par.first, x); }, par.second);
      if (nomeia(sql, QStringLiteral("prevenda"))) s.bind(QStringLiteral("prevenda"), prevenda);
      if (nomeia(sql, QStringLiteral("informacao"))) s.bind(QStringLiteral("informacao"), informacao);
      s.exec();
    }
  }
}

namespace {

// Inserts the receipt header and returns the key its lines refer to. The automatico flag affects
// only dsObs: empty text for credits picked by the program, null for those chosen in the sale.
int inserirRecibo(ConsultasPreparadas& q, const BaixaCreditoDaNota& b, bool automatico) {
  db::Query& r = q(QStringLiteral("INSERT INTO Recibo (cdPessoa, dtEmissao, cdPessoa_1, vlValor, dsObs) VALUES "
                                  "(:pessoa, :data, :vendedor, :valor, :obs)"));
  r.bind(QStringLiteral("pessoa"), b.pessoa).bind(QStringLiteral("data"), b.data);
  r.bind(QStringLiteral("vendedor"), b.vendedor).bind(QStringLiteral("valor"), b.valor);
  if (automatico) r.bind(QStringLiteral("obs"), QStringLiteral(""));
  else r.bind(QStringLiteral("obs"), db::NullOf::Text);
  const auto id = r.insertReturningId(QStringLiteral("nrRecibo"));
  return id > 0 ? static_cast<int>(id) : 1;
}

// pagamento is the part of the credit used now and valorParcela the amount it stood at before.
// They differ only when the automatic write-off uses part of the last credit.
void linhaRecibo(ConsultasPreparadas& q, const BaixaCreditoDaNota& b, int recibo, const QString& lancamento,
                 const QString& documento, const QDateTime& vencimento, Currency pagamento, Currency valorParcela) {
  db::Query& i = q(QStringLiteral(
      "INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento, vlpagamento, dtEmissao_Doc, dtVencimento_Doc, "
      "vlAcrescimo, vlDesconto, vlValorParcela) VALUES (:recibo, :lancamento, :documento, :pagamento, :emissao, "
      ":vencimento, 0, 0, :parcela)"));
  i.bind(QStringLiteral("recibo"), recibo).bind(QStringLiteral("lancamento"), lancamento);
  i.bind(QStringLiteral("documento"), documento).bind(QStringLiteral("pagamento"), pagamento);
  i.bind(QStringLiteral("emissao"), b.data).bind(QStringLiteral("vencimento"), vencimento.date());
  i.bind(QStringLiteral("parcela"), valorParcela).exec();
}

// Adds to vlAmortizado instead of setting it, so earlier partial uses are kept. It also means that
// running the same write-off twice counts the amount twice.
void amortizar(ConsultasPreparadas& q, const BaixaCreditoDaNota& b, const QString& lancamento, const QString& documento,
               Currency valor, bool quitada) {
  db::Query& u = q(QStringLiteral("UPDATE Parcela SET dtPagamento = :pagamento, vlAmortizado = vlAmortizado + :valor "
                                  "WHERE dsLancamento = :lancamento AND cdPessoa = :pessoa AND dsDocumento = :documento "
                                  "AND dsStatus = 'Y'"));
  // The payment date marks a credit as used up; a partly used one gets null and stays open.
  if (quitada) u.bind(QStringLiteral("pagamento"), b.data);
  else u.bind(QStringLiteral("pagamento"), db::NullOf::DateTime);
  u.bind(QStringLiteral("valor"), valor).bind(QStringLiteral("lancamento"), lancamento);
  u.bind(QStringLiteral("pessoa"), b.pessoa).bind(QStringLiteral("documento"), documento).exec();
}

}  // namespace

void gravarBaixaCredito(db::Connection& c, ConsultasPreparadas& q, const BaixaCreditoDaNota& b) {
  if (b.modo == QLatin1String("D")) {
    // In mode "D" one receipt covers all the credits chosen in the sale, each at its own stored
    // amount, and usouTotal decides whether its instalment is closed.
    const int recibo = inserirRecibo(q, b, false);
    for (const CreditoEmissao& e : b.escolhidas) {
      linhaRecibo(q, b, recibo, e.lancamento, e.documento, e.vencimento, e.valor, e.valor);
      amortizar(q, b, e.lancamento, e.documento, e.valor, e.usouTotal);
    }
    return;
  }
  // From here on the credits are picked automatically, and an amount of zero or less writes
  // nothing.
  if (!(b.valor > Currency())) return;
  struct Entrada {
    QString lancamento, documento;
    QDateTime vencimento;
    Currency saldo;
  };
  // The open credits are read in full and the query finished before the first write, so the
  // updates to Parcela do not run under an open result set.
  QList<Entrada> entradas;
  auto s = esquema::SP_CONSULTA_CREDITO(c, QStringLiteral("P"), b.pessoa);
  while (s.next())
    entradas.append({s.text(QStringLiteral("Lançamento")), s.text(QStringLiteral("Documento")),
                     s.dateTime(QStringLiteral("Vencimento")), s.currency(QStringLiteral("Saldo"))});
  s.finish();
  Currency restante = b.valor;
  int recibo = 0;
  for (const Entrada& e : entradas) {
    if (!(restante > Currency())) break;
    // The receipt is created with the first credit actually used, so a person without open credits
    // gets no empty receipt.
    if (recibo == 0) recibo = inserirRecibo(q, b, true);
    // With 100 to cover and balances of 60 and 70, the first credit is used whole and leaves 40;
    // the second gives 40 of its 70 and stays open.
    const bool inteira = e.saldo <= restante;
    linhaRecibo(q, b, recibo, e.lancamento, e.documento, e.vencimento, inteira ? e.saldo : restante, e.saldo);
    amortizar(q, b, e.lancamento, e.documento, inteira ? e.saldo : restante, inteira);
    // Subtracts the full balance even when only part was used. In that example restante becomes 40
    // - 70 = -30, which is not above zero and so ends the loop.
    restante -= e.saldo;
  }
}

void gravarFidelidade(db::Connection& c, const std::optional<FidelidadeDaNota>& f, const QString& numero) {
  if (!f) return;
  // Only the identifiers were stored, so the prize and the customer are passed on with just their
  // id and code filled in.
  TPremio premio;
  premio.idPremio = f->premio;
  TCliente cliente;
  cliente.codigo = f->pessoa;
  TNEGUsoPontos::RegistraUsoPontosFidelidade(c, &premio, cliente, numero, f->status, f->uso);
}

// Decides whether a journal row can be written from its text: the text must parse and belong to
// the row's number. A denied note also needs its own log variant, which text kept without that key
// does not have.
std::optional<ComplementoDaNota> complementoGravavel(const LinhaDiario& l) {
  std::optional<ComplementoDaNota> c = complementoDoTexto(l.complemento);
  if (!c || !c->daNota(l.numero)) return std::nullopt;
  if (l.estado == EstadoDiario::Denegado && c->logDenegada.empty()) return std::nullopt;
  return c;
}

bool gravarComplementoDaNota(db::Connection& c, const LinhaDiario& l) {
  // All checks come before the first statement, so false means that nothing was written.
  const std::optional<ComplementoDaNota> x = complementoGravavel(l);
  if (!x) return false;
  ConsultasPreparadas q(c);
  // A denied note gets only its cancellation's audit row, as phase 2 writes for it.
  if (l.estado == EstadoDiario::Denegado) {
    gravarComandos(c, q, x->logDenegada);
    return true;
  }
  // Commands come first, then the credit write-off and the loyalty points, and the log rows last.
  // A database error in any step leaves as an exception, not as false.
  gravarComandos(c, q, x->comandos);
  if (x->baixaCredito) gravarBaixaCredito(c, q, *x->baixaCredito);
  gravarFidelidade(c, x->fidelidade, x->numero);
  gravarComandos(c, q, x->log);
  return true;
}
