#pragma once
// How the item editor's texts go into the item: Save (every control of the table, then the
// special ones, the returned IPI and the consignment note), the writes on leaving a control, the
// PIS/COFINS value rules and the "Zerar" of the whole note. Texts come by control name.
#include <QString>

#include <functional>
#include <optional>

#include "domain/model/ItemNF.h"
#include "sale/state/EstadoPrincipal.h"

namespace editor {

using Textos = std::function<QString(const char* nome)>;

struct ContextoItem {
  const EstadoPrincipal& estado;
  int natureza = -1;       // the header's nature, -1 without it
  bool cabecalho = false;  // the header window exists
  bool exterior = false;   // the recipient's destination indicator is 3 (abroad)
  bool outroEstado() const {
    return estado.dest && !estado.dest->_UF.isEmpty() && estado.dest->_UF != estado.vEstado;
  }
};

// Save: nothing written and the message answered when a text cannot be taken (the consigned
// quantity that is no number); otherwise every Save field is written.
std::optional<QString> gravarAlteracoesNoItem(TItemNF& item, const Textos& texto, const ContextoItem& c);

// On leaving a control: true when the item took the text.
bool gravarNaSaida(TItemNF& item, const char* nome, const QString& texto, const ContextoItem& c);
// The bar code an item takes from the editor: the typed code when it has 8 characters or more and
// does not start with "2" (an in-store code), else "SEM GTIN".
QString codigoDeBarras(const QString& texto);
// The memo always; the supplier-return data only when all four of its texts are filled.
void gravarDadosAdicionais(TItemNF& item, const Textos& texto);

// base × rate ÷ 100 as "0.00".
QString calcularValorDoImposto(const QString& base, const QString& aliquota);

// "Zerar": CST "06" and zero PIS and COFINS (own and ST) on every item of the list.
void zerarPisCofins(Lista<TItemNF>& itens);

}  // namespace editor
