/*
 * Turns prepared report pages into one HTML text that needs no other file. DocumentoHtml walks
 * pages and their elements in order, and Elemento picks the markup by element type, with Caixa
 * giving the position and size in pixels. Images and bar-code modules get their rectangles from
 * the shared report geometry. GravarHtml builds the whole text in memory before it writes
 * anything.
 */
#include "boleto/print/PaginasHtml.h"

#include "dfe/util/FxErros.h"
#include "platform/core/GravacaoArquivo.h"
#include "platform/report/Geometria.h"

#include <QBuffer>

namespace {

// QString::number ignores the locale and writes a decimal point, as CSS needs: 12.34 becomes
// "12.3px".
QString Px(double v) { return QString::number(v, 'f', 1) + QStringLiteral("px"); }

// The result ends in a semicolon, so callers can append further style declarations directly.
QString Caixa(const QRectF &r)
{
    return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Px(r.left()), Px(r.top()), Px(r.width()), Px(r.height()));
}

QString Texto(const relatorio::Colocado &c)
{
    // The pre setting keeps runs of spaces and line breaks, which HTML would otherwise collapse.
    const relatorio::Fonte &f = c.fonte;
    QString estilo = Caixa(c.ret) + QStringLiteral("font-family:'%1';font-size:%2pt;white-space:pre;color:%3;")
                                        .arg(f.nome)
                                        .arg(f.tamanho)
                                        .arg(c.cor.name());
    if (f.negrito)
        estilo += QStringLiteral("font-weight:bold;");
    // Other horizontal alignments add nothing and fall back to the browser's left alignment.
    // Vertical flags are not carried over.
    if (c.alinhamento & Qt::AlignRight)
        estilo += QStringLiteral("text-align:right;");
    else if (c.alinhamento & Qt::AlignHCenter)
        estilo += QStringLiteral("text-align:center;");
    // CSS turns clockwise for positive angles, so the sign is reversed: a rotation of 90 is
    // written as rotate(-90deg).
    if (c.rotacao != 0)
        estilo += QStringLiteral("transform:rotate(%1deg);").arg(-c.rotacao);
    return QStringLiteral("<div style=\"%1\">%2</div>").arg(estilo, c.texto().toHtmlEscaped());
}

QString Imagem(const relatorio::Colocado &c)
{
    if (c.imagem.isNull())
        return QString();
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    c.imagem.save(&buf, "PNG");
    return QStringLiteral("<img style=\"%1\" src=\"data:image/png;base64,%2\">")
        .arg(Caixa(relatorio::geometria::retanguloImagem(c)), QString::fromLatin1(png.toBase64()));
}

QString Elemento(const relatorio::Colocado &c)
{
    using relatorio::Tipo;
    switch (c.tipo) {
    case Tipo::Texto: return c.texto().isEmpty() ? QString() : Texto(c);
    case Tipo::Linha: {
        // A line drawn right to left or upwards has a negative size, so it is normalized first. A
        // line from (10,50) to (200,50) becomes a box 190 wide and 0 high with a top border; equal
        // width and height count as vertical.
        const QRectF r = c.ret.normalized();
        const bool horizontal = r.height() < r.width();
        const QString borda = horizontal ? QStringLiteral("border-top") : QStringLiteral("border-left");
        return QStringLiteral("<div style=\"%1%2:%3 solid %4;\"></div>")
            .arg(Caixa(QRectF(r.topLeft(), horizontal ? QSizeF(r.width(), 0) : QSizeF(0, r.height()))), borda,
                 Px(c.espessura), c.cor.name());
    }
    case Tipo::Quadro:
        // With border-box the border lies inside the given size; without it the frame would grow
        // by its thickness on both sides.
        return QStringLiteral("<div style=\"%1border:%2 solid %3;box-sizing:border-box;\"></div>")
            .arg(Caixa(c.ret), Px(c.espessura), c.cor.name());
    case Tipo::Preenchimento: return QStringLiteral("<div style=\"%1background:%2;\"></div>").arg(Caixa(c.ret), c.cor.name());
    case Tipo::Imagem: return Imagem(c);
    case Tipo::Barras:
    case Tipo::Matriz: {
        QString r;
        // Each rectangle handed back becomes one black box; the element's own colour is not used
        // here.
        relatorio::geometria::modulos(c, [&r](const QRectF &m) {
            r += QStringLiteral("<div style=\"%1background:#000;\"></div>").arg(Caixa(m));
        });
        return r;
    }
    }
    return QString();
}

} // namespace

QByteArray DocumentoHtml(const std::vector<relatorio::Pagina> &paginas)
{
    // The page is the positioning reference for its direct children, so each element must be
    // written directly inside it.
    QString h = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><style>"
                               ".pagina{position:relative;overflow:hidden;background:#fff;margin:0 auto 16px;"
                               "box-shadow:0 0 4px #888;}.pagina>*{position:absolute;margin:0;}</style></head><body>\n");
    for (const relatorio::Pagina &p : paginas) {
        h += QStringLiteral("<div class=\"pagina\" style=\"width:%1;height:%2;\">\n").arg(Px(p.tamanho.width()), Px(p.tamanho.height()));
        // Elements overlap in list order, later ones on top, so this order must be kept.
        for (const relatorio::Colocado &c : p.elementos) {
            const QString e = Elemento(c);
            if (!e.isEmpty())
                h += e + u'\n';
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body></html>\n");
    return h.toUtf8();
}

void GravarHtml(const std::vector<relatorio::Pagina> &paginas, const QString &arquivo)
{
    // A non-empty result is the error text and an empty one means success.
    const QString erro = gravarArquivoInteiro(arquivo, DocumentoHtml(paginas));
    if (!erro.isEmpty())
        throw EFxException(QStringLiteral("Erro ao gravar o HTML. ") + erro);
}
