#include "platform/nfeutil/GruposNFe.h"

namespace grupos_nfe {

void recusar(const QString& campo, const QString& valor) {
  throw std::runtime_error(QStringLiteral("Valor inválido em %1: \"%2\"").arg(campo, valor).toStdString());
}

int numero(const QString& texto) { return texto.trimmed().toInt(); }

QDateTime dataHora(const QString& texto, const char* campo) {
  if (texto.trimmed().isEmpty()) return {};
  const QDateTime dh = QDateTime::fromString(texto.trimmed(), Qt::ISODate);
  if (!dh.isValid()) recusar(QString::fromLatin1(campo), texto);
  return dh;
}

double decimal(const QString& texto, const char* campo) {
  const QString t = texto.trimmed();
  if (t.isEmpty()) return 0;
  bool ok = false;
  const double v = QString(t).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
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
  return QString(xml).insert(lugar + fim.size(), fragmento);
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
  return QString(xml).insert(xml.size() - fim.size(), filhos);
}

QString recorte(const QString& xml, const QString& tag) {
  const qsizetype ini = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
  const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
  const qsizetype f = ini < 0 ? -1 : xml.indexOf(fim, ini);
  if (f < 0) throw std::runtime_error(("grupo " + tag + " não gerado").toStdString());
  return xml.mid(ini, f + fim.size() - ini);
}

}  // namespace grupos_nfe
