/*
 * Runs the writes of a save so that a failure leaves a name and an error text behind instead of an
 * exception. The step runner turns whatever is thrown into a value, which can then be handed to
 * the file writer, and the savepoint helper lets a step try a write whose failure must not end the
 * whole transaction.
 */
#include "emission/saving/EtapasFase2.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "platform/db/Transaction.h"

bool gravarComSavepoint(db::Connection& c, const QString& nome, const std::function<void()>& escrita, QString* erro) {
  c.exec(QStringLiteral("SAVEPOINT ") + nome);
  try {
    escrita();
    c.exec(QStringLiteral("RELEASE SAVEPOINT ") + nome);
    return true;
  } catch (const std::exception& e) {
    if (erro) *erro = QString::fromUtf8(e.what());
    // ROLLBACK TO undoes the writes but keeps the savepoint defined, so the RELEASE after it is
    // still needed.
    c.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nome);
    c.exec(QStringLiteral("RELEASE SAVEPOINT ") + nome);
    return false;
  }
}

std::optional<FalhaFase2> executarFase2(db::Connection& conexao, const QList<EtapaFase2>& etapas) {
  QString texto;
  try {
    db::Transaction tx(conexao, db::Lock::Write);
    for (const EtapaFase2& e : etapas) {
      texto = e.texto;
      if (e.condicao && !e.condicao()) continue;
      // The step gets the outer variable itself, so a finer text it sets before throwing is what
      // the catch reports.
      e.acao(texto);
    }
    // Replaces the last step's text, so that a failed commit is not blamed on that step.
    texto = QStringLiteral("Erro ao confirmar a gravação");
    tx.commit();
    return std::nullopt;
  } catch (const std::exception& ex) {
    return FalhaFase2{texto, QString::fromUtf8(ex.what())};
  }
}

void gravarArquivosFalhaFase2(const QString& pastaPrograma, const QString& mesAno, const QString& numeroDaNota,
                              const FalhaFase2& falha, const QStringList& itensJson, const QString& pagamentoJson) {
  const QString pastaLog =
      QDir(pastaPrograma).filePath(QStringLiteral("Nota Fiscal Eletrônica/Log(s)/") + mesAno);
  if (QDir().mkpath(pastaLog)) {
    QFile f(QDir(pastaLog).filePath(numeroDaNota + QStringLiteral("_NaoSalvou.txt")));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
      QTextStream(&f) << falha.erro << '\n';
    }
  }
  QFile temp(QDir(pastaPrograma).filePath(QStringLiteral("temp_NF_ErroFase2.txt")));
  if (!temp.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) return;
  QTextStream out(&temp);
  const QString linha(42, QLatin1Char('-'));
  out << linha << '\n' << QStringLiteral("Lançamento: ") << numeroDaNota << '\n' << falha.etapa << '\n' << linha << '\n';
  for (const QString& item : itensJson) out << item << '\n';
  if (!pagamentoJson.isEmpty()) out << QStringLiteral("------------------------Pgamento") << '\n' << pagamentoJson << '\n';
}
