/*
 * Holds the small decisions the item steps share: tax codes, CFOP changes, commission rates, CEST
 * and the price without IPI. Most read the shared environment and a table or a prompt, then hand
 * back a value. The change of CFOP for the whole note is the longer path: it asks, validates for
 * the active tab, and only then writes to the items and their grid rows. Failed look-ups mostly
 * fall back to an empty or zero value, so entry can go on.
 */
#include "sale/items/RegrasItem.h"

#include "platform/core/NumeroBr.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterToTab.h"
#include "platform/ui/MessageService.h"
#include "sale/items/AmbienteItens.h"
#include "sale/items/FormatosItem.h"
#include "sale/items/GradeItens.h"
#include "sale/taxes/ContextoTributario.h"
#include "sale/taxes/RegrasCST.h"

bool RegrasItem::calcularFCPDestino(const TItemNF& item, const DestinatarioTributario& d) {
  return item._calcularFundoCombPobreza && item._isProduto && cst::comDifal(item._CST_ICMS) && d.indFinal == 1 &&
         d.idDest == 2 && d.indIEDest == QLatin1String("9");
}

QStringList RegrasItem::montarComboCST_CSOSN() {
  QStringList codigos;
  try {
    auto q = m_a.conexao.query(QStringLiteral(
        "SELECT cdCodigoST FROM CodigoST WHERE LENGTH(cdCodigoST) = :tamanho ORDER BY cdCodigoST"));
    q.bind(QStringLiteral("tamanho"), tamanhoCST(m_a.estado.vTipoEmpresa)).exec();
    while (q.next()) codigos << q.text(QStringLiteral("cdCodigoST"));
  } catch (const std::exception&) {
    // an unreadable table leaves the combo empty: the CST is then typed
  }
  return codigos;
}

// Both parts are needed: a service launch type counts only while the recipient window exists.
bool RegrasItem::notaDeServico() const {
  const int tipo = m_a.tipoLancamento();
  return m_a.dialogos && m_a.dialogos->janelaDestinatarioExiste() &&
         (tipo == lancamento::PedidoServicos || tipo == lancamento::Servico || tipo == lancamento::OS);
}

void RegrasItem::alterarCFOPDeTodosItens() {
  ui::EnterToTabOff semEnter;
  const bool balcao = m_a.balcao();
  if (!balcao && notaDeServico()) {
    ui::information(QStringLiteral("Esta opção não está disponível para NFS-e."), ui::captions::aviso());
    return;
  }
  if (m_a.estado.listaDeItensEstaVazia()) {
    ui::information(QStringLiteral("Não existem itens selecionados nesta nota."), ui::captions::aviso());
    return;
  }
  const auto resposta =
      ui::inputQuery(QStringLiteral("Alterar todos os CFOP dos produtos dessa nota fiscal"), QStringLiteral("Digite o CFOP:"));
  // Only cancelling stops here; a blank answer goes on to the CFOP check of the tab.
  if (!resposta) return;
  const QString cfop = resposta->trimmed();
  if (balcao) {
    if (!itens::cfopPermitidoNFCe(cfop)) {
      ui::information(QStringLiteral("Este CFOP não é permitido para NFC-e."), ui::captions::aviso());
      return;
    }
  } else {
    const int nat = m_a.natureza();
    // These three natures make the CFOP be checked as that of an entry note; other natures are
    // checked as outgoing.
    const bool entrada = nat == natureza::DevolucaoCliente || nat == natureza::Entrada || nat == natureza::CreditoIcms;
    // Without a recipient the state is passed empty.
    const QString uf = m_a.estado.dest ? m_a.estado.dest->_UF : QString();
    if (!m_a.impostos.validarCFOPDoItem(cfop, entrada, uf, m_a.estado)) return;
  }
  aplicarCFOPEmTodosItens(cfop);
}

// Does no checking of its own, so the CFOP must be validated first. Item and grid row are changed
// together, the row being found by item number, so that the screen and the note agree.
void RegrasItem::aplicarCFOPEmTodosItens(const QString& cfop) {
  for (const auto& item : m_a.itens()) {
    item->_CFOP = cfop;
    m_grade.atualizarCFOPNaGrid(cfop, item->_numeroItem);
  }
}

double RegrasItem::getPercentualComissaoGrupo(int grupo) {
  try {
    auto q = m_a.conexao.query(
        QStringLiteral("SELECT vlComissao, vlComissao1, vlComissao2 FROM Grupo WHERE cdGrupo = :COD_GRUPO"));
    q.bind(QStringLiteral("COD_GRUPO"), grupo).exec();
    if (!q.next()) return 0;
    // The instalment part is tested first, so a payment split between instalments and card takes
    // vlComissao1. Without payment data the plain rate applies, and a missing group or failed read
    // gives 0.
    const auto pagamento = m_a.pagamento ? m_a.pagamento->pagamentoDaVenda() : std::nullopt;
    if (pagamento && pagamento->valorCrediario.raw() > 0) return q.real(QStringLiteral("vlComissao1"));
    if (pagamento && pagamento->valorCartao.raw() > 0) return q.real(QStringLiteral("vlComissao2"));
    return q.real(QStringLiteral("vlComissao"));
  } catch (const std::exception&) {
    return 0;
  }
}

QString RegrasItem::pedirAliquotaComissao(const QString& padrao, const QString& descricao) {
  try {
    ui::EnterToTabOff semEnter;
    const auto r = ui::inputQuery(QStringLiteral("Solicitação da alíquota de comissão"), QStringLiteral("Produto: ") + descricao, padrao);
    // Cancelling gives a zero rate, not the suggested one; a typed "5" comes back as "5,00".
    return formatarMascara(QStringLiteral("0.00"), r ? itens::valorDoTexto(*r) : 0.0);
  } catch (const std::exception&) {
    return QStringLiteral("0,00");
  }
}

// cfop is both input and result: it is overwritten only by a non-empty choice.
void RegrasItem::escolherCFOPDoItem(const QString& codigo, const QString& descricao, QString& cfop, const QString& cst) {
  try {
    const QString escolhido = m_a.janelas.escolherCFOP(codigo, descricao, cst);
    if (!escolhido.isEmpty()) cfop = escolhido;
  } catch (const std::exception&) {
    // the window is gone; the CFOP stays as found
  }
}

// The item's _CEST_Opc is written only when a row is found; with no row or a failed read the
// return is empty but the item keeps its earlier value.
QString RegrasItem::getCEST(TItemNF& item) {
  try {
    auto q = m_a.conexao.query(QStringLiteral(
        "SELECT CE.CEST FROM TB_CEST CE INNER JOIN ClFiscal CL ON CL.IdCEST = CE.IdCEST WHERE CL.cdCodigo = :CODIGO"));
    q.bind(QStringLiteral("CODIGO"), item._codigo_NCM).exec();
    if (!q.next()) return QString();
    item._CEST_Opc = q.text(QStringLiteral("CEST"));
    return item._CEST_Opc;
  } catch (const std::exception&) {
    return QString();
  }
}

QString RegrasItem::retirarIPIDoPreco(const QString& preco, const QString& ipi) {
  const double aliquota = itens::valorDoTexto(ipi);
  if (!m_a.cnpjNaRegra(kRegraPrecoComIPI) || aliquota <= 0) return preco;
  // The rate was added on top of the net price, so it is divided out, not subtracted as a
  // percentage: 110 with 10% IPI gives 110 * 100 / 110 = 100. Six decimals are kept until the
  // final price format.
  const double semIpi = itens::valorDoTexto(preco) * 100.0 / (100.0 + aliquota);
  return itens::retornarPrecoFormatado(formatarNumeroBr(semIpi, 6, false), m_a.estado.vCasasPreco);
}

// Static, taking the environment as a parameter, so it can be called without a RegrasItem.
void RegrasItem::habilitarCamposISSQN(AmbienteItens& a, bool habilitado) {
  for (const char* nome : {"EdtAliqIR", "edtAliqCSLL", "edtAliqINSS"})
    a.visao.habilitarCampo(QLatin1String(nome), habilitado);
  a.visao.habilitarCampo(QStringLiteral("pnlAliqAdicionaisISSQN"), habilitado);
}
