#include "sale/items/ImpostosDoMotor.h"

#include "platform/ui/MessageService.h"
#include "sale/items/ProdutoAtual.h"
#include "sale/items/VisaoItens.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"
#include "sale/taxes/MotorTributario.h"
#include "sale/taxes/RegrasCST.h"
#include "sale/totals/TotaisNota.h"

namespace {
CaixaDigitada caixa(const VisaoItens& v, const char* nome) { return {v.textoDoCampo(QLatin1String(nome)), true}; }
}  // namespace

ContextoTributario ImpostosDoMotor::contexto(const EstadoPrincipal& e) const {
  ContextoTributario c;
  c.aba = e.isNFC ? 0 : m_visao.abaDaVenda();
  c.janelaDestinatario = m_dialogos && m_dialogos->janelaDestinatarioExiste();
  c.natureza = m_dialogos ? m_dialogos->naturezaOperacao() : -1;
  c.tipoLancamento = m_dialogos ? m_dialogos->tipoDeLancamento() : -1;
  if (e.dest) {
    c.dest.existe = true;
    c.dest.CODIGO = e.dest->_CODIGO;
    c.dest.UF = e.dest->_UF.isEmpty() ? e.vEstado : e.dest->_UF;
    c.dest.indFinal = 1;
  }
  c.editar = m_visao.marcado(QStringLiteral("CkbEditar"));
  c.importacao = m_visao.importacao();
  c.desonerado = m_visao.marcado(QStringLiteral("chkIcmsDesonerado"));
  c.calcularST = m_visao.marcado(QStringLiteral("chkCalcularST"));
  c.comprasNet = m_visao.marcado(QStringLiteral("chkComprasNet"));
  c.agregarIpiIcms = m_visao.marcado(QStringLiteral("chkAgregarIpiIcms"));
  c.agregarFreteAoIPI = m_visao.marcado(QStringLiteral("chkAgregarFreteIpi"));
  c.bcIcmsSoItens = m_visao.marcado(QStringLiteral("chkBcIcmsItens"));
  c.cst = {m_visao.texto(CampoItem::CST), true};
  c.icmsDevolucao = caixa(m_visao, "EdtIcmsDevolucao");
  c.reducaoICMS = caixa(m_visao, "edtReducaoICMS");
  c.impostoImp = caixa(m_visao, "edtImpostoImp");
  c.ipi = caixa(m_visao, "EdtIpi");
  c.icmsST = caixa(m_visao, "EdtIcmsST");
  c.mva = caixa(m_visao, "EdtMVA");
  c.aliqFCP = caixa(m_visao, "EdtAliqFCP");
  c.vlFrete = caixa(m_visao, "EdtVlFrete");
  c.vlSeguro = caixa(m_visao, "edtvlSeguro");
  c.outrasDesp = caixa(m_visao, "EdtOutrasDesp");
  c.baseCalculoICMS = caixa(m_visao, "EdtBaseCalculoICMS");
  c.valorIcms = caixa(m_visao, "EdtValorIcms");
  c.baseCalcIcmsSub = caixa(m_visao, "EdtBaseCalcIcmsSub");
  c.icmsSub = caixa(m_visao, "EdtIcmsSub");
  c.totalIpi = caixa(m_visao, "EdtTotalIpi");
  c.total = caixa(m_visao, "EdtTotal");
  c.vEstado = e.vEstado;
  c.vTipoEmpresa = e.vTipoEmpresa;
  c.tipoAtividade = e.tipoAtividade;
  c.vEmpresa = e.vEmpresa;
  c.cnpjEmitente = e.cnpjEmitente;
  c.modeloImpressora = e.modeloImpressora;
  c.impostosFederais = e.impostosFederais;
  c.AliquotaIcmsSimples = e.AliquotaIcmsSimples;
  c.aliquotaCreditoSimplesNacional = e.aliquotaCreditoSimplesNacional;
  c.vCasasPreco = e.vCasasPreco;
  c.statusTruncamentoECF = e.statusTruncamentoECF;
  c.precoDeVarejo = e.precoDeVarejo;
  c.notaCarregadaDoXML = e.notaCarregadaDoXML;
  c.existeVendaPendente = e.existeVendaPendente;
  c.notaComplementarDeValor = e.notaComplementarDeValor;
  c.notaComplementarDeQuantidade = e.notaComplementarDeQuantidade;
  c.entrouNaRegraPrecoAtacadoForcado = e.entrouNaRegraPrecoAtacadoForcado;
  c.mvaSTTemp = e.mvaSTTemp;
  c.dataServidor = QDate::currentDate();
  return c;
}

QString ImpostosDoMotor::ajustarCSTParaNFCe(const QString& c, const EstadoPrincipal& e) {
  // A code kept without its origin digit takes origin 0 before the NFC-e's own adjustment.
  QString codigo = c.trimmed();
  if (codigo.size() == (e.vTipoEmpresa == QLatin1String("S") ? 3 : 2)) codigo.prepend(QLatin1Char('0'));
  return cst::ajustarCSTParaNFCe(codigo);
}

QString ImpostosDoMotor::definirCFOPDoItem(const QString& c, const EstadoPrincipal& e) {
  ContextoTributario ctx = contexto(e);
  std::unique_ptr<TImpostosNF> semTotais;
  TListasVenda listas;
  MotorTributario motor(ctx, listas, semTotais, m_consultas, this);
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
  TotaisNota(motor).calcularTotaisNF(pDesconto);
}

void ImpostosDoMotor::avisar(const QString& texto, const QString& titulo) { ui::warning(texto, titulo); }

bool ImpostosDoMotor::perguntarST(const QString& titulo) {
  return ui::ask(QStringLiteral("Deseja calcular o ICMS substituto para este produto?"), titulo, ui::Icon::Confirmation,
                 {ui::Button::Yes, ui::Button::No}, ui::Button::No) == ui::Button::Yes;
}
