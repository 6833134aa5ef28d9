#pragma once

#include <QString>

// Namespace of the NF-e layout messages.
QString NamespaceNFe();
// The namespace as an xmlns attribute text: xmlns="...".
QString AtributoNamespaceNFe();

class TLeitor;
enum class TpcnTipoAmbiente : quint8;
enum class TpcnTpEvento : quint8;

// Field readers of the answer readers: an absent field gives 0 / empty, a malformed one raises
// EFxErroConversao so the reader reports the answer as unreadable.
int LerInteiro(TLeitor &leitor, const QString &tag);
double LerDecimal(TLeitor &leitor, const QString &tag);
QString LerTexto(TLeitor &leitor, const QString &tag);
TpcnTipoAmbiente LerAmbiente(TLeitor &leitor, const QString &tag = QStringLiteral("tpAmb"));
TpcnTpEvento LerTipoEvento(TLeitor &leitor, const QString &tag = QStringLiteral("tpEvento"));
