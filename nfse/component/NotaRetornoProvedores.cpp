// The saved NFS-e document of the two providers whose answer carries only the note's own data: the
// rest comes from the signed RPS that was sent.

#include "nfse/component/TNFSeWebService.h"

#include "dfe/util/FxXmlTexto.h"

namespace quelvar::nfse {

namespace {

// The element of that name in any case, also under a namespace prefix written in any case.
QString elemento(const QString &xml, const QString &tag) { return ExtrairConteudoTag(xml, tag, true, true, true); }
QString conteudo(const QString &xml, const QString &tag) { return ExtrairConteudoTag(xml, tag, false, true, true); }

const QString kNameSpaceEL = QStringLiteral("http://www.el.com.br/nfse/xsd/el-nfse.xsd");

} // namespace

const QString &NameSpaceEquiplano()
{
    static const QString ns = QStringLiteral("http://www.equiplano.com.br/esnfs");
    return ns;
}

QString GerarXmlNFSeEquiplano(const QString &rpsAssinado, const QString &notaResposta)
{
    return QStringLiteral("<compNfse xmlns=\"") + NameSpaceEquiplano() + QStringLiteral("\"><nfse>") + notaResposta +
           conteudo(rpsAssinado, QStringLiteral("rps")) + QStringLiteral("</nfse></compNfse>");
}

QString GerarXmlNFSeEL(const QString &rpsAssinado, const QString &notaResposta)
{
    const QString rps = conteudo(rpsAssinado, QStringLiteral("Rps"));
    const auto de = [&rps](const char *tag) { return elemento(rps, QString::fromLatin1(tag)); };
    const auto daNota = [&notaResposta](const char *tag) { return conteudo(notaResposta, QString::fromLatin1(tag)); };
    return QStringLiteral("<tcListaNFse xmlns=\"") + kNameSpaceEL + QStringLiteral("\"><Nfse><Id>") + daNota("idNota") +
           QStringLiteral("</Id>") + de("LocalPrestacao") + de("IssRetido") + de("DataEmissao") +
           QStringLiteral("<IdentificacaoNfse><Numero>") + daNota("numero") + QStringLiteral("</Numero><NumeroRps>") +
           daNota("rpsnumero") + QStringLiteral("</NumeroRps><Serie>NFS-e</Serie>") + de("Tipo") +
           QStringLiteral("</IdentificacaoNfse>") + de("DadosPrestador") + de("DadosTomador") + de("Servicos") +
           de("Valores") + de("Status") + QStringLiteral("</Nfse></tcListaNFse>");
}

} // namespace quelvar::nfse
