#pragma once
// An off-line NFC-e whose stored XML is empty made again from its sale rows (Lancto, IteLcto, Caixa):
// the sale put on the counter through the program's own item entry, built and signed off-line under
// the same number, stored with its new key and sent. The number gets a new key only once every key
// it was known by is proven absent at the authority; the journal holds the new key before it leaves.
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}
struct NotaEmitida;

struct DestinatarioRegerado {
  int codigo = 0;
  QString nome, cpfCnpj, vendedor;
};

struct ItemRegerado {
  QString codigoProduto, descricao, unidade, quantidade, precoUnitario, CFOP, cstIcms, NCM;
};

// The payment parts of the sale by the cash rows' texts; a later row of one part replaces the earlier.
struct PagamentosRegerados {
  bool algum = false;  // at least one cash row: the payment is created
  std::optional<Currency> dinheiro, cheque, credito;
};
PagamentosRegerados pagamentosDoCaixa(const std::vector<std::pair<QString, Currency>>& linhas);

// The note as the counter built and signed it; an empty XML when it could not be (erro says why,
// empty when the assembly told the operator itself).
struct NotaRegerada {
  QString xml, chave, erro;
};

// The main form's counter as the regeneration drives it.
class BalcaoRegeracao {
 public:
  virtual ~BalcaoRegeracao() = default;
  // Nothing is being sold on the counter (no item, no recipient).
  virtual bool livre() const = 0;
  // NFC-e mode on the counter tab with that recipient.
  virtual void iniciarNFCe(const DestinatarioRegerado& d) = 0;
  // One item through the counter's own entry; false when refused (the entry said why).
  virtual bool adicionarItem(const ItemRegerado& i) = 0;
  virtual void definirPagamentos(const PagamentosRegerados& p) = 0;
  // The counter's note built off-line under that number and signed.
  virtual NotaRegerada montar(const QString& numero) = 0;
  // The counter cleared without a question, the sale's number and key forgotten.
  virtual void abandonar() = 0;
};

// What the authority says of a key.
struct SituacaoChave {
  bool respondeu = false;  // false: the consultation itself failed
  int cStat = 0;
  QString motivo;
};

struct AmbienteRegeracao {
  db::Connection* conexao = nullptr;
  QString pastaPrograma;  // the journal's workstation
  BalcaoRegeracao* balcao = nullptr;
  std::function<SituacaoChave(const QString& chave)> consultarChave;
  // The stored off-line NFC-e sent; true when the authority took it (it reports its own failures).
  std::function<bool(const QString& xml, const QString& chave, int cdPessoa)> carregarNFCeOffLine;
};

class RegeracaoNFCe {
 public:
  explicit RegeracaoNFCe(AmbienteRegeracao a) : m_a(std::move(a)) {}
  // The listed row regenerated and sent, with the operator's messages; true when the authority took it.
  bool gerar(const NotaEmitida& n);

 private:
  // Every key the number was known by is absent at the authority; else the operator is told why not.
  bool chavesAusentes(const NotaEmitida& n, const QStringList& chaves);
  // The new note stored over the empty one and journalled, in one commit; its journal row, or 0 (said).
  qint64 gravar(const NotaEmitida& n, int cdPessoa, const NotaRegerada& nota);
  AmbienteRegeracao m_a;
};
