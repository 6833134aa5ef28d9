/*
 * Arithmetic and wording of a discount given on the whole note. The net asked for is reduced to
 * its products part, turned into a percentage and judged against the limit, and the cents left
 * over by rounding are settled on one item. The functions keep no state, and only the last one
 * changes the items.
 */
#include "sale/dialogs/DescontoNota.h"

#include <cmath>

#include "platform/core/Arredondamento.h"
#include "platform/core/NumeroBr.h"

namespace descontonota {

Currency produtosLiquido(Currency liquido, const TImpostosNF& t, Currency convenio) {
  // The agreement discount offsets the charges: a net of 110.00 with 10.00 of IPI, 5.00 of freight
  // and an agreement of 2.00 leaves 97.00.
  return liquido - (t._vIpiProdutos + t._vFrete + t._vSeg + t._vOutrasDespAcessoria + t._vIIProdutos +
                    t._vIcmsSTProdutos - convenio);
}

std::optional<double> percentual(Currency produtos, Currency liquidoProdutos) {
  // Without products there is no base to divide by. Otherwise 200.00 reduced to 190.00 gives 5,
  // and a net above the products gives a negative percentage.
  if (produtos == Currency()) return std::nullopt;
  return (produtos - liquidoProdutos).toDouble() / produtos.toDouble() * 100;
}

Decisao decidir(double p, double limite, bool notaDeVenda) {
  Decisao d;
  // No discount, a surcharge or a note that is not a sale needs no right, and the texts stay
  // empty.
  if (p <= 0 || !notaDeVenda) {
    d.livre = true;
    return d;
  }
  const QString texto = formatarNumeroBr(p, 4, false);
  // The limit itself is still within: 5 against a limit of 5 asks for right 613, not 615.
  const bool dentro = p <= limite;
  const QString faixa = dentro ? QStringLiteral("DENTRO") : QStringLiteral("ACIMA");
  d.direito = dentro ? 613 : 615;
  d.dialogo = QStringLiteral("O desconto de ") + texto + QStringLiteral(" %, está ") + faixa +
              QStringLiteral(" do limite permitido.");
  d.auditoria = QStringLiteral("Deu um desconto de ") + texto + QStringLiteral(" %, (") + faixa + QStringLiteral(" do limite)");
  d.autorizacao = QStringLiteral("Autorizou desconto de ") + texto + QStringLiteral(" %, (") + faixa + QStringLiteral(" do limite)");
  return d;
}

void acertarCentavos(Lista<TItemNF>& itens, Currency descontoNota) {
  Currency soma;
  TItemNF* maior = nullptr;
  for (auto& i : itens) {
    if (!i) continue;
    soma += Currency::fromDouble(ArredondarMoeda(i->_vDesconto));
    // The strict comparison keeps the first item when prices tie.
    if (!maior || i->_precoTotal > maior->_precoTotal) maior = i.get();
  }
  // For a discount of 10.00 split as 3.33 three times the difference is 0.01, so the dearest item
  // ends with 3.34 and its total drops by 0.01. A negative difference works the other way.
  const Currency diferenca = descontoNota - soma;
  if (!maior || diferenca == Currency()) return;
  maior->_vDesconto = (Currency::fromDouble(ArredondarMoeda(maior->_vDesconto)) + diferenca).toDouble();
  maior->_precoTotal = maior->_precoTotal - diferenca;
}

}  // namespace descontonota
