#pragma once
// A CUPS queue taking raw bytes: each concluded job becomes one raw document of its own. The
// server is the one libcups finds (CUPS_SERVER, client.conf, the local socket).
#include <QString>

#include <memory>

namespace dispositivo {

class CanalDispositivo;
std::unique_ptr<CanalDispositivo> criarCanalCups(const QString& fila);

}  // namespace dispositivo
