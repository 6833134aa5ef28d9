#pragma once
// The events journal (table DiarioEventos): a row per cancellation, voiding or correction letter sent
// to the authority, committed before the request leaves (pedido); the answer committed as it comes
// (aceito with its protocol and XML, or recusado); closed (gravado) inside the transaction that writes
// it into the books, so it is written once. Rows belong to the workstation that wrote them; the login
// settles the open ones by consulting the authority.
#include <QJsonObject>
#include <QString>

#include <vector>

namespace db {
class Connection;
}

enum class TipoEvento { Cancelamento, Inutilizacao, CartaCorrecao };
enum class EstadoEvento { Pedido, Aceito, Gravado, Recusado };

struct LinhaEvento {
  qint64 id = 0;
  TipoEvento tipo = TipoEvento::Cancelamento;
  EstadoEvento estado = EstadoEvento::Pedido;
  QString modelo, lancamento, chave;
  int sequencia = 1;
  QJsonObject dados;  // what the request and the books need again (justification, choices, range ...)
  QString protocolo, xml, motivo;
};

class DiarioEventos {
 public:
  DiarioEventos(db::Connection& conexao, QString estacao) : m_c(conexao), m_estacao(std::move(estacao)) {}

  // The request, committed before it leaves; an open row of the same event (same kind, key or range and
  // sequence, asked or accepted) is taken over instead, so that a retry never leaves two. Throws DbError.
  qint64 pedir(TipoEvento tipo, const QString& modelo, const QString& lancamento, const QString& chave, int sequencia,
               const QJsonObject& dados);
  // Each its own commit.
  void aceitar(qint64 id, const QString& protocolo, const QString& xml, const QString& motivo = QString());
  void recusar(qint64 id, const QString& motivo);
  // Inside the caller's write transaction that writes the event into the books.
  void gravar(qint64 id);

  // This workstation's rows still open (pedido or aceito), oldest first.
  std::vector<LinhaEvento> abertos() const;

 private:
  db::Connection& m_c;
  QString m_estacao;
};

QString textoDoTipo(TipoEvento t);
