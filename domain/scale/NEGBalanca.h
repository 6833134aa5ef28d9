#pragma once
// The counter scale as the login and the sale screen use it: the configured brand, port and
// speed turned into the scale component's settings, opening and closing, and one weight as text.
#include "platform/scale/FxBal.h"

#include <QString>

class TNEGBalanca {
 public:
  TNEGBalanca() = delete;
  // Always false (callers ignore it). A speed that is no whole number throws
  // std::invalid_argument after the model has been set.
  static bool configurarBalanca(balanca::TFxBAL& componenteFxBalanca, const QString& marca, const QString& porta,
                                const QString& velocidade);
  // True when the port is open (already or now); after a failure "Erro ao abrir a porta da balança."
  // is shown and the answer is false.
  static bool abrirPorta(balanca::TFxBAL& componenteFxBalanca);
  static bool fechaPorta(balanca::TFxBAL& componenteFxBalanca);
  // The weight with three decimals and a decimal comma; "0,000" when it cannot be read.
  static QString lerPeso(balanca::TFxBAL& componenteFxBalanca);
};
