/*
 * Runs one DANFE print from the note's XML to PDF files and preview. imprimir reads the note,
 * fills a copy of one model page for each fifteen items, then prepares the pages, writes them on
 * several threads and afterwards hands each to the preview. Filling ends before the folder is made
 * or a file written, so a note that fails to fill leaves no PDF. The item and page counters are
 * members used during the run and reset at its end, while the PDF path and the prepared pages stay
 * until the next run clears them.
 */
#include "emission/reports/ImprimirDanfeDoXML.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/helpers/RotinasTexto.h"
#include "emission/reports/LayoutDanfe.h"
#include "emission/reports/PaginaDanfe.h"
#include "nfe/component/RegrasNFe.h"
#include "nfe/model/TNFe.h"
#include "nfe/reader/NFeR.h"
#include "platform/report/Saida.h"
#include "platform/ui/MessageService.h"

namespace {

// The configured logo, else "Logo_Cupom.JPG" of the program's folder; one that cannot be read is
// said once and the pages go without it.
QImage logoDaConfiguracao(const ConfiguracaoDanfe& c) {
  QImage logo;
  if (!c.logoMarca.isEmpty()) {
    if (!logo.loadFromData(c.logoMarca))
      ui::error(QStringLiteral("O logotipo configurado não é uma imagem JPEG nem bitmap; o DANFE sai sem logotipo."),
                ui::captions::erro());
    // Returns after a failed load too: the folder's file does not stand in for a configured logo.
    return logo;
  }
  const QString arquivo = QDir(c.pastaDoPrograma).filePath(QStringLiteral("Logo_Cupom.JPG"));
  if (QFileInfo::exists(arquivo)) logo.load(arquivo);
  return logo;
}

// Security-form contingency: the note's contingency key, as Code 128 C and as text.
void contingencia(FormularioDanfe& f, const NotaDanfe& n, const ConfiguracaoDanfe& c) {
  const bool mostrar = c.modoEmissao == 4;
  for (const char* nome : layoutdanfe::blocoContingencia()) f.mostrar(QString::fromLatin1(nome), mostrar);
  if (!mostrar) return;
  TNFe nota;
  TNFeR leitor(nota);
  leitor.Arquivo = n.texto;
  try {
    if (!leitor.LerXml()) return;
  } catch (const std::exception&) {
    return;  // the block stays empty: the note itself was read
  }
  const QString chave = TRegrasNFe::GerarChaveContingencia(nota);
  f.codigoBarras(QStringLiteral("RLBarcode2"), chave);
  QStringList grupos;
  for (int i = 0; i < chave.size(); i += 4) grupos << chave.mid(i, 4);
  f.definir(QStringLiteral("QrlContingencia"), grupos.join(QLatin1Char(' ')));
}

// Stops at the first item without a code, so codes A, B, empty, D count as 2; the page total rests
// on this number.
int contarItens(const NotaDanfe& n) {
  int total = 0;
  for (const TNoXml& det : n.dets) {
    if (texto(det, "prod/cProd").isEmpty()) break;
    ++total;
  }
  return total;
}

// The order number of the last counted item that has one.
QString ultimoPedido(const NotaDanfe& n, int itens) {
  QString pedido;
  for (int i = 0; i < itens; ++i)
    if (const QString p = texto(n.dets.at(i), "prod/xPed"); !p.isEmpty()) pedido = p;
  return pedido;
}

// Written beside its name and renamed when whole, so a failure leaves no half page behind.
void gravarPagina(const std::vector<relatorio::Pagina>& paginas, const QString& arquivo, const relatorio::Relatorio& r) {
  const QString temporario = arquivo + QStringLiteral(".parcial");
  QFile::remove(temporario);
  relatorio::salvarPdf(paginas, temporario, {r.titulo, r.palavrasChave, r.criador});
  // QFile::rename does not overwrite, so the old PDF has to go first; by now the new one is
  // complete under its temporary name.
  QFile::remove(arquivo);
  if (!QFile::rename(temporario, arquivo)) {
    QFile::remove(temporario);
    throw std::runtime_error(QStringLiteral("Não foi possível gravar o PDF do DANFE em %1.").arg(arquivo).toStdString());
  }
}

// The PDF writer embeds its fonts once per file, so the pages are written a few at a time, each on
// its own thread; the first failure, in page order, is raised once all have ended.
std::vector<std::vector<relatorio::Pagina>> prepararEGravar(const std::vector<std::unique_ptr<FormularioDanfe>>& formularios,
                                                            const QStringList& arquivos) {
  const size_t total = formularios.size();
  std::vector<std::vector<relatorio::Pagina>> paginas;
  // Prepared on the calling thread before any helper starts; the workers then only read these
  // lists.
  for (const auto& f : formularios) paginas.push_back(f->relatorio().preparar());
  // One slot per page: a worker writes only the slot of the page it took, so no lock is needed.
  std::vector<std::exception_ptr> erros(total);
  std::atomic<size_t> proxima{0};
  const auto trabalho = [&] {
    for (size_t i = proxima++; i < total; i = proxima++) {
      try {
        gravarPagina(paginas[i], arquivos.at(static_cast<qsizetype>(i)), formularios[i]->relatorio());
      } catch (...) {
        // An exception leaving a std::thread would end the program, so it is kept for the caller.
        erros[i] = std::current_exception();
      }
    }
  };
  // The cores this process may use, at most eight.
  const size_t linhas = std::min<size_t>(total, static_cast<size_t>(std::clamp(QThread::idealThreadCount(), 1, 8)));
  // The calling thread works too: four pages on eight cores start three helpers.
  std::vector<std::thread> ajudantes;
  for (size_t t = 1; t < linhas; ++t) ajudantes.emplace_back(trabalho);
  trabalho();
  // Joining comes before the rethrow, since the threads use locals of this function and destroying
  // a joinable std::thread ends the program.
  for (std::thread& t : ajudantes) t.join();
  for (const std::exception_ptr& e : erros)
    if (e) std::rethrow_exception(e);
  return paginas;
}

}  // namespace

QString versaoDoXml(const QString& xml) {
  QString erro;
  const std::unique_ptr<TDocumentoXml> doc = TDocumentoXml::Ler(xml, erro);
  if (!doc) return {};
  const TNoXml raiz = doc->Raiz();
  // A bare NFe counts as "4.00" whatever version it states itself, as long as it has an infNFe.
  if (raiz.Nome() == QLatin1String("NFe")) return filho(raiz, "infNFe").Existe() ? QStringLiteral("4.00") : QString();
  return filho(filho(raiz, "NFe"), "infNFe").Atributo(QStringLiteral("versao"));
}

ImpressaoDanfe::ImpressaoDanfe(ConfiguracaoDanfe c) : m_c(std::move(c)) {
  mostrar = [](const std::vector<relatorio::Pagina>& p, const QString& legenda) { relatorio::visualizar(p, {}, legenda); };
}

QStringList ImpressaoDanfe::imprimir(const PedidoDanfe& pedido) {
  // Resets the counters on every way out, exceptions included, so the next run starts at item 1.
  struct Fim {
    ImpressaoDanfe& r;
    ~Fim() { r.itemAtual = 1, r.paginaAtual = 0, r.totalPaginas = 0; }
  } fim{*this};
  paginas.clear();
  caminhoPDFNota.clear();
  const NotaDanfe nota = lerNotaDanfe(pedido.arquivoXML, pedido.textoXML, pedido.previa);
  const RegrasLayoutDanfe& regras = regrasLayoutDanfe(!pedido.previa && nota.versao == QLatin1String("3.10"));
  const QImage logo = pedido.imprimirLogo ? logoDaConfiguracao(m_c) : QImage();
  const int itens = contarItens(nota);
  const QString pasta = QDir(m_c.pastaDoPrograma)
                            .filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/") + QString::number(pedido.codigoCliente));
  // Every page is filled before the first is written: a note that cannot be printed leaves no file.
  std::vector<std::unique_ptr<FormularioDanfe>> formularios;
  QStringList arquivos;
  // Each page is a copy, so a vehicle that opens the item grid on one page leaves the others as
  // they were.
  const FormularioDanfe modelo(logo, m_c.especificacao, m_c.logoFormato == QLatin1String("R"));
  // 32 items run with 32, 17 and 2 left: three pages. With none the body still runs once, and the
  // empty first row ends it.
  for (int restantes = itens; restantes > 0 || formularios.empty(); restantes -= kLinhasPorPagina) {
    auto f = std::make_unique<FormularioDanfe>(modelo);
    preencherCabecalhoDanfe(*f, nota, m_c, regras, pedido.previa);
    contingencia(*f, nota, m_c);
    if (regras.numeroPedido) f->definir(QStringLiteral("QrlNumeroPedido"), ultimoPedido(nota, itens));
    // itemAtual moves on for blank rows as well; the second page begins at item 16.
    for (int linha = 0; linha < kLinhasPorPagina; ++linha) preencherItemDanfe(*f, linha, itemAtual++, nota, m_c);
    if (f->texto(QStringLiteral("a1")).trimmed().isEmpty()) break;
    // Origin and CST make three characters ("000"), origin and CSOSN four ("0102"); the first row
    // decides the heading for the page.
    f->definir(QStringLiteral("RLLabel58"), f->texto(QStringLiteral("a4")).size() < 4 ? QStringLiteral("CST") : QStringLiteral("CSOSN"));
    preencherTotaisDanfe(*f, nota, m_c, regras, pedido.previa);
    if (!pedido.imprimirLogo) f->removerLogo();
    // Set on the first page only: 32 items give (32 + 14) / 15 = 3 pages.
    if (totalPaginas == 0) paginaAtual = 0, totalPaginas = std::max(1, (itens + kLinhasPorPagina - 1) / kLinhasPorPagina);
    ++paginaAtual;
    f->definir(QStringLiteral("rlPagina"), QStringLiteral("Folha: %1 de %2").arg(paginaAtual).arg(totalPaginas));
    arquivos << QDir(pasta).filePath(ManterSomenteDigitos(f->texto(QStringLiteral("QRLNFE2"))) +
                                     QStringLiteral("-%1-%2.pdf").arg(paginaAtual).arg(totalPaginas));
    formularios.push_back(std::move(f));
  }
  if (arquivos.isEmpty()) return {};
  if (!QDir().mkpath(pasta)) throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta).toStdString());
  const std::vector<std::vector<relatorio::Pagina>> preparadas = prepararEGravar(formularios, arquivos);
  for (size_t i = 0; i < preparadas.size(); ++i) {
    // Overwritten page by page, so a note of several pages keeps the path of its last one.
    if (regras.sempreGuardaPDF || pedido.guardarCaminhoPDF) caminhoPDFNota = arquivos.at(static_cast<qsizetype>(i));
    if (pedido.visualizar && mostrar) mostrar(preparadas[i], formularios[i]->relatorio().legendaVisualizacao);
    paginas.insert(paginas.end(), preparadas[i].begin(), preparadas[i].end());
  }
  return arquivos;
}
