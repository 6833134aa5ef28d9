#include "platform/helpers/InstanciasAbertas.h"

#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Open-file-description locks: owned by the open file, not the process, so they conflict between two
// opens in one process too, and the kernel drops them when the holder dies.
enum class Tentativa { Obtido, Ocupado, Erro };

Tentativa travar(int fd, short tipo) {
  struct flock fl {};
  fl.l_type = tipo;
  fl.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return Tentativa::Obtido;
  return (errno == EAGAIN || errno == EACCES) ? Tentativa::Ocupado : Tentativa::Erro;
}

int abrir(const QString &caminho) {
  return ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

QString arquivoIni() { return localizarSemCaixa(PastaDasInstancias() + QStringLiteral("/Quelvar.ini")); }
QString arquivoTrava() { return PastaDasInstancias() + QStringLiteral("/Quelvar.lock"); }
QString arquivoSlot(int slot) { return PastaDasInstancias() + QStringLiteral("/Quelvar.slot%1.lock").arg(slot); }
QString secaoSlot(int slot) { return QStringLiteral("BANCO_EM_USO_%1").arg(slot); }

struct Estado {
  QMutex mutex;
  int fdInstancia = -1;
  int fdSlot = -1;
  int slot = 0;
};

// Two copies logging in at once must not lose each other's slot name in the shared file.
class TravaDoIni {
public:
  TravaDoIni() : m_fd(abrir(PastaDasInstancias() + QStringLiteral("/Quelvar.ini.lock"))) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (m_fd >= 0) (void)::fcntl(m_fd, F_OFD_SETLKW, &fl);
  }
  ~TravaDoIni() {
    if (m_fd >= 0) ::close(m_fd);
  }
  TravaDoIni(const TravaDoIni &) = delete;
  TravaDoIni &operator=(const TravaDoIni &) = delete;

private:
  int m_fd;
};

void gravarNome(int slot, const QString &banco) {
  const TravaDoIni trava;
  ArquivoIni(arquivoIni()).gravarTexto(secaoSlot(slot), QStringLiteral("nome"), banco);
}

Estado &estado() {
  static Estado e; // kept open until the process ends; the kernel frees the locks then
  return e;
}

// True when another copy holds the slot's lock.
bool slotOcupado(int slot) {
  const int fd = abrir(arquivoSlot(slot));
  if (fd < 0) return false;
  const bool ocupado = travar(fd, F_WRLCK) == Tentativa::Ocupado;
  ::close(fd);
  return ocupado;
}

} // namespace

QString PastaDasInstancias() { return PastaDoPrograma(); }

int ContarInstanciasAbertas() {
  Estado &e = estado();
  QMutexLocker trava(&e.mutex);
  bool outraCopia = false;
  if (e.fdInstancia < 0) {
    const int fd = abrir(arquivoTrava());
    if (fd < 0) return 0;
    const Tentativa t = travar(fd, F_WRLCK);
    if (t == Tentativa::Erro) {
      ::close(fd);
      return 0;
    }
    outraCopia = t == Tentativa::Ocupado;
    // Every running copy keeps a shared lock; the exclusive one above turns into it without a gap.
    for (int i = 0; i < 50 && travar(fd, F_RDLCK) == Tentativa::Ocupado; ++i) ::usleep(10000);
    e.fdInstancia = fd;
  } else {
    // Asked again: other copies are there when an exclusive lock would not be granted beside ours.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(e.fdInstancia, F_OFD_GETLK, &fl) != 0) return 0;
    outraCopia = fl.l_type != F_UNLCK;
  }
  if (!outraCopia) return 0;
  const bool livre1 = !(e.slot == 1) && !slotOcupado(1);
  const bool livre2 = !(e.slot == 2) && !slotOcupado(2);
  return (livre1 || livre2) ? 1 : 2;
}

bool OcuparSlotDeInstancia(int slot, const QString &banco) {
  if (slot != 1 && slot != 2) return false;
  Estado &e = estado();
  QMutexLocker trava(&e.mutex);
  if (e.slot == slot) {
    // already ours: only the name changes
  } else {
    const int fd = abrir(arquivoSlot(slot));
    if (fd < 0) return false;
    if (travar(fd, F_WRLCK) != Tentativa::Obtido) {
      ::close(fd);
      return false;
    }
    if (e.fdSlot >= 0) ::close(e.fdSlot);
    e.fdSlot = fd;
    e.slot = slot;
  }
  try {
    gravarNome(slot, banco);
  } catch (const ErroIni &) {
    ::close(e.fdSlot);
    e.fdSlot = -1;
    e.slot = 0;
    return false;
  }
  return true;
}

QString BancoEmUsoNoSlot(int slot) {
  if (slot != 1 && slot != 2) return {};
  {
    Estado &e = estado();
    QMutexLocker trava(&e.mutex);
    if (e.slot != slot && !slotOcupado(slot)) return {};
  }
  return ArquivoIni(arquivoIni()).lerTexto(secaoSlot(slot), QStringLiteral("nome"));
}

void LiberarSlotDeInstancia() {
  Estado &e = estado();
  QMutexLocker trava(&e.mutex);
  if (e.slot == 0) return;
  try {
    gravarNome(e.slot, QString());
  } catch (const ErroIni &) {
    // the lock is what counts; a name left behind is ignored once the lock is gone
  }
  ::close(e.fdSlot);
  e.fdSlot = -1;
  e.slot = 0;
}
