/*
 * Joins RPS fields into one fixed-width text and hashes it, and splits a phone number into area
 * code and number. AssinaturaISSDSF takes the text from TextoAssinaturaISSDSF, converts it to ANSI
 * bytes and returns their SHA-1. Any change to a width, a filler or the order of the fields
 * changes the hash.
 */
#include "nfse/writer/AssinaturaISSDSF.h"

#include "dfe/ssl/TDFeSSL.h"
#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxTexto.h"

namespace quelvar::nfse {

namespace {

QString zerosEsquerda(const QString &texto, int largura)
{
    // Pads or cuts to the exact width: "1234" at 11 gives "00000001234", and a longer text loses
    // its last characters.
    return texto.trimmed().rightJustified(largura, QLatin1Char('0'), true);
}

QString brancosDireita(const QString &texto, int largura)
{
    return texto.leftJustified(largura, QLatin1Char(' '), true);
}

// Rounded to cents first, so the digits never depend on how a formatting writes its separator.
QString digitosValor(const Currency &valor)
{
    // 1234.5 becomes 1234.50, then "123450", then "000000000123450".
    return zerosEsquerda(ExtrairDigitos(valor.arredondado(2).toXml(2)), 15);
}

QString retido(TnfseSituacaoTributaria s)
{
    // Any other situation adds no character, which leaves the text at 93 instead of 94.
    switch (s) {
    case TnfseSituacaoTributaria::stRetencao: return QStringLiteral("S");
    case TnfseSituacaoTributaria::stNormal: return QStringLiteral("N");
    default: return {};
    }
}

} // namespace

QString TextoAssinaturaISSDSF(const TNFSe &n)
{
    const TValores &v = n.Servico.Valores;
    return zerosEsquerda(n.Prestador.InscricaoMunicipal, 11) + brancosDireita(n.IdentificacaoRps.Serie, 5) +
           zerosEsquerda(n.IdentificacaoRps.Numero, 12) + n.DataEmissaoRps.date().toString(QStringLiteral("yyyyMMdd")) +
           NfseTributacaoParaTexto(n.Servico.Tributacao) + QLatin1Char(' ') + (n.Status == TnfseStatusRPS::srCancelado ? QStringLiteral("C") : QStringLiteral("N")) +
           retido(v.IssRetido) + digitosValor(v.ValorServicos - v.ValorDeducoes) + digitosValor(v.ValorDeducoes) +
           zerosEsquerda(ExtrairDigitos(n.Servico.CodigoCnae), 10) +
           zerosEsquerda(ExtrairDigitos(n.Tomador.IdentificacaoTomador.CpfCnpj), 14);
}

QString AssinaturaISSDSF(const TNFSe &nfse)
{
    TDFeSSL ssl;
    ssl.SetSSLCryptLib(TSSLCryptLib::cryOpenSSL);
    const QByteArray hexa =
        ssl.CalcHash(TextoParaBytesAnsi(TextoAssinaturaISSDSF(nfse)), TSSLDgst::dgstSHA1, TSSLHashOutput::outHexa);
    return QString::fromLatin1(hexa).toLower();
}

std::pair<QString, QString> DividirTelefone(const QString &telefone)
{
    const QString digitos = ExtrairDigitos(telefone);
    const qsizetype n = digitos.size();
    // "1134567890" gives "11" and "34567890"; with fewer than eight digits the number is whatever
    // there is.
    const QString ddd = n == 11 ? digitos.left(3) : n == 10 ? digitos.left(2) : QString();
    return {ddd, digitos.right(8)};
}

} // namespace quelvar::nfse
