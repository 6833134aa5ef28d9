#pragma once
// The RPS receipt of the service note on screen: the login's issuer, the sale's taker and service
// items, the tab's boxes kept when the note went out and the municipality's answer.
#include "emission/reports/ReciboRPS.h"

struct EstadoPrincipal;
struct TConfiguracaoPrincipal;

EntradaReciboRPS entradaReciboRPS(const EstadoPrincipal& e, const TConfiguracaoPrincipal& cfg);
