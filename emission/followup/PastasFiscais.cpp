/*
 * Joins each folder name to one shared root that ends in a slash; mkpath then creates missing
 * parents too, so the root needs no step of its own.
 */
#include "emission/followup/PastasFiscais.h"

#include <QDir>

QStringList pastasNFe() {
  const QString raiz = QStringLiteral("Nota Fiscal Eletrônica/");
  QStringList r;
  for (const char* p : {"XML", "Distribuição", "Log(s)", "Reimpressão", "Contingência", "Cancelamentos", "CC-e"})
    r << raiz + QString::fromUtf8(p);
  return r;
}

QStringList criarPastasNFe(const QString& pastaDoPrograma) {
  QStringList falharam;
  const QDir raiz(pastaDoPrograma);
  for (const QString& p : pastasNFe())
    if (!raiz.mkpath(p)) falharam << p;
  return falharam;
}
