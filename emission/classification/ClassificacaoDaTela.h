#pragma once
// The classification's snapshot taken from the main form's state and the recipient form.
#include "emission/classification/ClassificacaoVenda.h"

struct EstadoPrincipal;
class ServicosDialogos;

// `abaNFC`: the NFC-e tab is the active one.
TelaClassificacao telaClassificacao(const EstadoPrincipal& estado, bool abaNFC, ServicosDialogos& dialogos,
                                    const IPagamentoEmissao* pagamento);
