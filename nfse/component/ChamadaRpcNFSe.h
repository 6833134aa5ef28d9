#pragma once

// A message the program writes as a plain call (the operation element holding its parameters) put in the
// form of an RPC/encoded SOAP call: the operation in the service's namespace with the SOAP encoding
// style, each parameter with its xsi:type. The provider file asks for it with the envelope marker
// %ChamadaRPC%.

#include <QString>

namespace quelvar::nfse {

// `mensagem`'s root becomes urn:<root> in `servico`; a parameter with elements inside is of the
// service's type "tc" + its name, a parameter with text only an xsd:string. Empty when `mensagem` is
// not well-formed.
QString ChamadaRpcCodificada(const QString &mensagem, const QString &servico);

} // namespace quelvar::nfse
