#pragma once
// One run of the self-update against the ProgramasVandrel row of this program: install a newer
// executable from the database (only with a valid detached signature over its version and hash),
// upload the running one when it is newer, or create the row when there is none. A build without a
// signature of its own version is never uploaded; a package that is refused or cannot be installed is
// reported once and skipped until a newer one comes.
#include <QString>

#include <optional>

namespace db {
class Connection;
}

// 1 when `versao` is newer than `atual`, 0 when older, 2 when equal. Both have four numeric fields
// joined by "."; a missing or non-numeric field throws std::invalid_argument.
int compararVersao(const QString& versao, const QString& atual);

struct ProgramaDaFamilia {
  int codigo = 0;     // cdSistema; 0 when the title matches no program
  QString token;      // the file-name token, empty when none
};
// The program of the maker's family whose title fragment the application title contains.
ProgramaDaFamilia programaDoTitulo(const QString& titulo);

struct ConfiguracaoAtualizacao {
  QString executavel;        // the running executable
  QString versao;            // its version, four numbers
  int codigoSistema = 0;
  QString token;             // for the success message
  QString arquivoChavePublica;
  QString versaoRecusada;    // refused or not installed earlier in this run: skipped, not reported again
};

class AtualizacaoPrograma {
 public:
  enum class Resultado { Criado, Enviado, Instalado, Falhou, Nada };
  explicit AtualizacaoPrograma(ConfiguracaoAtualizacao c) : m(std::move(c)) {}

  // One run on the given connection (the update thread's own). Database and conversion errors end
  // the run without a message (Nada); install failures show their message (Falhou).
  Resultado executar(db::Connection& c);
  int opcaoMsg() const { return m_opcaoMsg; }  // 1 updated, 2 failed
  // The version of the database this run refused or could not install; empty when none was.
  const QString& versaoRecusada() const { return m_versaoRecusada; }

  static QString textoFalha();
  QString textoSucesso() const;
  QString arquivoBackup() const;      // "OLD_" + the executable's file name, beside it
  QString arquivoAssinatura() const;  // the running executable's own signature: "<executable>.sig"

 private:
  Resultado instalar(db::Connection& c, const QString& versao);
  Resultado enviar(db::Connection& c, bool novo);
  ConfiguracaoAtualizacao m;
  int m_opcaoMsg = 0;
  QString m_versaoRecusada;
};
