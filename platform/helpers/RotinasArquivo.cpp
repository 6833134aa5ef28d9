#include "platform/helpers/RotinasArquivo.h"

#include "platform/core/ArquivoIni.h"
#include "platform/core/ConfiguracaoVandrel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

double DiasEntreDatas(const QDateTime &primeira, const QDateTime &segunda) {
  return static_cast<double>(primeira.msecsTo(segunda)) / 86400000.0;
}

QDateTime DataDoArquivo(const QString &arquivo) {
  const QFileInfo info(arquivo);
  const QDateTime data = info.exists() ? info.lastModified() : QDateTime();
  return data.isValid() ? data : QDateTime(QDate(1999, 1, 1), QTime(0, 0));
}

bool ArquivoExisteComConteudo(const QString &arquivo) { return QFileInfo(arquivo).isFile() && TamanhoArquivoMB(arquivo) > 0; }

double TamanhoArquivoMB(const QString &arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(arquivo, f.errorString()).toStdString());
  return static_cast<double>(f.size()) / 1024.0 / 1024.0;
}

bool ApagarPasta(const QString &pasta, bool somenteConteudo) {
  QString caminho = pasta;
  while (caminho.size() > 1 && (caminho.endsWith(u'/') || caminho.endsWith(u'\\'))) caminho.chop(1);
  const QDir dir(caminho);
  if (caminho.isEmpty() || !dir.exists()) return false;
  // The trash lives under the user's data folder; without that folder the move would land elsewhere.
  const QString dados = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  if (dados.isEmpty() || !QDir().mkpath(dados)) return false;
  if (!somenteConteudo) return QFile::moveToTrash(dir.absolutePath());
  bool tudo = true;
  const QStringList nomes = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString &nome : nomes) tudo = QFile::moveToTrash(dir.filePath(nome)) && tudo;
  return tudo;
}

void GravarValorIni(const QString &secao, const QString &chave, const QString &valor, const QString &arquivo) {
  ArquivoIni(arquivo).gravarTexto(secao, chave, valor);
}

QString LerIniVandrel(const QString &secao, const QString &chave, const QString &padrao) {
  return ConfiguracaoVandrel().ler(secao, chave, padrao);
}
