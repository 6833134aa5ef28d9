#pragma once
// The one error of the device layer: what failed, in the system's or the peer's own words.
#include <QString>

#include <stdexcept>

namespace dispositivo {

class ErroDispositivo : public std::runtime_error {
 public:
  explicit ErroDispositivo(const QString& texto) : std::runtime_error(texto.toStdString()), m_texto(texto) {}
  const QString& texto() const { return m_texto; }

 private:
  QString m_texto;
};

}  // namespace dispositivo
