#pragma once
// The tests' handle on the card-module simulator: started as a separate process on the exchange folders
// under `unidadeC`, scripted per request kind, and read back through its ledger (one entry per
// transaction: "pendente" approved and awaiting confirmation, "confirmada", "desfeita", "cancelada",
// "recusada") and the list of requests it took.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class SimuladorTEF {
 public:
  explicit SimuladorTEF(QString unidadeC);
  ~SimuladorTEF();
  SimuladorTEF(const SimuladorTEF &) = delete;
  SimuladorTEF &operator=(const SimuladorTEF &) = delete;

  // Behaviours per kind ("CRT", "CNF", "NCN", "CNC", "BANESE", "BANESEADM" the Banese administration), used in order by the requests of that kind;
  // past the list the module approves and acknowledges. Keys of a behaviour: "ack" (false: silent),
  // "ackAtrasoMs", "responde" (false: acknowledges and never answers), "status" ("0", "P1", "5"), "ncn"
  // (header NCN), "mensagem", "id" (answers another identification), "comprovante" ("029" or "713"),
  // "linhas" (field 028), "rede", "codigoRede", "tipo", "parcelas", "valor" (cents), "texto" (Banese refusal).
  void roteirizar(const QJsonObject &roteiro);
  bool iniciar();
  void parar();

  QJsonObject livro() const;
  // The state of one transaction in the ledger; empty when unknown.
  QString estado(const QString &identificacao) const;
  // Polls the ledger until the transaction reaches the state (a module that books on its own time).
  bool aguardarEstado(const QString &identificacao, const QString &estado, int limiteMs) const;
  // Identifications whose money is with the shop: approved and not undone.
  QStringList cobradas() const;
  // Every request taken, as its lines.
  QList<QStringList> pedidos() const;

  QString req() const;
  QString resp() const;

 private:
  QString m_unidadeC;
  QProcess m_processo;
};

}  // namespace testsupport
