/*
 * Decides whether the shell's commands may go ahead, from the sale state, the active tab and the
 * recipient window. Refusals show a message and leave the sale as it was, except that confirming
 * with no items does nothing at all. When the checks pass, control goes to the services for
 * emission and file removal, or to the view for tab and focus changes.
 */
#include "app/shell/ComandosShell.h"

#include <algorithm>

#include "domain/model/ItemNF.h"
#include "platform/ui/MessageService.h"

ComandosShell::ComandosShell(EstadoPrincipal& estado, VisaoShell& visao, Servicos servicos)
    : m_estado(estado), m_visao(visao), m_servicos(servicos) {}

QString ComandosShell::textoNotaEmAndamento() {
  return QStringLiteral(
      "Existe uma nota fiscal em andamento, será necessário confirmar ou cancelar a mesma antes de sair.");
}

bool ComandosShell::sairDoSistema() {
  if (!m_estado.listaDeItensEstaVazia()) {
    ui::showMessage(textoNotaEmAndamento(), ui::captions::atencao(), ui::Icon::Error);
    return false;
  }
  // No is the default button and only an explicit Yes goes on, so the mirror files survive any
  // other answer.
  if (ui::ask(QStringLiteral("Deseja realmente sair do sistema?"), ui::captions::confirmacao(),
              ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}, ui::Button::No) != ui::Button::Yes)
    return false;
  m_servicos.venda->excluirArquivosEspelho();
  return true;
}

// The tab handler and the menu command name the counter's note differently.
void ComandosShell::recusarTroca(int aba, const QString& notaDoBalcao) {
  // aba is the tab the operator is held on, so the message names the other one as forbidden: held
  // on NF-e, the text refuses the move to NF-c. alternarTipoNota passes the current tab,
  // trocouDeAba the previous one.
  const QString texto = aba == EstadoPrincipal::AbaNFE
                            ? QStringLiteral("Não será permitido alternar para NF-c enquanto você estiver com uma NF-e em andamento.")
                            : QStringLiteral("Não será permitido alternar para NF-e enquanto você estiver com uma %1 em andamento.")
                                  .arg(notaDoBalcao);
  ui::warning(texto, ui::captions::atencao());
}

void ComandosShell::alternarTipoNota() {
  const int aba = m_visao.abaAtiva();
  if (m_estado.dest) {
    recusarTroca(aba, QStringLiteral("NF-c"));
    return;
  }
  if (aba == EstadoPrincipal::AbaNFE) {
    m_visao.ativarAbaPorCodigo(EstadoPrincipal::AbaNFC);
    m_visao.focarCodigoNFC();
  } else {
    m_visao.ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
    m_visao.focarCodigoNFE(false);
  }
}

bool ComandosShell::trocouDeAba(int anterior, const std::function<void()>& defaltCheckBox) {
  // The view has already switched when this runs, so abaAtiva() would give the new tab; the
  // refusal needs anterior to word its message. The check comes before defaltCheckBox so that a
  // refused switch leaves the options untouched.
  if (m_estado.dest) {
    recusarTroca(anterior, QStringLiteral("NFC-e"));
    return false;
  }
  defaltCheckBox();
  if (m_visao.abaAtiva() == EstadoPrincipal::AbaNFE)
    m_visao.focarCodigoNFE(true);
  else
    m_visao.focarCodigoNFC();
  return true;
}

bool ComandosShell::podeHabilitarFuncao() {
  if (m_estado.listaDeItensEstaVazia()) return true;
  ui::warning(QStringLiteral("Este método somente é permitido antes de adicionar o primeiro item da NF-e."),
              QStringLiteral("Método não disponível"));
  return false;
}

// Answers true when the sale may go on; a false answer has already told the operator why, so
// callers just return.
bool ComandosShell::semLoteNegativo() {
  if (!m_estado.loteComEstoqueNegativo) return true;
  ui::showMessage(QStringLiteral("Não será possível confirmar esse lançamento porque existem lotes sem quantidade "
                                 "disponível em estoque. Clique no botão cancelar e refaça a pré-venda!"),
                  ui::captions::atencao(), ui::Icon::Warning);
  return false;
}

void ComandosShell::confirmarBalcao() {
  if (m_estado.listaDeItensEstaVazia() || !semLoteNegativo()) return;
  m_servicos.emissao->confirmar(m_estado, EstadoPrincipal::AbaNFC);
}

void ComandosShell::confirmarNFe(bool alterarEstoque) {
  // The order matters: the tests stop at the first failure, so the operator is asked about stock
  // only when there are items and no lot blocks the note.
  if (m_estado.listaDeItensEstaVazia() || !semLoteNegativo() || !confirmarItensSemAlteracaoEstoque(alterarEstoque)) return;
  m_servicos.emissao->confirmar(m_estado, EstadoPrincipal::AbaNFE);
}

bool ComandosShell::confirmarItensSemAlteracaoEstoque(bool alterarEstoque) {
  // The question makes sense only while the note as a whole moves stock; with alterarEstoque
  // false, or outside the NF-e tab, the answer is true without asking. With it true, one product
  // of quantity 2 whose own _alterarEstoque is off is enough to ask, while the same line with
  // quantity 0 is not.
  if (m_visao.abaAtiva() != EstadoPrincipal::AbaNFE || !alterarEstoque) return true;
  const auto& itens = *m_estado.listas.listaDeItensNF;
  // A line of no quantity (an ICMS credit, a complement of taxes) has no stock to move: nothing to ask.
  if (std::none_of(itens.begin(), itens.end(),
                   [](const auto& i) { return i && i->_isProduto && !i->_alterarEstoque && i->_quantidade > 0; }))
    return true;
  return ui::ask(QStringLiteral("Existe(m) item(s) no(s) qual(is) o estoque não será alterado, deseja confirmar essa nota "
                                "fiscal assim mesmo?"),
                 ui::captions::aviso(), ui::Icon::Confirmation, {ui::Button::Yes, ui::Button::No}, ui::Button::No) != ui::Button::No;
}

void ComandosShell::rotinaEmDesenvolvimento() {
  ui::warning(QStringLiteral("Rotina em Desenvolvimento!"), ui::captions::atencao());
}

// Needs the recipient window, because the launch type is read from it; without one the answer is
// false.
bool ComandosShell::aNotaIsServico() {
  if (m_visao.abaAtiva() != EstadoPrincipal::AbaNFE || !m_servicos.dialogos->janelaDestinatarioExiste()) return false;
  const int tipo = m_servicos.dialogos->tipoDeLancamento();
  return tipo == 3 || tipo == 5 || tipo == 6;
}

// The counter's tab is always a sale. On the NF-e tab both a chosen recipient and its window are
// required. Type 6 with operation nature 0 answers true here and in aNotaIsServico too, so the two
// tests do not exclude each other.
bool ComandosShell::isNotaDeVenda() {
  if (m_visao.abaAtiva() == EstadoPrincipal::AbaNFC) return true;
  if (!m_estado.dest || !m_servicos.dialogos->janelaDestinatarioExiste()) return false;
  const int tipo = m_servicos.dialogos->tipoDeLancamento();
  return (tipo == 2 || tipo == 4 || tipo == 6) && m_servicos.dialogos->naturezaOperacao() == 0;
}
