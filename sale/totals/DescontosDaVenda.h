#pragma once
// The discounts of the sale on screen, as its windows and fields ask for them: the note percentage
// (rights 613/615, the limit, a supervisor release), the stored percentage applied again, an item's
// typed price. Each call takes the screen's snapshot, runs the engine over the sale and leaves the
// discount unapplied when its release is refused.
#include <QString>

#include "platform/core/Currency.h"

namespace db {
class Connection;
}
struct EstadoPrincipal;
class DireitosDesconto;
class ServicosDialogos;
class VisaoTributaria;
class Descontos;

class DescontosDaVenda {
 public:
  DescontosDaVenda(db::Connection& conexao, const VisaoTributaria* visao, ServicosDialogos* dialogos,
                   DireitosDesconto& direitos)
      : m_c(conexao), m_visao(visao), m_dialogos(dialogos), m_direitos(direitos) {}
  // The typed note percentage (0 when it is no number); answers whether it was applied.
  bool verificarPossibilidadeDesconto(EstadoPrincipal& e, const QString& texto);
  // The stored percentage on every item again, DIFAL, totals.
  void ajusteDescontoNototal(EstadoPrincipal& e);
  // A percentage already agreed (a total typed in value): applied without asking.
  void aplicarPercentualNota(EstadoPrincipal& e, double percentual, bool auditar);
  // True when the product may enter at the typed price.
  bool verificarPossibilidadeDescontoItem(EstadoPrincipal& e, Currency digitado, Currency doItem, const QString& produto);
  // The note discount that makes the note match the imported documents.
  bool calcularDescontoPrevendaPedido(EstadoPrincipal& e);
  // The percentage the last call above settled on.
  double percentualDosDocumentos() const { return m_percentualDosDocumentos; }
  // The confirmation's discounts (see Descontos).
  void aplicarDescontoConsumidorPadrao(EstadoPrincipal& e);
  void aplicarDescontoAVistaCliente(EstadoPrincipal& e);
  void ajustarDiferencaDescontoItens(EstadoPrincipal& e);
  // A sale note (the counter, or an NF-e of nature sale with its kind of entry).
  bool isNotaDeVenda(const EstadoPrincipal& e) const;

 private:
  template <class F>
  auto executar(EstadoPrincipal& e, F&& passo);
  db::Connection& m_c;
  const VisaoTributaria* m_visao;
  ServicosDialogos* m_dialogos;
  DireitosDesconto& m_direitos;
  double m_percentualDosDocumentos = 0;
};
