#pragma once
// What the tax engine reads of the sale screen, through the screen's own view: its boxes by name as
// typed, whether each is enabled, its check boxes, and the snapshot built from them and the sale.
#include <QString>

#include "sale/taxes/ContextoTributario.h"

struct EstadoPrincipal;
class ServicosDialogos;

class VisaoTributaria {
 public:
  virtual ~VisaoTributaria() = default;
  virtual int abaDaVenda() const = 0;  // 0 counter, 1 NF-e
  // Any field, box or label of the form by its name (a combo box gives its text).
  virtual QString textoDoCampo(const QString& nome) const = 0;
  virtual bool campoHabilitado(const QString& nome) const = 0;
  virtual bool marcado(const QString& caixa) const = 0;
  // The combo's text is one of its own items (chosen, not only typed).
  virtual bool itemDaLista(const QString& combo) const = 0;
};

// The boxes and check boxes of the screen into the snapshot.
void lerTela(const VisaoTributaria& visao, ContextoTributario& c);
// The snapshot of the sale state, the login's settings and the recipient window; `visao` may be null
// (no screen: the boxes stay empty).
ContextoTributario contextoDaVenda(const EstadoPrincipal& e, const VisaoTributaria* visao, ServicosDialogos* dialogos);
