/*
 * Decides whether the operator may give up the current sale and puts the sale screen back to its
 * empty state. The cancel command checks cards, financial data and permission, then hands over to
 * the clearing, which can also be called directly. The clearing first does what still needs the
 * sale's data, such as audit, printing and giving documents back, then resets the shared state,
 * and touches the widgets of each side last. Moving the reset earlier would leave the audit record
 * without recipient and total.
 */
#include "app/clearing/LimpezaTela.h"

#include "app/permissions/Permissoes.h"
#include "domain/model/ChavesInstalacao.h"
#include "platform/ui/MessageService.h"

LimpezaTela::LimpezaTela(EstadoPrincipal& estado, VisaoLimpeza& visao, Servicos servicos,
                         std::function<void()> defaltCheckBox, std::function<void(int)> liberarSupervisor)
    : m_estado(estado),
      m_visao(visao),
      m_servicos(servicos),
      m_defaltCheckBox(std::move(defaltCheckBox)),
      m_liberarSupervisor(std::move(liberarSupervisor)) {}

QString LimpezaTela::textoCartoesAutorizados() { return QStringLiteral("Cancele o(s) cartão(ões) que estão autorizados."); }

bool LimpezaTela::cartoesAutorizados() {
  const auto pagamento = m_servicos.pagamento->pagamentoDaVenda();
  // No payment object means no authorised card.
  return pagamento && pagamento->temCartaoAutorizado();
}

void LimpezaTela::cancelarLancamento() {
  const bool nfe = m_visao.abaAtiva() == EstadoPrincipal::AbaNFE;
  if (cartoesAutorizados()) {
    // A sale whose cards stay authorised is never dropped: the operator reverses them first.
    ui::information(textoCartoesAutorizados(), ui::captions::atencao());
    if (m_servicos.pagamento->janelaPagamentoExiste()) m_servicos.pagamento->mostrarJanelaPagamento(m_estado);
    // Asked again because the payment window may have changed the cards; if one is still
    // authorised, nothing is cleared.
    if (cartoesAutorizados()) return;
  }
  // Such a sale is dropped without the permission check and, with the last argument false, without
  // an audit record.
  if (m_servicos.emissao->lancamentoSemFinanceiro(m_estado)) {
    cancelarTela(nfe ? NFe : Balcao, true, false);
    return;
  }
  if (UsuarioTemPermissao(QStringLiteral("612"), QStringLiteral("V"))) {
    // Must be set before cancelarTela, which writes this operator into the audit record.
    m_estado.cdOperadorCancelamento = m_estado.vCodigoOperador;
    cancelarTela(nfe ? NFe : Balcao, true, !nfe);
    return;
  }
  // Without the permission nothing is cleared here; the decision passes to the supervisor
  // callback.
  m_liberarSupervisor(1);
  if (!nfe && m_estado.focoNoEditPreVenda && m_visao.preVendaHabilitada()) m_visao.focarPreVenda();
}

bool LimpezaTela::cnpjNaRegra(const QString& regra) const {
  return !m_estado.cnpjEmitente.isEmpty() && TChavesInstalacao::instancia().cnpjs(regra).contains(m_estado.cnpjEmitente);
}

bool LimpezaTela::cancelarTela(int tela, bool fazerPergunta, bool NfcCanceladaNaTela) {
  if (fazerPergunta &&
      ui::ask(QStringLiteral("Deseja cancelar este lançamento?"), ui::captions::confirmacao(), ui::Icon::Confirmation,
              {ui::Button::Yes, ui::Button::No}, ui::Button::No) != ui::Button::Yes)
    return false;
  // The active tab decides which closing steps apply, while the tela argument decides which side
  // is emptied, so the two may differ.
  const bool nfe = m_visao.abaAtiva() == EstadoPrincipal::AbaNFE;
  // Has its own try block so that a failure here does not hold back the steps that follow.
  try {
    m_servicos.venda->excluirArquivosEspelho();
  } catch (const std::exception&) {
  }
  try {
    // A counter sale without items leaves no audit record and prints nothing.
    if (NfcCanceladaNaTela && !nfe && !m_estado.listaDeItensEstaVazia()) {
      const QString destino = m_estado.dest ? m_estado.dest->_CODIGO : QString();
      const double total = m_estado.totaisNF ? m_estado.totaisNF->_vTotalProdutos.toDouble() : 0.0;
      if (m_servicos.auditoria)
        m_servicos.auditoria->registrar(QStringLiteral("Cancelamento de NFC-e (na tela), dest: ") + destino, QString(),
                                        QString(), total, m_estado.cdOperadorCancelamento, QStringLiteral("9"));
      if (cancelarComandas) cancelarComandas();
      if (m_estado.imprimeCancelamentoTela && m_estado.listaDePedidosEstaVazia()) {
        m_servicos.impressao->imprimirCancelamentoNFCe(m_estado);
        m_servicos.impressao->abrirGavetaDinheiro();
      }
    }
    if (nfe) {
      const auto pagamento = m_servicos.pagamento->pagamentoDaVenda();
      // Read before liberarPagamento below lets the payment go.
      if (pagamento && pagamento->valor > Currency()) m_servicos.impressao->abrirGavetaDinheiro();
    }
    m_servicos.emissao->desligarOffLineAutomatico();
  } catch (const std::exception&) {
    // Printing, drawer and audit failures never keep the screen from being cleared.
  }
  try {
    if (liberarDocumentos) liberarDocumentos();
  } catch (const std::exception&) {
  }
  m_estado.reiniciarCamposDaVenda();
  m_estado.limparListas();
  // A transfer at compulsory cost price keeps the price box closed to typing.
  if (nfe && m_servicos.dialogos->janelaDestinatarioExiste() && m_servicos.dialogos->naturezaOperacao() == 7 &&
      cnpjNaRegra(QStringLiteral("custoObrigatorioTransferencia")))
    m_visao.precoNFESomenteLeitura();
  m_estado.dest.reset();
  m_estado.totaisNF.reset();
  m_servicos.pagamento->liberarPagamento();
  // The transfer test above asks about the recipient window, so the windows are released only
  // after it.
  m_servicos.dialogos->liberarJanelasDaVenda();
  m_servicos.emissao->liberarJanelasDaNota();
  m_estado.emissao.cancelarTela();
  if (m_visao.freteNFE() > 0) m_visao.zerarFreteNFE();
  // Ambas runs this block and the next one; the NF-e side comes second, so the focus ends on its
  // code box.
  if (tela == Balcao || tela == Ambas) {
    m_visao.limparBalcao();
    if (m_estado.focoNoEditPreVenda && m_visao.preVendaHabilitada())
      m_visao.focarPreVenda();
    else if (m_visao.codigoNFCHabilitado())
      m_visao.focarCodigoNFC();
    if (abrirVendaComanda && cnpjNaRegra(QStringLiteral("comandaAoLimpar"))) abrirVendaComanda();
  }
  if (tela == NFe || tela == Ambas) {
    if (restaurarCasasPreco) restaurarCasasPreco();
    m_visao.limparLadoNFE();
    // Called without a test, unlike the optional callbacks, so the constructor must be given a
    // callable one.
    m_defaltCheckBox();
    m_visao.focarCodigoNFE(false);
    m_visao.habilitaPainel(false);
  }
  return true;
}
