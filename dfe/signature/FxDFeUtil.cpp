/*
 * Builds access keys and empty signature templates, cuts identifiers and elements out of XML text,
 * and checks the form of several registration numbers. The functions are independent of each other
 * and keep no state, apart from the key builder drawing its random code from GerarCodigoAleatorio.
 * XML is handled as plain text by searching for markers, not by parsing. The number checks test
 * length, year window or check digits only, so a true result does not mean that the number was
 * issued.
 */
#include "dfe/signature/FxDFeUtil.h"

#include "dfe/util/FxCodificacao.h"
#include "dfe/util/FxTexto.h"
#include "dfe/util/FxXmlTexto.h"
#include "dfe/validators/FxValidador.h"
#include "dfe/validators/UFs.h"
#include "platform/crypto/Digest.h"
#include "tables/Municipios.h"

#include <QDate>

namespace {

const QString nsDSig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
const QString c14n = QStringLiteral("http://www.w3.org/TR/2001/REC-xml-c14n-20010315");

QString campo(qint64 valor, int largura)
{
    // Left-filled with zeros and cut to its first characters when longer.
    return CodigoComZeros(valor, largura).left(largura);
}

QString q(const QString& texto) { return QLatin1Char('"') + texto + QLatin1Char('"'); }

// The callers check the length and that the text holds only digits beforehand, so the conversion
// has two digits to work on.
int doisDigitos(const QString& texto, int inicio) { return texto.mid(inicio, 2).toInt(); }

// Weights from the right: 2..9 repeating when ciclico, otherwise 1, 2, 3, ...
int digitoModulo11(const QString& digitos, bool ciclico)
{
    int soma = 0;
    int peso = ciclico ? 1 : 0;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        // The cyclic weight starts at 1 so that the rightmost digit gets 2. For "12" the cyclic
        // sum is 2*2 + 1*3 = 7, and the plain one is 2*1 + 1*2 = 4.
        peso = ciclico && peso >= 9 ? 2 : peso + 1;
        soma += digitos.at(i).digitValue() * peso;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 would give 11 and 10, which do not fit one digit, so both become 0. A
    // remainder of 7 gives 4.
    return resto <= 1 ? 0 : 11 - resto;
}

}  // namespace

QString MontarChaveAcesso(int codigoUF, const QDateTime& dataEmissao, const QString& cnpjCpf, int serie, int numero,
                          int tipoEmissao, int codigoNumerico, int modelo)
{
    // Both -1 and 0 ask for a random code; anything below -1 forces the code to eight zeros. The
    // order matters: -1 has to become 0 before the test for 0.
    if (codigoNumerico == -1)
        codigoNumerico = 0;
    if (codigoNumerico == 0)
        codigoNumerico = GerarCodigoAleatorio(numero);
    else if (codigoNumerico < -1)
        codigoNumerico = 0;
    // The fields have fixed widths: 2+4+14+2+3+9+1+8 = 43 digits, and the check digit makes 44. An
    // 11-digit CPF gets three leading zeros. A value too wide loses its last digits, so the key
    // length holds but the number is no longer the one given.
    const QString chave = campo(codigoUF, 2) + dataEmissao.date().toString(QStringLiteral("yyMM"))
                          + CompletarEsquerda(ExtrairDigitos(cnpjCpf), 14, QLatin1Char('0')).left(14)
                          + campo(modelo, 2) + campo(serie, 3) + campo(numero, 9) + campo(tipoEmissao, 1)
                          + campo(codigoNumerico, 8);
    return chave + CalcularDigitoModulo11(chave, 2, 9);
}

int GerarCodigoAleatorio(qint64 numeroDocumento)
{
    // Draws again until a code is permitted, so there is no failure result to handle.
    for (;;) {
        const int codigo = static_cast<int>(quelvar::crypto::randomBelow(99999999u));
        if (CodigoNumericoPermitido(codigo, numeroDocumento))
            return codigo;
    }
}

// Searched in place: a lowered copy of a note of many items cost more than writing it.
bool XmlAssinado(const QString& xml) { return xml.contains(QLatin1String("<signature"), Qt::CaseInsensitive); }

QString MontarModeloAssinatura(const QString& uri, bool comCertificado, const QString& atributosExtras, TSSLDgst digest)
{
    // SHA-1 is the default: a digest other than SHA-256 or SHA-512 ends up with it. Signature
    // method and digest method are switched together so that both name the same hash.
    QString metodo = nsDSig + QStringLiteral("rsa-sha1");
    QString resumo = nsDSig + QStringLiteral("sha1");
    if (digest == TSSLDgst::dgstSHA256) {
        metodo = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha256");
        resumo = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha256");
    } else if (digest == TSSLDgst::dgstSHA512) {
        metodo = QStringLiteral("http://www.w3.org/2001/04/xmldsig-more#rsa-sha512");
        resumo = QStringLiteral("http://www.w3.org/2001/04/xmlenc#sha512");
    }
    // The extra attributes are appended directly after the namespace's closing quote, so they must
    // bring their own leading space. DigestValue and SignatureValue are left empty, to be filled
    // when the document is signed. An empty uri gives URI="", which in XML-DSig refers to the
    // whole document.
    QString modelo = QStringLiteral("<Signature xmlns=") + q(nsDSig) + atributosExtras + QStringLiteral(">")
                     + QStringLiteral("<SignedInfo>") + QStringLiteral("<CanonicalizationMethod Algorithm=") + q(c14n)
                     + QStringLiteral(" />") + QStringLiteral("<SignatureMethod Algorithm=") + q(metodo)
                     + QStringLiteral(" />") + QStringLiteral("<Reference URI=")
                     + q(uri.isEmpty() ? QString() : QStringLiteral("#") + uri) + QStringLiteral(">")
                     + QStringLiteral("<Transforms>") + QStringLiteral("<Transform Algorithm=")
                     + q(nsDSig + QStringLiteral("enveloped-signature")) + QStringLiteral(" />")
                     + QStringLiteral("<Transform Algorithm=") + q(c14n) + QStringLiteral(" />")
                     + QStringLiteral("</Transforms>") + QStringLiteral("<DigestMethod Algorithm=") + q(resumo)
                     + QStringLiteral(" />") + QStringLiteral("<DigestValue></DigestValue>") + QStringLiteral("</Reference>")
                     + QStringLiteral("</SignedInfo>") + QStringLiteral("<SignatureValue></SignatureValue>")
                     + QStringLiteral("<KeyInfo>");
    if (comCertificado)
        modelo += QStringLiteral("<X509Data><X509Certificate></X509Certificate></X509Data>");
    return modelo + QStringLiteral("</KeyInfo>") + QStringLiteral("</Signature>");
}

// Returns the identifier without quotes and without "#": for <infNFe Id="NFe35"> the result is
// NFe35. A missing element or attribute gives an empty text, while an attribute with no quotes
// after it throws.
QString ExtrairURI(const QString& xml, const QString& docElement, const QString& idAttr)
{
    const QString atributo = idAttr.isEmpty() ? QStringLiteral("Id") : idAttr;
    qsizetype inicio = 0;
    if (!docElement.isEmpty()) {
        inicio = xml.indexOf(QLatin1Char('<') + docElement);
        if (inicio < 0)
            return {};
    }
    // The search starts at the element and takes the first attribute match from there on, not
    // necessarily one inside that element's own tag.
    const qsizetype posAtributo = xml.indexOf(atributo + QLatin1Char('='), inicio);
    if (posAtributo < 0)
        return {};
    // The offset of 2 lands on the "=" of the default name Id. With a longer name it lands inside
    // the name, which holds no quote, so the first quote found is still the opening one.
    const qsizetype abre = xml.indexOf(QLatin1Char('"'), posAtributo + 2);
    if (abre < 0)
        throw EFxDFeException(QStringLiteral("Não encontrei inicio do URI: aspas inicial"));
    const qsizetype fecha = xml.indexOf(QLatin1Char('"'), abre + 1);
    if (fecha < 0)
        throw EFxDFeException(QStringLiteral("Não encontrei inicio do URI: aspas final"));
    return xml.mid(abre + 1, fecha - abre - 1);
}

// Returns the element with a namespace, preceded by the XML declaration of the source. An element
// whose first attribute is xmlns is copied as it stands; otherwise its content is wrapped in a new
// opening tag with the given namespace, and the attributes of the old tag are not carried over.
QString ExtrairElementoComNamespace(const QString& xml, const QString& tag, const QString& nameSpace)
{
    const QString declaracao = ObterDeclaracaoXml(xml);
    const QString abertura = QLatin1Char('<') + tag + QStringLiteral(" xmlns");
    const QString fechamento = QStringLiteral("</") + tag + QLatin1Char('>');
    QString resultado;
    if (xml.contains(abertura)) {
        resultado = TextoEntreMarcadores(xml, abertura, fechamento, true);
    } else {
        const QString conteudo = ExtrairConteudoTagComPrefixo(xml, tag);
        if (!conteudo.isEmpty())
            resultado = QLatin1Char('<') + tag + QStringLiteral(" xmlns=") + q(nameSpace) + QLatin1Char('>') + conteudo + fechamento;
    }
    // An empty result stays empty, so callers can test for it; the declaration alone is never
    // returned.
    return resultado.isEmpty() ? resultado : declaracao + resultado;
}

QString ResumoCSRT(const QString& csrt, const QString& chave)
{
    // The order is part of the result: the CSRT comes first and the access key after it. The 20
    // hash bytes, not their hexadecimal text, are encoded, which gives 28 Base64 characters.
    const QByteArray bytes = (csrt + chave).toUtf8();
    return QString::fromLatin1(quelvar::crypto::digest(bytes, quelvar::crypto::DigestKind::Sha1).toBase64());
}

bool NumeroRegistroExportacaoValido(const QString& numero)
{
    // Empty and all zeros both pass as "no number given".
    if (numero.isEmpty() || numero == QStringLiteral("000000000000"))
        return true;
    if (numero.size() != 12 || ExtrairDigitos(numero) != numero)
        return false;
    const int ano = QDate::currentDate().year() % 100;
    const int inicio = doisDigitos(numero, 0);
    // The first two digits are a year, allowed one year either side of the current one: with a
    // current year ending in 25, 24 to 26 pass. A final sequence of 000 is refused.
    return inicio >= ano - 1 && inicio <= ano + 1 && numero.right(3) != QStringLiteral("000");
}

bool AtoDrawbackValido(const QString& numero)
{
    QString digitos = ExtrairDigitos(numero);
    // Eleven digits carry a four-digit year; dropping the century gives the nine-digit form. So
    // 20250000016 becomes 250000016.
    if (digitos.size() == 11)
        digitos = digitos.mid(2);
    if (digitos.size() != 9)
        return false;
    const int ano = QDate::currentDate().year() % 100;
    const int inicio = doisDigitos(digitos, 0);
    if (inicio < ano - 2 || inicio > ano + 2)
        return false;
    // The ninth digit checks the first eight. For 25000001 the sum is 1*2 + 5*8 + 2*9 = 60, the
    // remainder is 5 and the digit is 6.
    return digitos.at(8).digitValue() == digitoModulo11(digitos.left(8), true);
}

bool NumeroRECOPIValido(const QString& numero)
{
    const QString digitos = ExtrairDigitos(numero);
    if (digitos.size() != 20)
        return false;
    // The two check digits are chained: the first covers 18 digits, and the second covers those 18
    // plus the first check digit.
    return digitos.at(18).digitValue() == digitoModulo11(digitos.left(18), false)
           && digitos.at(19).digitValue() == digitoModulo11(digitos.left(19), false);
}

bool CodigoNVEValido(const QString& codigo)
{
    if (codigo.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        const QChar c = codigo.at(i);
        // Two letters and then four digits, as in "AB1234". The limit of 128 is needed because
        // isLetter also accepts accented and non-Latin letters. Lower case passes.
        const bool ok = i < 2 ? (c.isLetter() && c.unicode() < 128) : (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!ok)
            return false;
    }
    return true;
}

QString NomeDoMunicipio(int codigo, const QString&)
{
    const QString texto = quelvar::tables::MunicipioIBGEToNome(codigo);
    // The table text ends in "/UF": "Campinas/SP" becomes "Campinas". Searching from the end
    // removes just that last part.
    const qsizetype barra = texto.lastIndexOf(QLatin1Char('/'));
    return barra < 0 ? texto : texto.left(barra);
}

int CodigoDoMunicipio(const QString& nome, const QString& uf, const QString&)
{
    return quelvar::tables::MunicipioNomeToIBGE(nome, uf);
}
