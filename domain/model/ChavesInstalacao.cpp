/*
 * Holds the store-specific settings in two hash tables, filled from an ini file or by setters and
 * shared through one instance. Names are put in lower case on writing and on reading, so lookups
 * ignore case.
 */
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
  // Clearing comes before the file check, so values put in by the setters are dropped even when
  // the file is missing.
  limpar();
  if (!QFileInfo::exists(arquivoIni)) return;
  QSettings ini(arquivoIni, QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("ChavesCliente"));
  // A value with commas comes back as a list: kept whole, as written.
  for (const QString& k : ini.childKeys()) {
    const QVariant v = ini.value(k);
    const QString texto = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
    m_chaves.insert(k.toLower(), texto.trimmed());
  }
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
    // A rule with only blank entries is still stored, with an empty list.
    m_cnpjs.insert(k.toLower(), lista);
  }
  ini.endGroup();
}

// Compares whole names, ignoring case and outer spaces: the list "Loja Um, Loja Dois" accepts
// "loja dois" but not "Loja". A blank company name matches no rule.
bool TChavesInstalacao::empresaNaRegra(const QString& regra, const QString& empresa) const {
  const QString nome = empresa.trimmed().toUpper();
  if (nome.isEmpty()) return false;
  for (const QString& c : chaveCliente(regra).split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (c.trimmed().toUpper() == nome) return true;
  return false;
}
