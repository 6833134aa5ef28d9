/*
 * Derives series, model and emission form from the screen snapshot. The configured rules are first
 * turned into a SeriesConfiguradas, which getSerieNF then consults; the other two getters need
 * only the snapshot's flags and mode.
 */
#include "emission/assembly/RegrasIdentificacao.h"

#include "domain/model/ChavesInstalacao.h"

namespace {
// The NFC-e series an issuer may be given a fixed series of.
const QStringList kSeriesNFCe{QStringLiteral("2"), QStringLiteral("65"), QStringLiteral("8"), QStringLiteral("4")};
}  // namespace

SeriesConfiguradas SeriesConfiguradas::de(const TChavesInstalacao& chaves) {
  SeriesConfiguradas s;
  s.cnpjsSerie2NFe = chaves.cnpjs(QStringLiteral("SerieNFe2"));
  // insert replaces an earlier entry, so an issuer listed under several series keeps the last one
  // in this order: 2, 65, 8, 4.
  for (const QString& serie : kSeriesNFCe)
    for (const QString& cnpj : chaves.cnpjs(QStringLiteral("SerieNFCe") + serie)) s.serieNFCePorCnpj.insert(cnpj.trimmed(), serie);
  return s;
}

QString getSerieNF(const TelaIdentificacao& t) {
  QString serie = QStringLiteral("1");
  if (t.isNFC) {
    serie = t.series.serieNFCePorCnpj.value(t.cnpjEmitente, serie);
  } else if (!t.notaIsServico) {
    if (t.cnpjEmitente.size() == 11) serie = QStringLiteral("920");
    // Tested after the CPF case, so a listed issuer gets 2 even where 920 was just set.
    if (t.series.cnpjsSerie2NFe.contains(t.cnpjEmitente)) serie = QStringLiteral("2");
  }
  bool ok = false;
  const int n = serie.toInt(&ok);
  // Zero or non-numeric text falls back to 1.
  return ok && n != 0 ? serie : QStringLiteral("1");
}

QString getModeloNF(const TelaIdentificacao& t) {
  if (t.notaIsServico) return QStringLiteral("S");
  if (t.isNFC) return QStringLiteral("65");
  if (t.vTipoNF != QLatin1String("0")) return QStringLiteral("55");
  return t.emiteProdutorRural ? QStringLiteral("04") : QStringLiteral("01");
}

// An NFC-e has no security-form or SVC contingency: the authority refuses those forms for model 65.
int getTpEmis(const TelaIdentificacao& t) {
  if (t.isNFC) return t.nfceOffline ? 9 : 1;
  switch (t.modoEmissao) {
    case 4: return 5;
    case 6: return 6;
    case 7: return 7;
    default: return 1;
  }
}
