/*
 * Keeps this program and its row in ProgramasVandrel in step: executar compares the two versions,
 * then enviar uploads the running executable when the row is missing or older, or instalar
 * replaces the executable when the row is newer. Both paths verify the signature over the package
 * statement before they write anything. A refused version is remembered in the object, so the same
 * instance must be kept between runs for that memory to work. Installing changes only the file on
 * disk; the running process goes on with the old code until it restarts.
 */
#include "app/update/AtualizacaoPrograma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

#include "app/update/AssinaturaPacote.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

namespace {

// Requires four numeric parts: "1.0.2" throws because the fourth is absent, while a fifth part is
// ignored. Within executar the exception ends as Nada.
QList<int> campos(const QString& versao) {
  const QStringList partes = versao.split(QLatin1Char('.'));
  QList<int> r;
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    const int n = i < partes.size() ? partes[i].toInt(&ok) : 0;
    if (!ok) throw std::invalid_argument("versão inválida");
    r << n;
  }
  return r;
}

QByteArray lerArquivo(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("arquivo ilegível");
  return f.readAll();
}

}  // namespace

int compararVersao(const QString& versao, const QString& atual) {
  const QList<int> a = campos(versao), b = campos(atual);
  for (int i = 0; i < 4; ++i) {
    if (a[i] != b[i]) return a[i] > b[i] ? 1 : 0;
  }
  return 2;
}

ProgramaDaFamilia programaDoTitulo(const QString& titulo) {
  // The sibling programs that share the database keep their own rows; only this one is ours.
  if (titulo.contains(QLatin1String("Quelvar"), Qt::CaseInsensitive)) return {13, QStringLiteral("Quelvar")};
  return {};
}

QString AtualizacaoPrograma::textoFalha() {
  return QStringLiteral("Ocorreu um problema durante a atualização. O sistema não foi atualizado");
}

QString AtualizacaoPrograma::textoSucesso() const {
  return m.token + QStringLiteral(" foi atualizado(a).") + QLatin1Char('\r') +
         QStringLiteral("As alterações terão efeito após sua reinicialização.");
}

// The backup sits beside the executable, and so normally on the same file system, which a hard
// link requires: "quelvar" becomes "OLD_quelvar".
QString AtualizacaoPrograma::arquivoBackup() const {
  const QFileInfo exe(m.executavel);
  return exe.dir().filePath(QStringLiteral("OLD_") + exe.fileName());
}

QString AtualizacaoPrograma::arquivoAssinatura() const { return m.executavel + QStringLiteral(".sig"); }

AtualizacaoPrograma::Resultado AtualizacaoPrograma::executar(db::Connection& c) {
  try {
    auto q = c.query(QStringLiteral("select ") + c.dialect().coalesce(QStringLiteral("nrVersao"), QStringLiteral("'0'")) +
                     QStringLiteral(" as versao from ProgramasVandrel where cdSistema = :cdSistema"));
    q.bind(QStringLiteral("cdSistema"), m.codigoSistema).exec();
    const bool existe = q.next();
    const QString versaoBanco = existe ? q.text(QStringLiteral("versao")) : QString();
    // Ends the first result before further statements run on the same connection.
    q.finish();
    // A missing row is created before Flag is looked at; Flag governs only rows that exist.
    if (!existe) return enviar(c, true);
    auto f = c.query(QStringLiteral("select ") + c.dialect().coalesce(QStringLiteral("Flag"), QStringLiteral("0")) +
                     QStringLiteral(" as nrFlag from ProgramasVandrel where cdSistema = :cdSistema"));
    f.bind(QStringLiteral("cdSistema"), m.codigoSistema);
    // A Flag of zero or less, or a null one read as 0, turns off both upload and installation for
    // this program.
    if (f.scalar().toInt() <= 0) return Resultado::Nada;
    switch (compararVersao(versaoBanco, m.versao)) {
      case 1: return versaoBanco == m.versaoRecusada ? Resultado::Nada : instalar(c, versaoBanco);
      case 0: return enviar(c, false);
      default: return Resultado::Nada;
    }
  } catch (const std::exception&) {
    // A failed query, an unreadable executable or a malformed version ends here without a message,
    // and the caller sees the same result as when there is nothing to do.
    return Resultado::Nada;
  }
}

AtualizacaoPrograma::Resultado AtualizacaoPrograma::enviar(db::Connection& c, bool novo) {
  // An unsigned build, or one whose signature is not of its own version, is never offered: every
  // other workstation would refuse it at each run.
  if (!QFileInfo::exists(arquivoAssinatura())) return Resultado::Nada;
  const QByteArray assinatura = lerArquivo(arquivoAssinatura());
  if (assinatura.isEmpty()) return Resultado::Nada;
  const QByteArray binario = lerArquivo(m.executavel);
  if (!assinaturaValida(declaracaoDoPacote(m.codigoSistema, m.versao, binario), assinatura, m.arquivoChavePublica))
    return Resultado::Nada;
  // A new row starts with Flag 1, which later runs need in order to act on it; the update leaves
  // Flag as it stands.
  auto q = c.query(novo ? QStringLiteral("INSERT INTO ProgramasVandrel (cdSistema, nrVersao, dsBinary, Flag, dsAssinatura) "
                                         "VALUES (:cdSistema, :nrVersao, :dsBinary, 1, :dsAssinatura)")
                        : QStringLiteral("UPDATE ProgramasVandrel SET nrVersao = :nrVersao, dsBinary = :dsBinary, "
                                         "dsAssinatura = :dsAssinatura WHERE cdSistema = :cdSistema"));
  q.bind(QStringLiteral("cdSistema"), m.codigoSistema).bind(QStringLiteral("nrVersao"), m.versao)
      .bind(QStringLiteral("dsBinary"), binario);
  q.bind(QStringLiteral("dsAssinatura"), assinatura).exec();
  return novo ? Resultado::Criado : Resultado::Enviado;
}

// versao comes from executar's earlier query, while the binary is read now. If another workstation
// replaced the row in between, the statement built with the old number does not match the new
// signature and the package is refused.
AtualizacaoPrograma::Resultado AtualizacaoPrograma::instalar(db::Connection& c, const QString& versao) {
  QByteArray binario, assinatura;
  try {
    auto q = c.query(QStringLiteral("select dsBinary, dsAssinatura from ProgramasVandrel where cdSistema = :cdSistema"));
    q.bind(QStringLiteral("cdSistema"), m.codigoSistema).exec();
    if (q.next()) {
      binario = q.blob(QStringLiteral("dsBinary"));
      assinatura = q.blob(QStringLiteral("dsAssinatura"));
    }
  } catch (const std::exception&) {
    // A failed read counts as no binary: the failure is shown, but the version is not recorded as
    // refused, so the next run tries it again.
    binario.clear();
  }
  bool ok = false;
  const QFileInfo exe(m.executavel);
  // The row's version must be the one signed: an older signed build under a newer number is refused.
  const bool assinado = !binario.isEmpty() && assinaturaValida(declaracaoDoPacote(m.codigoSistema, versao, binario),
                                                               assinatura, m.arquivoChavePublica);
  if (assinado) {
    // Created in the executable's own folder because a rename cannot cross file systems. Until the
    // rename succeeds, auto-remove deletes it on each way out.
    QTemporaryFile novo(exe.dir().filePath(QStringLiteral(".") + exe.fileName() + QStringLiteral(".novo.XXXXXX")));
    novo.setAutoRemove(true);
    // The data must be complete and synced to disk before the rename; otherwise a power cut could
    // leave the program's name on a partly written file.
    if (novo.open() && novo.write(binario) == binario.size() && novo.flush() && ::fsync(novo.handle()) == 0) {
      // QTemporaryFile creates its file for the owner alone and not executable, so the usual 755
      // permissions are set before it takes the program's name.
      novo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
      // The running executable stays in place, as the backup's second name, until the new one
      // takes its name in one rename: the program is never without its executable.
      const QByteArray backup = QFile::encodeName(arquivoBackup());
      const QByteArray alvo = QFile::encodeName(m.executavel);
      // Both link() and QFile::copy refuse an existing target, so the previous backup has to go
      // first.
      QFile::remove(arquivoBackup());
      // The hard link costs no copying; the copy serves file systems without hard links. If both
      // fail, the executable is not replaced.
      if (::link(alvo.constData(), backup.constData()) == 0 || QFile::copy(m.executavel, arquivoBackup())) {
        if (std::rename(QFile::encodeName(novo.fileName()).constData(), alvo.constData()) == 0) {
          // The temporary name disappeared with the rename, so nothing is left for the destructor
          // to remove.
          novo.setAutoRemove(false);
          ok = true;
        }
      }
    }
  }
  if (ok) {
    m_opcaoMsg = 1;
    ui::information(textoSucesso(), ui::captions::informacao());
    return Resultado::Instalado;
  }
  // Said once a start: the next runs skip this version until a newer one comes.
  if (!binario.isEmpty()) m_versaoRecusada = versao;
  // m_opcaoMsg is 2 after a failure and 1 after an installation, set in both cases before the
  // message opens.
  m_opcaoMsg = 2;
  ui::error(textoFalha(), ui::captions::erro());
  return Resultado::Falhou;
}
