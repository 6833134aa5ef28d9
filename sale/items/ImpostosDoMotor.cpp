#include "sale/items/ImpostosDoMotor.h"

#include "platform/ui/MessageService.h"
#include "sale/items/ProdutoAtual.h"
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

QString ImpostosDoMotor::ajustarCSTParaNFCe(const QString& c, const EstadoPrincipal& e) {
  return cst::ajustarCSTParaNFCe(cst::comOrigem(c, e.vTipoEmpresa == QLatin1String("S")));
}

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

void ImpostosDoMotor::calcularImpostos(TItemNF& item, const ProdutoAtual& produto, EstadoPrincipal& e) {
  (void)produto;  // the engine reads the product's tax row itself
  ContextoTributario ctx = contexto(e);
  MotorTributario motor(ctx, e.listas, e.totaisNF, m_consultas, this);
  motor.recalcularTodosTributos(item);
}

void ImpostosDoMotor::calcularTotais(EstadoPrincipal& e, double pDesconto) {
  ContextoTributario ctx = contexto(e);
  MotorTributario motor(ctx, e.listas, e.totaisNF, m_consultas, this);
  TotaisNota totais(motor);
  // The NF-e tab's totals panel follows every run; the counter shows its own sale total.
  if (!totais.calcularTotaisNF(pDesconto) || m_visao.abaDaVenda() != EstadoPrincipal::AbaNFE || !e.totaisNF) return;
  for (const auto& [nome, texto] : totais.exibicao().camposNFe()) m_visao.definirTextoDoCampo(nome, texto);
}

double ImpostosDoMotor::aliquotaIPIDaTabela(const QString& codigoIPI) {
  try {
    return m_consultas.aliquotaIPI(codigoIPI).value_or(0);
  } catch (const std::exception&) {
    return 0;
  }
}

void ImpostosDoMotor::avisar(const QString& texto, const QString& titulo) { ui::warning(texto, titulo); }

bool ImpostosDoMotor::perguntarST(const QString& titulo) {
  return ui::ask(QStringLiteral("Deseja calcular o ICMS substituto para este produto?"), titulo, ui::Icon::Confirmation,
                 {ui::Button::Yes, ui::Button::No}, ui::Button::No) == ui::Button::Yes;
}
