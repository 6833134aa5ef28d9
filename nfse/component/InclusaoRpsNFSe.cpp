// How each provider takes one RPS into the request body, signed or as generated; an RPS that lacks
// what the provider's form cuts out is refused before anything is sent.

#include "dfe/util/FxXmlTexto.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/component/TNFSeWebService.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QChar Q = QLatin1Char('"');
// Removed by exact text comparison: a declaration with other quotes, spacing or encoding would
// stay in the RPS.
const QString kDeclaracao = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

} // namespace

// Cuts out the text between two markers; the callers write the markers, or their replacements,
// around the result themselves. A cut holding just white space counts as missing.
QString TNFSeWebService::TrechoDoRps(const QString &xml, const QString &inicio, const QString &fim)
{
    // A missing marker would send a broken or empty RPS the municipality may take for another one.
    const QString r = TextoEntreMarcadores(xml, inicio, fim);
    if (r.trimmed().isEmpty())
        LevantarErroServico(QStringLiteral("O RPS não está no formato do provedor ") + Geral().xProvedor() +
                               QStringLiteral(": não foi encontrado o trecho entre \"") + inicio + QStringLiteral("\" e \"") +
                               fim + QStringLiteral("\". Nada foi enviado."));
    return r;
}

// For providers that take the RPS as it stands. Text without a single "<" holds no element, which
// covers the empty string, and is refused; anything else is returned unchanged.
QString TNFSeWebService::RpsInteiro(const QString &xml)
{
    if (!xml.contains(QLatin1Char('<')))
        LevantarErroServico(QStringLiteral("O RPS está vazio: nada foi enviado ao provedor ") + Geral().xProvedor() +
                               QLatin1Char('.'));
    return xml;
}

// Adds a signed RPS to vNotas. The cut normally runs from an opening tag to </Signature>, so the
// end tags that follow the signature in the source are left out and written again here. Opening
// markers mostly stop before ">", which lets the element's attributes come along with the cut.
void TNFSeWebService::IncluirRpsAssinado(const QString &xml)
{
    const QString &p4 = Prefixo4;
    const auto entre = [this, &xml](const QString &a, const QString &b) { return TrechoDoRps(xml, a, b); };
    const QString fimAss = QStringLiteral("</Signature>");
    const QString inf = p4 + "InfDeclaracaoPrestacaoServico";
    if (VersaoNFSe == TVersaoNFSe::ve200) {
        // With an empty prefix, the general form at the end turns <InfDeclaracaoPrestacaoServico
        // Id="1">...</Signature> into the same text inside <Rps> and </Rps>. proFriburgo builds
        // the Id from the RPS number: <Numero>15</Numero> gives Id="15".
        if (em(Provedor, {P::profintelISS, P::proSimplISSv2, P::proSmarAPDv23}))
            vNotas += '<' + p4 + "Rps" + entre('<' + p4 + "Rps", fimAss) + fimAss + "</" + p4 + "Rps>";
        else if (Provedor == P::ProTecnos)
            vNotas += '<' + p4 + "Rps><" + p4 + "tcDeclaracaoPrestacaoServico" +
                      entre('<' + p4 + "tcDeclaracaoPrestacaoServico", fimAss) + fimAss + "</" + p4 +
                      "tcDeclaracaoPrestacaoServico></" + p4 + "Rps>";
        else if (Provedor == P::proFriburgo)
            vNotas += '<' + p4 + "Rps><" + inf + " Id=" + Q + entre(QStringLiteral("<Numero>"), QStringLiteral("</Numero>")) + Q +
                      entre('<' + inf, fimAss) + fimAss + "</" + p4 + "Rps>";
        else
            vNotas += '<' + p4 + "Rps><" + inf + entre('<' + inf, fimAss) + fimAss + "</" + p4 + "Rps>";
        return;
    }
    // Assigned, not appended: for these providers the RPS becomes the entire content of vNotas and
    // replaces what was there. The branches below add to it.
    if (em(Provedor, {P::proSMARAPD, P::proIPM, P::proGiap}))
        vNotas = RpsInteiro(xml);
    else if (Provedor == P::proEgoverneISS)
        vNotas += "<rgm:NotaFiscal" + entre(QStringLiteral("<rgm:NotaFiscal"), fimAss) + fimAss + "</rgm:NotaFiscal>";
    else if (Provedor == P::proGeisWeb)
        vNotas += '<' + p4 + "Rps" + entre('<' + p4 + "Rps", fimAss) + fimAss + "</" + p4 + "Rps>";
    else
        vNotas += '<' + p4 + "Rps><" + p4 + "InfRps" + entre('<' + p4 + "InfRps", fimAss) + fimAss + "</" + p4 + "Rps>";
}

// Adds the RPS as generated. With no signature to end the cut, it stops at an end tag of the RPS
// itself, and that tag is written back after it.
void TNFSeWebService::IncluirRpsOriginal(const QString &xml)
{
    const QString &p4 = Prefixo4;
    const auto entre = [this, &xml](const QString &a, const QString &b) { return TrechoDoRps(xml, a, b); };
    const QString inf = p4 + "InfDeclaracaoPrestacaoServico";
    const QString fimInf = "</" + inf + '>';
    // Renames the outer element: <InfDeclaracaoPrestacaoServico
    // Id="1">X</InfDeclaracaoPrestacaoServico> becomes <DeclaracaoPrestacaoServico
    // Id="1">X</DeclaracaoPrestacaoServico>. It is a lambda because both version branches use it
    // and because the cut raises an error when the markers are missing, so it must run just for
    // the providers that need it.
    const auto agili = [&] {
        return '<' + p4 + "DeclaracaoPrestacaoServico" + entre('<' + inf, fimInf) + "</" + p4 + "DeclaracaoPrestacaoServico>";
    };
    if (VersaoNFSe == TVersaoNFSe::ve200) {
        const QString tc = p4 + "tcDeclaracaoPrestacaoServico";
        if (Provedor == P::ProTecnos)
            vNotas += '<' + p4 + "Rps><" + tc + entre('<' + tc, "</" + tc + '>') + "</" + tc + "></" + p4 + "Rps>";
        else if (em(Provedor, {P::proCONAM, P::proGiap}))
            vNotas += RpsInteiro(xml);
        else if (Provedor == P::proAgiliv2)
            vNotas += agili();
        else if (Provedor == P::proSigep)
            vNotas += '<' + p4 + "credenciais>" + entre('<' + p4 + "credenciais>", fimInf) + fimInf + "</" + p4 + "Rps>";
        else
            vNotas += '<' + p4 + "Rps><" + inf + entre('<' + inf, fimInf) + fimInf + "</" + p4 + "Rps>";
        return;
    }
    // An XML declaration may stand only at the start of a document, so it is taken off before the
    // RPS goes inside the body. For proSP, proNotaBlu and proCTA the opening tag is rewritten,
    // <RPS>1</RPS> giving <RPS xmlns="">1</RPS>, which keeps the element out of the body's default
    // namespace. The group from proSMARAPD to proWebFisco replaces vNotas instead of adding to it.
    if (em(Provedor, {P::proIssDSF, P::proEquiplano, P::proAssessorPublico, P::proSiat}))
        vNotas += RpsInteiro(QString(xml).remove(kDeclaracao));
    else if (em(Provedor, {P::proEL, P::proGoverna, P::proGeisWeb}))
        vNotas += RpsInteiro(xml);
    else if (em(Provedor, {P::proInfisc, P::proInfiscv11}))
        vNotas += "<NFS-e" + entre(QStringLiteral("<NFS-e"), QStringLiteral("</NFS-e>")) + "</NFS-e>";
    else if (em(Provedor, {P::proSP, P::proNotaBlu, P::proCTA}))
        vNotas += QStringLiteral("<RPS xmlns=\"\"") + entre(QStringLiteral("<RPS"), QStringLiteral("</RPS>")) + "</RPS>";
    else if (em(Provedor, {P::proSMARAPD, P::proIPM, P::proLencois, P::proSigIss, P::proWebFisco}))
        vNotas = RpsInteiro(xml);
    else if (Provedor == P::proEgoverneISS)
        vNotas += "<rgm:NotaFiscal>" + entre(QStringLiteral("<rgm:NotaFiscal>"), QStringLiteral("</rgm:NotaFiscal>")) +
                  "</rgm:NotaFiscal>";
    else if (Provedor == P::proNFSeBrasil)
        vNotas += "<Rps>" + RpsInteiro(QString(xml).remove(QStringLiteral("</Rps>")).remove(QStringLiteral("<Rps>")).remove(QStringLiteral("<InfRps>"))) + "</Rps>";
    else if (Provedor == P::proAgili)
        vNotas += agili();
    else
        vNotas += '<' + p4 + "Rps><" + p4 + "InfRps" + entre('<' + p4 + "InfRps", QStringLiteral("</Rps>")) + "</" + p4 +
                  "Rps>";
}

} // namespace quelvar::nfse
