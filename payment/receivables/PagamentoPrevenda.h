#pragma once
// Whether the payment kind asked for fits the payment form agreed in the first imported pre-sale.
// A kind that does not fit goes on only with right 629 or a supervisor's release; the caller shows
// its own refusal.
#include <QString>

struct EstadoPrincipal;
class DireitosDoPagamento;

// Kinds the payment window asks for: 2 card, 3 store-credit instalments, 4 cheque; others always fit.
// `lojaDaRegra`: the store is in this rule's customer-rule list.
bool tipoCabeNaPrevenda(int tipo, int formaDePagamento, bool lojaDaRegra);

// The rule's list of company keys (the installation's customer key of that name, comma separated)
// holds the upper-cased company name.
bool empresaNaRegra(const QString& regra, const QString& empresa);

bool PermitirAlterarPagamentoPrevenda(int tipo, const EstadoPrincipal& estado, bool comandaAberta,
                                      DireitosDoPagamento& direitos);
