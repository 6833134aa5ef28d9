// The unsigned note joined from its groups. The key is checked against what the groups state, so a
// note never leaves with an Id the authority would refuse as not its own.
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

#include "dfe/validators/ChaveAcesso.h"
#include "platform/nfeutil/GruposNFe.h"
#include "platform/nfeutil/NFeUtil.h"

using namespace grupos_nfe;

namespace {

const QString kNamespace = QStringLiteral("http://www.portalfiscal.inf.br/nfe");

// Reads the text between the first <tag> and the next '<'; the 2 added to the tag's length stands
// for its angle brackets. From "<serie>1</serie>" it gives "1". A missing element and an empty one
// both give an empty string, which conferirChave treats as a mismatch.
QString valor(const QString& grupo, const char* tag) {
  const QString t = QString::fromLatin1(tag);
  const qsizetype a = grupo.indexOf(QLatin1Char('<') + t + QLatin1Char('>'));
  if (a < 0) return QString();
  const qsizetype ini = a + t.size() + 2;
  const qsizetype f = grupo.indexOf(QLatin1Char('<'), ini);
  return f < 0 ? QString() : grupo.mid(ini, f - ini);
}

[[noreturn]] void divergente(const char* campo) {
  throw std::runtime_error(
      QStringLiteral("A chave de acesso (Id) não confere com o campo %1 da nota").arg(QLatin1String(campo)).toStdString());
}

// Each field of the key as the groups state it.
void conferirChave(const QString& chave, const QString& ide, const QString& emitente) {
  static const QRegularExpression digitos44(QStringLiteral("^\\d{44}$"));
  // Passing this test guarantees that the key is long enough for all the cuts below.
  if (!digitos44.match(chave).hasMatch() || !ChaveAcessoValida(chave))
    throw std::runtime_error(QStringLiteral("Chave de acesso (Id) inválida: \"%1\"").arg(chave).toStdString());
  // From "2024-05-31T10:00:00-03:00" the two cuts take "24" and "05", so the key must hold "2405",
  // year and month.
  const QString dhEmi = valor(ide, "dhEmi");
  const QString doc = valor(emitente, "CNPJ").isEmpty() ? valor(emitente, "CPF") : valor(emitente, "CNPJ");
  // ini counts from 0, and the stretches follow one another without gaps: 2 + 4 + 14 + 2 + 3 + 9 +
  // 1 + 8 + 1 = 44. A change in one length shifts every start after it.
  const struct {
    const char* campo;
    QString esperado;
    int ini, tam;
  } campos[] = {{"cUF", valor(ide, "cUF"), 0, 2},
                {"dhEmi", dhEmi.mid(2, 2) + dhEmi.mid(5, 2), 2, 4},
                {"CNPJ/CPF do emitente", doc, 6, 14},
                {"mod", valor(ide, "mod"), 20, 2},
                {"serie", valor(ide, "serie"), 22, 3},
                {"nNF", valor(ide, "nNF"), 25, 9},
                {"tpEmis", valor(ide, "tpEmis"), 34, 1},
                {"cNF", valor(ide, "cNF"), 35, 8},
                {"cDV", valor(ide, "cDV"), 43, 1}};
  for (const auto& c : campos) {
    // Must come before the padding: a missing serie would otherwise become "000" and match the key
    // of a note whose series is 0.
    if (c.esperado.isEmpty()) divergente(c.campo);
    // Groups state numbers without leading zeros and the key has them: serie "1" is compared as
    // "001", and an 11-digit CPF gets three zeros in front. Padding never shortens, so a value
    // longer than its stretch cannot match.
    if (chave.mid(c.ini, c.tam) != c.esperado.rightJustified(c.tam, QLatin1Char('0'))) divergente(c.campo);
  }
}

// The items' opening tags, counted in one pass over the text (by Horspool's skips: the general
// searches cost more than the whole note's assembly).
qsizetype quantosItens(const QString& det) {
  static constexpr char16_t item[] = u"<det ";
  // Given by hand because the array also holds the literal's closing null, which must not be
  // compared.
  constexpr qsizetype tam = 5;
  const char16_t* t = reinterpret_cast<const char16_t*>(det.constData());
  qsizetype n = 0;
  // i marks the text position under the pattern's last character, so it starts at 4. In "x<det n"
  // it first meets 't' and moves by 1, then meets the space, compares the five characters and
  // counts one item.
  for (qsizetype i = tam - 1; i < det.size();) {
    const char16_t c = t[i];
    if (c == u' ' && std::equal(item, item + tam, t + i - (tam - 1))) ++n;
    // How far the pattern may move to put its own copy of this character under it.
    switch (c) {
      // '<' is the pattern's first character, four places before its last, hence 4; the next cases
      // shrink by one each. The space occurs only at the end of the pattern, so it takes the full
      // step of 5 along with all other characters, after a match as well.
      case u'<': i += 4; break;
      case u'd': i += 3; break;
      case u'e': i += 2; break;
      case u't': i += 1; break;
      default: i += tam; break;
    }
  }
  return n;
}

// Compares only the beginning, without the closing bracket, so a tag with attributes passes too.
// The group must start at its first character: an empty text or leading spaces are refused.
void exigir(const QString& grupo, const char* tag) {
  const QString ini = QLatin1Char('<') + QString::fromLatin1(tag);
  if (!grupo.startsWith(ini)) recusar(QString::fromLatin1(tag), grupo.left(40));
}

// An optional group may be blank, but if there is text it must open with its own tag, which
// catches arguments passed in the wrong position.
void deTipo(const QString& grupo, const char* tag) {
  if (!grupo.trimmed().isEmpty()) exigir(grupo, tag);
}

// Runs every check before any text is joined, so a refusal leaves no partial note: version,
// required groups, optional groups, number of items, then the key against the groups.
QString montar(const QString& versao, const QString& id, const QString& ide, const QString& emitente,
               const QString& avulsa, const QString& dest, const QString& retirada, const QString& entrega,
               const QString& det, const QString& total, const QString& transp, const QString& cobr,
               const QString& pag, const QString& infAdic, const QString& exporta, const QString& compra,
               const QString& cana, const QString& autXML, const QString& infRespTec) {
  if (versao != QLatin1String("4.00")) recusar(QStringLiteral("versao"), versao);
  // The Id is accepted with or without its "NFe" prefix. The bare digits are what conferirChave
  // needs, and the prefix is written back in the opening tag.
  const QString chave = id.startsWith(QLatin1String("NFe")) ? id.mid(3) : id;
  exigir(ide, "ide");
  exigir(emitente, "emit");
  // The space in the tag is deliberate: it demands "<det " with its attribute, so "<detPag>" does
  // not pass as an item.
  exigir(det, "det ");
  exigir(total, "total");
  exigir(transp, "transp");
  exigir(pag, "pag");
  const std::pair<const QString*, const char*> opcionais[] = {
      {&avulsa, "avulsa"}, {&dest, "dest"},     {&retirada, "retirada"}, {&entrega, "entrega"},
      {&autXML, "autXML"}, {&cobr, "cobr"},     {&infAdic, "infAdic"},   {&exporta, "exporta"},
      {&compra, "compra"}, {&cana, "cana"},     {&infRespTec, "infRespTec"}};
  for (const auto& [grupo, tag] : opcionais) deTipo(*grupo, tag);
  if (quantosItens(det) > 990) recusar(QStringLiteral("det"), QStringLiteral("mais de 990 itens"));
  conferirChave(chave, ide, emitente);
  QString xml;
  // Only the groups listed here are measured, and 512 is a margin for the rest and the wrapping
  // tags. A longer note is still correct, as the text simply grows.
  xml.reserve(ide.size() + emitente.size() + dest.size() + det.size() + total.size() + transp.size() + pag.size() +
              infAdic.size() + 512);
  xml += QStringLiteral("<NFe xmlns=\"") + kNamespace + QStringLiteral("\"><infNFe versao=\"4.00\" Id=\"NFe") + chave +
         QStringLiteral("\">");
  // This list fixes the order of the output, which is not that of the parameters: autXML comes
  // near the end of the signature but is written before the items.
  for (const QString* g : {&ide, &emitente, &avulsa, &dest, &retirada, &entrega, &autXML, &det, &total, &transp, &cobr,
                           &pag, &infAdic, &exporta, &compra, &cana, &infRespTec})
    xml += *g;
  xml += QStringLiteral("</infNFe></NFe>");
  return xml;
}

}  // namespace

QString NFe_Util_2G_Interface::MontaNFe(const QString& versao, const QString& id, const QString& ide,
                                        const QString& emitente, const QString& avulsa, const QString& dest,
                                        const QString& retirada, const QString& entrega, const QString& det,
                                        const QString& total, const QString& transp, const QString& cobr,
                                        const QString& pag, const QString& infAdic, const QString& exporta,
                                        const QString& compra, const QString& cana, const QString& autXML) const {
  // The empty last argument stands for no infRespTec: deTipo lets it pass and it adds nothing to
  // the text.
  return montar(versao, id, ide, emitente, avulsa, dest, retirada, entrega, det, total, transp, cobr, pag, infAdic, exporta,
                compra, cana, autXML, QString());
}

QString NFe_Util_2G_Interface::MontaNFeRespTec(const QString& versao, const QString& id, const QString& ide,
                                               const QString& emitente, const QString& avulsa, const QString& dest,
                                               const QString& retirada, const QString& entrega, const QString& det,
                                               const QString& total, const QString& transp, const QString& cobr,
                                               const QString& pag, const QString& infAdic, const QString& exporta,
                                               const QString& compra, const QString& cana, const QString& autXML,
                                               const QString& infRespTec) const {
  // montar treats this group as optional, so the demand that it be present has to be made here.
  if (infRespTec.trimmed().isEmpty()) recusar(QStringLiteral("infRespTec"), infRespTec);
  return montar(versao, id, ide, emitente, avulsa, dest, retirada, entrega, det, total, transp, cobr, pag, infAdic, exporta,
                compra, cana, autXML, infRespTec);
}
