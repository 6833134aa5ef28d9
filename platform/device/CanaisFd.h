#pragma once
// Writing and reading a file descriptor with a limit on how long the device may take no bytes.
#include <QByteArray>
#include <QString>

namespace dispositivo {

// Throws when the device takes nothing for `semProgressoMs` or the write fails.
void escreverFd(int fd, const QByteArray& dados, const QString& nome, int semProgressoMs);
QByteArray lerFd(int fd, int maximo, int tempoLimiteMs, const QString& nome);
QString motivoSistema();

}  // namespace dispositivo
