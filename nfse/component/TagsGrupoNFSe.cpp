// The tags around each request body, by operation and provider, and the small note fragments the
// DSF family's consultations, cancellations and substitutions carry.

#include "nfse/component/TNFSeWebService.h"

#include "dfe/util/FxTexto.h"
#include "nfse/component/NameSpacesNFSe.h"
#include "nfse/component/NotasFiscaisNFSe.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/conversao/EFxNFSeException.h"

namespace quelvar::nfse {

using P = TnfseProvedor;
using L = TLayOutNFSe;

namespace {

const QChar Q = QLatin1Char('"');
const QString kNameSpaceSP = QStringLiteral("http://www.prefeitura.sp.gov.br/nfe");
using ns::kXsd;
using ns::kXsi;
// DSFSJC writes the national namespace with a single slash after the scheme.
const QString kNameSpaceDSFSJC = QStringLiteral("http:/www.abrasf.org.br/nfse.xsd");

// How one layout wraps its body: the providers with the plain opening (no namespace), those with no
// tags at all and those that only lose the opening tag.
struct FormaTags {
    // Key of the row. forma returns the first row whose layout matches, so a second row for the
    // same layout would have no effect.
    L layout;
    // comId providers get the inherited namespace plus Id="consultar" on the opening tag, and
    // formaSP providers get the São Paulo namespace in place of the inherited one. A provider
    // listed in several sets of one row takes the first match in the order DefinirTagsGrupo tests
    // them: vazias, semAbertura, simples, comId, formaSP.
    ConjuntoProvedores simples, vazias, semAbertura, comId, formaSP;
    const char *esquemaEquiplano = nullptr; // Equiplano's own opening, with this schema file
    // Lets NotaBlu open with its own namespace. It is true in the rows for the batch, note-by-RPS
    // and batch-status consultations; in the note consultation NotaBlu is listed under simples
    // instead.
    bool formaNotaBlu = false;
};

// The namespace of the provider's published schemas.
const QString kNameSpaceNotaBlu = QStringLiteral("http://nfse.blumenau.sc.gov.br");
// CTA's batch and its types share one namespace.
const QString kNameSpaceCTA = QStringLiteral("http://www.ctaconsult.com/nfse");
// This base and the next end in a slash because the cancellation branches append schema or service
// names to them directly.
const QString kIssNet = QStringLiteral("http://www.issnetonline.com.br/webserviceabrasf/vsd/");
const QString kGinfes = QStringLiteral("http://www.ginfes.com.br/");

// Finds the row for a layout by linear search, or returns null when the layout has none. The table
// is static, so the returned pointer stays valid after the call.
const FormaTags *forma(L layout)
{
    // Rows are filled by position: layout, simples, vazias, semAbertura, comId, formaSP, then the
    // two optional members. The sets share one type, so a provider put in the wrong braces still
    // compiles and gets a different tag.
    static const FormaTags tabela[] = {
        {L::LayNfseRecepcaoLote,
            {P::proSimplISS, P::proFISSLex, P::proEL, P::proCONAM, P::proGiap, P::proDSFv2},
            {P::proInfisc, P::proGoverna, P::proInfiscv11, P::proSMARAPD, P::proIPM, P::proAssessorPublico, P::proSigIss},
            {}, {}, {}, "esRecepcionarLoteRpsEnvio_v01.xsd"},
        {L::LayNfseConsultaLote, {P::proSimplISS, P::proEL, P::proTinus, P::proGeisWeb, P::proDSFv2},
            {P::proFISSLex, P::proSMARAPD, P::proIPM, P::proGiap, P::proAssessorPublico}, {}, {P::proSJP}, {P::proSP},
            "esConsultarLoteRpsEnvio_v01.xsd", true},
        {L::LayNfseConsultaNfseRps, {P::proSimplISS, P::proEL, P::proTinus, P::proDSFv2},
            {P::proFISSLex, P::proGoverna, P::proSMARAPD, P::proIPM, P::proGiap, P::proAssessorPublico, P::proSigIss}, {},
            {P::proSJP}, {P::proSP}, "esConsultarNfsePorRpsEnvio_v01.xsd", true},
        {L::LayNfseConsultaSitLoteRps, {P::proSimplISS, P::proEL, P::proInfisc, P::proTinus, P::proInfiscv11},
            {P::proFISSLex, P::proSMARAPD, P::proIPM, P::proGiap, P::proAssessorPublico}, {}, {P::proSJP}, {P::proSP},
            "esConsultarSituacaoLoteRpsEnvio_v01.xsd", true},
        {L::LayNfseConsultaNfse,
            {P::proSimplISS, P::proEL, P::proInfisc, P::proTinus, P::proSP, P::proInfiscv11, P::proNotaBlu, P::proGeisWeb,
                P::proDSFv2},
            {P::proFISSLex, P::proSMARAPD, P::proIPM, P::proGiap, P::proAssessorPublico, P::proSigIss}, {}, {P::proSJP}, {}},
        {L::LayNfseCancelaNfse,
            {P::proSimplISS, P::proEL, P::proInfisc, P::proTinus, P::proCONAM, P::proPronimv2, P::proInfiscv11,
                P::proGeisWeb, P::proDSFv2},
            {P::proBetha, P::proGoverna, P::proSMARAPD, P::proIPM, P::proGiap, P::proAssessorPublico, P::proSigIss}, {},
            {}, {P::proSP}, "esCancelarNfseEnvio_v01.xsd"},
        {L::LayNfseGerar, {P::proSimplISS, P::proEgoverneISS, P::proTinus, P::proDSFv2},
            {P::proIPM, P::proAssessorPublico, P::proSigIss, P::proWebFisco}, {P::proSMARAPD, P::proGiap, P::proLencois},
            {}, {}},
        {L::LayNfseRecepcaoLoteSincrono, {P::proDSFv2}, {P::proAssessorPublico, P::proIPM, P::proSigIss}, {}, {}, {}},
        {L::LayNfseSubstituiNfse, {P::proDSFv2}, {P::proSMARAPD, P::proIPM, P::proGiap, P::proAssessorPublico}, {}, {},
            {}},
    };
    for (const FormaTags &f : tabela)
        if (f.layout == layout)
            return &f;
    return nullptr;
}

} // namespace

// Sets TagI and TagF in three layers: the default pair built from TagGrupo and NameSpaceDad, then
// the opening chosen by the table row, then the provider cases of the switch, which have the last
// word. TagGrupo, NameSpaceDad, Provedor, Layout and Prefixo3 must hold their values for the
// operation before the call.
void TNFSeWebService::DefinirTagsGrupo()
{
    const QString &G = TagGrupo;
    // Only the cancellation case fills this again, so clearing it first keeps one cancellation's
    // namespaces from reaching the next operation.
    NameSpaceCan.clear();
    // NameSpaceDad is joined without a separator, so a non-empty value has to bring its own
    // leading space, as the NameSpaceCan values built below do.
    TagI = '<' + G + NameSpaceDad + '>';
    TagF = "</" + G + '>';
    // Without a group name the default would be the malformed pair <> and </>. The session layouts
    // go unwrapped even when a group name is set.
    if (G.isEmpty() || em(Layout, {L::LayNfseAbrirSessao, L::LayNfseFecharSessao})) {
        TagI.clear();
        TagF.clear();
        return;
    }
    const FormaTags *f = forma(Layout);
    // Abaco opens plainly for one municipality, in the batch, consultations and cancellation only.
    const bool abaco = !em(Layout, {L::LayNfseGerar, L::LayNfseRecepcaoLoteSincrono, L::LayNfseSubstituiNfse});
    // A layout without a row, or a provider that matches no branch, keeps the default pair. Apart
    // from vazias, the branches change only the opening, so the closing tag must still fit the new
    // one.
    if (f) {
        if (f->vazias.contem(Provedor)) {
            TagI.clear();
            TagF.clear();
        } else if (f->semAbertura.contem(Provedor))
            TagI.clear();
        else if (f->simples.contem(Provedor) || (abaco && Provedor == P::proAbaco && Geral().CodigoMunicipio() == 1302603))
            TagI = '<' + G + '>';
        else if (f->comId.contem(Provedor))
            TagI = '<' + G + NameSpaceDad + " Id=" + Q + "consultar" + Q + '>';
        else if (f->formaSP.contem(Provedor))
            TagI = '<' + G + " xmlns=" + Q + kNameSpaceSP + Q + '>';
        else if (f->esquemaEquiplano && Provedor == P::proEquiplano)
            TagI = '<' + G + " xmlns:es=" + Q + NameSpaceEquiplano() + Q + ' ' + kXsi + " xsi:schemaLocation=" + Q +
                   NameSpaceEquiplano() + ' ' + QLatin1String(f->esquemaEquiplano) + Q + '>';
        else if (f->formaNotaBlu && Provedor == P::proNotaBlu)
            TagI = '<' + G + " xmlns=" + Q + kNameSpaceNotaBlu + Q + ' ' + kXsi + '>';
    }
    // UnidadeGestora is opened and closed inside the opening text, so the plain closing tag of the
    // group still balances it. CorpoEntreTags strips it together with the group tag.
    const QString agili = '<' + G + NameSpaceDad + "><UnidadeGestora>" + ExtrairDigitos(Geral().CNPJPrefeitura) +
                          "</UnidadeGestora>";
    switch (Layout) {
    case L::LayNfseRecepcaoLote:
        if (Provedor == P::proABase)
            TagI = '<' + G + NameSpaceDad + ' ' + kXsi + '>';
        else if (Provedor == P::proCTA)
            TagI = '<' + G + " xmlns:ns1=" + Q + kNameSpaceCTA + Q + " xmlns:tipos=" + Q + kNameSpaceCTA + Q + ' ' + kXsi +
                   " xsi:schemaLocation=" + Q + kNameSpaceCTA + " ReqEnvioLoteRPS.xsd" + Q + '>';
        else if (Provedor == P::proSaatri)
            TagI = '<' + G + NameSpaceDad + ' ' + kXsi + ' ' + kXsd + '>';
        break;
    case L::LayNfseConsultaLote:
        if (Provedor == P::proAgili)
            TagI = agili;
        break;
    case L::LayNfseConsultaNfseRps:
        // The second wrapper goes outside the group: its opening is put before TagI and its
        // closing after TagF, giving <ConsultarNfsePorRps><G>body</G></ConsultarNfsePorRps>, where
        // G is the group.
        if (Provedor == P::proDBSeller) {
            TagI = "<ConsultarNfsePorRps>" + TagI;
            TagF += "</ConsultarNfsePorRps>";
        }
        break;
    case L::LayNfseCancelaNfse:
        // Besides the tags, this case leaves in NameSpaceCan the namespaces declared on the
        // cancellation's opening. The last branch of the chain copies NameSpaceDad only while the
        // opening is still the default one, so a provider whose tags the table emptied keeps
        // NameSpaceCan empty.
        if (Provedor == P::proAgili)
            TagI = agili;
        else if (Provedor == P::proISSNet) {
            NameSpaceCan = QStringLiteral(" xmlns:p1=") + Q + kIssNet + "servico_cancelar_nfse_envio.xsd" + Q + " xmlns:tc=" + Q + kIssNet +
                           "tipos_complexos.xsd" + Q + " xmlns:ts=" + Q + kIssNet + "tipos_simples.xsd" + Q;
            // The p1 prefix is declared in NameSpaceCan on this same element, and the closing tag
            // has to be rebuilt to carry it too.
            TagI = "<p1:" + G + NameSpaceCan + '>';
            TagF = "</p1:" + G + '>';
        } else if (Provedor == P::proGINFES) {
            // GINFES still takes the cancellation of its second version.
            NameSpaceCan = QStringLiteral(" xmlns=") + Q + kGinfes + "servico_cancelar_nfse_envio" + Q + " xmlns:ns4=" + Q + kGinfes + "tipos" + Q;
            TagI = '<' + G + NameSpaceCan + '>';
        }
        else if (Provedor == P::proDSFSJC) {
            // The default namespace, ns3 and ns4 are all bound to this one quoted URI.
            const QString u = QString(Q) + kNameSpaceDSFSJC + Q;
            NameSpaceCan = " xmlns=" + u + " xmlns:ns3=" + u + " xmlns:ns4=" + u;
            TagI = '<' + G + NameSpaceCan + '>';
        } else if (!TagI.isEmpty() && TagI == '<' + G + NameSpaceDad + '>')
            NameSpaceCan = NameSpaceDad;
        // This comes after the chain above because that chain compares TagI with the default
        // opening; once wrapped, TagI would no longer match and NameSpaceCan would stay empty.
        if (Provedor == P::proDBSeller) {
            TagI = "<CancelarNfse>" + TagI;
            TagF += "</CancelarNfse>";
        }
        break;
    case L::LayNfseSubstituiNfse:
        // Agili takes its own opening and no inner element. The next condition uses f without a
        // null check, which holds only as long as the table keeps its row for this layout.
        if (Provedor == P::proAgili)
            TagI = agili;
        else if (Provedor != P::proAgiliv2 && !f->vazias.contem(Provedor)) {
            // The inner element opens last and closes first. With group SubstituirNfseEnvio and
            // both prefix and namespace empty, the tags become
            // <SubstituirNfseEnvio><SubstituicaoNfse> and
            // </SubstituicaoNfse></SubstituirNfseEnvio>.
            TagI += '<' + Prefixo3 + "SubstituicaoNfse>";
            TagF = "</" + Prefixo3 + "SubstituicaoNfse>" + TagF;
        }
        break;
    default: break;
    }
}

// Gives back the body without the group tags, or the whole message when it is not wrapped in the
// current TagI and TagF. It works only with the same tags the message was built with, so
// DefinirTagsGrupo must not run for another operation in between.
QString TNFSeWebService::CorpoEntreTags() const
{
    // The size test covers tags that overlap: a 15-character message could start with a
    // 10-character TagI and end with an 11-character TagF, and the length passed to mid would be
    // negative.
    if (!DadosMsg.startsWith(TagI) || !DadosMsg.endsWith(TagF) || DadosMsg.size() < TagI.size() + TagF.size())
        return DadosMsg;
    return DadosMsg.mid(TagI.size(), DadosMsg.size() - TagI.size() - TagF.size());
}

// Stops an operation that needs notes when the list is empty. The message is logged before the
// throw, and whatever the log call leaves in tratado is ignored, so the exception follows in
// either case.
void TNFSeWebService::ExigirNotas(const QString &mensagem) const
{
    if (FNotasFiscais->Count() == 0) {
        bool tratado = false;
        FxNFSe->FazerLog(QStringLiteral("ERRO: ") + mensagem, tratado);
        throw EFxNFSeException(mensagem);
    }
}

// Builds one Nota fragment in a generator of its own, so calls do not share text. A null motivo
// leaves MotivoCancelamento out, while a pointer to an empty string still writes the field through
// wCampo.
QString TNFSeWebService::NotaDSF(const QString &numero, const QString &codigo, const QString *motivo) const
{
    TGerador g;
    AplicarOpcoesGerador(g.Opcoes);
    // The attribute travels inside the group name, so its value is escaped by hand and the final Q
    // closes the quote. Number 123 gives Nota Id="nota:123"; the closing call below names the
    // element alone.
    g.wGrupo(QStringLiteral("Nota Id=\"nota:") + EscaparValorXml(numero) + Q);
    g.wCampo(tcStr, QString(), QStringLiteral("InscricaoMunicipalPrestador"), 1, 11, 1, Geral().Emitente().InscMun);
    g.wCampo(tcStr, QStringLiteral("#1"), QStringLiteral("NumeroNota"), 1, 12, 1, ExtrairDigitos(numero));
    g.wCampo(tcStr, QString(), QStringLiteral("CodigoVerificacao"), 1, 255, 1, codigo);
    if (motivo)
        g.wCampo(tcStr, QString(), QStringLiteral("MotivoCancelamento"), 1, 80, 1, *motivo);
    g.wGrupo(QStringLiteral("/Nota"));
    return g.ArquivoFormatoXML;
}

// Also stores the computed value in the Integridade member, replacing the one from an earlier
// call. The value is computed from sobre, so text changed after this call is not reflected in it.
QString TNFSeWebService::ElementoIntegridade(const QString &sobre)
{
    Integridade = FxNFSe->GerarIntegridade(sobre);
    TGerador g;
    g.wCampo(tcStr, QString(), QStringLiteral("Integridade"), 1, 2000, 1, Integridade);
    return g.ArquivoFormatoXML;
}

} // namespace quelvar::nfse
