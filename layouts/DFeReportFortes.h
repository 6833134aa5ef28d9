#pragma once
// The one place where a printed-document component's settings reach the report engine: printer,
// copies, margins, PDF target and logo.
#include "dfe/report/TFxDFeReport.h"
#include "platform/report/Relatorio.h"
#include "platform/report/Saida.h"

struct TFiltroPDF {
  QString arquivo;
  bool mostrarProgresso = false;
  relatorio::InformacaoPdf info;
};

class TDFeReportFortes {
public:
  static void AjustarReport(relatorio::Relatorio& report, const TFxDFeReport& config);
  static void AjustarMargem(relatorio::Relatorio& report, const TFxDFeReport& config);
  // Raises on an empty name or a folder that cannot be made; a bare name goes to the program's folder.
  static void AjustarFiltroPDF(TFiltroPDF& filtro, const TFxDFeReport& config, const QString& arquivo);
  // A file name or the image data itself; a bad logo gives false and never stops a print.
  static bool CarregarLogo(relatorio::Elemento& imagem, const QString& logo);
  static void AjustarLogo(relatorio::Elemento& imagem, const TExpandeLogoMarcaConfig& config);
};
