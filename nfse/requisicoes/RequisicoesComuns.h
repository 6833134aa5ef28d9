#pragma once

// Request pieces several operations write the same way.

#include "nfse/requisicoes/TNFSeG.h"

namespace quelvar::nfse {

// With P4, the credentials group of Sigep.
void credenciaisSigep(TNFSeG &g);
// The opened Cabecalho of IssDSF, CTA and Siat with the city and the sender; the caller closes it.
void cabecalhoDSF(TNFSeG &g);
// The SP header: sender document, then the fields the operation adds, then closed.
void cabecalhoSP(TNFSeG &g, void (*campos)(TNFSeG &));
// CONAM's login, its values escaped.
void loginCONAM(TNFSeG &g);
// The assessor call; webxml travels as element text.
void chamadaAssessor(TNFSeG &g, const char *operacao, const QString &webxml);
// WebFisco's typed fields down to the note kind; the cancellation adds its reason.
void camposWebFisco(TNFSeG &g);
// Equiplano's provider block, no prefix.
void prestadorEquiplano(TNFSeG &g);
// Closes the DSF header and appends the batch with its RPS.
void fecharCabecalhoComLote(TNFSeG &g);
// The DSF header with transacao and Versao, closed, and the batch appended.
void cabecalhoDSFComLote(TNFSeG &g, qint16 maxTransacao);
// Agili's issuer: wrapped CNPJ and registration, inside IdentificacaoPrestador with the key for ve100.
void prestadorAgili(TNFSeG &g);
// NumeroLote, Cnpj without wrapper, InscricaoMunicipal, QuantidadeRps and the RPS list, all with P4.
void camposLoteSimples(TNFSeG &g);
// Governa's P4 group holding the registration, file version, access key and the appended notes.
void loteGovernaEm(TNFSeG &g, const QString &grupoP4);
// The RPS of the batch inside the P4 list element.
void listaRps(TNFSeG &g);

} // namespace quelvar::nfse
