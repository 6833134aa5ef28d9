/*
 * Turns loaded notes, their events and a number voiding into printed pages or PDF files. Each
 * print or PDF entry point first resolves its data, from the note given or from the linked
 * component, and raises EFxNFeException when nothing usable is found, before any output starts.
 * The layout code then builds the pages, which go to the printer, to the preview or to a file. The
 * PDF entry points leave the paths they wrote in FArquivoPDF, separated by CR LF when there are
 * several.
 */
#include "layouts/FxNFeDANFeRL.h"

#include "dfe/util/FxDatas.h"
#include "dfe/util/FxErros.h"
#include "layouts/DANFeRL.h"
#include "layouts/DANFeRLEventos.h"
#include "nfe/messages/EventoNFe.h"
#include "nfe/messages/EventosDoComponente.h"
#include "nfe/messages/InutNFe.h"
#include "platform/report/Saida.h"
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
  // Placed after the switch so that a value outside the enum also gets a font name.
  return QStringLiteral("Times New Roman");
}

TFxNFeDANFeRL::TFxNFeDANFeRL(QObject* owner) : TFxNFeDANFEClass(owner) {}

// In portrait a request for true is dropped, not remembered, so TipoDANFE has to be set before
// this.
void TFxNFeDANFeRL::SetExibeEAN(bool valor) { FExibeEAN = TipoDANFE() == TpcnTipoImpressao::tiRetrato ? false : valor; }

void TFxNFeDANFeRL::SetTipoDANFE(TpcnTipoImpressao valor) {
  TFxNFeDANFEClass::SetTipoDANFE(valor);
  // Leaving portrait later does not bring the flag back; the caller has to set it again.
  if (valor == TpcnTipoImpressao::tiRetrato) FExibeEAN = false;
}

// The pointers are borrowed from the notes, which must stay loaded while the list is in use. A
// given note of another type raises an error, while a note of another type held by the component
// is skipped.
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

// NomeDocumento is used as typed, with no extension added. With "lote.pdf" a single note gives
// "lote.pdf", and a batch gives the key's digits plus "-lote.pdf", so that the notes do not share
// one file. Without it the name is the digits plus "-nfe.pdf".
QString TFxNFeDANFeRL::NomeArquivoPDF(const TNFe& nfe, bool varias) {
  // Only the key's digits and a name without folders reach the file system, inside PathPDF.
  const QString chave = somenteDigitos(nfe.infNFe.ID);
  const QString documento = QFileInfo(NomeDocumento().trimmed()).fileName();
  QString nome;
  if (!documento.isEmpty())
    nome = varias && !chave.isEmpty() ? chave + QLatin1Char('-') + documento : documento;
  else if (!chave.isEmpty())
    nome = chave + QStringLiteral("-nfe.pdf");
  // "." and ".." pass through fileName() unchanged and would name a folder, so they count as no
  // name and the result is empty.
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
    // Added only after the save returns, so if a later note throws, the list holds just the files
    // already saved.
    FArquivoPDF += arquivo;
  }
}

// A given note is paired with every event without comparing keys. With none given, each event
// looks up its own note, and a null pair still yields a form.
std::vector<relatorio::Relatorio> TFxNFeDANFeRL::FormulariosEventos(const INotaDANFe* nota) const {
  const auto* componente = dynamic_cast<const IFxNFeDANFe*>(FxNFe());
  const auto* eventos = dynamic_cast<const IEventosDoComponente*>(FxNFe());
  if (!componente || !eventos) throw EFxNFeException(QStringLiteral("Componente FxNFe não associado."));
  const TEventoNFe* lote = eventos->EventoNFe();
  if (!lote || lote->Evento.Count() == 0) throw EFxNFeException(QStringLiteral("Nenhum evento carregado para imprimir."));
  const TNFe* dada = nullptr;
  if (nota) {
    const auto* n = dynamic_cast<const TNotaDANFeNFe*>(nota);
    if (!n) throw EFxNFeException(QStringLiteral("Nota fiscal sem o modelo da NF-e para imprimir o evento."));
    dada = &n->NFe();
  }
  std::vector<relatorio::Relatorio> formularios;
  for (int i = 0; i < lote->Evento.Count(); ++i) {
    const TInfEventoCollectionItem& evento = *lote->Evento.Items(i);
    const TNFe* par = dada;
    if (!nota) {
      // Both sides are reduced to digits because the note's ID may carry letters before its key.
      // The loop stops at the first held note that matches.
      const QString chave = somenteDigitos(evento.InfEvento.chNFe);
      for (int k = 0; k < componente->QuantidadeNotas() && !par; ++k)
        if (const auto* n = dynamic_cast<const TNotaDANFeNFe*>(componente->Nota(k)); n && somenteDigitos(n->NFe().infNFe.ID) == chave)
          par = &n->NFe();
    }
    formularios.push_back(eventosrl::formularioEvento(*this, evento, par));
  }
  return formularios;
}

relatorio::Relatorio TFxNFeDANFeRL::FormularioInutilizacao() const {
  const auto* componente = dynamic_cast<const IEventosDoComponente*>(FxNFe());
  if (!componente) throw EFxNFeException(QStringLiteral("Componente FxNFe não associado."));
  if (!componente->InutNFe()) throw EFxNFeException(QStringLiteral("Objeto de inutilização não atribuído."));
  return eventosrl::formularioInutilizacao(*this, *componente->InutNFe());
}

// NomeDocumento replaces the digits and the suffix together. Otherwise an id of "ID35" with the
// suffix "-procInutNFe.pdf" gives "35-procInutNFe.pdf", and an id without digits gives an empty
// result.
QString TFxNFeDANFeRL::NomeArquivoDoId(const QString& id, const QString& sufixo) {
  const QString documento = QFileInfo(NomeDocumento().trimmed()).fileName();
  const QString digitos = somenteDigitos(id);
  const QString nome = !documento.isEmpty() ? documento : digitos.isEmpty() ? QString() : digitos + sufixo;
  if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..")) return QString();
  return PathPDF() + nome;
}

// Needs at least one form, since front() is read unchecked; both callers ensure it. The chain
// holds pointers into the vector, so the vector must not change while the pages are prepared. All
// forms go out as one job under the first form's print settings and title.
void TFxNFeDANFeRL::ImprimirFormularios(std::vector<relatorio::Relatorio> formularios) {
  std::vector<relatorio::Relatorio*> cadeia;
  for (relatorio::Relatorio& r : formularios) cadeia.push_back(&r);
  const std::vector<relatorio::Pagina> paginas = relatorio::prepararTodos(cadeia);
  const relatorio::Relatorio& primeiro = formularios.front();
  if (MostraPreview) relatorio::visualizar(paginas, primeiro.impressao, primeiro.titulo);
  else relatorio::imprimir(paginas, primeiro.impressao, primeiro.titulo);
}

void TFxNFeDANFeRL::ImprimirEVENTO(const INotaDANFe* nota) { ImprimirFormularios(FormulariosEventos(nota)); }

// The note argument is ignored, because the voiding is read from the linked component.
void TFxNFeDANFeRL::ImprimirINUTILIZACAO(const INotaDANFe*) {
  std::vector<relatorio::Relatorio> um;
  um.push_back(FormularioInutilizacao());
  ImprimirFormularios(std::move(um));
}

namespace {

void salvarFormulario(relatorio::Relatorio& r, const TFxNFeDANFeRL& danfe, const QString& arquivo) {
  TFiltroPDF filtro;
  TDFeReportFortes::AjustarFiltroPDF(filtro, danfe, arquivo);
  // Title and creator are set after AjustarFiltroPDF so that these values are the ones that reach
  // the PDF.
  filtro.info.titulo = r.titulo;
  filtro.info.criador = QStringLiteral("Quelvar (Componente NF-e)");
  try {
    relatorio::salvarPdf(r.preparar(), filtro.arquivo, filtro.info);
  } catch (const relatorio::ErroSaida& e) {
    // Translates the report library's error into the component's exception type, keeping its
    // message.
    throw EFxDFeException(QString::fromStdString(e.what()));
  }
}

}  // namespace

void TFxNFeDANFeRL::ImprimirEVENTOPDF(const INotaDANFe* nota) {
  std::vector<relatorio::Relatorio> formularios = FormulariosEventos(nota);
  // The cast needs no check here because FormulariosEventos has already thrown if the component or
  // its events were absent. It returns one form per event in order, so index i names the same
  // event in both lists.
  const auto* lote = dynamic_cast<const IEventosDoComponente*>(FxNFe())->EventoNFe();
  FArquivoPDF.clear();
  for (size_t i = 0; i < formularios.size(); ++i) {
    const QString arquivo = NomeArquivoDoId(lote->Evento.Items(int(i))->InfEvento.id, QStringLiteral("-procEventoNFe.pdf"));
    salvarFormulario(formularios[i], *this, arquivo);
    if (!FArquivoPDF.isEmpty()) FArquivoPDF += QStringLiteral("\r\n");
    FArquivoPDF += arquivo;
  }
}

void TFxNFeDANFeRL::ImprimirINUTILIZACAOPDF(const INotaDANFe*) {
  // Must come first: it checks the component and its voiding object, which the next line
  // dereferences directly.
  relatorio::Relatorio r = FormularioInutilizacao();
  const QString arquivo = NomeArquivoDoId(dynamic_cast<const IEventosDoComponente*>(FxNFe())->InutNFe()->ID, QStringLiteral("-procInutNFe.pdf"));
  // Cleared before the save so that a failure leaves no path from an earlier run.
  FArquivoPDF.clear();
  salvarFormulario(r, *this, arquivo);
  FArquivoPDF = arquivo;
}
