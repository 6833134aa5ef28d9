// The namespace attributes of a request body's group element, by provider: most declare the
// provider's namespace on the body's prefix, a few add their own declarations or fix them.

#include "nfse/component/NameSpacesNFSe.h"
#include "nfse/component/TFxNFSe.h"
#include "nfse/component/TNFSeWebService.h"

namespace quelvar::nfse {

using P = TnfseProvedor;

namespace {

const QChar Q = QLatin1Char('"');

QString aspas(const QString &t) { return Q + t + Q; }

} // namespace

// Leaves the attribute value open: the caller appends the address and the closing quote. An empty
// prefix gives xmlns=" and "nfse:" gives xmlns:nfse=".
QString TNFSeWebService::AberturaNameSpace(const QString &prefixo)
{
    return prefixo.isEmpty() ? QStringLiteral("xmlns=") + Q
                             : QStringLiteral("xmlns:") + QString(prefixo).remove(QLatin1Char(':')) + '=' + Q;
}

QString TNFSeWebService::NameSpaceDoCorpo()
{
    // Without a schema name for the service the group element gets no declarations at all.
    if (xsdServico.isEmpty())
        return {};
    // The provider's namespace as configured, without the schema name; the cases below return it,
    // extend it or ignore it.
    const QString proprio = AberturaNameSpace(Prefixo3) + NameSpace + Q;
    switch (Provedor) {
    case P::proWebISS:
    case P::proWebISSv2:
    case P::proInfisc:
    case P::proInfiscv11:
    case P::proSMARAPD:
    case P::proGiap: return proprio;
    case P::proIssDSF:
    case P::proSiat:
        return proprio + " xmlns:tipos=" + aspas(ns::kDSFTipos) + ' ' + ns::kXsi + " xsi:schemaLocation=" +
               aspas(ns::kDSFLote + ' ' + ns::kDSFEsquemas + xsdServico);
    case P::proGovBR: return "xmlns:ns2=" + aspas(ns::kDSig) + " xmlns:ns3=" + aspas(ns::kABRASFv1);
    // The default namespace here includes the schema name, and the same text is the first half of
    // the schemaLocation pair, so the two must stay equal.
    case P::proEL: {
        const QString esquema = NameSpace + Separador + xsdServico;
        return "xmlns=" + aspas(esquema) + ' ' + ns::kXsi + ' ' + ns::kXsd + " xsi:schemaLocation=" +
               aspas(esquema + ' ' + xsdServico + ' ');
    }
    case P::proNFSeBrasil: return "xmlns:xs=" + aspas(ns::kNFSeBrasilRps) + ' ' + ns::kXsi;
    case P::proSigep:
        return "xsi:schemaLocation=" + aspas(ns::kABRASFv2 + " nfse-v2.xsd") + ' ' + ns::kXsi + ' ' + proprio +
               " xmlns:ds=" + aspas(ns::kDSig);
    case P::proTiplanv2: return proprio + ' ' + ns::kXsd + ' ' + ns::kXsi;
    case P::proWebFisco: return proprio + " xmlns:enc=" + aspas(ns::kSoapEncoding);
    default: break;
    }
    // A configured separator means the namespace stands alone. With none, the schema name is part
    // of it: "urn:x/" and "a.xsd" give "urn:x/a.xsd".
    if (!Separador.isEmpty())
        return proprio;
    // A side effect besides the returned text: the SSL object receives the same namespace, or an
    // empty one for this municipality code. The earlier returns leave it as it was.
    FxNFSe->SSL()->NameSpaceURI = Geral().CodigoMunicipio() == 1302603 ? QString() : NameSpace + xsdServico;
    return AberturaNameSpace(Prefixo3) + NameSpace + xsdServico + Q;
}

} // namespace quelvar::nfse
