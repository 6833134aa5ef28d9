#pragma once

// The namespace URIs and hosts of the outside parties, as their published schemas and addresses write
// them, shared by the request and answer side of the NFS-e web services.

#include <QString>

namespace quelvar::nfse::ns {

inline const QString kXsi = QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
inline const QString kXsd = QStringLiteral("xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"");
inline const QString kDSig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
inline const QString kSoapEncoding = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
inline const QString kABRASFv1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
inline const QString kABRASFv2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
// DSF's "WsNFe2" schemas: batch and types, and the folder its schemaLocation points into.
inline const QString kDSFLote = QStringLiteral("http://localhost:8080/WsNFe2/lote");
inline const QString kDSFTipos = QStringLiteral("http://localhost:8080/WsNFe2/tp");
inline const QString kDSFEsquemas = QStringLiteral("http://localhost:8080/WsNFe2/xsd/");
inline const QString kNFSeBrasilRps = QStringLiteral("http://www.nfsebrasil.net.br/nfse/rps/xsd/rps.xsd");
// EReceita's published hosts: production on its secure web-service host, tests on the plain www3 one.
inline const QString kHostEReceitaProducao = QStringLiteral("https://webservice.ereceita.net.br");
inline const QString kHostEReceitaHomologacao = QStringLiteral("http://www3.ereceita.net.br");

} // namespace quelvar::nfse::ns
