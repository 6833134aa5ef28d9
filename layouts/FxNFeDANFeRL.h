#pragma once
// The report DANFE: the printer the NF-e component calls to print or save its notes. It picks the
// portrait, landscape or simplified layout by TipoDANFE, prints a batch as one job (each note
// numbered from its own page 1) and writes one PDF per note named by its access key.
#include "layouts/FxNFeDANFEClass.h"
#include "platform/report/Relatorio.h"

#include <QColor>

enum class TNomeFonte : quint8 { nfTimesNewRoman, nfCourierNew, nfArial };

class TFonte {
public:
  TNomeFonte Nome = TNomeFonte::nfTimesNewRoman;
  bool Negrito = false;
  int TamanhoFonteRazaoSocial = 8;
  int TamanhoFonteEndereco = 0;
  int TamanhoFonteInformacoesComplementares = 8;
  int TamanhoFonteDemaisCampos = 8;
  QString NomeFonte() const;
};

class TFxNFeDANFeRL : public TFxNFeDANFEClass {
  Q_OBJECT
public:
  explicit TFxNFeDANFeRL(QObject* owner = nullptr);

  QString MarcadAgua;
  int LarguraCodProd = 54;
  TFonte Fonte;
  bool ExibeEAN() const { return FExibeEAN; }
  virtual void SetExibeEAN(bool valor);
  void SetTipoDANFE(TpcnTipoImpressao valor) override;
  int AltLinhaComun = 30;
  int EspacoEntreProdutos = 7;
  bool AlternaCoresProdutos = false;
  QColor CorDestaqueProdutos = Qt::white;
  int TamanhoLogoHeight = 0, TamanhoLogoWidth = 0;
  int RecuoEndereco = 0, RecuoEmpresa = 0, RecuoLogo = 0;
  bool LogoemCima = false;
  bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;
  // The address printed in the second consult line.
  QString EnderecoPortal = QStringLiteral("www.nfe.fazenda.gov.br/portal");

  void ImprimirDANFE(const INotaDANFe* nota = nullptr) override;
  void ImprimirDANFEPDF(const INotaDANFe* nota = nullptr) override;
  // The linked component's events, each with its note (see PaginasEventos), and its number voiding.
  void ImprimirEVENTO(const INotaDANFe* nota = nullptr) override;
  void ImprimirEVENTOPDF(const INotaDANFe* nota = nullptr) override;
  void ImprimirINUTILIZACAO(const INotaDANFe* nota = nullptr) override;
  void ImprimirINUTILIZACAOPDF(const INotaDANFe* nota = nullptr) override;

  // The notes to print: the one given or every note of the linked NF-e component.
  std::vector<const TNFe*> NotasParaImprimir(const INotaDANFe* nota) const;
  // The pages of a batch as they will print (tests and the preview read these).
  std::vector<relatorio::Pagina> PrepararPaginas(const std::vector<const TNFe*>& notas);
  // The PDF file of a note inside PathPDF, from the digits of its key (and NomeDocumento when set).
  QString NomeArquivoPDF(const TNFe& nfe, bool varias);
  // One form per event of the linked component, in order: with the note given, or, when none is given,
  // with the held note of the event's key (none when no held note has it).
  std::vector<relatorio::Relatorio> FormulariosEventos(const INotaDANFe* nota) const;
  relatorio::Relatorio FormularioInutilizacao() const;

private:
  // PathPDF + NomeDocumento when set, else PathPDF + the digits of the id + the suffix.
  QString NomeArquivoDoId(const QString& id, const QString& sufixo);
  void ImprimirFormularios(std::vector<relatorio::Relatorio> formularios);
  bool FExibeEAN = false;
};
