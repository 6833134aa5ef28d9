/*
 * Carries a confirmed sale through the checks and discounts that come before payment, changing the
 * sale in EstadoPrincipal and reaching the screen through TelaConfirmacao. The functions are
 * separate steps for a caller to run; those that return bool answer false when the confirmation
 * must end, after a message or question of their own. The prize step keeps its memory in two
 * fields of the state, premioFidelidade and jaUsouDescontoFidelidade, so that confirming twice
 * gives the same percentage.
 */
#include "emission/sending/PassosConfirmacao.h"

#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/NEGQuelvar.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

const QString kPremioOutraVez = QStringLiteral("A premiação ficará para outra oportunidade.");

// With the prize reset, a later confirmation of this sale leaves aplicarPremioFidelidade at its
// first check.
void descartarPremio(EstadoPrincipal& e, const QString& titulo) {
  e.premioFidelidade.reset();
  ui::showMessage(kPremioOutraVez, titulo, ui::Icon::Information);
}

// Computed as the extended-precision expression it is, kept as the note's four-decimal percentage.
double emQuatroCasas(double v) { return Currency::fromDouble(v).toDouble(); }

void premioEmValor(EstadoPrincipal& e, TelaConfirmacao& tela, bool nfe) {
  TImpostosNF& t = *e.totaisNF;
  const Currency premio = e.premioFidelidade->vlValor;
  // The comparison is strict: a prize equal to the total goes on, and the 100% test below decides
  // it for the counter.
  if (premio > t._vTotalNF) return descartarPremio(e, QStringLiteral("Desconto do premio maior que o total da venda."));
  const double produtos = t._vTotalProdutos.toDouble(), total = t._vTotalNF.toDouble(), valor = premio.toDouble();
  if (produtos <= 0 || total <= 0) return;  // nothing to take the prize off
  // The total already lacks a prize applied earlier, so its share of the products is worked out
  // here to be taken off again below.
  const double anterior = e.jaUsouDescontoFidelidade ? valor / produtos * 100 : 0;
  const double antigo = t._pDesconto;
  // Products 200, total 180 at 10% and a prize of 18: (1 - 162/200) * 100 gives 19%. Confirmed
  // again, the total is 162, the formula gives 28 and anterior takes off 9, so it stays 19%.
  t._pDesconto = emQuatroCasas(antigo == 0 ? valor / total * 100 : (1 - (total - valor) / produtos) * 100 - anterior);
  // Compared as Currency, so a double a hair off 100 still counts as 100. The old percentage goes
  // back before the prize is dropped.
  if (!nfe && Currency::fromDouble(t._pDesconto) == Currency::fromInt(100)) {
    t._pDesconto = antigo;
    return descartarPremio(e, QStringLiteral("O desconto do premio é igual ao total da venda."));
  }
  if (t._pDesconto > 0) {
    tela.aplicarPercentualNota(t._pDesconto, nfe);
    e.jaUsouDescontoFidelidade = true;
  }
}

}  // namespace

void aplicarPremioFidelidade(EstadoPrincipal& e, TelaConfirmacao& tela, bool nfe) {
  if (!e.premioFidelidade || e.premioFidelidade->produto || !e.totaisNF) return;
  const QString tipo = e.premioFidelidade->tipo ? e.premioFidelidade->tipo->dsTipo : QString();
  if (tipo == QLatin1String("R$")) return premioEmValor(e, tela, nfe);
  if (tipo != QLatin1String("%")) return;
  TImpostosNF& t = *e.totaisNF;
  const double premio = e.premioFidelidade->vlValor.toDouble();
  // A second confirmation replaces the prize's share instead of adding it again.
  if (e.jaUsouDescontoFidelidade) t._pDesconto -= premio;
  // Note at 5%, prize of 10%: the first pass gives 15, the second takes 10 off and adds it back,
  // still 15.
  t._pDesconto = emQuatroCasas(t._pDesconto + premio);
  if (t._pDesconto > 0) tela.aplicarPercentualNota(t._pDesconto, nfe);
  e.jaUsouDescontoFidelidade = true;
}

bool confirmarVendedor(EstadoPrincipal& e, TelaConfirmacao& tela) {
  if (!TChavesInstalacao::instancia().empresaNaRegra(QStringLiteral("regraConfirmarVendedor"), e.vEmpresa)) return true;
  // A sale without recipient, or with a code that is not a number, asks about seller 0.
  const int vendedor = e.dest ? e.dest->_codigoVendedor.trimmed().toInt() : 0;
  if (ui::confirm(QStringLiteral("Confirma a venda para o vendedor: ") + tela.codigoENomeVendedor(vendedor),
                  ui::captions::confirmacao()))
    return true;
  if (tela.escolherOutroVendedor()) return true;
  tela.focarCodigoNFC();
  return false;
}

namespace {
// The first item's CFOP stands for the whole note; the empty list is tested first because front()
// needs an item.
bool complementoDeST(const EstadoPrincipal& e) {
  const QString cfop = e.listaDeItensEstaVazia() ? QString() : e.listas.listaDeItensNF->front()->_CFOP;
  return cfop == QLatin1String("5603") || cfop == QLatin1String("6603");
}
}  // namespace

void aplicarDescontosDoCliente(EstadoPrincipal& e, TelaConfirmacao& tela, bool nfe, int natureza) {
  tela.aplicarDescontoConsumidorPadrao();
  if (nfe && complementoDeST(e)) return tela.recalcularIcmsST();
  tela.aplicarDescontoAVistaCliente();
  if (nfe && e.listaDePrevendaEstaVazia() && e.listaDePedidosEstaVazia() && natureza != kNaturezaCreditoICMS) tela.ajustarDiferencaDescontoItens();
}

bool conferirNotaComplementar(EstadoPrincipal& e, TelaConfirmacao& tela) {
  static const QString campos[] = {QStringLiteral("EdtValorIcms"), QStringLiteral("EdtIcmsSub"), QStringLiteral("edtvlSeguro"),
                                   QStringLiteral("EdtOutrasDesp"), QStringLiteral("EdtTotal")};
  bool algum = false;
  for (const QString& c : campos) algum = algum || tela.valorDoCampo(c) > 0;
  if (algum) {
    // The loop covers the first four boxes and leaves out EdtTotal. It runs before the spreading,
    // and the sum further down reads the boxes again after both.
    for (int i = 0; i < 4; ++i) tela.arredondarCampo(campos[i]);
    tela.distribuirTotaisNotaComplementar();
  }
  if (complementoDeST(e)) return true;
  double soma = 0;
  for (const QString& c : campos) soma += tela.valorDoCampo(c);
  if (soma != 0 || e.notaComplementarDeQuantidade) return true;
  ui::warning(QStringLiteral("Para enviar uma nota complementar, será necessário que pelo menos um dos campos a seguir "
                             "estaja com valor maior que zero: Valor do ICMS, Valor do ICMS ST, Valor do Seguro, Valor da "
                             "Despesa Acessória ou Valor Total da Nota."),
              ui::captions::atencao());
  return false;
}

bool conferirPrevendas(db::Connection& c, const EstadoPrincipal& e) {
  if (e.listaDePrevendaEstaVazia()) return true;
  for (const auto& p : *e.listas.listaDePrevendas) {
    if (!TNEGQuelvar::prevendaJaFoiTransformada(c, p->_numero)) continue;
    ui::warning(QStringLiteral("A pré-venda de número: ") + p->_numero + QStringLiteral(", já fora faturada anteriormente."),
                ui::captions::atencao());
    return false;
  }
  return true;
}

bool conferirDatasNFe(const EstadoPrincipal& e) {
  const QDate saida = e.cabecalho.saida, emissao = e.cabecalho.emissao;
  // A missing or invalid date is not refused here, and leaving on the issue date itself is
  // accepted.
  if (!saida.isValid() || !emissao.isValid() || saida >= emissao) return true;
  ui::error(QStringLiteral("A data de saída não pode ser inferior a data de emissão da nota."), ui::captions::atencao());
  return false;
}
