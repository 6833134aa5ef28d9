/*
 * Connects the item entry to the tax engine. Each engine operation takes a fresh snapshot of the
 * sale, builds a short-lived MotorTributario over it and, where needed, copies selected results
 * back to the state or the screen. Questions about a single product run on empty lists and no
 * totals, so they leave the sale's lists alone, while calculations on the note receive its real
 * lists and totals. A change the engine makes in the snapshot is lost unless the method copies it
 * back. Warnings and the ST question return through the private AvisosTributarios interface, which
 * is why `this` is passed along.
 */
#include "sale/items/ImpostosDoMotor.h"

#include "platform/core/NumeroBr.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/ProdutoAtual.h"
#include "sale/items/RegrasItem.h"
#include "sale/items/VisaoItens.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"
#include "sale/taxes/MotorTributario.h"
#include "sale/taxes/RegrasCST.h"
#include "sale/totals/TotaisNota.h"
#include "sale/totals/VisaoTributaria.h"

ContextoTributario ImpostosDoMotor::contexto(const EstadoPrincipal& e) const {
  return contextoDaVenda(e, &m_visao, m_dialogos);
}

// The origin is added first, chosen by whether the company type is "S", and the NFC-e adjustment
// then works on the complete code.
QString ImpostosDoMotor::ajustarCSTParaNFCe(const QString& c, const EstadoPrincipal& e) {
  return cst::ajustarCSTParaNFCe(cst::comOrigem(c, e.vTipoEmpresa == QLatin1String("S")));
}

// The rule is run for a bare item marked as a product, since the real one may not exist yet. With
// an empty product code the engine gets no current product.
QString ImpostosDoMotor::definirCFOPDoItem(const QString& codigoProduto, const QString& c, const EstadoPrincipal& e) {
  ContextoTributario ctx = contexto(e);
  std::unique_ptr<TImpostosNF> semTotais;
  TListasVenda listas;
  MotorTributario motor(ctx, listas, semTotais, m_consultas, this);
  // The rule starts from the product's own CFOPs and its manufacture flag.
  if (!codigoProduto.isEmpty()) motor.definirProdutoAtual(m_consultas.produto(codigoProduto));
  TItemNF item;
  item._isProduto = true;
  return motor.definirCFOPDoItem(item, c);
}

bool ImpostosDoMotor::validarCFOPDoItem(const QString& cfop, bool entrada, const QString& uf, const EstadoPrincipal& e) {
  ContextoTributario ctx = contexto(e);
  std::unique_ptr<TImpostosNF> semTotais;
  TListasVenda listas;
  MotorTributario motor(ctx, listas, semTotais, m_consultas, this);
  QString mensagem;
  return motor.ValidarCFOPDoItem(cfop, entrada, uf, mensagem);  // the engine shows its refusal
}

// Works on the sale's own lists and totals, unlike the CFOP rule. The current product must be set
// before the rule runs, and the snapshot's change flags mean something only after it.
QString ImpostosDoMotor::definirCSTDoItem(TItemNF& item, EstadoPrincipal& e) {
  ContextoTributario ctx = contexto(e);
  MotorTributario motor(ctx, e.listas, e.totaisNF, m_consultas, this);
  motor.definirProdutoAtual(m_consultas.produto(item._codigo));
  const QString cst = motor.definirCSTDoItem(item, item._nomeGrupo, item._CFOP, motor.getModalidadeBcIcmsST(item));
  // The answer to the ST question holds for the rest of the sale.
  if (ctx.alteracoes.vCalcSubAlterado) e.vCalcSub = ctx.vCalcSub ? 1 : 0;
  // The snapshot holds its own recipient data, so a changed IE indicator has to be copied to the
  // sale's recipient, if there is one.
  if (ctx.alteracoes.destinatarioAlterado && e.dest) e.dest->_indIEDest = ctx.dest.indIEDest;
  return cst;
}

double ImpostosDoMotor::aplicarDescontoConvenioICMS(TItemNF& item, double preco, const EstadoPrincipal& e) {
  ContextoTributario ctx = contexto(e);
  TListasVenda listas;
  std::unique_ptr<TImpostosNF> semTotais;
  MotorTributario motor(ctx, listas, semTotais, m_consultas, this);
  const QString texto = formatarNumeroBr(preco, 10, false);
  const QString novo = motor.aplicarDescontoConvenioICMS(item, texto);
  // The engine takes and returns text. When the text comes back unchanged the original number is
  // returned, so a price such as 1/3 does not lose digits beyond the tenth decimal for nothing.
  return novo == texto ? preco : itens::valorDoTexto(novo);
}

// Applies the CST chosen or typed on the screen. False means the engine did not accept it, and
// then neither the state nor the screen is changed here.
bool ImpostosDoMotor::cbxCSTExit(EstadoPrincipal& e, bool codigoDigitado) {
  ContextoTributario ctx = contexto(e);
  std::optional<double> mva;
  // While a typed code has fewer than 3 characters the MVA question is held back, so typing "06"
  // on the way to "060" does not open the dialog.
  if (ctx.gnre && !(codigoDigitado && ctx.cst.texto.trimmed().size() < 3)) {
    ui::EnterToTabOff semEnter;
    // The rate kept from an earlier accepted answer is proposed again, and 48,40 only while there
    // is none above 0.
    const QString proposta = e.mvaSTTemp > 0 ? formatarNumeroBr(e.mvaSTTemp, 2, false) : QStringLiteral("48,40");
    mva = itens::valorDoTexto(ui::inputBox(QStringLiteral("MVA ST cliente de Alagoas"), QStringLiteral("Informe o percentual de MVA"), proposta));
  }
  TListasVenda listas;
  std::unique_ptr<TImpostosNF> semTotais;
  MotorTributario motor(ctx, listas, semTotais, m_consultas, this);
  if (!motor.cbxCSTExit(codigoDigitado, mva ? &*mva : nullptr)) return false;
  // Stored only after the engine has accepted the CST; this is the value the next question
  // proposes.
  e.mvaSTTemp = ctx.mvaSTTemp;
  if (ctx.alteracoes.cfopAlterado) m_visao.definirTexto(CampoItem::CFOP, ctx.alteracoes.textoCfop);
  if (ctx.alteracoes.icmsDevolucaoAlterado) m_visao.definirTextoDoCampo(QStringLiteral("EdtIcmsDevolucao"), ctx.alteracoes.textoIcmsDevolucao);
  return true;
}

// Recalculates one item's taxes, then its destination FCP rate and DIFAL. On an NF-e being edited
// it stops after the first step, so the item's FCP rate is not reset either.
void ImpostosDoMotor::calcularImpostos(TItemNF& item, const ProdutoAtual& produto, EstadoPrincipal& e) {
  (void)produto;  // the engine reads the product's tax row itself
  ContextoTributario ctx = contexto(e);
  MotorTributario motor(ctx, e.listas, e.totaisNF, m_consultas, this);
  motor.recalcularTodosTributos(item);
  if (ctx.nfe() && ctx.editar) return;  // the typed taxes stay as typed
  // A new or changed item takes the destination FCP rate and its ICMS difference now, not only when
  // freight or expenses are spread later.
  item._pFCPUFDest = 0;
  if (RegrasItem::calcularFCPDestino(item, ctx.dest)) {
    // A rate on the screen wins over the state's rate only on an NF-e with the field enabled. An
    // empty field reads as 0 and counts as a typed rate of 0.
    const double digitada = itens::valorDoTexto(m_visao.textoDoCampo(QStringLiteral("EdtAliqFCP")));
    const bool daTela = ctx.nfe() && m_visao.campoHabilitado(QStringLiteral("EdtAliqFCP")) && digitada >= 0;
    item._pFCPUFDest = daTela ? digitada : motor.AliquotaFCPUF(ctx.dest.UF);
  }
  try {
    motor.calcularDifal(item);
  } catch (const std::exception&) {
    // a rate that cannot be read leaves the difference at 0, as every other step of the engine
  }
}

// Rebuilds the note's totals from the item list with the given discount. The panel is refreshed
// only when the calculation reports success.
void ImpostosDoMotor::calcularTotais(EstadoPrincipal& e, double pDesconto) {
  ContextoTributario ctx = contexto(e);
  MotorTributario motor(ctx, e.listas, e.totaisNF, m_consultas, this);
  TotaisNota totais(motor);
  if (totais.calcularTotaisNF(pDesconto)) mostrarTotais(totais, e);
}

// The NF-e tab's totals panel follows every run; the counter shows its own sale total.
void ImpostosDoMotor::mostrarTotais(const TotaisNota& totais, const EstadoPrincipal& e) {
  // On another tab, or before the note has totals, the panel is left as it is.
  if (m_visao.abaDaVenda() != EstadoPrincipal::AbaNFE || !e.totaisNF) return;
  for (const auto& [nome, texto] : totais.exibicao().camposNFe()) m_visao.definirTextoDoCampo(nome, texto);
}

// Carries a total typed by the user on to the items or the tax sums. Only the complementary case
// goes on to refresh the panel; the others return from the switch. The weights are read from
// totaisNF, so the caller must have stored the typed weight there first.
void ImpostosDoMotor::aplicarTotalDigitado(EstadoPrincipal& e, TotalDigitado total) {
  if (e.listaDeItensEstaVazia() || !e.totaisNF) return;
  ContextoTributario ctx = contexto(e);
  MotorTributario motor(ctx, e.listas, e.totaisNF, m_consultas, this);
  TotaisNota totais(motor);
  switch (total) {
    case TotalDigitado::Tributos: totais.calcularTotaisTributos(); return;
    case TotalDigitado::Complementar: totais.distribuirTotaisNotaComplementar(); break;
    case TotalDigitado::PesoBruto: totais.distribuirPesoNosItens(1, e.totaisNF->_vPesoBruto); return;
    case TotalDigitado::PesoLiquido: totais.distribuirPesoNosItens(0, e.totaisNF->_vPesoLiquido); return;
  }
  mostrarTotais(totais, e);
}

// The unit prices are rewritten before the totals run, so that the totals see the new prices.
void ImpostosDoMotor::recalcularItens(EstadoPrincipal& e, double pDesconto) {
  if (e.listaDeItensEstaVazia()) return;
  ContextoTributario ctx = contexto(e);
  MotorTributario motor(ctx, e.listas, e.totaisNF, m_consultas, this);
  motor.recalcularPrecoUnitarioItens(pDesconto);
  TotaisNota totais(motor);
  if (totais.calcularTotaisNF(pDesconto)) mostrarTotais(totais, e);
}

// Differs from recalcularItens in that DIFAL is redone between prices and totals, and there is no
// early return for an empty list.
void ImpostosDoMotor::aplicarDescontoNota(EstadoPrincipal& e, double pDesconto) {
  ContextoTributario ctx = contexto(e);
  MotorTributario motor(ctx, e.listas, e.totaisNF, m_consultas, this);
  motor.recalcularPrecoUnitarioItens(pDesconto);
  motor.recalcularDifal();
  TotaisNota totais(motor);
  if (totais.calcularTotaisNF(pDesconto)) mostrarTotais(totais, e);
}

// An unknown code and a failed query both give 0, so the caller cannot tell them from a real rate
// of 0.
double ImpostosDoMotor::aliquotaIPIDaTabela(const QString& codigoIPI) {
  try {
    return m_consultas.aliquotaIPI(codigoIPI).value_or(0);
  } catch (const std::exception&) {
    return 0;
  }
}

// A failed lookup gives 0 here too, which lets the entry go on without the state's rate.
double ImpostosDoMotor::aliquotaFCPUF(const QString& uf) {
  try {
    return m_consultas.estado(uf).aliqCombatePobreza;
  } catch (const std::exception&) {
    return 0;
  }
}

bool ImpostosDoMotor::habilitaEditFCP(const EstadoPrincipal& e) {
  ContextoTributario ctx = contexto(e);
  std::unique_ptr<TImpostosNF> semTotais;
  TListasVenda listas;
  return MotorTributario(ctx, listas, semTotais, m_consultas, this).habilitaEditFCP();
}

void ImpostosDoMotor::avisar(const QString& texto, const QString& titulo) { ui::warning(texto, titulo); }

// Only an explicit Yes counts as consent; any other result of the dialog leaves ST out.
bool ImpostosDoMotor::perguntarST(const QString& titulo) {
  return ui::ask(QStringLiteral("Deseja calcular o ICMS substituto para este produto?"), titulo, ui::Icon::Confirmation,
                 {ui::Button::Yes, ui::Button::No}, ui::Button::No) == ui::Button::Yes;
}
