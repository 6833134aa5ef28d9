// TXT layout mode of the XML writer: fills the records of a fixed layout from the same calls.
#include "dfe/xml/TGerador.h"

#include "dfe/util/FxTexto.h"

#include <QRegularExpression>
#include <QSet>

namespace {
const QString kQuebra = QStringLiteral("\r\n");
const QChar kMarca(0x00A8);  // "¨" ends a placeholder's name
}  // namespace

// Opens a group: keeps its name in upper case for gtCampo and appends a copy of each layout line
// that carries <NAME>, placeholders still in place. A group visited twice therefore gets two
// copies of its records. IDNivel is set even when there is no layout.
void TGerador::gtNivel(const QString &ID)
{
    IDNivel = ID.toUpper();
    if (LayoutArquivoTXT.isEmpty() || ID.isEmpty())
        return;
    const QString marca = QLatin1Char('<') + IDNivel + QLatin1Char('>');
    for (const QString &linha : std::as_const(LayoutArquivoTXT))
        if (linha.toUpper().contains(marca))
            ArquivoFormatoTXT += linha + kQuebra;
}

void TGerador::gtCampo(const QString &Tag, const QString &ConteudoProcessado)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    const QString nivel = QLatin1Char('<') + IDNivel + QLatin1Char('>');
    const QString marca = QLatin1Char('|') + Aparar(Tag).toUpper() + kMarca;
    const QString busca = QLatin1Char('|') + Tag.toUpper() + kMarca;
    QStringList linhas = ArquivoFormatoTXT.split(kQuebra);
    for (QString &linha : linhas) {
        // Only records of the current level are touched, so the same tag in another group keeps
        // its placeholder.
        if (!linha.contains(nivel) || !linha.toUpper().contains(busca))
            continue;
        const qsizetype p = linha.indexOf(marca);
        // The marker goes away with the value, so a copy filled earlier no longer matches and a
        // repeated group fills its new copy. For tag nNF and value 123, "|NNF¨|SERIE¨" becomes
        // "|123|SERIE¨".
        if (p >= 0)
            linha.replace(p, marca.size(), QLatin1Char('|') + ConteudoProcessado);
    }
    ArquivoFormatoTXT = linhas.join(kQuebra);
}

void TGerador::gtAjustarRegistros(const QString &ID)
{
    if (LayoutArquivoTXT.isEmpty())
        return;
    QStringList linhas = ArquivoFormatoTXT.split(kQuebra);
    // Each record was appended with a line break, so the split ends in an empty item that is no
    // record.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();

    const QSet<QString> layout(LayoutArquivoTXT.cbegin(), LayoutArquivoTXT.cend());
    QStringList marcadores;
    static const QRegularExpression reMarcador(QStringLiteral("\\|[^|\\x{00A8}]*\\x{00A8}"));
    for (const QString &l : std::as_const(LayoutArquivoTXT)) {
        auto it = reMarcador.globalMatch(l);
        while (it.hasNext()) {
            const QString m = it.next().captured(0);
            if (!marcadores.contains(m))
                marcadores.append(m);
        }
    }

    QStringList saida;
    for (QString linha : std::as_const(linhas)) {
        if (linha.contains(kMarca) && layout.contains(linha))
            continue;  // a record none of whose fields was visited
        if (linha.indexOf(QLatin1String("^ID^"), 1) >= 0)
            linha.replace(QLatin1String("^ID^"), ID);
        // A field never filled shrinks to its bare "|", which keeps the later columns in place.
        for (const QString &m : std::as_const(marcadores)) {
            const qsizetype p = linha.indexOf(m);
            if (p >= 0)
                linha.replace(p, m.size(), QStringLiteral("|"));
        }
        const qsizetype gt = linha.indexOf(QLatin1Char('>'));
        if (gt >= 0)
            linha = Aparar(linha.mid(gt + 1));
        const qsizetype barra = linha.indexOf(QLatin1Char('|'));
        const QString registro = barra < 0 ? linha : linha.left(barra);
        // The record name's last letter goes to lower case: "C02A|..." becomes "C02a|...". Names
        // that end in a digit, have at most two characters or read NOTA FISCAL stay as they are.
        if (registro.size() > 2 && registro != QLatin1String("NOTA FISCAL") && !registro.back().isDigit()) {
            QString novo = registro;
            novo.back() = novo.back().toLower();
            const qsizetype p = linha.indexOf(registro, 0, Qt::CaseInsensitive);
            if (p >= 0)
                linha.replace(p, registro.size(), novo);
        }
        saida.append(linha);
    }
    ArquivoFormatoTXT = saida.join(kQuebra);
}
