#pragma once
// The settlement window's settings in the running program: the login's values, the configuration
// row's flags and the store rules that change the list and the save.
#include "payment/receivables/TFrmReceberParcial.h"

struct EstadoPrincipal;

ConfiguracaoBaixa configuracaoBaixa(db::Connection& c, const EstadoPrincipal& e);
