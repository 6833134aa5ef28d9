/*
 * Loads a person's phones on first use and keeps the result, even an empty one when no loader is
 * set.
 */
#include "domain/model/EntidadesSimples.h"

const Lista<TTelefone>& TPessoa::telefones() {
  if (!F_telefones) F_telefones = F_carregador ? F_carregador(codigo) : Lista<TTelefone>{};
  return *F_telefones;
}
