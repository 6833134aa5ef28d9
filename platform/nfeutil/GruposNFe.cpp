/*
 * Turns the caller's texts into model values, runs a single group of the NF-e writer and splices
 * the XML that comes back. A builder takes the model from modeloDoItem, fills it, calls gerar and
 * may then place other fragments with depoisDe, comFilhos or recorte. The model is shared by all
 * item groups on a thread, so a group must be written before the next modeloDoItem call empties
 * it. The splicing works on plain text with exact tags, not on a parsed tree, and throws when the
 * tag it needs is absent.
 */
#include "platform/nfeutil/GruposNFe.h"

namespace grupos_nfe {

void recusar(const QString& campo, const QString& valor) {
  throw std::runtime_error(QStringLiteral("Valor inválido em %1: \"%2\"").arg(campo, valor).toStdString());
}

// Gives 0 for anything that is not a whole number, so a caller to whom 0 matters must test for it,
// as GeraComb does.
int numero(const QString& texto) { return texto.trimmed().toInt(); }

QDateTime dataHora(const QString& texto, const char* campo) {
  if (texto.trimmed().isEmpty()) return {};
  const QDateTime dh = QDateTime::fromString(texto.trimmed(), Qt::ISODate);
  if (!dh.isValid()) recusar(QString::fromLatin1(campo), texto);
  return dh;
}

namespace {

// A plain decimal ("2", "0,505", "-12.30") of at most 15 digits: its digits divided by an exact power of
// ten is the correctly rounded value, the one the general parser gives. Anything else is left to it.
bool decimalSimples(QStringView t, double& v) {
  static constexpr double potencias[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  qsizetype i = t.startsWith(QLatin1Char('-')) ? 1 : 0;
  qint64 digitos = 0;
  int antes = 0, depois = 0;
  bool separador = false;
  for (; i < t.size(); ++i) {
    const char16_t ch = t[i].unicode();
    if (ch >= u'0' && ch <= u'9') {
      digitos = digitos * 10 + (ch - u'0');
      ++(separador ? depois : antes);
      // Fifteen digits stay below 2^53, so the conversion to double is exact, and depois stays
      // within the table of powers.
      if (antes + depois > 15) return false;
    } else if ((ch == u',' || ch == u'.') && !separador) {
      separador = true;
    } else {
      return false;
    }
  }
  if (antes == 0 || (separador && depois == 0)) return false;
  // "0,505" arrives here with digitos 505 and depois 3, giving 505 / 1000.
  v = double(digitos) / potencias[depois];
  if (t.startsWith(QLatin1Char('-'))) v = -v;
  return true;
}

}  // namespace

double decimal(const QString& texto, const char* campo) {
  const QStringView t = QStringView(texto).trimmed();
  if (t.isEmpty()) return 0;
  double simples = 0;
  if (decimalSimples(t, simples)) return simples;
  bool ok = false;
  const double v = t.contains(QLatin1Char(',')) ? t.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                                                 : t.toDouble(&ok);
  if (!ok) recusar(QString::fromLatin1(campo), texto);
  return v;
}

QDateTime data(const QString& texto, const char* campo) {
  if (texto.trimmed().isEmpty()) return {};
  const QDate d = QDate::fromString(texto.trimmed(), Qt::ISODate);
  if (!d.isValid()) recusar(QString::fromLatin1(campo), texto);
  return QDateTime(d, QTime(0, 0));
}

QString depoisDe(const QString& xml, const QString& tag, const QString& fragmento) {
  const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
  const qsizetype lugar = xml.indexOf(fim);
  if (lugar < 0) throw std::runtime_error(("grupo " + tag + " não gerado").toStdString());
  return fragmento.isEmpty() ? xml : QString(xml).insert(lugar + fim.size(), fragmento);
}

TNFe& modeloDoItem() {
  thread_local TNFe nfe;
  // An untouched model that supplies the defaults. Only the fields listed below are reset, so a
  // builder that sets another one outside Det must add it here, or its value leaks into the
  // thread's next group.
  static const TNFe novo;
  nfe.Det.Clear();
  nfe.Ide.modelo = novo.Ide.modelo;
  nfe.Emit.CRT = novo.Emit.CRT;
  nfe.infNFe.Versao = novo.infNFe.Versao;
  return nfe;
}

QString gerar(TNFe& nfe, TGrupoNFe grupo, int idCSRT, const QString& CSRT) {
  nfe.infNFe.Versao = 4.0;
  TNFeW w(nfe);
  w.IdCSRT = idCSRT;
  w.CSRT = CSRT;
  const QString xml = w.GerarGrupo(grupo);
  if (w.Rejeitado()) throw std::runtime_error(w.Alertas().join(QLatin1Char('\n')).toStdString());
  return xml;
}

QString comFilhos(const QString& xml, const QString& tag, const QString& filhos) {
  const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
  if (xml.isEmpty()) return filhos.isEmpty() ? QString() : QLatin1Char('<') + tag + QLatin1Char('>') + filhos + fim;
  if (!xml.endsWith(fim)) throw std::runtime_error(("grupo " + tag + " incompleto").toStdString());
  return filhos.isEmpty() ? xml : QString(xml).insert(xml.size() - fim.size(), filhos);
}

QString recorte(const QString& xml, const QString& tag) {
  // Looks for the tag without attributes: "<adi>" is found, an opening tag like "<det nItem=...>"
  // is not.
  const qsizetype ini = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
  const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
  const qsizetype f = ini < 0 ? -1 : xml.indexOf(fim, ini);
  if (f < 0) throw std::runtime_error(("grupo " + tag + " não gerado").toStdString());
  return xml.mid(ini, f + fim.size() - ini);
}

}  // namespace grupos_nfe
