#pragma once
// The supply command: right 834 (or a supervisor's release), the amount asked in an input box and
// refused unless above zero, then the movement saved with the releasing user's code.
class DireitosDoPagamento;
class TCaixaMovimentos;

// True when a supply was saved.
bool lancarSuprimento(DireitosDoPagamento& direitos, TCaixaMovimentos& caixa);
