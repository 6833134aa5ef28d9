/*
 * Matches the marks in the caller's list to a typed amount, in memory only. If amount and
 * selection already agree at two decimals, or discount mode is on, the marks stay as they are.
 * Otherwise all are cleared before new ones are set, and the result carries the selection that
 * came out.
 */
#include "payment/receivables/Reselecao.h"

namespace {

// Step 4: from the top, whole lines while they fit.
void marcarDoTopo(LinhasParcela& linhas, Currency valor, Reselecao& r) {
  Currency soma;
  for (LinhaParcela& l : linhas) {
    if (!l.habilitada) continue;
    if (valor < soma) break;
    soma += l.saldo;
    l.marcada = true;
    // With balances 100, 50, 80 and 120 typed, the first line fits; the second would make 150, so
    // it is unmarked, the selection stays at 100 and the loop ends.
    if (valor >= soma) {
      r.selecao = soma;
      continue;
    }
    soma -= l.saldo;
    r.selecao = soma;
    l.marcada = false;
    break;
  }
}

}  // namespace

Reselecao reselecionarParcelas(LinhasParcela& linhas, Currency valor, Currency selecao, bool modoDesconto) {
  Reselecao r;
  r.selecao = selecao;
  if (valor.arredondado(2) != selecao.arredondado(2) && !modoDesconto) {
    for (int i = 0; i < int(linhas.size()); ++i)
      if (linhas[i].marcada) {
        ++r.cont;
        r.parcSel = i;
        linhas[i].marcada = false;
      }
    if (r.cont == 1 && !valor.isNegative()) {
      LinhaParcela& unica = linhas[r.parcSel];
      unica.marcada = true;
      r.selecao = unica.saldo;
      if (valor >= unica.saldo) {
        unica.marcada = false;
        r.parcSel = 0;
        r.cont = 0;
      } else {
        r.selecao = Currency();
      }
    }
    if (r.cont != 1) {
      r.parcSel = 0;
      r.cont = 0;
      r.selecao = Currency();
      marcarDoTopo(linhas, valor, r);
    }
  }
  r.avisar = valor.arredondado(2) != r.selecao.arredondado(2);
  return r;
}
