// What the authority checks in a note beyond its schema and signature: the access key against the
// note's own fields, and the NFC-e QR code against the taxpayer's security code.

#include "sefaz/SefazSimulada.h"

#include "sefaz/SefazXml.h"

#include <QCryptographicHash>
#include <QUrl>

namespace quelvar::testsupport {

namespace {

QString digitos(QString t, int n) { return t.remove(QLatin1Char(' ')).rightJustified(n, QLatin1Char('0')).right(n); }

int digitoModulo11(const QString &d43)
{
    int soma = 0, peso = 2;
    for (qsizetype i = d43.size() - 1; i >= 0; --i) {
        soma += d43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// The QR code's hash against the one made with the CSC: the text before the hash, then the code.
bool hashConfere(const QString &qrCode, const QString &csc)
{
    QString texto = qrCode.trimmed();
    if (texto.startsWith(QLatin1String("<![CDATA[")))
        texto = texto.mid(9, texto.size() - 12);
    QString dados, hash;
    const qsizetype p = texto.indexOf(QLatin1String("?p="));
    if (p >= 0) {
        const QString parametros = texto.mid(p + 3);
        const qsizetype barra = parametros.lastIndexOf(QLatin1Char('|'));
        dados = parametros.left(barra);
        hash = parametros.mid(barra + 1);
    } else {
        texto.replace(QLatin1String("&amp;"), QLatin1String("&"));
        const qsizetype q = texto.indexOf(QLatin1Char('?'));
        const qsizetype h = texto.indexOf(QLatin1String("&cHashQRCode="));
        if (q < 0 || h < q)
            return false;
        dados = texto.mid(q + 1, h - q - 1);
        hash = texto.mid(h + 13);
    }
    const QByteArray esperado = QCryptographicHash::hash((dados + csc).toLatin1(), QCryptographicHash::Sha1).toHex();
    return !hash.isEmpty() && hash.toLatin1().toLower() == esperado;
}

}  // namespace

int SefazSimulada::conferirNota(const QString &nfe) const
{
    const QString chave = atributo(nfe, QStringLiteral("Id")).mid(3);
    const QString ide = campo(nfe, QStringLiteral("ide"));
    const QString emitente = campo(nfe, QStringLiteral("emit"));
    const QString cUF = campo(ide, QStringLiteral("cUF"));
    if (cUF.toInt() != FOpcoes.cUF)
        return 226;
    const QString dh = campo(ide, QStringLiteral("dhEmi"));
    const QString documento = campo(emitente, QStringLiteral("CNPJ")) + campo(emitente, QStringLiteral("CPF"));
    const QString campos = digitos(cUF, 2) + dh.mid(2, 2) + dh.mid(5, 2) + digitos(documento, 14) +
                           digitos(campo(ide, QStringLiteral("mod")), 2) + digitos(campo(ide, QStringLiteral("serie")), 3) +
                           digitos(campo(ide, QStringLiteral("nNF")), 9) + digitos(campo(ide, QStringLiteral("tpEmis")), 1) +
                           digitos(campo(ide, QStringLiteral("cNF")), 8);
    if (chave.size() != 44 || chave.left(43) != campos || chave.right(1) != campo(ide, QStringLiteral("cDV")))
        return 502;
    if (chave.right(1).toInt() != digitoModulo11(campos))
        return 253;
    if (campo(ide, QStringLiteral("mod")) == QLatin1String("65") &&
        !hashConfere(campo(nfe, QStringLiteral("qrCode")), FOpcoes.csc))
        return 464;
    return 0;
}

}  // namespace quelvar::testsupport
