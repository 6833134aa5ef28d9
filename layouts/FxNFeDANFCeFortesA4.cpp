#include "layouts/FxNFeDANFCeFortesA4.h"

#include "dfe/util/FxArquivos.h"
#include "dfe/util/FxErros.h"
#include "layouts/DANFCeA4.h"
#include "layouts/DFeReportFortes.h"
#include "nfe/component/FxNFe.h"
#include "nfe/component/NotaDANFeNFe.h"
#include "platform/core/FiltroTexto.h"
#include "platform/report/Saida.h"

#include <QFileInfo>

const TNFe& TFxNFeDANFCeFortesA4::Documento(const INotaDANFe* nota) const {
  if (const auto* n = dynamic_cast<const TNotaDANFeNFe*>(nota)) return n->NFe();
  const auto* nfe = dynamic_cast<IFxNFeDANFe*>(FxNFe());
  if (!nfe || nfe->QuantidadeNotas() < 1) throw EFxNFeException(QStringLiteral("Componente FxNFe não atribuído"));
  const auto* primeira = dynamic_cast<const TNotaDANFeNFe*>(nfe->Nota(0));
  if (!primeira) throw EFxNFeException(QStringLiteral("Componente FxNFe não atribuído"));
  return primeira->NFe();
}

std::vector<relatorio::Pagina> TFxNFeDANFCeFortesA4::PrepararPaginas(const TNFe& nfe) {
  TfrmFxDANFCeFortesFrA4 forma(*this, nfe);
  return forma.rlReportA4.preparar();
}

QString TFxNFeDANFCeFortesA4::TextoQRCode(const TNFe& nfe) const {
  // The signed note's own QR text is what the authority checks; rebuild it only for a note without one.
  if (!nfe.infNFeSupl.qrCode.trimmed().isEmpty()) return nfe.infNFeSupl.qrCode.trimmed();
  const auto* componente = dynamic_cast<const TFxNFe*>(FxNFe());
  if (!componente) return {};
  const QString destinatario = (nfe.Dest.idEstrangeiro.isEmpty() ? somenteDigitos(nfe.Dest.CNPJCPF) : nfe.Dest.idEstrangeiro);
  try {
    return componente->Regras().GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, somenteDigitos(nfe.infNFe.ID), destinatario,
                                             nfe.Ide.dEmi, nfe.Total.ICMSTot.vNF, nfe.Total.ICMSTot.vICMS,
                                             nfe.signature.DigestValue, nfe.infNFe.Versao);
  } catch (const std::exception&) {
    return {};
  }
}

QString TFxNFeDANFCeFortesA4::URLConsulta(const TNFe& nfe) const {
  if (!nfe.infNFeSupl.urlChave.isEmpty()) return nfe.infNFeSupl.urlChave;
  const auto* componente = dynamic_cast<const TFxNFe*>(FxNFe());
  if (!componente) return {};
  try {
    return componente->Regras().GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao);
  } catch (const std::exception&) {
    return {};
  }
}

QString TFxNFeDANFCeFortesA4::NomeArquivoPDF(const TNFe& nfe) {
  // Only a bare name and the key's digits reach the file system, inside PathPDF.
  QString titulo = QFileInfo(NomeDocumento().trimmed()).fileName();
  if (titulo.isEmpty()) {
    const QString chave = somenteDigitos(nfe.infNFe.ID);
    if (chave.isEmpty()) return {};
    titulo = chave + (Cancelada() ? QStringLiteral("-cancelado") : QString()) + QStringLiteral("-nfe.xml");
  }
  const QFileInfo info(titulo);
  return CaminhoComBarra(PathPDF()) + info.completeBaseName() + QStringLiteral(".pdf");
}

void TFxNFeDANFCeFortesA4::ImprimirDANFE(const INotaDANFe* nota) {
  const TNFe& nfe = Documento(nota);
  TfrmFxDANFCeFortesFrA4 forma(*this, nfe);
  TDFeReportFortes::AjustarReport(forma.rlReportA4, *this);
  const std::vector<relatorio::Pagina> paginas = forma.rlReportA4.preparar();
  if (MostraPreview)
    relatorio::visualizar(paginas, forma.rlReportA4.impressao, forma.rlReportA4.legendaVisualizacao);
  else
    relatorio::imprimir(paginas, forma.rlReportA4.impressao, forma.rlReportA4.titulo);
}

void TFxNFeDANFCeFortesA4::ImprimirDANFEResumido(const INotaDANFe* nota) { ImprimirDANFE(nota); }

void TFxNFeDANFCeFortesA4::ImprimirDANFEPDF(const INotaDANFe* nota) {
  const TNFe& nfe = Documento(nota);
  TFiltroPDF filtro;
  TDFeReportFortes::AjustarFiltroPDF(filtro, *this, NomeArquivoPDF(nfe));
  TfrmFxDANFCeFortesFrA4 forma(*this, nfe);
  const std::vector<relatorio::Pagina> paginas = forma.rlReportA4.preparar();
  filtro.info.titulo = forma.rlReportA4.titulo;
  filtro.info.criador = QStringLiteral("Quelvar (Componente NF-e)");
  try {
    relatorio::salvarPdf(paginas, filtro.arquivo, filtro.info);
  } catch (const relatorio::ErroSaida& e) {
    throw EFxDFeException(QString::fromStdString(e.what()));
  }
  FArquivoPDF = filtro.arquivo;
}

void TFxNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(const INotaDANFe* nota) { ImprimirDANFEPDF(nota); }
