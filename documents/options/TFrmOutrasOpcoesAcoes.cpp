// The buttons of the other-options window: each one's check, then its window or short operation.
#include <QPushButton>

#include "platform/helpers/RotinasTexto.h"
#include "documents/options/TFrmOutrasOpcoes.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/neg/Auditoria.h"
#include "emission/saving/NumeracaoNotas.h"
#include "payment/windows/ContextoPagamento.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "sale/state/EstadoPrincipal.h"

namespace {

// The one series pularNumeracao works on; numbers of other series are not passed over from this
// window.
const QString kSerieNFCe = QStringLiteral("1");
// The mark brings its own separator, so alternarOffLine can append it straight after the second
// status field.
const QString kMarcaOffLine = QStringLiteral(" | NFC-e Off-Line");

// The cancelling operator back to the logged-in user when the entry ends, also by an exception.
struct VoltaOperador {
  // A reference, so the guard must end before the state does; as a local of cancelarNota it does.
  EstadoPrincipal& e;
  int usuario;
  ~VoltaOperador() { e.cdOperadorCancelamento = usuario; }
};

}  // namespace

// The user who answers for the action: the operator on their own right, else the supervisor who released it.
bool TFrmOutrasOpcoes::liberar(const QString& codigo, const QString& titulo, int& cdUsuario) {
  // cdUsuario is set on each path. It starts as the logged-in user, which is the final answer when
  // that user holds the right.
  cdUsuario = usuarioLogado();
  if (m_d.direitos->usuarioTemPermissao(codigo)) return true;
  // Zeroed before the release is asked for, so a refusal cannot leave the logged-in user standing
  // as the one who answered for the action.
  cdUsuario = 0;
  return m_d.direitos->verificarPermissao(codigo, titulo, cdUsuario);
}

// For actions that only need the yes or no; the id of whoever released it is dropped.
bool TFrmOutrasOpcoes::liberar(const QString& codigo, const QString& titulo) {
  int cdUsuario = 0;
  return liberar(codigo, titulo, cdUsuario);
}

// Runs one button's action and turns its exceptions into message boxes, so none derived from
// std::exception leaves the click. The handlers are tried in order: DbError comes first so that
// its database text is shown rather than the general what().
void TFrmOutrasOpcoes::executar(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const db::DbError& e) {
    ui::error(e.databaseText(), ui::captions::erro());
  } catch (const std::exception& e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  // The operator goes on here once the entry's window is gone.
  if (isVisible()) activateWindow();
}

// Uses the entries handed in with the dependencies when there are any, else a temporary
// EntradasOutrasOpcoes that lives just for this call. Both get this window as the second argument.
void TFrmOutrasOpcoes::abrir(EntradaOpcoes entrada) {
  if (m_d.entradas) return m_d.entradas->abrir(entrada, this);
  EntradasOutrasOpcoes().abrir(entrada, this);
}

int TFrmOutrasOpcoes::usuarioLogado() const { return m_d.direitos->codigoUsuarioLogado(); }

void TFrmOutrasOpcoes::suprimento() {
  const EstadoPrincipal* e = m_d.estado();
  // Both conditions are needed: the block counts only where the station is an ECF one, so a set
  // ecfBloqueado does not stop the others.
  if (e && e->isECF && m_d.contexto().ecfBloqueado)
    return ui::warning(QStringLiteral("Ecf bloqueado pelo fato da eimissão de Redução Z."), ui::captions::atencao());
  m_d.recebimentos->lancarSuprimento();
}

void TFrmOutrasOpcoes::sangria() { m_d.recebimentos->abrirSangria(); }

void TFrmOutrasOpcoes::fechamentoParcial() {
  const EstadoPrincipal* e = m_d.estado ? m_d.estado() : nullptr;
  // Only a total above zero counts as a note in progress. With no state, no totals or a total of
  // exactly 0, the closing goes on to the permission check.
  if (e && e->totaisNF && e->totaisNF->_vTotalNF > Currency())
    return ui::warning(QStringLiteral("Nota fiscal está em processo de emissão. Finalize ou cancele a mesma, antes de "
                                      "fechar parcialmente o caixa"),
                       ui::captions::atencao());
  if (liberar(QStringLiteral("832"), QStringLiteral("Emissão Meios de Pagamento"))) abrir(EntradaOpcoes::FechamentoParcial);
}

void TFrmOutrasOpcoes::baixarCrediario() {
  if (m_d.validarAcesso(QStringLiteral("26"), QStringLiteral("B"))) m_d.recebimentos->baixarParcelas();
}

void TFrmOutrasOpcoes::cancelarNota() {
  EstadoPrincipal& e = *m_d.estado();
  // Built before liberar writes into cdOperadorCancelamento. While the cancellation entry runs,
  // the state holds the id of whoever released it; when this method returns, after a refusal too,
  // the logged-in user is back. Moving this line below the check would leave an exception thrown
  // there without the reset.
  VoltaOperador volta{e, usuarioLogado()};
  if (liberar(QStringLiteral("616"), QStringLiteral("Cancelamento de Nota Fiscal emitida"), e.cdOperadorCancelamento))
    abrir(EntradaOpcoes::Cancelamento);
}

void TFrmOutrasOpcoes::admTef() { abrir(EntradaOpcoes::AdmTEF); }

void TFrmOutrasOpcoes::alternarOffLine() {
  EstadoPrincipal& e = *m_d.estado();
  int supervisor = 0;
  if (liberar(QStringLiteral("628"), QStringLiteral("Permtir emitir as NFC-e em contingencia off-line"), supervisor)) {
    // The button is a toggle: the new mode is the opposite of the current one, and the caption,
    // log, message and status text below follow this one value.
    const bool ligar = !e.emissao.nfceOffline;
    e.emissao.nfceOffline = ligar;
    e.emissao.offLineAutomatico = false;  // the operator's choice: clearing the screen keeps it
    captionOffLine(ligar);
    // The log names whoever released the change. A supervisor id still at 0 falls back to the
    // logged-in user, so the entry is not written under user 0.
    m_d.auditoria->registrar(ligar ? QStringLiteral("NFC-e definida como off-line") : QStringLiteral("NFC-e definida como on-line"),
                             QString(), QString(), 0, supervisor ? supervisor : usuarioLogado(), opcaoLog::nfceOffline);
    ui::showMessage(ligar ? QStringLiteral("As NFC-e, serão emitidas em contingencia off-line. Será necessário seu envio em "
                                           "até 24 horas.")
                          : QStringLiteral("Cancelado a contingencia off-line para as NFC-e."),
                    ui::captions::aviso(), ui::Icon::Information);
    btnTipoNfc->repaint();
    // The status line is optional; both the reader and the writer must be there for it to be
    // changed.
    if (m_d.lerStatus && m_d.escreverStatus) {
      const QString status = m_d.lerStatus();
      const QString sep = QStringLiteral("|");
      // Rebuilt from fields 1 and 2 alone, so an earlier off-line mark is neither kept nor
      // doubled. Going off-line appends the mark; going back on-line writes the two fields without
      // it.
      m_d.escreverStatus(ExtrairCampoSeparado(status, sep, 1) + QStringLiteral(" | ") + ExtrairCampoSeparado(status, sep, 2) +
                         (ligar ? kMarcaOffLine : QString()));
    }
  }
  e.dataEntradaContingencia = QDate::currentDate();
  e.emissao.dataEntradaContingencia = QDateTime::currentDateTime();
}

void TFrmOutrasOpcoes::inutilizar() {
  // validarAcesso answers only yes or no and gives back no user id, unlike liberar; the same holds
  // for the other entries checked this way.
  if (m_d.validarAcesso(QStringLiteral("111"), QStringLiteral("0"))) abrir(EntradaOpcoes::Inutilizacao);
}

void TFrmOutrasOpcoes::cartaCorrecao() {
  if (m_d.validarAcesso(QStringLiteral("60"), QStringLiteral("V"))) abrir(EntradaOpcoes::CartaCorrecao);
}

void TFrmOutrasOpcoes::consultarNF() {
  if (!liberar(QStringLiteral("40"), QStringLiteral("Acesso a consulta de NF-e e NFC-e."))) return;
  // Any note type other than "0" goes to the NF-e consultation; the continuous-form reprint below
  // is for type "0" alone.
  if (m_d.contexto().vTipoNF != QLatin1String("0")) return abrir(EntradaOpcoes::ConsultaNFe);
  // ReimpressaoNFContinuo puts its own recipient into the state's dest and empties it at the end,
  // so a recipient already chosen for a sale would be lost.
  if (m_d.estado()->dest)
    return ui::showMessage(QStringLiteral("Existe um destinatário selecinado, retonte a tela principal e clique no botão "
                                          "cancelar. Depois retorne, e selecione novamente o botão Reimpressão NF"),
                           ui::captions::aviso(), ui::Icon::Information);
  abrir(EntradaOpcoes::ReimpressaoContinuo);
}

void TFrmOutrasOpcoes::consultarNFS() {
  if (m_d.validarAcesso(QStringLiteral("40"), QStringLiteral("0"))) abrir(EntradaOpcoes::ConsultaNFSe);
}

void TFrmOutrasOpcoes::reenviarOffLine() {
  // Must come before the clearing below, which removes what this call leaves in the state.
  m_d.reenviarNFCeOffLine();
  // The resending leaves the last stored note's number, key and protocol behind.
  EstadoPrincipal& e = *m_d.estado();
  e.numeroDaNota.clear();
  e.emissao.chaveAcessoNF.clear();
  e.emissao.protocoloNF.clear();
}

void TFrmOutrasOpcoes::cartaoForaDaVenda() { abrir(EntradaOpcoes::CartaoForaDaVenda); }

void TFrmOutrasOpcoes::restaurarNota() { abrir(EntradaOpcoes::RestaurarNota); }

void TFrmOutrasOpcoes::resumoCaixa() {
  // Only the first three characters are compared, so each printer model whose name begins with ECF
  // is turned away.
  if (m_d.estado()->modeloImpressora.left(3) == QLatin1String("ECF"))
    return ui::warning(QStringLiteral("Disponível somente para NFC-e"), ui::captions::atencao());
  if (liberar(QStringLiteral("513"), QStringLiteral("Emissão Meios de Pagamento"))) m_d.recebimentos->abrirMeiosPagamento();
}

void TFrmOutrasOpcoes::manifesto() {
  EstadoPrincipal& e = *m_d.estado();
  if (liberar(QStringLiteral("550"), QStringLiteral("Manifesto e download NF-e"), e.cdOperadorCancelamento))
    abrir(EntradaOpcoes::Manifesto);
}

void TFrmOutrasOpcoes::restaurarLote() { abrir(EntradaOpcoes::RestaurarLote); }

void TFrmOutrasOpcoes::cadastroClientes() { m_d.cadastros->subirTelaCadCliente(); }

void TFrmOutrasOpcoes::pularNumeracao() {
  // Without the token the warning returns early and the window stays open; past this point it
  // closes whatever the outcome.
  if (!m_d.contexto().temTokenCSC)
    return ui::warning(QStringLiteral("Somente permitido quando NFC-e estiver habilitada nesta máquina"),
                       ui::captions::atencao());
  int supervisor = 0;
  // Asks verificarPermissao directly instead of going through liberar, so the operator's own right
  // is not tried first here.
  if (m_d.direitos->verificarPermissao(QStringLiteral("628"), QStringLiteral("Permtir pular a numeração da NFC-e"), supervisor)) {
    QString erro;
    // On failure the reason comes back in erro and is added to the message.
    if (NumeracaoNotas::PularNumeroNFCe(*m_d.conexao, kSerieNFCe, &erro))
      ui::showMessage(QStringLiteral("Alterado o numero da próxima NFC-e com sucesso"), ui::captions::aviso(),
                      ui::Icon::Information);
    else
      ui::showMessage(QStringLiteral("Não foi possível alterar a numeração da próxima NFC-e. Motivo: ") + erro,
                      ui::captions::atencao(), ui::Icon::Error);
  }
  // Reached after a success, a failed change and a refused permission alike. It hides the window,
  // which is why executar tests isVisible before activating it again.
  reject();
}

// The top-up is a service of the issuers of one setting.
void TFrmOutrasOpcoes::recarga() {
  const EstadoPrincipal* e = m_d.estado ? m_d.estado() : nullptr;
  const QString cnpj = e ? e->cnpjEmitente : QString();
  // A missing state gives an empty CNPJ, which is turned away before the list of the setting is
  // consulted.
  if (cnpj.isEmpty() || !TChavesInstalacao::instancia().cnpjs(QStringLiteral("recargaCelular")).contains(cnpj))
    return ui::warning(QStringLiteral("Rotina não disponível para esse CNPJ."), ui::captions::atencao());
  abrir(EntradaOpcoes::RecargaCelular);
}

// Shared check for the entries that need a fiscal coupon printer: the caller passes the entry, and
// a missing state is treated as a station without one.
void TFrmOutrasOpcoes::fiscal(EntradaOpcoes entrada) {
  const EstadoPrincipal* e = m_d.estado ? m_d.estado() : nullptr;
  if (!e || !e->isECF)
    return ui::information(QStringLiteral("Rotina disponível somente para emissor de cupom fiscal"), ui::captions::aviso());
  abrir(entrada);
}
