/*
 * Copies files compiled into the program as Qt resources out to a folder. gravarTabelasDosRecursos
 * walks the list of names, passes over those already there and fetches the others through
 * conteudoDaTabela. The first failure throws: tables written before it stay, later ones are not
 * tried, and another call resumes with what is missing.
 */
#include "app/startup/TabelasDosRecursos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <stdexcept>

#include "platform/core/Caminhos.h"

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this global function.
static void carregarRecursosDasTabelas() { Q_INIT_RESOURCE(tabelas); }

QStringList tabelasDosRecursos() {
  return {QStringLiteral("TabelaIBPTaxAL20.2.A.csv"), QStringLiteral("TabelaIBPTaxBA20.2.A.csv"),
          QStringLiteral("TabelaIBPTaxPE20.2.A.csv"), QStringLiteral("TabelaIBPTaxRJ20.2.A.csv"),
          QStringLiteral("TabelaIBPTaxRN20.2.A.csv"), QStringLiteral("TabelaIBPTaxSE20.2.A.csv"),
          QStringLiteral("TabelaIBPTaxPA21.1.C.csv"), QStringLiteral("TabelaIBPTaxPB21.1.C.csv"),
          QStringLiteral("IBPT.2.A.csv"),             QStringLiteral("T012-ANP.csv")};
}

QByteArray conteudoDaTabela(const QString& nome) {
  carregarRecursosDasTabelas();
  QFile recurso(QStringLiteral(":/tabelas/") + nome);
  if (!recurso.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Recurso da tabela %1 não encontrado.").arg(nome).toStdString());
  return recurso.readAll();
}

void gravarTabelasDosRecursos(const QString& pasta) {
  for (const QString& nome : tabelasDosRecursos()) {
    const QString destino = QDir(pasta).filePath(nome);
    if (QFileInfo::exists(localizarSemCaixa(destino))) continue;
    const QByteArray conteudo = conteudoDaTabela(nome);
    // QSaveFile writes to a temporary file and renames it on commit(), so a short write leaves no
    // truncated table that the next run would take for an existing one.
    QSaveFile arquivo(destino);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
      throw std::runtime_error(
          QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(destino, arquivo.errorString()).toStdString());
  }
}
