#pragma once
// The correction letter (CC-e) of an authorised NF-e, apart from its window: the key by the note's
// number, the event through the back-end, the answer's file in the month's CC-e folder, the letter's
// row under a number drawn under the lock, and the printed letter. A row that cannot be written is
// said: the letter is registered at the authority but not recorded here.
#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "documents/events/BackendEventos.h"
#include "documents/events/DiarioEventos.h"
#include "platform/report/Relatorio.h"

namespace db {
class Connection;
}

struct AmbienteCartaCorrecao {
  db::Connection* conexao = nullptr;
  QString pastaPrograma;
  std::function<BackendEventos*()> backend;
  std::function<QDate()> dataServidor;
  int ambienteEmissao = 2;
  int tpEmis = 1;
  QString estacao;  // this workstation's name in the events journal
  // The printed letter: the logo, and the issuer lines when the company is the report header's key.
  QByteArray vLogoMarca;
  QString vLogoFormato;
  bool cabecalhoEmpresa = false;
  QString razaoSocial, endereco, numero, cep, bairro, cidade, uf, fone;
  // The preview (the report engine's modal one by default).
  std::function<void(const std::vector<relatorio::Pagina>&)> visualizar;
};

struct NotaDaCarta {
  QString chave, dsstatus, nmPessoa;
  int cdPessoa = 0;
  QString numero;  // as stored
};

// The key of the authorised note of that number (as printed or as stored) and model, from the issued
// XML or the launch.
std::optional<NotaDaCarta> ProcuraChave(db::Connection& c, const QString& numero, const QString& modelo);
// "0000000001" and up: one more than the greatest letter number; inside the caller's write transaction.
QString proximoNumeroCartaCorrecao(db::Connection& c);

struct PedidoCartaCorrecao {
  QString numeroNota, chave, correcao, dataHora;
  int sequencia = 1, indicadorAcentos = 0;
  NotaDaCarta nota;
};

// The send with its messages and print; true when the authority registered the letter. The request is
// journalled before it leaves; a sequence the authority already holds (573) is recorded from its events.
bool enviarCartaCorrecao(const AmbienteCartaCorrecao& a, const PedidoCartaCorrecao& p);
// The letter's row, its number drawn under the lock, and its journal row closed (`diario` > 0), in one
// transaction; the number written, or empty after a failure.
QString salvarCartaCorrecao(db::Connection& c, const PedidoCartaCorrecao& p, const QString& protocolo, const QString& xml,
                            const QDate& dia, int tpEmis, qint64 diario = 0);
// The next sequence of the note's letters: one more than the authority's last registered one; from the
// letters recorded here when the authority does not answer.
int proximaSequenciaCartaCorrecao(BackendEventos* b, db::Connection& c, const QString& chave);
// A journalled letter the authority registered, recorded from its row (the login's way): the operator's line.
QString concluirCartaDoDiario(db::Connection& c, const LinhaEvento& l, const QString& pastaPrograma, const QDate& dia, int tpEmis);
// The printed letter filled as the send leaves it.
std::vector<relatorio::Pagina> paginasCartaCorrecao(const AmbienteCartaCorrecao& a, const PedidoCartaCorrecao& p,
                                                    const QString& protocolo, const QString& dhRegistro);
// The printed letter of a stored CC-e event document (its correction, key, sequence, registration day and
// protocol) of that note number; a document that cannot be read raises with the parser's words.
std::vector<relatorio::Pagina> paginasCartaCorrecaoDoXml(const AmbienteCartaCorrecao& a, const QString& xml,
                                                         const QString& numeroNota);
