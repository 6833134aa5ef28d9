#pragma once
// One audit row of LogEventos kept in memory until the sale is saved.
#include <QDateTime>
#include <QString>

struct TLogEvento {
  static TLogEvento novo() { return {}; }
  QDateTime dtEvento;
  QString hrEvento;
  QString dsEvento;
  QString dsLancamento;
  QString dsDocumento;
  double vlValor = 0;
  int cdUsuario = 0;
  QString cdOpcao;
};
