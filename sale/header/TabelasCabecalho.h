#pragma once
// The header's fixed lists as tables: kinds of launch, operation natures with the person kinds each
// offers and refuses, freight kinds with their labels and mode codes, presence codes and the texts of
// the person kinds. The form and the confirmation read these; no branch repeats them.
#include <QString>
#include <QStringList>

enum TipoLancamento { TipoF5 = 0, TipoF6, TipoF7, TipoF8, TipoF9, TipoF11, TipoF12 };

struct TipoDeLancamento {
  const char* legenda;      // item of the kinds list
  int tecla;                // Qt function key
  bool campoLancamento;     // launch field open whatever the nature
  bool servico;             // a service note
  const char* saida;        // caption of the exit button
  int consulta;             // TTipoConsulta of the document look-up; -1: none
  const char* datas[3];     // its "Filtrar" texts; null keeps the look-up's own
};
const TipoDeLancamento& tipoDeLancamento(int item);  // item 0 to 6
int quantidadeDeTipos();

struct NaturezaOperacao {
  const char* legenda;
  const char* oferecidos;   // person kinds of the search, e.g. "DF"
  const char* oferecidosNaLista;  // for the stores of the customer-rule list; null when the same
  const char* aceitos;      // accepted kinds; null: any
  const char* recusados;    // refused kinds; null: none
  bool referencia;          // needs referenced documents
  bool semFrete;            // freight forced to none on confirmation
};
const NaturezaOperacao& naturezaOperacao(int item);  // item 0 to 12
int quantidadeDeNaturezas();

// Person kinds the search offers for the nature (empty without a nature).
QStringList tiposOferecidos(int natureza, bool lojaNaLista);
// True when a person of that kind cannot be the recipient for the nature.
bool tipoRecusado(int natureza, const QString& ser);

struct TipoDeFrete {
  const char* legenda;   // item of the freight kinds
  const char* rotulo;    // the sale screen's freight label
  int modFrete;          // the note's freight mode code
};
const TipoDeFrete& tipoDeFrete(int item);  // item 0 to 5; item 5 is "Sem frete"
int quantidadeDeFretes();
constexpr int kSemFrete = 5;

// Presence items and the code each stands for (item 6 is code 9).
QStringList legendasPresenca();
int codigoPresenca(int item);

// "CLIENTE", "FORNECEDOR e ou FABRICANTE" ... for the person kind; empty for another letter.
QString cadastradoComo(const QString& ser);

// The natures' texts in their order.
QStringList legendasNaturezas();
QStringList legendasTipos();
