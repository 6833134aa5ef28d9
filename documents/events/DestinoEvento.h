#pragma once
// The authority code and environment each issued-document event passes to the closed component:
// one row per event of the table in DestinoEvento.cpp (beside the emission's servicoDoEnvio).
#include <QString>

enum class EventoFiscal { Cancelamento, Inutilizacao, CartaCorrecao };

struct DestinoEvento {
  QString sigla;    // "SVRS", "svrs", "SVC-AN", "SVC-RS" or the state's letters
  int ambiente = 2; // 1 production
};

// ufWebService: the configured authority letters; vEstado: the issuer's state; ambienteEmissao:
// 1 production, 2 homologation, 6 SVC-AN, 7 SVC-RS.
DestinoEvento destinoDoEvento(EventoFiscal evento, bool nfce, int ambienteEmissao, const QString& ufWebService,
                              const QString& vEstado);
