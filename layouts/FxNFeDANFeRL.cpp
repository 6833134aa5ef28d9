#include "layouts/FxNFeDANFeRL.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "layouts/DANFeRL.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "platform/core/FiltroTexto.h"

#include <QDir>
#include <QFileInfo>

QString TFonte::NomeFonte() const {
  switch (Nome) {
  case TNomeFonte::nfCourierNew: return QStringLiteral("Courier New");
  case TNomeFonte::nfArial: return QStringLiteral("Arial");
  case TNomeFonte::nfTimesNewRoman: break;
  }
  return QStringLiteral("Times New Roman");
}

TFxNFeDANFeRL::TFxNFeDANFeRL(QObject* owner) : TFxNFeDANFEClass(owner) {}

void TFxNFeDANFeRL::SetExibeEAN(bool valor) { FExibeEAN = TipoDANFE() == TpcnTipoImpressao::tiRetrato ? false : valor; }

void TFxNFeDANFeRL::SetTipoDANFE(TpcnTipoImpressao valor) {
  TFxNFeDANFEClass::SetTipoDANFE(valor);
  if (valor == TpcnTipoImpressao::tiRetrato) FExibeEAN = false;
}

std::vector<const TNFe*> TFxNFeDANFeRL::NotasParaImprimir(const INotaDANFe* nota) const {
  std::vector<const TNFe*> notas;
  if (nota) {
    const auto* n = dynamic_cast<const TNotaDANFeNFe*>(nota);
    if (!n) throw EFxNFeException(QStringLiteral("Nota fiscal sem o modelo da NF-e para imprimir o DANFE."));
    notas.push_back(&n->NFe());
    return notas;
  }
  const auto* nfe = dynamic_cast<IFxNFeDANFe*>(FxNFe());
  if (!nfe) throw EFxNFeException(QStringLiteral("Componente FxNFe não associado."));
  for (int i = 0; i < nfe->QuantidadeNotas(); ++i)
    if (const auto* n = dynamic_cast<const TNotaDANFeNFe*>(nfe->Nota(i))) notas.push_back(&n->NFe());
  if (notas.empty()) throw EFxNFeException(QStringLiteral("Nenhuma NF-e carregada para imprimir o DANFE."));
  return notas;
}

std::vector<relatorio::Pagina> TFxNFeDANFeRL::PrepararPaginas(const std::vector<const TNFe*>& notas) {
  return TfrlDANFeRL::Preparar(*this, notas);
}

void TFxNFeDANFeRL::ImprimirDANFE(const INotaDANFe* nota) { TfrlDANFeRL::Imprimir(*this, NotasParaImprimir(nota)); }

QString TFxNFeDANFeRL::NomeArquivoPDF(const TNFe& nfe, bool varias) {
  // Only the key's digits and a name without folders reach the file system, inside PathPDF.
  const QString chave = somenteDigitos(nfe.infNFe.ID);
  const QString documento = QFileInfo(NomeDocumento().trimmed()).fileName();
  QString nome;
  if (!documento.isEmpty())
    nome = varias && !chave.isEmpty() ? chave + QLatin1Char('-') + documento : documento;
  else if (!chave.isEmpty())
    nome = chave + QStringLiteral("-nfe.pdf");
  if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) return QString();
  return PathPDF() + nome;
}

void TFxNFeDANFeRL::ImprimirDANFEPDF(const INotaDANFe* nota) {
  const std::vector<const TNFe*> notas = NotasParaImprimir(nota);
  FArquivoPDF.clear();
  for (const TNFe* n : notas) {
    const QString arquivo = NomeArquivoPDF(*n, notas.size() > 1);
    TfrlDANFeRL::SalvarPDF(*this, *n, arquivo);
    if (!FArquivoPDF.isEmpty()) FArquivoPDF += QStringLiteral("\r\n");
    FArquivoPDF += arquivo;
  }
}
