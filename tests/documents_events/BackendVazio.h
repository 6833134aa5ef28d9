#pragma once
// A back-end double that answers nothing: each test's double overrides the operation it scripts.
#include "documents/events/BackendEventos.h"

struct BackendVazio : BackendEventos {
  bool fechado = true;
  bool componenteFechado() const override { return fechado; }
  RespostaEvento cancelar(bool, const QString&, const QString&, const QString&) override { return {}; }
  SituacaoNota consultar(const QString&) override { return {}; }
  RespostaEvento inutilizar(const QString&, const QString&, const QString&, const QString&, const QString&,
                            const QString&) override {
    return {};
  }
  RespostaEvento cartaCorrecao(const QString&, const QString&, int, int) override { return {}; }
};
