/*
 * Builds the paths of the emission's files and writes them. A name that fails its digit check
 * turns into an empty path, and gravar refuses an empty path, so callers can chain the two and
 * test only the final result. The month folder is fixed when the object is made.
 */
#include "emission/sending/ArquivosEmissao.h"

#include "platform/core/GravacaoArquivo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
bool soDigitos(const QString& t, int de, int ate) {
  // Both length limits are inclusive; the pattern is compiled once and shared by the three checks.
  static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
  return t.size() >= de && t.size() <= ate && digitos.match(t).hasMatch();
}
}  // namespace

QString ArquivosEmissao::raiz() const { return QDir(m_pasta).filePath(QStringLiteral("Nota Fiscal Eletrônica")); }

void ArquivosEmissao::criarPastasDoMes() const {
  // The names are UTF-8 because of their accents. mkpath creates missing parents and accepts
  // folders that already exist.
  for (const char* p : {"Log(s)", "XML", "Contingência/XML", "Distribuição"})
    QDir().mkpath(QDir(raiz()).filePath(QString::fromUtf8(p) + QLatin1Char('/') + m_mes));
}

QString ArquivosEmissao::xmlDoMes(const QString& numero) const {
  return numeroValido(numero) ? raiz() + QStringLiteral("/XML/") + m_mes + QLatin1Char('/') + numero + QStringLiteral(".xml") : QString();
}
QString ArquivosEmissao::contingencia(const QString& chave) const {
  return chaveValida(chave) ? raiz() + QStringLiteral("/Contingência/XML/") + m_mes + QLatin1Char('/') + chave + QStringLiteral(".xml")
                            : QString();
}
QString ArquivosEmissao::distribuicao(const QString& numero) const {
  return numeroValido(numero) ? raiz() + QStringLiteral("/Distribuição/") + m_mes + QLatin1Char('/') + numero + QStringLiteral(".xml")
                              : QString();
}
QString ArquivosEmissao::log(const QString& chave) const {
  return chaveValida(chave) ? raiz() + QStringLiteral("/Log(s)/") + m_mes + QLatin1Char('/') + chave + QStringLiteral(".txt") : QString();
}
// One fixed name outside the month folders, so each new writing replaces the last.
QString ArquivosEmissao::xmlTemp() const { return raiz() + QStringLiteral("/XML/xml_temp.xml"); }
QString ArquivosEmissao::duplicidade(const QString& protocolo) const {
  return protocoloValido(protocolo) ? raiz() + QStringLiteral("/Duplicidade-") + protocolo + QStringLiteral(".xml") : QString();
}

bool ArquivosEmissao::gravar(const QString& caminho, const QString& texto) {
  if (caminho.isEmpty()) return false;
  // Creates the folder on demand, so writing does not depend on criarPastasDoMes having run.
  QDir().mkpath(QFileInfo(caminho).absolutePath());
  // The writer returns an error text; empty means success.
  return gravarArquivoInteiro(caminho, texto.toUtf8()).isEmpty();
}

bool ArquivosEmissao::gravarConferindo(const QString& caminho, const QString& texto, int tentativas) {
  for (int i = 0; i < tentativas; ++i) {
    gravar(caminho, texto);
    // The size on disk decides, not gravar's result, and a new QFileInfo is made each round so
    // that no earlier size is reused. A refused path uses up the attempts and gives false.
    if (QFileInfo(caminho).size() > 0) return true;
  }
  return false;
}

bool ArquivosEmissao::chaveValida(const QString& chave) { return soDigitos(chave, 44, 44); }
bool ArquivosEmissao::protocoloValido(const QString& protocolo) { return soDigitos(protocolo, 15, 15); }
// One to nine digits: "123456789" passes, while an empty text or ten digits do not.
bool ArquivosEmissao::numeroValido(const QString& numero) { return soDigitos(numero, 1, 9); }
