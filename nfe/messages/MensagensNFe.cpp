/*
 * Supplies the namespace text that requests put on their root element, and typed readers for the
 * fields of an answer. The numeric readers share one trimmed raw read, treat empty text as zero
 * and throw on text that is not a number.
 */
#include "nfe/messages/MensagensNFe.h"

QString NamespaceNFe() { return QStringLiteral("http://www.portalfiscal.inf.br/nfe"); }

QString AtributoNamespaceNFe() { return QStringLiteral("xmlns=\"") + NamespaceNFe() + QLatin1Char('"'); }

#include "dfe/enums/Conversao.h"
#include "dfe/util/FxErros.h"
#include "dfe/util/FxTexto.h"
#include "dfe/xml/TLeitor.h"
#include "nfe/model/ConversaoNFe.h"

#include <QVariant>

namespace {

QString bruto(TLeitor &leitor, const QString &tag) { return leitor.rCampo(tcEsp, tag).toString().trimmed(); }

}  // namespace

// An absent tag and a tag holding 0 both return 0, so callers cannot tell them apart. Text such as
// "12a" throws, with the tag name and the text in the message.
int LerInteiro(TLeitor &leitor, const QString &tag)
{
    const QString t = bruto(leitor, tag);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok)
        throw EFxErroConversao(QStringLiteral("Tag <") + tag + QStringLiteral("> com número inválido: ") + t);
    return n;
}

double LerDecimal(TLeitor &leitor, const QString &tag)
{
    const QString t = bruto(leitor, tag);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double n = t.toDouble(&ok);
    if (!ok)
        throw EFxErroConversao(QStringLiteral("Tag <") + tag + QStringLiteral("> com número inválido: ") + t);
    return n;
}

QString LerTexto(TLeitor &leitor, const QString &tag) { return leitor.rCampo(tcStr, tag).toString(); }

TpcnTipoAmbiente LerAmbiente(TLeitor &leitor, const QString &tag)
{
    bool ok = false;
    return TextoParaTipoAmbiente(ok, LerTexto(leitor, tag));
}

TpcnTpEvento LerTipoEvento(TLeitor &leitor, const QString &tag)
{
    bool ok = false;
    return TextoParaTipoEvento(ok, LerTexto(leitor, tag));
}
