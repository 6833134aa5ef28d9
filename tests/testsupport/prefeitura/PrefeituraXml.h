#pragma once

// What the municipality double's request checks and answers share: the ABRASF namespace, escaping,
// the message list of a refusal and the RPS a message carries.

#include "prefeitura/PrefeituraSimulada.h"

namespace quelvar::testsupport::prefeitura {

inline const QString kNs = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
inline const QString kNs1 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");

QString escapar(const QString &t);
QString mensagens(const QList<PrefeituraSimulada::Mensagem> &lista);
// The RPS of the message (in its batch, or alone for generation and substitution), as written.
QStringList rpsDoLote(const QString &corpo);
// The schema's complaints about `xml`, empty when it is valid.
QString validar(const QString &xml, const QString &arquivoSchema);
// The document's element and its namespace.
QPair<QString, QString> raiz(const QString &corpo);

} // namespace quelvar::testsupport::prefeitura
