#pragma once
// Reading the municipality's answers: the ABRASF message out of its SOAP envelope (escaped text or
// elements), and the fields the stand-in reports. A document type declaration is refused, so no
// entity of the answer is ever expanded; an unreadable answer throws std::runtime_error.
#include <QString>
#include <QStringList>

namespace nfseutil {

// The ABRASF answer carried by the envelope; a SOAP fault throws with its text.
QString mensagemDoEnvelope(const QString& envelope);
// The text of the first element of that local name inside the element named `dentroDe` (empty: anywhere).
QString campo(const QString& xml, const QString& nome, const QString& dentroDe = QString());
// "Codigo - Mensagem (Correcao)" for each MensagemRetorno, one a line.
QString mensagensDeRetorno(const QString& xml);
// The answer's root element name.
QString raiz(const QString& xml);

}  // namespace nfseutil
