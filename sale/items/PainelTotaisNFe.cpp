/*
 * Controls the note's totals fields: which ones are open, how a field's text is rounded when it is
 * left, and where the typed value goes. saiuDoCampo is the path for typing: casasDoCampo decides
 * if the field is handled, then the value is stored in estado.totaisNF, passed on through the tax
 * engine, or followed by a recalculation in MontagemItem. Recalculations started here mostly take
 * the discount percentage from the text of EdtDesconto, so that field has to hold the right
 * percentage before they run.
 */
#include "sale/items/PainelTotaisNFe.h"

#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/MontagemItem.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/totals/DescontosDaVenda.h"

namespace {
// The typed tax totals: spread over a complementary note's items, else summed into the tax total.
const QStringList kTributos = {"EdtBaseCalculoICMS", "EdtValorIcms", "EdtBaseCalcIcmsSub", "EdtIcmsSub", "EdtTotalIpi"};
// Fields that follow the edit box in the general case of liberarEdicaoTotaisNFE. Insurance and
// other expenses are left out because that case opens them whether or not the box is ticked.
const QStringList kImpostos = {"EdtBaseCalculoICMS", "EdtValorIcms", "EdtBaseCalcIcmsSub", "EdtIcmsSub", "EdtTotalIpi",
                               "edtVlII", "EdtvlPIS", "EdtvlCOFINS", "EdtVlFrete", "EdtSubTotal", "EdtTotal"};
}

// Names are compared with their exact case, so "edtvlSeguro" is known but "EdtvlSeguro" gives -1,
// and saiuDoCampo then does nothing. Similar names can differ in decimals: EdtTotalIpi keeps 2,
// EdtIpi keeps 4.
int PainelTotaisNFe::casasDoCampo(const QString& n) {
  static const QStringList duas = {
      "EdtBaseCalculoICMS", "EdtValorIcms", "EdtBaseCalcIcmsSub", "EdtIcmsSub", "EdtTotalIpi", "EdtvlPIS", "EdtvlCOFINS",
      "EdtBaseCalculoISSQN", "EdtValorISSQN", "edtVlII", "EdtVlFrete", "edtvlSeguro", "EdtOutrasDesp", "EdtSubTotal",
      "EdtTotal", "EdtAliqFCP", "EdtIcmsST", "EdtMVA", "edtReducaoICMS", "EdtIcmsDevolucao", "edtImpostoImp",
      "EdtAliqIR", "edtAliqCSLL", "edtAliqINSS", "EdtComissao", "EdtPIS", "EdtCOFINS"};
  if (duas.contains(n)) return 2;
  if (n == QLatin1String("EdtPesoBruto") || n == QLatin1String("EdtPesoLiquido")) return 3;
  if (n == QLatin1String("EdtIpi")) return 4;
  if (n == QLatin1String("EdtDesconto")) return 10;
  return -1;
}

// The first matching case returns, so the order matters. The ICMS credit and complementary cases
// need the edit box ticked; unticked, those notes fall through to the later tests. The credit case
// opens one field and leaves the others as they were.
void PainelTotaisNFe::liberarEdicaoTotaisNFE() {
  const bool editar = m_a.visao.marcado(QStringLiteral("CkbEditar"));
  const int nat = m_a.natureza();
  if (editar && nat == natureza::CreditoIcms) {
    m_a.visao.habilitarCampo(QStringLiteral("EdtValorIcms"), true);
    return;
  }
  if (editar && nat == natureza::Complementar) {
    for (const char* c : {"EdtBaseCalculoICMS", "EdtValorIcms", "EdtIcmsSub", "EdtBaseCalcIcmsSub", "EdtTotalIpi"})
      m_a.visao.habilitarCampo(QLatin1String(c), true);
    // On a complementary note these two restart from zero and the discount is zeroed and locked,
    // while the five tax fields keep the text they had.
    for (const char* c : {"edtvlSeguro", "EdtOutrasDesp"}) {
      m_a.visao.definirTextoDoCampo(QLatin1String(c), QStringLiteral("0,00"));
      m_a.visao.habilitarCampo(QLatin1String(c), true);
    }
    m_a.visao.definirTextoDoCampo(QStringLiteral("EdtDesconto"), QStringLiteral("0,00"));
    m_a.visao.habilitarCampo(QStringLiteral("EdtDesconto"), false);
    return;
  }
  // A ticked chkIcmsDesonerado, or a sale being edited, skips this block and leaves the fields to
  // the dialogos call below, made only when dialogos is set.
  if (!m_a.visao.marcado(QStringLiteral("chkIcmsDesonerado")) && !(editar && nat == natureza::Venda)) {
    for (const QString& c : kImpostos) m_a.visao.habilitarCampo(c, editar);
    for (const char* c : {"edtvlSeguro", "EdtOutrasDesp"}) m_a.visao.habilitarCampo(QLatin1String(c), true);
    return;
  }
  if (m_a.dialogos) m_a.dialogos->abilitarCamposParaDevolucaoFornecedor(true);
}

// Only texts on the panel change: estado.totaisNF is not touched and no recalculation starts. The
// discount, subtotal, total and weight fields are not reset here.
void PainelTotaisNFe::limpaTotaisNFE() {
  for (const char* c : {"EdtBaseCalculoICMS", "EdtValorIcms", "EdtBaseCalcIcmsSub", "EdtIcmsSub", "EdtTotalIpi",
                        "EdtvlPIS", "EdtvlCOFINS", "edtvlSeguro", "EdtOutrasDesp", "EdtBaseCalculoISSQN", "EdtValorISSQN",
                        "EdtVlFrete"})
    m_a.visao.definirTextoDoCampo(QLatin1String(c), QStringLiteral("0,00"));
  m_a.visao.definirTextoDoCampo(QStringLiteral("lbl30"), QStringLiteral("Tipo de Frete"));
}

// The discount is read as a percentage from the field at the moment of the call, so text written
// to it just before is what counts.
void PainelTotaisNFe::recalcularComDesconto() {
  if (m_a.estado.listaDeItensEstaVazia()) return;
  m_montagem.recalcularTotais(itens::valorDoTexto(m_a.visao.textoDoCampo(QStringLiteral("EdtDesconto"))));
}

void PainelTotaisNFe::saiuDoCampo(const QString& nome) {
  // The IR, CSLL and INSS fields normalise the insurance field, whichever was left.
  const bool federal = nome == QLatin1String("EdtValorIR") || nome == QLatin1String("edtValorCSLL") ||
                       nome == QLatin1String("EdtValorINSS");
  // From here on the insurance field stands in for the three federal ones, both for the rounding
  // and for the branch taken below. Their own names would get -1 from casasDoCampo.
  const QString campo = federal ? QStringLiteral("edtvlSeguro") : nome;
  const int casas = casasDoCampo(campo);
  if (casas < 0) return;
  const QString texto = itens::FormatarEditDecimal(m_a.visao.textoDoCampo(campo), casas,
                                                   campo != QLatin1String("EdtDesconto"));
  // Written back before anything is applied, because recalcularComDesconto reads the discount
  // field again and must find the normalised text.
  m_a.visao.definirTextoDoCampo(campo, texto);
  const Currency valor = Currency::fromDouble(itens::valorDoTexto(texto));
  const bool editar = m_a.visao.marcado(QStringLiteral("CkbEditar"));
  const int nat = m_a.natureza();
  TImpostosNF* t = m_a.estado.totaisNF.get();
  // Links a field to the total it overwrites. A field that is neither here nor in the branches
  // further down, such as EdtSubTotal or EdtPIS, is only normalised.
  const QHash<QString, Currency TImpostosNF::*> totais = {
      {QStringLiteral("EdtBaseCalculoICMS"), &TImpostosNF::_vBcIcmsProdutos},
      {QStringLiteral("EdtValorIcms"), &TImpostosNF::_vIcmsProdutos},
      {QStringLiteral("EdtBaseCalcIcmsSub"), &TImpostosNF::_vBcIcmsSTProdutos},
      {QStringLiteral("EdtIcmsSub"), &TImpostosNF::_vIcmsSTProdutos},
      {QStringLiteral("EdtTotalIpi"), &TImpostosNF::_vIpiProdutos},
      {QStringLiteral("EdtvlPIS"), &TImpostosNF::_vPisProdutos},
      {QStringLiteral("EdtvlCOFINS"), &TImpostosNF::_vCofinsProdutos},
      {QStringLiteral("EdtTotal"), &TImpostosNF::_vTotalNF},
      {QStringLiteral("EdtPesoBruto"), &TImpostosNF::_vPesoBruto},
      {QStringLiteral("EdtPesoLiquido"), &TImpostosNF::_vPesoLiquido}};
  using Total = ImpostosItem::TotalDigitado;
  const bool imposto = kTributos.contains(campo);
  if (imposto && nat == natureza::Complementar) return m_a.impostos.aplicarTotalDigitado(m_a.estado, Total::Complementar);
  if (totais.contains(campo)) {
    if (!t) return;
    t->*totais.value(campo) = valor;
    // Set before aplicarTotalDigitado runs, so the tax engine already finds both IPI amounts on a
    // supplier return.
    if (campo == QLatin1String("EdtTotalIpi") && nat == natureza::DevolucaoFornecedor) t->_vIPIDevol = valor.toDouble();
    if (imposto) m_a.impostos.aplicarTotalDigitado(m_a.estado, Total::Tributos);
    else if (campo == QLatin1String("EdtPesoBruto")) m_a.impostos.aplicarTotalDigitado(m_a.estado, Total::PesoBruto);
    else if (campo == QLatin1String("EdtPesoLiquido")) m_a.impostos.aplicarTotalDigitado(m_a.estado, Total::PesoLiquido);
    return;
  }
  if (campo == QLatin1String("EdtVlFrete")) {
    // With the edit box ticked the typed totals stand, so the freight starts no recalculation.
    if (!editar) recalcularComDesconto();
  } else if (campo == QLatin1String("edtvlSeguro") || campo == QLatin1String("EdtOutrasDesp")) {
    // Other expenses need a recipient; insurance goes on without one, but then cannot take the
    // complementary branch. An entry note with items is recalculated with the stored percentage,
    // not the one in the field.
    if (campo == QLatin1String("EdtOutrasDesp") && !m_a.estado.dest) return;
    if (m_a.estado.dest && nat == natureza::Complementar) m_a.impostos.aplicarTotalDigitado(m_a.estado, Total::Complementar);
    else if (nat == natureza::Entrada && !m_a.estado.listaDeItensEstaVazia())
      m_a.impostos.recalcularItens(m_a.estado, t ? t->_pDesconto : 0);
    else if (!editar) recalcularComDesconto();
  } else if (campo == QLatin1String("EdtDesconto")) {
    EdtDescontoExit();
  }
}

void PainelTotaisNFe::EdtDescontoExit() {
  EstadoPrincipal& e = m_a.estado;
  const auto focarCodigo = [this] {
    if (m_a.visao.habilitado(CampoItem::Codigo)) m_a.visao.focar(CampoItem::Codigo, false);
  };
  if (e.listaDeItensEstaVazia()) {
    ui::warning(QStringLiteral("O desconto deverá ser digitado após o primeiro item da nota fiscal."), ui::captions::atencao());
    m_a.visao.definirTexto(CampoItem::Desconto, QStringLiteral("0,00"));
    focarCodigo();
  }
  // Passing through the field without changing the discount only moves the focus, so the totals
  // are not recalculated.
  if (!e.usuarioAlterouDesconto || !m_a.descontos) {
    focarCodigo();
    return;
  }
  const QString texto = m_a.visao.texto(CampoItem::Desconto);
  // Outside a sale note, with the edit box ticked, the percentage is stored directly, creating the
  // totals if needed, and verificarPossibilidadeDesconto is not called.
  if (!m_a.descontos->isNotaDeVenda(e) && m_a.visao.marcado(QStringLiteral("CkbEditar"))) {
    if (!e.totaisNF) e.totaisNF = std::make_unique<TImpostosNF>();
    e.totaisNF->_pDesconto = itens::valorDoTexto(texto);
    m_a.descontos->ajusteDescontoNototal(e);
  } else if (!m_a.descontos->verificarPossibilidadeDesconto(e, texto)) {
    // Refused: the field shows the percentage still in force.
    m_a.visao.definirTexto(CampoItem::Desconto,
                           itens::FormatarEditDecimal(QString::number(e.totaisNF ? e.totaisNF->_pDesconto : 0.0, 'f', 10)
                                                          .replace(QLatin1Char('.'), QLatin1Char(',')),
                                                      10, false));
  }
  // Must follow the restore above: it reads the field, so a refused percentage still there would
  // be applied. A stored 2.5 is put back as 2,5 with ten decimals.
  recalcularComDesconto();
  focarCodigo();
}

void PainelTotaisNFe::ZerarvalordoPiseCofinsdetodososprodutos1Click() {
  if (m_a.estado.listaDeItensEstaVazia()) return;
  if (ui::ask(QStringLiteral("Tem certeza que deseja zerar o Pis e o Cofins dessa nota fiscal?"), ui::captions::aviso(),
              ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}, ui::Button::No) != ui::Button::Yes)
    return;
  for (auto& i : m_a.itens()) {
    i->_CST_PIS = i->_CST_COFINS = QStringLiteral("06");
    i->_vBC_PIS = i->_vPIS = i->_pPIS = i->_vPIS_ST = i->_pPIS_ST = 0;
    i->_vBC_COFINS = i->_vCOFINS = i->_pCOFINS = i->_vCOFINS_ST = i->_pCOFINS_ST = 0;
  }
  // The items were changed directly, so the note's totals have to be rebuilt from them, with the
  // discount percentage now in the field.
  m_montagem.recalcularTotais(itens::valorDoTexto(m_a.visao.textoDoCampo(QStringLiteral("EdtDesconto"))));
}
