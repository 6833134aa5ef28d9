#pragma once
// The NF-e and NFC-e this program issued, as the issued-note list shows them: one row per
// `xml_emitidos` row of the period (or of one number), its texts decoded, newest number first, with
// the total value and the count of authorised rows of the listed notes. Database errors raise
// db::DbError.
#include <QDate>
#include <QString>

#include <vector>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}

struct FiltroNFeEmitidas {
  QDate inicial, final;  // whole days, both included
  QString modelo;        // "55", "65"; empty: both
  QString lancamento;    // a note number: every other filter ignored
  bool cartaCorrecao = false;  // correction-letter rows instead of notes
  bool cancelado = false;      // only cancelled notes
};

struct NotaEmitida {
  QString numero, modelo;
  QDate emissao;
  Currency valor;
  QString chave, destinatario, tipoEmissao, situacao, protocolo, xml, cancelado;
  QString xmlCancelamento;  // the cancellation event as the authority answered it, kept with the note
  int cdPessoa = 0;
  bool cancelada() const { return cancelado == QLatin1String("S"); }
};

struct NotasEmitidas {
  std::vector<NotaEmitida> linhas;
  Currency valorTotal;
  int nrAutorizadas = 0;
};

NotasEmitidas Vnd_NFeEmitidas(db::Connection& c, const FiltroNFeEmitidas& f);
// The authorised correction letters that go with the listed notes to the accountant: those of the
// period (of the model when one is chosen), or those of the typed note. None when the list holds only
// cancelled notes or only letters.
std::vector<NotaEmitida> cartasCorrecaoDaExportacao(db::Connection& c, const FiltroNFeEmitidas& f);

// The texts of the emission form and of the situation code as the list shows them; empty for others.
// A note cancelled at the authority reads "Cancelada" whatever its code says.
QString textoTipoEmissao(int tpEmissao);
QString textoSituacao(int nrCodSit, bool cancelada);

// The XML e-mail address of the recipient of that note (number and model), empty when none.
QString emailDestinatarioDaNota(db::Connection& c, const QString& numero, const QString& modelo);

// The accountant's address for the period's XML (the first `CONTABILISTA` row), lower-cased.
QString emailContabilista(db::Connection& c);
