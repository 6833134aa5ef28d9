/*
 * Turns the titles of a TFxBoleto into report pages and sends them to the chosen output. Preparar
 * picks the titles, builds one repeating record band with the layout's bands as children, and lets
 * the report engine run it. As each record starts, the shared Execucao gets that title and its
 * texts, and the child bands read them through a pointer to the same context. Imprimir then hands
 * the finished pages to preview, printer, PDF, HTML or bitmaps, and output errors leave as
 * EFxException.
 */
#include "boleto/print/FxBoletoFCFortes.h"

#include "boleto/engine/FxBoleto.h"
#include "boleto/print/Layouts.h"
#include "boleto/print/PaginasHtml.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "platform/report/Saida.h"

#include <QFileInfo>
#include <QPainter>

namespace {

// The title being drawn and its texts, formed when its record starts.
struct Execucao {
    TextosBoleto tx;
    // Points into tx of the same object, so an Execucao must stay where it is once ctx has been
    // set; a copy would still read the first one's texts.
    bandas::Contexto ctx;
    std::vector<qsizetype> indices;
};

// The first record answers no, because it already starts on a fresh page and a break there would
// leave an empty one in front.
bool NovoTitulo(const bandas::Contexto &c) { return c.registro > 0; }

void GravarBitmaps(const TFxBoletoFCFortes::Paginas &paginas, TFxBoletoFCFortes &fc)
{
    const QString nome = fc.NomeArquivo();
    const QString sufixo = QFileInfo(nome).suffix();
    // Cuts the suffix and its dot: "boleto.bmp" has 10 characters, less 3, less 1, leaves
    // "boleto". A name without a suffix is kept whole.
    const QString base = sufixo.isEmpty() ? nome : nome.left(nome.size() - sufixo.size() - 1);
    // The component keeps the shortened name after the run, so a caller that reads NomeArquivo
    // afterwards gets the base and not a file that was written.
    fc.SetNomeArquivo(base);
    for (size_t i = 0; i < paginas.size(); ++i) {
        QImage img(paginas[i].tamanho.toSize(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the background has to be filled before painting.
        img.fill(Qt::white);
        QPainter p(&img);
        relatorio::pintarPagina(p, paginas[i], 96);
        p.end();
        const QString arquivo = base + NumeroComZeros(static_cast<qint64>(i) + 1, 3) + QStringLiteral(".bmp");
        // Stops at the first page that fails; pages saved before it remain on disk.
        if (!img.save(arquivo, "BMP"))
            throw EFxException(QStringLiteral("Erro ao gravar a imagem ") + arquivo);
    }
}

} // namespace

TFxBoletoFCFortes::TFxBoletoFCFortes()
    : Visualizar([](const Paginas &p, const relatorio::Impressao &i, const QString &t) { relatorio::visualizar(p, i, t); }),
      EnviarParaImpressora([](const Paginas &p, const relatorio::Impressao &i, const QString &t) { relatorio::imprimir(p, i, t); })
{
}

TFxBoletoFCFortes::Paginas TFxBoletoFCFortes::Preparar()
{
    // The qualified call runs the base class's step. A plain Imprimir() would reach the override
    // below, which calls Preparar again without end.
    TFxBoletoFCClass::Imprimir();
    TFxBoleto &boleto = *FxBoleto();
    const layouts_boleto::Layout layout = layouts_boleto::DoLayOut(LayOut);
    Execucao ex;
    ex.ctx = {&ex.tx, nullptr, &boleto, this};
    // A chosen index gives a run of one title. With index 4 the list is {4} and registro is 0,
    // since registro counts places in the run, not in ListadeBoletos.
    if (IndiceImprimirIndividual >= 0)
        ex.indices.push_back(IndiceImprimirIndividual);
    else
        for (qsizetype i = 0; i < boleto.ListadeBoletos.Count(); ++i)
            ex.indices.push_back(i);

    relatorio::Relatorio r;
    r.papelMm = layout.pagina.papelMm;
    r.paisagem = layout.pagina.paisagem;
    r.margemEsquerda = layout.pagina.esquerda;
    r.margemSuperior = layout.pagina.topo;
    r.margemDireita = layout.pagina.direita;
    r.margemInferior = layout.pagina.fundo;
    r.titulo = TituloRelatorio();
    relatorio::Banda registros;
    registros.nome = QStringLiteral("Titulos");
    registros.tipo = relatorio::TipoBanda::SubDetalhe;
    registros.registros = [&ex] { return static_cast<int>(ex.indices.size()); };
    registros.aoRegistro = [&ex, &boleto, this](int i) {
        ex.ctx.registro = i;
        ex.ctx.titulo = boleto.ListadeBoletos.Items(ex.indices.at(static_cast<size_t>(i)));
        // Assigned in place, so ctx.tx stays valid. The title must be set first because the texts
        // are formed from it. The captured locals are still alive, as preparar() runs before this
        // method returns.
        ex.tx = FormarTextos(*this, *ex.ctx.titulo);
    };
    bool primeiraDoTitulo = true;
    for (const bandas::TabelaBanda &t : layout.bandas) {
        // Only the first band of a title may ask for the new page; a break on the later ones would
        // tear receipt and slip apart.
        const bool quebra = primeiraDoTitulo && layout.paginaPorTitulo;
        registros.filhas.push_back(bandas::Montar(t, &ex.ctx, quebra ? &NovoTitulo : nullptr));
        primeiraDoTitulo = false;
    }
    r.add(std::move(registros));
    try {
        return r.preparar();
    } catch (const EFxException &) {
        // Passed on untouched so that the handler below does not wrap it again; other standard
        // exceptions become EFxException with the same message.
        throw;
    } catch (const std::exception &e) {
        throw EFxException(QString::fromUtf8(e.what()));
    }
}

void TFxBoletoFCFortes::Imprimir()
{
    TFxBoletoFCClass::Imprimir();
    const Paginas paginas = Preparar();
    TFxBoleto &boleto = *FxBoleto();
    relatorio::Impressao impressao;
    impressao.impressora = PrinterName;
    impressao.copias = NumCopias();
    impressao.mostrarDialogo = MostrarSetup;
    impressao.mostrarProgresso = MostrarProgresso;
    try {
        switch (Filtro) {
        case TFxBoletoFCFiltro::fiNenhum:
            if (MostrarPreview)
                Visualizar(paginas, impressao, TituloPreview().isEmpty() ? QStringLiteral("Visualização") : TituloPreview());
            else
                EnviarParaImpressora(paginas, impressao, QStringLiteral("boleto ") + boleto.Banco.Nome());
            break;
        case TFxBoletoFCFiltro::fiPDF:
            relatorio::salvarPdf(paginas, NomeArquivo(), {TituloRelatorio(), QString(), SoftwareHouse});
            break;
        case TFxBoletoFCFiltro::fiHTML: GravarHtml(paginas, NomeArquivo()); break;
        case TFxBoletoFCFiltro::fiJPG: GravarBitmaps(paginas, *this); break;
        }
    } catch (const relatorio::ErroSaida &e) {
        throw EFxException(QString::fromUtf8(e.what()));
    }
}
