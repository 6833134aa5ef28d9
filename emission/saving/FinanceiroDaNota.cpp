/*
 * Turns a note's financial records into one JSON text and back, and inserts them into the
 * database. The text side is built from pairs of helpers, one writing and one reading each kind of
 * record, so the keys of a pair must stay equal. The database side runs from one entry point,
 * which writes the instalments first, then the receipt, whose number the cash and account rows
 * take, then the cheques and the cards. It opens no transaction itself, so keeping the rows
 * together is up to the caller.
 */
#include "emission/saving/FinanceiroDaNota.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

#include "domain/schema/Codigos.h"
#include "platform/db/Query.h"

namespace {

// Money travels as its raw integer in a string, because a JSON number is read as a double and
// could lose digits. A raw value of 12345 is written as "12345" and comes back through fromRaw as
// the same amount.
QJsonValue dinheiro(Currency v) { return QString::number(v.raw()); }
// A missing or non-text field reads as an empty string, which converts to 0, so the amount becomes
// zero rather than an error.
Currency dinheiroDe(const QJsonObject& o, const char* campo) {
  return Currency::fromRaw(o.value(QLatin1String(campo)).toString().toLongLong());
}
// An invalid date is written as JSON null. On reading, null gives an empty string and that gives
// an invalid date again, so "no date" survives the round trip.
QJsonValue data(const QDate& d) { return d.isValid() ? QJsonValue(d.toString(Qt::ISODate)) : QJsonValue(); }
QDate dataDe(const QJsonObject& o, const char* campo) {
  return QDate::fromString(o.value(QLatin1String(campo)).toString(), Qt::ISODate);
}
QString texto(const QJsonObject& o, const char* campo) { return o.value(QLatin1String(campo)).toString(); }
// Keeps a null string apart from an empty one by writing JSON null for the first; talvezDe
// restores the difference, which gravarFinanceiro relies on for an instalment's observation.
QJsonValue talvez(const QString& t) { return t.isNull() ? QJsonValue() : QJsonValue(t); }
// A null text stays none; an empty one stays empty.
QString talvezDe(const QJsonObject& o, const char* campo) {
  // JSON null and a missing key both end here as a null string; only a real string goes on.
  if (!o.value(QLatin1String(campo)).isString()) return QString();
  const QString t = texto(o, campo);
  return t.isEmpty() ? QStringLiteral("") : t;
}

// The cheque's text columns, in one order for writing and reading.
constexpr const char* kTextosCheque[] = {"cheque", "conta", "memo", "banco", "compensacao", "agencia",
                                         "cpfCnpj", "usuario", "vendedor", "correntista", "nota", "telefone"};
// Returns pointers into the given cheque, in the same order as kTextosCheque: position 0 is the
// cheque text under "cheque", position 11 the telephone under "telefone". A new text column must
// go at the same position in both lists and raise the array size. The pointers are good only while
// that cheque lives.
std::array<QString*, 12> textosDoCheque(ChequeDaNota& c) {
  return {&c.cheque, &c.conta, &c.memo, &c.banco, &c.compensacao, &c.agencia, &c.cpfCnpj, &c.usuario, &c.vendedor,
          &c.correntista, &c.nota, &c.telefone};
}
int inteiro(const QJsonObject& o, const char* campo) { return o.value(QLatin1String(campo)).toInt(); }

// Inserts a card's own row with every amount at 0; the money is in the cash row and the
// instalments that gravarDemaisCartoes writes after it. The one :data value fills both the issue
// date and Dt_Efefiva_E_S.
const char kLanctoCartao[] =
    "INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, cdTipo, dtEmissao, Dt_Efefiva_E_S, dtMaterial, dsCFOP, "
    "dsModelo, Codigo_Municipio, dsCancelado, AIDF, CDCOBRANCA, cdMedico, cdConvenio_H, cdPaciente, NRCHVACESSO, "
    "nrParcelas, vlValor, vlDesconto, vlAcrescimo, nrBaseCalculoIcms, nrValorIcms, nrBaseIcmsSub, nrIcmsSub, vlFrete, "
    "vlvalorProd, vlIpi_Nota, vlDesPAcessorias, vlSeguro, vlComissao, vlPIS, vlCOFINS, dsUf, nrFrete, dsSerie, "
    "cdComissao, dsEmitente, CDCONVENIO, cdTipoCartao, IND_PGTO) VALUES (:lancamento, :pessoa, 'B', :tipo, :data, :data, "
    "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, :parcelas, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
    "0, 0, :uf, 9, '1', :vendedor, 'P', :convenio, :tipoCartao, '2')";

// The card's number is the note's, behind up to four zeros and cut to 10 characters.
bool lancamentoDoCartao(const QString& lancamento, const QString& numero) {
  // For number 123456 this accepts 123456, 0123456 and so on up to 0000123456. A longer number
  // loses its end to the cut: 12345678 behind three zeros makes 11 characters and is compared as
  // 0001234567.
  for (int zeros = 0; zeros <= 4; ++zeros)
    if ((QString(zeros, QLatin1Char('0')) + numero).left(10) == lancamento) return true;
  return false;
}

// Used for the note's own cash rows and for the one inside each card, so a key changed here must
// change in daCaixa for both.
QJsonObject doCaixa(const CaixaDaNota& l) {
  return {{"comRecibo", l.comRecibo}, {"lancamento", l.lancamento}, {"status", l.status},   {"debCred", l.debCred},
          {"extenso", l.extenso},     {"descricao", l.descricao},   {"tPag", l.tPag},       {"participante", l.participante},
          {"pessoa", l.pessoa},       {"operador", l.operador},     {"turno", l.turno},     {"caixa", l.caixa},
          {"data", data(l.data)},     {"valor", dinheiro(l.valor)}};
}

// Absent keys give empty texts, zeros, false and an invalid date, so a text lacking a field still
// loads.
CaixaDaNota daCaixa(const QJsonObject& x) {
  return {.comRecibo = x.value(QLatin1String("comRecibo")).toBool(), .lancamento = texto(x, "lancamento"),
          .status = texto(x, "status"), .debCred = texto(x, "debCred"), .extenso = texto(x, "extenso"),
          .descricao = texto(x, "descricao"), .tPag = texto(x, "tPag"), .participante = texto(x, "participante"),
          .pessoa = inteiro(x, "pessoa"), .operador = inteiro(x, "operador"), .turno = inteiro(x, "turno"),
          .caixa = inteiro(x, "caixa"), .data = dataDe(x, "data"), .valor = dinheiroDe(x, "valor")};
}

// Serves the note's instalments and each card's. The due date keeps its time down to the
// milliseconds, while the other date keeps only the day, so the two need different formats when
// read back.
QJsonArray dasParcelas(const std::vector<ParcelaDaNota>& lista) {
  QJsonArray a;
  for (const ParcelaDaNota& p : lista)
    a.append(QJsonObject{{"lancamento", p.lancamento}, {"status", p.status}, {"documento", p.documento},
                         {"pessoa", p.pessoa}, {"numero", p.numero}, {"valor", dinheiro(p.valor)},
                         {"amortizado", dinheiro(p.amortizado)}, {"desconto", dinheiro(p.desconto)},
                         {"pagaAgora", p.pagaAgora}, {"data", data(p.data)},
                         {"vencimento", p.vencimento.isValid() ? QJsonValue(p.vencimento.toString(Qt::ISODateWithMs)) : QJsonValue()},
                         {"observacao", talvez(p.observacao)}});
  return a;
}

// Reads what dasParcelas wrote, in the same order. The due date must be parsed with the same
// millisecond format, and the observation goes through talvezDe so that null and empty stay apart.
std::vector<ParcelaDaNota> parcelasDe(const QJsonArray& a) {
  std::vector<ParcelaDaNota> r;
  for (const QJsonValue& v : a) {
    const QJsonObject x = v.toObject();
    ParcelaDaNota p{.lancamento = texto(x, "lancamento"), .status = texto(x, "status"), .documento = texto(x, "documento"),
                    .pessoa = inteiro(x, "pessoa"), .numero = inteiro(x, "numero"), .valor = dinheiroDe(x, "valor"),
                    .amortizado = dinheiroDe(x, "amortizado"), .desconto = dinheiroDe(x, "desconto"),
                    .pagaAgora = x.value(QLatin1String("pagaAgora")).toBool(), .data = dataDe(x, "data"),
                    .vencimento = QDateTime::fromString(texto(x, "vencimento"), Qt::ISODateWithMs),
                    .observacao = talvezDe(x, "observacao")};
    r.push_back(std::move(p));
  }
  return r;
}

QJsonObject doRecibo(const ReciboDaNota& r) {
  return {{"pessoa", r.pessoa}, {"vendedor", r.vendedor},     {"emissao", data(r.emissao)},     {"data", data(r.data)},
          {"valor", dinheiro(r.valor)}, {"lancamento", r.lancamento}, {"documento", r.documento}};
}

}  // namespace

// True only when every record carries the given number; one stray row is enough for false. Lists
// without rows and an absent receipt pass, so an empty value belongs to any number. Cheques are
// compared by their note field, since they have no entry number.
bool FinanceiroDaNota::daNota(const QString& numero) const {
  for (const ParcelaDaNota& p : parcelas)
    if (p.lancamento != numero) return false;
  for (const CaixaDaNota& l : caixas)
    if (l.lancamento != numero) return false;
  for (const ContaDaNota& m : contas)
    if (m.lancamento != numero) return false;
  for (const ChequeDaNota& ch : cheques)
    if (ch.nota != numero) return false;
  for (const CartaoDaNota& k : cartoes) {
    // Only the card's own number may have the added zeros. Its cash row and instalments must then
    // repeat that number exactly: for note 123456, a card 0123456 with an instalment under 123456
    // is refused.
    if (!lancamentoDoCartao(k.lancamento, numero) || k.caixa.lancamento != k.lancamento) return false;
    for (const ParcelaDaNota& p : k.parcelas)
      if (p.lancamento != k.lancamento) return false;
  }
  return !recibo || recibo->lancamento == numero;
}

// Lists are written even when empty, but the receipt's key appears only when there is a receipt.
// The compact form keeps the text on one line.
QString textoDoFinanceiro(const FinanceiroDaNota& f) {
  QJsonArray caixas, contas, cartoes;
  for (const CaixaDaNota& l : f.caixas) caixas.append(doCaixa(l));
  for (const ContaDaNota& m : f.contas)
    contas.append(QJsonObject{{"conta", m.conta}, {"lancamento", m.lancamento}, {"data", data(m.data)}, {"valor", dinheiro(m.valor)}});
  for (const CartaoDaNota& k : f.cartoes)
    cartoes.append(QJsonObject{{"lancamento", k.lancamento}, {"uf", talvez(k.uf)}, {"vendedor", talvez(k.vendedor)},
                               {"pessoa", k.pessoa}, {"tipo", k.tipo}, {"numeroParcelas", k.numeroParcelas},
                               {"convenio", k.convenio}, {"tipoCartao", k.tipoCartao}, {"data", data(k.data)},
                               {"caixa", doCaixa(k.caixa)}, {"parcelas", dasParcelas(k.parcelas)}});
  QJsonArray cheques;
  // The cheque is copied on purpose: textosDoCheque needs a modifiable one, while f is const.
  for (ChequeDaNota ch : f.cheques) {
    QJsonObject x{{"data", data(ch.data)}, {"cadastro", data(ch.cadastro)}, {"valor", dinheiro(ch.valor)}, {"pessoa", ch.pessoa}};
    const auto textos = textosDoCheque(ch);
    // The index pairs each key with its field, so writing and reading follow the same two lists
    // and cannot drift apart.
    for (size_t k = 0; k < textos.size(); ++k) x.insert(QLatin1String(kTextosCheque[k]), talvez(*textos[k]));
    cheques.append(x);
  }
  QJsonObject o{{"parcelas", dasParcelas(f.parcelas)}, {"caixas", caixas}, {"contas", contas}, {"cheques", cheques},
                {"cartoes", cartoes}};
  // financeiroDoTexto tells a note without a receipt by the absence of this object, so an empty
  // receipt must not be written in its place.
  if (f.recibo) o.insert(QStringLiteral("recibo"), doRecibo(*f.recibo));
  return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<FinanceiroDaNota> financeiroDoTexto(const QString& t) {
  const QJsonDocument d = QJsonDocument::fromJson(t.toUtf8());
  // An empty text, broken JSON or an array gives no value at all. An object without the expected
  // keys does give a value, with empty lists and no receipt.
  if (!d.isObject()) return std::nullopt;
  const QJsonObject o = d.object();
  FinanceiroDaNota f;
  f.parcelas = parcelasDe(o.value(QLatin1String("parcelas")).toArray());
  for (const QJsonValue& v : o.value(QLatin1String("caixas")).toArray()) f.caixas.push_back(daCaixa(v.toObject()));
  for (const QJsonValue& v : o.value(QLatin1String("cartoes")).toArray()) {
    const QJsonObject x = v.toObject();
    CartaoDaNota k{.lancamento = texto(x, "lancamento"), .uf = talvezDe(x, "uf"), .vendedor = talvezDe(x, "vendedor"),
                   .pessoa = inteiro(x, "pessoa"), .tipo = inteiro(x, "tipo"), .numeroParcelas = inteiro(x, "numeroParcelas"),
                   .convenio = inteiro(x, "convenio"), .tipoCartao = inteiro(x, "tipoCartao"), .data = dataDe(x, "data"),
                   .caixa = daCaixa(x.value(QLatin1String("caixa")).toObject()),
                   .parcelas = parcelasDe(x.value(QLatin1String("parcelas")).toArray())};
    f.cartoes.push_back(std::move(k));
  }
  for (const QJsonValue& v : o.value(QLatin1String("contas")).toArray()) {
    const QJsonObject x = v.toObject();
    // The values are given by position, not by name, so their order must follow the declaration of
    // ContaDaNota; the two texts in front could be swapped without the compiler noticing.
    f.contas.push_back({texto(x, "conta"), texto(x, "lancamento"), dataDe(x, "data"), dinheiroDe(x, "valor")});
  }
  for (const QJsonValue& v : o.value(QLatin1String("cheques")).toArray()) {
    const QJsonObject x = v.toObject();
    ChequeDaNota ch{.data = dataDe(x, "data"), .cadastro = dataDe(x, "cadastro"), .valor = dinheiroDe(x, "valor"),
                    .pessoa = inteiro(x, "pessoa")};
    // The pointers lead into ch, so the loop fills the cheque in place, and it is moved into the
    // list only afterwards.
    const auto textos = textosDoCheque(ch);
    for (size_t k = 0; k < textos.size(); ++k) *textos[k] = talvezDe(x, kTextosCheque[k]);
    f.cheques.push_back(std::move(ch));
  }
  if (o.value(QLatin1String("recibo")).isObject()) {
    const QJsonObject x = o.value(QLatin1String("recibo")).toObject();
    // Also filled by position: payer before seller and issue date before document date, pairs of
    // equal type that a reordering would silently exchange.
    f.recibo = ReciboDaNota{inteiro(x, "pessoa"), inteiro(x, "vendedor"), dataDe(x, "emissao"), dataDe(x, "data"),
                            dinheiroDe(x, "valor"), texto(x, "lancamento"), texto(x, "documento")};
  }
  return f;
}

// Writes the receipt and its single item, and returns the number that the cash and account rows
// will refer to. The receipt goes first because the item needs its number.
int gravarRecibo(ConsultasPreparadas& q, const ReciboDaNota& r) {
  db::Query& c = q(QStringLiteral("INSERT INTO Recibo (cdPessoa, dtEmissao, cdPessoa_1, vlValor) VALUES "
                                  "(:pessoa, :emissao, :vendedor, :valor)"));
  c.bind(QStringLiteral("pessoa"), r.pessoa).bind(QStringLiteral("emissao"), r.emissao);
  c.bind(QStringLiteral("vendedor"), r.vendedor).bind(QStringLiteral("valor"), r.valor);
  const auto id = c.insertReturningId(QStringLiteral("nrRecibo"));
  const int recibo = id > 0 ? static_cast<int>(id) : 1;
  // Named parameters are repeated here: the same amount serves as payment and as instalment value,
  // and the same date as the document's issue and due date.
  db::Query& i = q(QStringLiteral(
      "INSERT INTO IteRecibo (nrRecibo, dsLancamento, dsDocumento, vlpagamento, vlValorParcela, dtEmissao_Doc, "
      "dtVencimento_Doc, vlAcrescimo, vlDesconto) VALUES (:recibo, :lancamento, :documento, :valor, :valor, :data, :data, 0, 0)"));
  i.bind(QStringLiteral("recibo"), recibo).bind(QStringLiteral("lancamento"), r.lancamento);
  i.bind(QStringLiteral("documento"), r.documento).bind(QStringLiteral("valor"), r.valor);
  i.bind(QStringLiteral("data"), r.data).exec();
  return recibo;
}

// Writes one cash row. The receipt's number is used only when the row asks for it and the number
// is at least 1, so a caller without a receipt passes 0.
void gravarCaixa(db::Connection& c, ConsultasPreparadas& consultas, const CaixaDaNota& l, int recibo) {
  const bool comRecibo = l.comRecibo && recibo >= 1;
  // The column and its parameter are put in together or left out together, or the two lists would
  // no longer match. With receipt 7 they read "dtData, nrRecibo, vlValor" and ":data, :recibo,
  // :valor"; without one, "dtData, vlValor" and ":data, :valor". The effective date comes from the
  // database's clock, not from the record.
  db::Query& q = consultas(QStringLiteral(
                               "INSERT INTO Caixa (dsLancamento, cdPessoa, dtEfetiva, dsStatus, cdPessoa_1, dtData, %1vlValor, "
                               "dsDeb_Cred, dsExtenso, dsCaixa, cdTurno, cd_Caixa, dsFlag, dstPag, cdParticipante) VALUES "
                               "(:lancamento, :pessoa, %2, :status, :operador, :data, %3:valor, :debcred, :extenso, :caixa, "
                               ":turno, :ncaixa, 'F', :tpag, :participante)")
                               .arg(comRecibo ? QStringLiteral("nrRecibo, ") : QString(), c.dialect().now(),
                                    comRecibo ? QStringLiteral(":recibo, ") : QString()));
  q.bind(QStringLiteral("lancamento"), l.lancamento).bind(QStringLiteral("pessoa"), l.pessoa);
  q.bind(QStringLiteral("status"), l.status).bind(QStringLiteral("operador"), l.operador);
  q.bind(QStringLiteral("data"), l.data);
  // Bound only under the condition that put :recibo in the statement.
  if (comRecibo) q.bind(QStringLiteral("recibo"), recibo);
  q.bind(QStringLiteral("valor"), l.valor).bind(QStringLiteral("debcred"), l.debCred);
  q.bind(QStringLiteral("extenso"), l.extenso).bind(QStringLiteral("caixa"), l.descricao);
  q.bind(QStringLiteral("turno"), l.turno).bind(QStringLiteral("ncaixa"), l.caixa);
  // An empty payment code is stored as SQL null, not as an empty text; the participant below
  // follows the same rule but with an integer null, as it is bound as a number.
  if (l.tPag.isEmpty()) q.bind(QStringLiteral("tpag"), db::NullOf::Text);
  else q.bind(QStringLiteral("tpag"), l.tPag);
  if (l.participante.isEmpty()) q.bind(QStringLiteral("participante"), db::NullOf::Integer);
  else q.bind(QStringLiteral("participante"), l.participante.toInt());
  q.exec();
}

void gravarCheques(db::Connection& c, ConsultasPreparadas& consultas, const std::vector<ChequeDaNota>& cheques) {
  for (const ChequeDaNota& ch : cheques) {
    db::Query& q = consultas(QStringLiteral(
        "INSERT INTO Cheque (nrCodigo, DtCompensacao, dtBompara, vlCheque, dtcadastro, dtAlteracao, dsstatus, dsDeb_Cred, "
        "dsCheque, nrConta, dsMemo, cdBanco, cdPessoa, dscomp, dsAgencia, CpfCnpj, dsUsuario, dsVendedor, dsCorrentista, "
        "dsNota, dsTel, dsSitCheque) VALUES (:codigo, :data, :data, :valor, :hoje, :hoje, 'A', 'C', :cheque, :conta, :memo, "
        ":banco, :pessoa, :comp, :agencia, :cpfcnpj, :usuario, :vendedor, :correntista, :nota, :tel, NULL)"));
    // The code is asked for again on each pass, so it is taken after the previous cheque's insert
    // instead of being counted up here.
    q.bind(QStringLiteral("codigo"), esquema::proximoCodigo(c, QStringLiteral("Cheque"), QStringLiteral("nrCodigo")));
    // The :hoje parameter takes the registration date kept in the record, not the current day, so
    // a cheque written later from its text keeps its date. It fills both the registration and the
    // change date, as :data fills both the clearing and the good-for date.
    q.bind(QStringLiteral("data"), ch.data).bind(QStringLiteral("valor"), ch.valor).bind(QStringLiteral("hoje"), ch.cadastro);
    q.bind(QStringLiteral("cheque"), ch.cheque).bind(QStringLiteral("conta"), ch.conta);
    q.bind(QStringLiteral("memo"), ch.memo).bind(QStringLiteral("banco"), ch.banco);
    q.bind(QStringLiteral("pessoa"), ch.pessoa).bind(QStringLiteral("comp"), ch.compensacao);
    q.bind(QStringLiteral("agencia"), ch.agencia).bind(QStringLiteral("cpfcnpj"), ch.cpfCnpj);
    q.bind(QStringLiteral("usuario"), ch.usuario).bind(QStringLiteral("vendedor"), ch.vendedor);
    q.bind(QStringLiteral("correntista"), ch.correntista).bind(QStringLiteral("nota"), ch.nota);
    q.bind(QStringLiteral("tel"), ch.telefone).exec();
  }
}

// The order matters in one place: the receipt must be written before the cash and account rows
// that carry its number. An exception from any insert leaves the function at once, with the rows
// already written left to the caller's transaction.
void gravarFinanceiro(db::Connection& c, const FinanceiroDaNota& f) {
  ConsultasPreparadas q(c);
  for (const ParcelaDaNota& p : f.parcelas) {
    db::Query& i = q(QStringLiteral(
        "INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, vlAmortizado, "
        "dtVencimento, dtPagamento, vlAcrescimo, vlDesconto, dsObservacao) VALUES (:lancamento, :pessoa, :status, :n, "
        ":documento, :valor, :amortizado, :vencimento, :pagamento, 0, :desconto, :obs)"));
    i.bind(QStringLiteral("lancamento"), p.lancamento).bind(QStringLiteral("pessoa"), p.pessoa);
    i.bind(QStringLiteral("status"), p.status).bind(QStringLiteral("n"), p.numero);
    i.bind(QStringLiteral("documento"), p.documento);
    i.bind(QStringLiteral("valor"), p.valor).bind(QStringLiteral("amortizado"), p.amortizado);
    // An instalment paid now is both due and paid on its own date, and its due date field is
    // ignored. Otherwise the due date is stored and the payment date stays null. Both branches
    // bind both parameters because the statement always has them.
    if (p.pagaAgora) i.bind(QStringLiteral("vencimento"), p.data).bind(QStringLiteral("pagamento"), p.data);
    else i.bind(QStringLiteral("vencimento"), p.vencimento).bind(QStringLiteral("pagamento"), db::NullOf::DateTime);
    i.bind(QStringLiteral("desconto"), p.desconto);
    // A null observation is stored as SQL null and an empty one as an empty text. Longer texts are
    // cut: of 250 characters the first 200 are stored.
    if (p.observacao.isNull()) i.bind(QStringLiteral("obs"), db::NullOf::Text);
    else i.bind(QStringLiteral("obs"), p.observacao.left(200));
    i.exec();
  }
  // Stays 0 when the note has no receipt, which makes gravarCaixa leave the receipt column out.
  const int recibo = f.recibo ? gravarRecibo(q, *f.recibo) : 0;
  for (const CaixaDaNota& l : f.caixas) gravarCaixa(c, q, l, recibo);
  for (const ContaDaNota& m : f.contas) {
    db::Query& i = q(QStringLiteral(
        "INSERT INTO MovConta (cdlancto, nrConta, dtdata, dstipo, vlValor, dsCheque, dsHistorico, nrRecibo) VALUES "
        "(:codigo, :conta, :data, 'C', :valor, :lancamento, 'Transferencia/PIX no ato da venda', :recibo)"));
    i.bind(QStringLiteral("codigo"), esquema::proximoCodigo(c, QStringLiteral("MovConta"), QStringLiteral("cdlancto")));
    i.bind(QStringLiteral("conta"), m.conta).bind(QStringLiteral("data"), m.data);
    i.bind(QStringLiteral("valor"), m.valor).bind(QStringLiteral("lancamento"), m.lancamento);
    // Unlike the cash rows, the account row always names the column, so without a receipt it
    // stores 0.
    i.bind(QStringLiteral("recibo"), recibo).exec();
  }
  gravarCheques(c, q, f.cheques);
  gravarDemaisCartoes(c, q, f.cartoes);
}

// Each card becomes an entry of its own: the Lancto row, then its cash row, then its instalments,
// all under the card's number as FinanceiroDaNota::daNota requires. It takes the caller's prepared
// statements, so it can also be used apart from gravarFinanceiro.
void gravarDemaisCartoes(db::Connection& c, ConsultasPreparadas& q, const std::vector<CartaoDaNota>& cartoes) {
  for (const CartaoDaNota& k : cartoes) {
    db::Query& l = q(QString::fromLatin1(kLanctoCartao));
    l.bind(QStringLiteral("lancamento"), k.lancamento).bind(QStringLiteral("pessoa"), k.pessoa);
    l.bind(QStringLiteral("tipo"), k.tipo).bind(QStringLiteral("data"), k.data);
    l.bind(QStringLiteral("parcelas"), k.numeroParcelas).bind(QStringLiteral("uf"), k.uf);
    l.bind(QStringLiteral("vendedor"), k.vendedor).bind(QStringLiteral("convenio"), k.convenio);
    l.bind(QStringLiteral("tipoCartao"), k.tipoCartao).exec();
    // Passing 0 keeps the note's receipt off the card's cash row, even when that row has comRecibo
    // set.
    gravarCaixa(c, q, k.caixa, 0);
    // A different statement from the one for the note's own instalments: status 'B' and a zero
    // amortised value are fixed in it, so those fields of the record have no effect here, nor does
    // the observation.
    db::Query& par = q(QStringLiteral(
        "INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, dtVencimento, "
        "vlDesconto, vlAcrescimo, vlAmortizado) VALUES (:lancamento, :pessoa, 'B', :k, :documento, :valor, :vencimento, "
        ":desconto, 0, 0)"));
    for (const ParcelaDaNota& p : k.parcelas) {
      par.bind(QStringLiteral("lancamento"), p.lancamento).bind(QStringLiteral("pessoa"), p.pessoa).bind(QStringLiteral("k"), p.numero);
      par.bind(QStringLiteral("documento"), p.documento).bind(QStringLiteral("valor"), p.valor);
      // The due date is taken as it stands, since pagaAgora is not looked at for a card's
      // instalments.
      par.bind(QStringLiteral("vencimento"), p.vencimento).bind(QStringLiteral("desconto"), p.desconto);
      par.exec();
    }
  }
}
