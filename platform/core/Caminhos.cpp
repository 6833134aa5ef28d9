/*
 * Finds the program's folder and maps paths written in any letter case to the names on disk. The
 * folder comes from an environment variable or the running executable and is worked out anew at
 * each call. The path search walks down from the root one component at a time, and a lookup by
 * file name joins both steps.
 */
#include "platform/core/Caminhos.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString PastaDoPrograma() {
  QString pasta = qEnvironmentVariable("QUELVAR_HOME");
  if (pasta.isEmpty()) {
    pasta = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                         : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!QCoreApplication::instance()) pasta = QFileInfo(pasta).absolutePath();
  }
  pasta = QDir::cleanPath(QDir(pasta).absolutePath());
  return pasta;
}

QString localizarSemCaixa(const QString &caminho) {
  // An exact match comes back untouched, even when relative; the results further down are
  // absolute.
  if (caminho.isEmpty() || QFileInfo::exists(caminho)) return caminho;
  const QString limpo = QDir::cleanPath(QDir(caminho).absolutePath());
  const QStringList partes = limpo.split(u'/', Qt::SkipEmptyParts);
  QString atual = QStringLiteral("/");
  for (qsizetype i = 0; i < partes.size(); ++i) {
    QString candidato = QDir(atual).filePath(partes[i]);
    if (!QFileInfo::exists(candidato)) {
      const QStringList nomes =
          QDir(atual).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
      const auto it = std::find_if(nomes.begin(), nomes.end(), [&](const QString &n) {
        return n.compare(partes[i], Qt::CaseInsensitive) == 0;
      });
      if (it == nomes.end()) { // not there: keep what matched, the rest as given (for a file to create)
        // With only /dados on disk, /Dados/Novo/x.ini gives /dados/Novo/x.ini.
        QString resto = atual;
        for (qsizetype k = i; k < partes.size(); ++k) resto = QDir(resto).filePath(partes[k]);
        return resto;
      }
      candidato = QDir(atual).filePath(*it);
    }
    atual = candidato;
  }
  return atual;
}

QString arquivoDoPrograma(const QString &nome) { return localizarSemCaixa(PastaDoPrograma() + u'/' + nome); }
