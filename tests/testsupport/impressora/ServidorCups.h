#pragma once
// A real cupsd on loopback for the tests, in a folder of its own, with a raw queue whose device is
// a socket:// address (the loopback printer). CUPS_SERVER is set to it, so libcups in the test
// process talks to this server only. Unavailable (and the test skipped) where cupsd is missing.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class ServidorCups {
 public:
  ServidorCups();
  ~ServidorCups();

  bool disponivel() const { return m_pronto; }
  QString motivo() const { return m_motivo; }
  // Creates the raw queue `fila` printing to host:port.
  bool criarFila(const QString& fila, const QString& host, int porta);

 private:
  QTemporaryDir m_dir;
  QProcess m_cupsd;
  QString m_endereco;
  QString m_motivo;
  bool m_pronto = false;
};

}  // namespace testsupport
