/*
 * Puts an NF-e aside in two text files and reads it back. One file holds records split by "|",
 * whose fields are found again by position, so the writer and the reader must change together. The
 * other holds one JSON object per item, written and read by walking the same list of members with
 * two opposite visitors. Storing checks the sale first and reports the outcome in a message box;
 * reading hands new objects to the caller and leaves the sale's state alone.
 */
#include "sale/imports/NFeArmazenada.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimeZone>

#include <stdexcept>

#include "domain/model/DocumentosVenda.h"
#include "domain/model/ItemNF.h"
#include "platform/core/Caminhos.h"
#include "platform/ui/MessageService.h"
#include "sale/imports/EspelhoVenda.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// The value of the header's tipo that armazenarNFe demands before it writes anything.
constexpr int kTipoNatureza = 2;

// A "|" inside a text would shift every field after it, and a line break would split the record:
// "A|B" is stored as "A B".
QString campo(QString t) { return t.replace(QLatin1Char('|'), QLatin1Char(' ')).remove(QLatin1Char('\n')).remove(QLatin1Char('\r')); }

QString linha(const QStringList& campos) {
  QStringList limpos;
  for (const QString& c : campos) limpos << campo(c);
  return limpos.join(QLatin1Char('|'));
}

QString inteiro(int v) { return QString::number(v); }

// The freight edit's text in the edit's own form ("5,00"): a value written with a dot ("0.00", as another
// program or version may have left it) is read as such; what is no number is 0.
QString valorDoFrete(const QString& texto) {
  const QString t = texto.trimmed();
  // An empty edit counts as "0"; the plain number reading is tried only when Currency refuses the
  // text.
  std::optional<Currency> v = Currency::fromString(t.isEmpty() ? QStringLiteral("0") : t);
  if (!v) {
    bool ok = false;
    const double d = t.toDouble(&ok);
    v = ok ? Currency::fromDouble(d) : Currency();
  }
  // A negative freight becomes "0,00", and the result has two decimals on every path.
  return (v->isNegative() ? Currency() : *v).toString(2, false);
}

// QSaveFile replaces the target only at commit, so a failed write leaves the earlier file as it
// was. Any failure throws with the path and the system's reason.
void gravar(const QString& caminho, const QStringList& linhas) {
  QSaveFile f(caminho);
  QByteArray texto;
  for (const QString& l : linhas) texto += l.toUtf8() + '\n';
  if (!f.open(QIODevice::WriteOnly) || f.write(texto) < 0 || !f.commit())
    throw std::runtime_error((caminho + QStringLiteral(": ") + f.errorString()).toStdString());
}

// Goes along with each member, but the visitors ignore it: the type of the member pointer picks
// the overload.
enum Tipo { Inteiro, Real, Logico, Texto, Moeda, DataHora };

template <class F>
void campos(F&& f) {
// The member's own name becomes its JSON key, so renaming a member makes items stored earlier lose
// that value when read.
#define CAMPO(tipo, membro) f(tipo, QStringLiteral(#membro), &TItemNF::membro);
#include "sale/imports/CamposItemNF.inc"
#undef CAMPO
}

// Members of one record (an item, a lot, a consigned note) to and from its JSON object.
template <class T>
struct ParaJson {
  // Both members are references: the visitor must not outlive the record and the object it was
  // made with.
  const T& i;
  QJsonObject& o;
  void operator()(Tipo, const QString& n, int T::*m) const { o[n] = i.*m; }
  void operator()(Tipo, const QString& n, double T::*m) const { o[n] = i.*m; }
  void operator()(Tipo, const QString& n, bool T::*m) const { o[n] = i.*m; }
  void operator()(Tipo, const QString& n, QString T::*m) const { o[n] = i.*m; }
  // Money goes as text with four decimals, so it does not pass through a double on its way to the
  // file and back.
  void operator()(Tipo, const QString& n, Currency T::*m) const { o[n] = (i.*m).toString(4, false); }
  void operator()(Tipo, const QString& n, QDateTime T::*m) const {
    // Stored in UTC with milliseconds; an invalid date becomes an empty text, which DeJson turns
    // back into an invalid date.
    o[n] = (i.*m).isValid() ? (i.*m).toUTC().toString(Qt::ISODateWithMs) : QString();
  }
};

// The counterpart of ParaJson. A missing key or a value of another type gives 0, false or an empty
// text instead of an error, so an item stored before a member existed can still be read.
template <class T>
struct DeJson {
  T& i;
  const QJsonObject& o;
  void operator()(Tipo, const QString& n, int T::*m) const { i.*m = o[n].toInt(); }
  void operator()(Tipo, const QString& n, double T::*m) const { i.*m = o[n].toDouble(); }
  void operator()(Tipo, const QString& n, bool T::*m) const { i.*m = o[n].toBool(); }
  void operator()(Tipo, const QString& n, QString T::*m) const { i.*m = o[n].toString(); }
  void operator()(Tipo, const QString& n, Currency T::*m) const {
    i.*m = Currency::fromString(o[n].toString()).value_or(Currency());
  }
  void operator()(Tipo, const QString& n, QDateTime T::*m) const {
    const QString t = o[n].toString();
    i.*m = t.isEmpty() ? QDateTime() : QDateTime::fromString(t, Qt::ISODateWithMs).toLocalTime();
  }
};

// The unnamed pointer only selects the overload by type; callers pass null and it is not
// dereferenced. Saving and reading both walk this list, so a member added here is covered in both
// directions.
template <class F>
void campos(F&& f, TLoteValidade*) {
  f(Texto, QStringLiteral("_nLote"), &TLoteValidade::_nLote);
  f(Real, QStringLiteral("_qLote"), &TLoteValidade::_qLote);
  f(DataHora, QStringLiteral("_dFab"), &TLoteValidade::_dFab);
  f(DataHora, QStringLiteral("_dVal"), &TLoteValidade::_dVal);
  f(Real, QStringLiteral("_vPMC"), &TLoteValidade::_vPMC);
  f(Logico, QStringLiteral("_flAlterarEstoque"), &TLoteValidade::_flAlterarEstoque);
}

template <class F>
void campos(F&& f, TNotaMaeConsignacao*) {
  f(Texto, QStringLiteral("_numeroNota"), &TNotaMaeConsignacao::_numeroNota);
  f(Real, QStringLiteral("_quantidade"), &TNotaMaeConsignacao::_quantidade);
  f(Texto, QStringLiteral("_lote"), &TNotaMaeConsignacao::_lote);
  f(Inteiro, QStringLiteral("_chaveItemTabelaItelcto"), &TNotaMaeConsignacao::_chaveItemTabelaItelcto);
  f(Inteiro, QStringLiteral("_cdPessoa"), &TNotaMaeConsignacao::_cdPessoa);
  f(Inteiro, QStringLiteral("_cdProduto"), &TNotaMaeConsignacao::_cdProduto);
}

template <class T>
QJsonArray listaParaJson(const std::vector<std::unique_ptr<T>>& lista) {
  QJsonArray a;
  for (const auto& r : lista) {
    if (!r) {
      a.append(QJsonValue::Null);  // an empty slot stays one
      continue;
    }
    QJsonObject o;
    campos(ParaJson<T>{*r, o}, static_cast<T*>(nullptr));
    a.append(o);
  }
  return a;
}

// Anything in the array that is no object becomes an empty slot, so positions are kept. A missing
// key reads as an empty array and gives an empty list.
template <class T>
std::vector<std::unique_ptr<T>> listaDeJson(const QJsonValue& v) {
  std::vector<std::unique_ptr<T>> lista;
  for (const QJsonValue& e : v.toArray()) {
    if (!e.isObject()) {
      lista.emplace_back();
      continue;
    }
    auto r = std::make_unique<T>();
    const QJsonObject o = e.toObject();
    campos(DeJson<T>{*r, o}, static_cast<T*>(nullptr));
    lista.push_back(std::move(r));
  }
  return lista;
}

// Field n (from 1, the record type) of a stored line, empty past its end.
QString campoDe(const QStringList& f, int n) { return n <= f.size() ? f.at(n - 1) : QString(); }

// An empty field fails too. The error counts lines and fields from 1, with the record type as
// field 1.
int inteiroDe(const QStringList& f, int n, int linha) {
  bool ok = false;
  const int v = campoDe(f, n).trimmed().toInt(&ok);
  if (!ok)
    throw std::runtime_error(QStringLiteral("linha %1, campo %2: \"%3\" não é um número inteiro")
                                 .arg(linha).arg(n).arg(campoDe(f, n)).toStdString());
  return v;
}

// The visitors have no overload for a list, so the two lists of an item travel under keys of their
// own.
const QString kLotes = QStringLiteral("_listaDeLoteValidade");
const QString kConsignadas = QStringLiteral("_listaNotasConsignadas");

}  // namespace

namespace armazenamento {

// Gives one REG0, one REG1, then a REG2 per item and a REG3 per referenced document. The order of
// the fields is what lerLinhasNF relies on; a new field belongs at the end of its record.
QStringList linhasNF(const EstadoPrincipal& e, const CabecalhoDaJanela& c) {
  QStringList l;
  const QString frete = valorDoFrete(c.valorFrete);
  l << linha({QStringLiteral("REG0"), inteiro(c.tipo), inteiro(c.natureza), inteiro(c.presenca), inteiro(c.frete),
              frete, QString()});
  const TDestinatario2G* d = e.dest.get();
  // Written even without a recipient, with empty code and seller, so the carrier's data is still
  // kept.
  l << linha({QStringLiteral("REG1"), d ? d->_CODIGO : QString(), QStringLiteral(" "), d ? d->_codigoVendedor : QString(),
              c.transportadora, frete, c.enderecoTransp, c.cidadeTransp, c.ufTransp, c.cpfTransp, c.rgTransp,
              c.placa, c.ufPlaca});
  // A summary only: lerLinhasNF passes over REG2, and the items are restored from the JSON file.
  if (e.listas.listaDeItensNF)
    for (const auto& i : *e.listas.listaDeItensNF)
      l << linha({QStringLiteral("REG2"), i->_codigo + QLatin1Char('-') + i->_descricao, i->_CFOP, i->_CST_ICMS,
                  espelho::decimal(i->_pAliquota_ICMS), espelho::decimal(i->_pIPI), i->_codigoANVISA, QStringLiteral(" "),
                  espelho::decimal(i->_quantidade), espelho::decimal(i->_precoUnitario), i->_codigoProdutoNoDestinatario,
                  i->_unidade, i->_NCM, i->_codigoSIMPRO});
  if (e.listas.listaDeReferenciamento)
    for (const auto& r : *e.listas.listaDeReferenciamento)
      l << linha({QStringLiteral("REG3"), r->_numero, r->_emissao, r->_modelo, r->_serie, r->_chaveAcesso,
                  r->_gerarCredito ? QStringLiteral("-1") : QStringLiteral("0"), r->_tipoEmisao, inteiro(r->_tipoOperacao),
                  inteiro(r->_codigoPessoa)});
  return l;
}

QJsonObject itemParaJson(const TItemNF& item) {
  QJsonObject o;
  campos(ParaJson<TItemNF>{item, o});
  o[kLotes] = listaParaJson(item._listaDeLoteValidade);
  o[kConsignadas] = listaParaJson(item._listaNotasConsignadas);
  return o;
}

// Starts from TItemNF::novo(), so members outside the field list keep the values set there.
std::unique_ptr<TItemNF> itemDeJson(const QJsonObject& o) {
  auto i = TItemNF::novo();
  campos(DeJson<TItemNF>{*i, o});
  i->_listaDeLoteValidade = listaDeJson<TLoteValidade>(o[kLotes]);
  i->_listaNotasConsignadas = listaDeJson<TNotaMaeConsignacao>(o[kConsignadas]);
  return i;
}

// Record types it does not know are passed over. Header numbers and a filled seller code must be
// whole numbers, while the fields of a referenced document fall back to defaults.
NFeGuardada lerLinhasNF(const QStringList& linhas, const QDate& hoje) {
  NFeGuardada n;
  CabecalhoDaJanela& c = n.cabecalho;
  for (int i = 0; i < linhas.size(); ++i) {
    const QStringList f = linhas.at(i).split(QLatin1Char('|'));
    const QString tipo = f.first();
    const int l = i + 1;
    if (tipo == QLatin1String("REG0")) {
      c.tipo = inteiroDe(f, 2, l);
      c.natureza = inteiroDe(f, 3, l);
      c.presenca = inteiroDe(f, 4, l);
      c.frete = inteiroDe(f, 5, l);
      c.valorFrete = valorDoFrete(campoDe(f, 6));
    } else if (tipo == QLatin1String("REG1")) {
      n.codigoDestinatario = campoDe(f, 2).trimmed();
      // No seller was chosen when the note was put aside.
      n.vendedor = campoDe(f, 4).trimmed().isEmpty() ? 0 : inteiroDe(f, 4, l);
      c.transportadora = campoDe(f, 5);
      // Without a carrier the rest of the record is ignored. The recipient and the seller have to
      // be read before this point.
      if (c.transportadora.trimmed().isEmpty()) continue;
      // Field 6, between the carrier and its address, repeats the freight already taken from REG0.
      c.enderecoTransp = campoDe(f, 7);
      c.cidadeTransp = campoDe(f, 8);
      c.ufTransp = campoDe(f, 9);
      c.cpfTransp = campoDe(f, 10);
      c.rgTransp = campoDe(f, 11);
      c.placa = campoDe(f, 12);
      c.ufPlaca = campoDe(f, 13);
    } else if (tipo == QLatin1String("REG3")) {
      auto r = std::make_unique<TNotaReferenciada>();
      r->_numero = campoDe(f, 2);
      // Ten characters are enough for the date, so a time stored after it is dropped.
      const QDate emissao = QDate::fromString(campoDe(f, 3).trimmed().left(10), QStringLiteral("dd/MM/yyyy"));
      r->_emissao = (emissao.isValid() ? emissao : hoje).toString(QStringLiteral("dd/MM/yyyy"));
      r->_modelo = campoDe(f, 4);
      r->_serie = campoDe(f, 5);
      r->_chaveAcesso = campoDe(f, 6);
      const QString credito = campoDe(f, 7).trimmed();
      r->_gerarCredito = credito == QLatin1String("-1") || credito.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
      r->_tipoEmisao = campoDe(f, 8);
      bool ok = false;
      r->_tipoOperacao = campoDe(f, 9).trimmed().toInt(&ok);
      if (!ok) r->_tipoOperacao = 0;
      r->_codigoPessoa = campoDe(f, 10).trimmed().toInt(&ok);
      // An unreadable person code becomes -1, which keeps it apart from a stored 0.
      if (!ok) r->_codigoPessoa = -1;
      n.referencias.push_back(std::move(r));
    }
  }
  return n;
}

}  // namespace armazenamento

// An empty folder means the program's own; arquivoItens follows the same rule, so the two files
// stay side by side.
QString NFeArmazenada::arquivoNF() const {
  return QDir(m_pasta.isEmpty() ? PastaDoPrograma() : m_pasta).filePath(QStringLiteral("temp_NF.txt"));
}

QString NFeArmazenada::arquivoItens() const {
  return QDir(m_pasta.isEmpty() ? PastaDoPrograma() : m_pasta).filePath(QStringLiteral("tempItens_NF.txt"));
}

// Only the first objection found is shown. The tests also guard the code below, which dereferences
// both the header and the item list.
void NFeArmazenada::armazenarNFe(const EstadoPrincipal& e, const std::optional<CabecalhoDaJanela>& c) {
  QString recusa;
  if (e.isNFC) recusa = QStringLiteral("Opção disponível somente para NF-e.");
  else if (e.listaDeItensEstaVazia()) recusa = QStringLiteral("Para este procedimento, é necessário pelo menos um item na NF-e.");
  else if (!c || c->tipo != kTipoNatureza)
    recusa = QStringLiteral("Opção válida somente para o tipo \"[F7] Natureza da Operação\".");
  if (!recusa.isEmpty()) {
    ui::warning(recusa, ui::captions::atencao());
    return;
  }
  try {
    // An exception from either file ends in the error box, so success is announced only after both
    // are written.
    gravar(arquivoNF(), armazenamento::linhasNF(e, *c));
    QStringList itens;
    // The compact form keeps each item on one line, which lerItens needs because it splits the
    // file at line breaks.
    for (const auto& i : *e.listas.listaDeItensNF)
      itens << QString::fromUtf8(QJsonDocument(armazenamento::itemParaJson(*i)).toJson(QJsonDocument::Compact));
    gravar(arquivoItens(), itens);
  } catch (const std::exception& ex) {
    ui::error(QStringLiteral("Ocorreu um erro ao armazenar esta NF-e! ") + QString::fromUtf8(ex.what()),
              ui::captions::atencao());
    return;
  }
  ui::information(QStringLiteral("NF-e armazenada com sucesso! Esta nota, somente poderá ser recuperada neste mesmo "
                                 "computador."),
                  ui::captions::informacao());
}

NFeGuardada NFeArmazenada::lerNF(const QDate& hoje) const {
  QFile f(arquivoNF());
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error((arquivoNF() + QStringLiteral(": ") + f.errorString()).toStdString());
  QStringList linhas;
  // Blank lines are dropped, including the piece after the last line break, so a line number in an
  // error counts filled lines only.
  for (const QByteArray& l : f.readAll().split('\n'))
    if (!l.trimmed().isEmpty()) linhas << QString::fromUtf8(l).remove(QLatin1Char('\r'));
  return armazenamento::lerLinhasNF(linhas, hoje);
}

std::vector<std::unique_ptr<TItemNF>> NFeArmazenada::lerItens() const {
  std::vector<std::unique_ptr<TItemNF>> itens;
  QFile f(arquivoItens());
  // A file that cannot be opened gives an empty list here, whereas lerNF throws.
  if (!f.open(QIODevice::ReadOnly)) return itens;
  for (const QByteArray& l : f.readAll().split('\n')) {
    const QJsonDocument d = QJsonDocument::fromJson(l);
    if (d.isObject()) itens.push_back(armazenamento::itemDeJson(d.object()));
  }
  return itens;
}
