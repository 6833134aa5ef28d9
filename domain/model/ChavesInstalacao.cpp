#include "domain/model/ChavesInstalacao.h"

#include <QFileInfo>
#include <QSettings>

TChavesInstalacao& TChavesInstalacao::instancia() {
  static TChavesInstalacao chaves;
  return chaves;
}

void TChavesInstalacao::limpar() {
  m_chaves.clear();
  m_cnpjs.clear();
}

void TChavesInstalacao::carregar(const QString& arquivoIni) {
  limpar();
  if (!QFileInfo::exists(arquivoIni)) return;
  QSettings ini(arquivoIni, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("ChavesCliente"));
  for (const QString& k : ini.childKeys()) m_chaves.insert(k.toLower(), ini.value(k).toString().trimmed());
  ini.endGroup();
  ini.beginGroup(QStringLiteral("CNPJs"));
  for (const QString& k : ini.childKeys()) {
    // QSettings already splits a value with commas into a list.
    QStringList lista;
    const QVariant v = ini.value(k);
    const QStringList partes = v.typeId() == QMetaType::QStringList ? v.toStringList()
                                                                    : v.toString().split(QLatin1Char(','));
    for (const QString& p : partes)
      if (!p.trimmed().isEmpty()) lista << p.trimmed();
    m_cnpjs.insert(k.toLower(), lista);
  }
  ini.endGroup();
}

bool TChavesInstalacao::empresaNaChave(const QString& nome, const QString& empresa) const {
  const QString e = empresa.trimmed().toUpper();
  if (e.isEmpty()) return false;
  for (const QString& c : chaveCliente(nome).split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (c.trimmed().toUpper() == e) return true;
  return false;
}
