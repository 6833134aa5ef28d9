#pragma once

// Helpers of the consultation, event and inutilização tests.

#include "AmbienteServicos.h"
#include "nfe/messages/EventoNFe.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quelvar::testsupport {

inline const QString kSchemasNFe = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/");

// Every section of the address table gets its own path on the server ("/NFe_SP_H" ...), so a test sees
// which section a call used.
void enderecosPorSecao(Emissao &e);
// A valid access key of the sample issuer for a state, a model and a number.
QString chaveDe(int cUF, int modelo, int n);
// One event of the type with the details its schema asks for.
TInfEvento &novoEvento(TEventoNFe &lote, TpcnTpEvento tipo, const QString &chave, int seq = 1);
// The path of the last request the server received.
QString ultimoCaminho(const Emissao &e);
// Files below the folder matching the filter, sorted.
QStringList arquivosEm(const QString &pasta, const QString &filtro);
QByteArray lerArquivo(const QString &caminho);
// The message of the component's error the call raised; empty when it raised none.
QString mensagemDe(const std::function<void()> &f);

}  // namespace quelvar::testsupport
