#pragma once
// The item editor's controls as one table: name, caption, tab, key filter and length, the item
// property behind it and when it is written (on Save, on leaving it, or only shown). The window
// builds itself from it and Save walks it; the rules of the few special controls live in
// GravacaoItem.
#include <QString>

#include <variant>
#include <vector>

#include "domain/model/ItemNF.h"

namespace editor {

enum Aba { Dados, Icms, IcmsRetido, PisCofins, IpiIIssqn, Lotes, InfoAdicional, Consignacao };
enum class Entrada { Valor, Digitos, Livre, Desabilitado, SomenteLeitura, Memo, Caixa, CaixaDesabilitada };

using Propriedade = std::variant<std::monostate, double TItemNF::*, Currency TItemNF::*, QString TItemNF::*>;

struct Campo {
  const char* nome;
  const char* rotulo;
  Aba aba;
  Entrada entrada;
  int maximo;            // characters; 0 without a limit
  Propriedade propriedade;  // monostate: written by a rule of its own, or only shown
  bool noSalvar;         // Save writes the property
  int naSaida;           // -1: not on leaving; 0: always; n: only with exactly n characters
};

const std::vector<Campo>& campos();
const Campo* campo(const QString& nome);

// A box's text as the item takes it: a text that is no number counts as 0; Currency rounded to 4.
double numero(const QString& texto);
void escrever(TItemNF& item, const Propriedade& p, const QString& texto);

}  // namespace editor
