/*
 * Splits the buttons in two opposite groups: Padrao enables navigation and new, change or delete,
 * other states only save and cancel.
 */
#include "app/registrations/EstadoCadastro.h"

BotoesCadastro botoesDoEstado(Tstatus estado) {
  BotoesCadastro b;
  const bool navegando = estado == Tstatus::Padrao;
  b.novo = b.alterar = b.excluir = b.primeiro = b.proximo = b.anterior = b.ultimo = navegando;
  b.salvar = b.cancelar = !navegando;
  b.imprimir = false;
  return b;
}

Tstatus estadoAtual(const TipoStatus& status) { return status.empty() ? Tstatus::Padrao : *status.begin(); }
