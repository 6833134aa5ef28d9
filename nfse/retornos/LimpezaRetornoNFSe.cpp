/*
 * Prepares the text of a provider's answer so that the readers can search it by plain tag names,
 * using string replacements. RetornoParaLeitura is the full path: it checks the size, lets
 * LimparRetorno strip prefixes, language marks and default namespaces, and then reduces what is
 * left to local names. The functions keep no state between calls; each takes a text and returns a
 * new one.
 */
#include "nfse/retornos/LimpezaRetornoNFSe.h"

#include "dfe/util/FxTexto.h"
#include "dfe/util/LimitesDocumento.h"
#include "dfe/xml/NomesLocais.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

const QStringList &PrefixosRetorno()
{
    // Each entry ends in its colon, and RetirarPrefixoTag matches it only right after the opening
    // of a tag, so the short "s:" cannot bite into a tag that starts with "ns:".
    static const QStringList p{"ns1:", "ns2:", "ns3:", "ns4:", "ns5:", "tc:", "ii:", "p1:", "env:", "nfse:",
                               "soap:", "soap12:", "soapenv:", "SOAP-ENV:", "tin:", "a:", "b:", "s:", "p:",
                               "tipos:"};
    return p;
}

QString RetirarPrefixoTag(const QString &xml, const QString &prefixo)
{
    QString r = xml;
    // Only tag openings change: <ns2:Numero> becomes <Numero>, while the xmlns:ns2 declaration and
    // any "ns2:" inside a value stay.
    r.replace(QLatin1Char('<') + prefixo, QStringLiteral("<"));
    r.replace(QStringLiteral("</") + prefixo, QStringLiteral("</"));
    return r;
}

QString RetirarPrefixosXml(const QString &xml, TnfseProvedor provedor)
{
    QString r = xml;
    for (const QString &p : PrefixosRetorno())
        r = RetirarPrefixoTag(r, p);
    // Dropping the CDATA marks turns the markup they wrapped into ordinary tags that the tag
    // search can find; the currency sign goes so that amounts hold just the number.
    if (provedor == P::proNFSeBrasil || provedor == P::proSigCorp || provedor == P::proMegaSoft) {
        r.remove(QStringLiteral("<![CDATA["));
        r.remove(QStringLiteral("]]>"));
        r.remove(QStringLiteral("R$"));
    }
    if (provedor == P::proGoverna) {
        r.remove(QStringLiteral("tc"));
        r.remove(QStringLiteral("ts"));
    }
    if (provedor == P::proEgoverneISS)
        r.replace(QStringLiteral("http//"), QStringLiteral("https://"));
    return r;
}

QString RetirarXmlLang(const QString &xml, TnfseProvedor)
{
    QString r = xml;
    r.remove(QStringLiteral(" xml:lang=\"pt-BR\""));
    return r;
}

QString RetirarNameSpaces(const QString &xml)
{
    using namespace namespaces;
    // Only an exact declaration in double quotes with one blank before it is dropped; any other
    // address stays.
    QString r = xml;
    for (const QString &ns : {QString(), kNfse3, kISSNetLoteResposta, kISSNetTipos, kABRASFArquivos, kABRASF,
                              QStringLiteral("FISS-LEX")})
        r.remove(QStringLiteral(" xmlns=\"") + ns + QLatin1Char('"'));
    return r;
}

QString VersaoXMLDoRetorno(const QString &xml)
{
    // Tests for the bare tag, so the text must already have lost its prefixes.
    return xml.contains(QStringLiteral("<Cidade>")) ? QStringLiteral("1") : QStringLiteral("2");
}

QString RetirarEspacosEntreTags(const QString &xml)
{
    const OpcoesSubstituicao todas{true, false};
    QString atual = xml;
    QString resultado;
    // One pass takes a blank from each side of a gap, so a run of three needs a second pass; the
    // loop ends when a pass changes nothing. Empty input skips the loop and comes back empty.
    while (atual != resultado) {
        if (!resultado.isEmpty())
            atual = resultado;
        resultado = SubstituirOcorrencias(atual, QStringLiteral(" <"), QStringLiteral("<"), todas);
        resultado = SubstituirOcorrencias(resultado, QStringLiteral("\r<"), QStringLiteral("<"), todas);
        resultado = SubstituirOcorrencias(resultado, QStringLiteral("> "), QStringLiteral(">"), todas);
        resultado = SubstituirOcorrencias(resultado, QStringLiteral(">\r"), QStringLiteral(">"), todas);
    }
    return resultado;
}

QString LimparRetorno(const QString &xml, TnfseProvedor provedor)
{
    if (provedor == P::proIssCuritiba)
        return RetirarNameSpaces(xml);
    return RetirarNameSpaces(RetirarXmlLang(RetirarPrefixosXml(xml, provedor), provedor));
}

QString RetornoParaLeitura(const QString &xml, TnfseProvedor provedor)
{
    // Refused by its size before it is cleaned and rewritten.
    conferirTamanhoDocumento(xml.size(), kLimiteResposta, QStringLiteral("Resposta do município"));
    return XmlComNomesLocais(LimparRetorno(xml, provedor));
}

} // namespace quelvar::nfse
