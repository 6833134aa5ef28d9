#pragma once
// An NF-e of the kind "F7 Natureza da Operação" put aside to be finished later on this computer:
// temp_NF.txt (header, recipient and transport, item summary, referenced documents) and
// tempItens_NF.txt (every item as one JSON line), both in the program's folder, each written whole
// through a temporary file renamed into place. Texts never carry a "|" of their own; numbers use
// the decimal comma whatever the machine's locale.
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

#include "sale/imports/JanelasImportacao.h"

class TItemNF;
struct EstadoPrincipal;
struct TNotaReferenciada;

// What temp_NF.txt brings back: the recipient window's header, the recipient and seller, the
// referenced documents.
struct NFeGuardada {
  CabecalhoDaJanela cabecalho;
  QString codigoDestinatario;
  int vendedor = 0;
  std::vector<std::unique_ptr<TNotaReferenciada>> referencias;
};

namespace armazenamento {
// The lines of temp_NF.txt.
QStringList linhasNF(const EstadoPrincipal& e, const CabecalhoDaJanela& c);
// One item as its JSON line, and back.
QJsonObject itemParaJson(const TItemNF& item);
std::unique_ptr<TItemNF> itemDeJson(const QJsonObject& o);
// The lines of temp_NF.txt read back; a field that should be a whole number and is not throws,
// naming the line. `hoje` stands for a reference date that is no date.
NFeGuardada lerLinhasNF(const QStringList& linhas, const QDate& hoje);
}  // namespace armazenamento

class NFeArmazenada {
 public:
  explicit NFeArmazenada(QString pasta) : m_pasta(std::move(pasta)) {}
  QString arquivoNF() const;
  QString arquivoItens() const;
  // "Salvar NF-e": the checks, both files and the message; the sale on screen never changes.
  void armazenarNFe(const EstadoPrincipal& e, const std::optional<CabecalhoDaJanela>& c);
  // The items of tempItens_NF.txt, as the restore reads them; a line that is no item (a torn one) is skipped.
  std::vector<std::unique_ptr<TItemNF>> lerItens() const;
  // temp_NF.txt read back (see `lerLinhasNF`); throws when it cannot be read.
  NFeGuardada lerNF(const QDate& hoje) const;

 private:
  QString m_pasta;
};
