#pragma once
// The delivery place chosen on the delivery address window, put into the sale: refused for another
// state once items were entered (their taxation would be wrong); otherwise the recipient takes the
// delivery state for taxation, keeping its own, and the items' taxes are recomputed.
#include "domain/model/DocumentosVenda.h"

class ServicosTelaVenda;
struct EstadoPrincipal;

// False, with the window's message shown, when the address cannot be the note's delivery place.
bool selecionarEnderecoEntrega(ServicosTelaVenda& tela, const TEnderecoEntrega& endereco);

// The recipient taxed in the delivery state, its own kept in `_UFDestinatario`; `idDest` follows.
// Called again whenever the header rebuilds the recipient from its form.
void tributarNaUFDaEntrega(EstadoPrincipal& estado);
