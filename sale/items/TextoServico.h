#pragma once
// The service note of customer key Vandrel: the product read on the NF-e code field takes the text the
// operator stored by "Concatenar texto serviço" after its description, and the price of the recipient's
// open instalment of the month; the CFOP field is next.
struct AmbienteItens;

namespace itens {
void concatenarTextoServico(AmbienteItens& a);
}
