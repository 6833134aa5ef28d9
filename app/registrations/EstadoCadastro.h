#pragma once
// The state machine of the registration windows: which command buttons a state enables, and the
// state a page change leaves. Plain logic, tested without a screen.
#include <set>

enum class Tstatus { Padrao, Novo, Alterar, Baixa };
using TipoStatus = std::set<Tstatus>;  // holds one member; empty before the first press counts as Padrao

struct BotoesCadastro {
  bool novo = false, salvar = false, alterar = false, excluir = false, cancelar = false;
  bool primeiro = false, proximo = false, anterior = false, ultimo = false, imprimir = false;
};

BotoesCadastro botoesDoEstado(Tstatus estado);
// The state whose buttons a page other than the list shows.
Tstatus estadoAtual(const TipoStatus& status);
