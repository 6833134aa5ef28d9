/*
 * Swaps the zipped element of a SOAP body for its plain form, leaving the text around it
 * untouched.
 */
#include "sefaz/SefazLoteZip.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxCompactacao.h"

namespace quelvar::testsupport {

QString desempacotarLoteZip(const QString &corpo)
{
    const qsizetype ini = corpo.indexOf(QLatin1String("<nfeDadosMsgZip"));
    const qsizetype abre = ini < 0 ? -1 : corpo.indexOf(QLatin1Char('>'), ini);
    const qsizetype fim = corpo.lastIndexOf(QLatin1String("</nfeDadosMsgZip>"));
    if (abre < 0 || fim < abre)
        return corpo;
    QString msg;
    // Failed Base64 skips this block and failed decompression clears msg, so both end with an
    // empty element.
    if (const auto zip = DecodificarBase64(corpo.mid(abre + 1, fim - abre - 1).trimmed().toLatin1())) {
        try {
            msg = QString::fromUtf8(DescompactarTexto(*zip));
        } catch (...) {
            msg.clear();
        }
    }
    // The opening <nfeDadosMsgZip has 15 characters and its closing tag 17. The middle piece runs
    // from just after the name through the closing bracket, which keeps the element's attributes.
    return corpo.left(ini) + QStringLiteral("<nfeDadosMsg") + corpo.mid(ini + 15, abre - ini - 14) + msg +
           QStringLiteral("</nfeDadosMsg>") + corpo.mid(fim + 17);
}

}  // namespace quelvar::testsupport
