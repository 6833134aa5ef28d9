#pragma once
// Series, model and emission form of the note on screen: the access key, the numbering and the
// identification group all take them from here.
#include <QHash>
#include <QString>
#include <QStringList>

class TChavesInstalacao;

// The configured series rules: issuers whose NF-e goes in series 2, and a fixed NFC-e series per issuer.
struct SeriesConfiguradas {
  QStringList cnpjsSerie2NFe;
  QHash<QString, QString> serieNFCePorCnpj;
  // Rules "SerieNFe2" and "SerieNFCe<n>" of the installation's customer settings.
  static SeriesConfiguradas de(const TChavesInstalacao& chaves);
};

struct TelaIdentificacao {
  bool isNFC = false;
  bool notaIsServico = false;     // NF-e tab with a service kind
  QString cnpjEmitente;           // a CPF when it has 11 characters
  QString vTipoNF;                // "0": paper notes
  bool emiteProdutorRural = false;
  int modoEmissao = 1;
  bool nfceOffline = false;
  SeriesConfiguradas series;
};

QString getSerieNF(const TelaIdentificacao& t);
QString getModeloNF(const TelaIdentificacao& t);
int getTpEmis(const TelaIdentificacao& t);
