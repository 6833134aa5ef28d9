#pragma once
// A text that should hold a number does not (the conversion error callers of the digit routines expect).

#include <QString>

#include <stdexcept>

class ErroConversao : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
  explicit ErroConversao(const QString &mensagem) : std::runtime_error(mensagem.toStdString()) {}
  QString mensagem() const { return QString::fromStdString(what()); }
};
