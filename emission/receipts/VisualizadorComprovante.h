#pragma once
// The 48-column preview a slip is shown in when the station has no receipt printer.
#include <QString>

class IVisualizadorComprovante {
 public:
  virtual ~IVisualizadorComprovante() = default;
  // `texto` is lines of 48 characters joined without separators.
  virtual void VisualizarComprovanteTEF(const QString& texto) = 0;
};

// The program's preview: a modal window with the lines in a fixed-width font.
IVisualizadorComprovante& visualizadorPadrao();
