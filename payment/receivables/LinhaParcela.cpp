/*
 * Turns instalments into the fixed-width text lines of the settlement list, supplies the matching
 * heading, and totals their balances.
 */
#include "payment/receivables/LinhaParcela.h"

#include <QStringList>

#include "platform/helpers/RotinasTexto.h"
#include "platform/core/DataBr.h"

namespace {

QString campo(const QString& t, int largura) { return CompletarComEspacos(t, largura, 1); }
QString dinheiro(Currency v, int largura) { return campo(v.toString(2, false), largura); }

}  // namespace

QString textoLinha(const LinhaParcela& l, bool layoutBruto) {
  // In the gross layout a balance of 90.00 with an entry discount of 10.00 shows 100.00 here; the
  // standard layout shows the issue date.
  const QString quinto = layoutBruto ? dinheiro(l.saldo + l.descontoLancamento, 10) : formatarData(l.emissao);
  const QStringList campos = {campo(l.lancamento, 10), campo(l.documento, 10), formatarData(l.vencimento),
                              dinheiro(l.saldo, 10),    quinto,                campo(l.vendedor, 5),
                              l.status,                 dinheiro(l.valor, 10), dinheiro(l.acrescimo, 10),
                              dinheiro(l.desconto, 10)};
  return campos.join(QStringLiteral(" |"));
}

// The spacing is set by hand to sit over the widths used in textoLinha, so a change to either
// needs the other.
QString cabecalhoLista(bool layoutBruto) {
  return layoutBruto ? QStringLiteral("   Lançamento Documento   Vencimento  Líquido     Bruto"
                                      "        Vend  Stat Valor      Acréscimo  Desconto")
                     : QStringLiteral("  Lançamento  Documento   Vencimento  Saldo"
                                      "                   Vend  Stat Valor      Acréscimo  Desconto");
}

Currency somaSaldos(const LinhasParcela& linhas, bool soMarcadas) {
  Currency s;
  for (const LinhaParcela& l : linhas)
    if (!soMarcadas || l.marcada) s += l.saldo.arredondado(2);
  return s;
}
