#pragma once
// Phase 2 as a table of steps run by one loop in one write transaction: before each step its text is
// recorded, so a failure always reports the failing step's text; any failure rolls every step back.
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "platform/db/Connection.h"

struct EtapaFase2 {
  QString texto;                         // reported when the step fails
  std::function<bool()> condicao;        // empty: always runs
  // May set a finer text (a step of several statements names the one running).
  std::function<void(QString& texto)> acao;
};

struct FalhaFase2 {
  QString etapa;  // the failing step's text
  QString erro;   // the database's (or the step's) text
};

// Inside the caller's transaction: a write undone alone to a savepoint when it fails (false, the error in
// `erro`), the rest of the transaction kept.
bool gravarComSavepoint(db::Connection& c, const QString& nome, const std::function<void()>& escrita, QString* erro);

// Runs the steps in order in one db::Transaction (db::Lock::Write); commits when all ran.
std::optional<FalhaFase2> executarFase2(db::Connection& conexao, const QList<EtapaFase2>& etapas);

// The two failure files: "<pasta>/Nota Fiscal Eletrônica/Log(s)/<MM-YYYY>/<numero>_NaoSalvou.txt",
// written anew with the error, and "<pasta>/temp_NF_ErroFase2.txt", appended with the note, the
// step and one JSON line per item (and the payment's, when given). Failures here are ignored.
void gravarArquivosFalhaFase2(const QString& pastaPrograma, const QString& mesAno, const QString& numeroDaNota,
                              const FalhaFase2& falha, const QStringList& itensJson, const QString& pagamentoJson);
