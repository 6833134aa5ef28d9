#pragma once
// An off-line NFC-e rebuilt from its stored XML with today's product data (description, bar codes, NCM,
// CFOP, CEST, units) and sent again. The rebuilt note keeps the stored groups as they are otherwise;
// a note without recipient is rebuilt without one, as the layout wants for an unidentified consumer.
#include <QString>

#include <functional>
#include <optional>

// Named apart from the sale screen's ProdutoAtual: two classes of one name in one program break it.
struct ProdutoRecarga {
  QString gtin;       // "SEM GTIN" when the product has none
  QString descricao;  // accents already removed
  QString ncm, cfop, cest, unidade;
};

struct RegrasRecarga {
  bool homologacao = false;  // the stored description (with its homologation text) stays
  bool simplesNacional = false;
  std::function<std::optional<ProdutoRecarga>(const QString& codigo)> produto;
};

// The rebuilt note (declaration, NFe with its namespace, infNFe "4.00" with the key), or empty when a
// group the note must have is missing or a product is not found.
QString reconstruirNFCeOffLine(const QString& xml, const QString& chaveAcesso, const RegrasRecarga& regras);
