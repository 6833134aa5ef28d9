/*
 * Decides whether a payment of a given type may settle the pre-sale in progress, from a table of
 * accepted payment forms and, failing that, from the user's permission.
 */
#include "payment/receivables/PagamentoPrevenda.h"

#include <algorithm>
#include <initializer_list>

#include "domain/model/ChavesInstalacao.h"
#include "domain/model/DocumentosVenda.h"
#include "payment/windows/ContextoPagamento.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

struct Regra {
  int tipo;
  std::initializer_list<int> geral;
  std::initializer_list<int> daRegra;
};

// The store rule moves forms between types: form 7 fits type 3 in general but type 4 under the
// rule, and 9 and 10 fit type 3 only under it.
const Regra kRegras[] = {
    {2, {2, 3, 6, 13}, {2, 3, 6, 13}},
    {3, {1, 5, 7, 11, 14}, {1, 5, 9, 10, 11, 14}},
    {4, {4, 12}, {4, 7, 12}},
};

bool contem(std::initializer_list<int> l, int v) { return std::find(l.begin(), l.end(), v) != l.end(); }

}  // namespace

// A type without a row in the table is accepted with any form.
bool tipoCabeNaPrevenda(int tipo, int formaDePagamento, bool lojaDaRegra) {
  for (const Regra& r : kRegras)
    if (r.tipo == tipo) return contem(lojaDaRegra ? r.daRegra : r.geral, formaDePagamento);
  return true;
}

bool empresaNaRegra(const QString& regra, const QString& empresa) {
  return TChavesInstalacao::instancia().empresaNaRegra(regra, empresa);
}

// Only the first pre-sale of the list is examined. The permission request comes last, after every
// condition that allows the change without it.
bool PermitirAlterarPagamentoPrevenda(int tipo, const EstadoPrincipal& estado, bool comandaAberta,
                                      DireitosDoPagamento& direitos) {
  if (estado.listaDePrevendaEstaVazia() || comandaAberta) return true;
  const TPrevenda& p = *estado.listas.listaDePrevendas->front();
  if (p._isComanda || p._isOrcamento) return true;
  if (tipoCabeNaPrevenda(tipo, p._formaDePagamento, empresaNaRegra(QStringLiteral("pagamentoPrevenda"), estado.vEmpresa))) return true;
  const QString direito = QStringLiteral("629");
  if (direitos.usuarioTemPermissao(direito)) return true;
  int liberou = 0;
  return direitos.verificarPermissao(direito, QStringLiteral("Alterar forma pagamento pré-venda"), liberou);
}
