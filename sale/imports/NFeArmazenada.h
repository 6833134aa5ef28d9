#pragma once
// An NF-e of the kind "F7 Natureza da Operação" put aside to be finished later on this computer:
// temp_NF.txt (header, recipient and transport, item summary, referenced documents) and
// tempItens_NF.txt (every item as one JSON line), both in the program's folder, each written whole
// through a temporary file renamed into place. Texts never carry a "|" of their own; numbers use
// the decimal comma whatever the machine's locale.
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "sale/imports/JanelasImportacao.h"

class TItemNF;
struct EstadoPrincipal;

namespace armazenamento {
// The lines of temp_NF.txt.
QStringList linhasNF(const EstadoPrincipal& e, const CabecalhoDaJanela& c);
// One item as its JSON line, and back.
QJsonObject itemParaJson(const TItemNF& item);
std::unique_ptr<TItemNF> itemDeJson(const QJsonObject& o);
}  // namespace armazenamento

class NFeArmazenada {
 public:
  explicit NFeArmazenada(QString pasta) : m_pasta(std::move(pasta)) {}
  QString arquivoNF() const;
  QString arquivoItens() const;
  // "Salvar NF-e": the checks, both files and the message; the sale on screen never changes.
  void armazenarNFe(const EstadoPrincipal& e, const std::optional<CabecalhoDaJanela>& c);
  // The items of tempItens_NF.txt, as the restore reads them.
  std::vector<std::unique_ptr<TItemNF>> lerItens() const;

 private:
  QString m_pasta;
};
