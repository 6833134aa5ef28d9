/*
 * Copies component settings into the report engine's structures and prepares the PDF target and
 * the logo picture. The methods are static and keep no state, so callers choose the order; a logo
 * is loaded with CarregarLogo before AjustarLogo fits it.
 */
#include "layouts/DFeReportFortes.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

void TDFeReportFortes::AjustarReport(relatorio::Relatorio& report, const TFxDFeReport& config) {
  report.impressao.mostrarProgresso = config.MostraStatus;
  // A preview suppresses the setup dialog.
  report.impressao.mostrarDialogo = config.MostraSetup && !config.MostraPreview;
  // With no copy count, the report keeps its own printer, duplex and copy settings.
  if (config.NumCopias() > 0) {
    report.impressao.impressora = config.Impressora;
    report.impressao.duplexDesligado = true;
    report.impressao.copias = config.NumCopias();
  }
}

void TDFeReportFortes::AjustarMargem(relatorio::Relatorio& report, const TFxDFeReport& config) {
  report.margemSuperior = config.MargemSuperior;
  report.margemInferior = config.MargemInferior;
  report.margemEsquerda = config.MargemEsquerda;
  report.margemDireita = config.MargemDireita;
}

void TDFeReportFortes::AjustarFiltroPDF(TFiltroPDF& filtro, const TFxDFeReport& config, const QString& arquivo) {
  QString nome = arquivo.trimmed();
  if (nome.isEmpty()) throw EFxDFeException(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
  // Both separator styles must be equal before the last one is searched for.
  nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const qsizetype barra = nome.lastIndexOf(QLatin1Char('/'));
  if (barra < 0) {
    nome = PastaDoAplicativo() + nome;
  } else {
    const QString pasta = nome.left(barra + 1);
    if (!QDir().mkpath(pasta))
      throw EFxDFeException(QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta + QStringLiteral(" não pode ser criado"));
  }
  filtro.mostrarProgresso = config.MostraStatus;
  filtro.arquivo = nome;
}

bool TDFeReportFortes::CarregarLogo(relatorio::Elemento& imagem, const QString& logo) {
  // Clears any earlier picture, so a failed load leaves none behind.
  imagem.imagem = QImage();
  const QString texto = logo.trimmed();
  if (texto.isEmpty()) return false;
  QImage carregada;
  if (QFileInfo(texto).isFile())
    carregada.load(texto);
  else
    carregada.loadFromData(logo.toLatin1());
  imagem.imagem = carregada;
  return !carregada.isNull();
}

void TDFeReportFortes::AjustarLogo(relatorio::Elemento& imagem, const TExpandeLogoMarcaConfig& config) {
  imagem.proporcional = !config.Esticar || config.Dimensionar;
  // One positive value replaces the whole rectangle, so the four are given together.
  if (config.Altura > 0 || config.Esquerda > 0 || config.Topo > 0 || config.Largura > 0)
    imagem.ret = QRectF(config.Esquerda, config.Topo, config.Largura, config.Altura);
}
