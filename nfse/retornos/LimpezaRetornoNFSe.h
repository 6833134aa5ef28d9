#pragma once

// Text clean-up of provider answers before the readers search them by plain tag names: prefixes,
// default namespaces, language attributes and blanks between tags. Text only, no XML parsing.

#include "nfse/conversao/ProvedoresNFSe.h"

#include <QString>
#include <QStringList>

namespace quelvar::nfse {

// The default-namespace addresses the clean-up drops (published schema addresses).
namespace namespaces {
inline const QString kNfse3 = QStringLiteral("http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd");
inline const QString kISSNetLoteResposta =
    QStringLiteral("http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_enviar_lote_rps_resposta.xsd");
inline const QString kISSNetTipos =
    QStringLiteral("http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd");
inline const QString kABRASFArquivos = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
inline const QString kABRASF = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
} // namespace namespaces

// The tag prefixes every answer loses, in the order they are removed.
const QStringList &PrefixosRetorno();

QString RetirarPrefixoTag(const QString &xml, const QString &prefixo);
QString RetirarPrefixosXml(const QString &xml, TnfseProvedor provedor);
QString RetirarXmlLang(const QString &xml, TnfseProvedor provedor);
QString RetirarNameSpaces(const QString &xml);
QString VersaoXMLDoRetorno(const QString &xml);
QString RetirarEspacosEntreTags(const QString &xml);

// The answer without prefixes, language and default namespaces.
QString LimparRetorno(const QString &xml, TnfseProvedor provedor);
// What every answer reader searches: the cleaned answer with each element by its local name, whatever
// prefix the provider chose, and no namespace declarations or blanks inside the tags.
QString RetornoParaLeitura(const QString &xml, TnfseProvedor provedor);

} // namespace quelvar::nfse
