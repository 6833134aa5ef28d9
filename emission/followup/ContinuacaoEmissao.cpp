/*
 * Decides what still has to happen after a note was issued and runs it through the steps in m_p.
 * executar confirms the cards first, then takes the NFC-e path or the path for other notes and
 * services, and ends with the exchange slip, the receipt and the bank slips. Printing and sending
 * go through guardado, so a failed step is reported and the next one follows. The situation is
 * read and not changed.
 */
#include "emission/followup/ContinuacaoEmissao.h"

#include <exception>

#include "emission/state/IJanelaEmissao.h"
#include "platform/ui/MessageService.h"

namespace {

const QString kFalhaImpressora = QStringLiteral(
    "Ocorreu algum erro de comunicação com a impressora. Caso haja necessidade, faça a reimpressão desse comprovante.");

QString falhaAoImprimir(const QString& oQue) {
  return QStringLiteral("Ocorreu algum erro ao imprimir %1. A nota fiscal já está gravada; caso haja necessidade, "
                        "faça a reimpressão.")
      .arg(oQue);
}

}  // namespace

// "Boleto Bancário" matches, "Cobrança por boleto" does not, as the word must come first.
bool cobrancaPorBoleto(const QString& d) { return d.size() >= 6 && d.left(6).toUpper() == QLatin1String("BOLETO"); }

void ContinuacaoEmissao::habilitar(bool sim) {
  if (m_janela) m_janela->habilitarContinuar(sim);
}

// Stops exceptions derived from std::exception and shows them as a warning. The reason is appended
// after a blank line when `comMotivo` is set and the exception's text is not blank.
void ContinuacaoEmissao::guardado(const std::function<void()>& passo, const QString& falha, bool comMotivo) {
  try {
    passo();
  } catch (const std::exception& e) {
    const QString motivo = QString::fromUtf8(e.what()).trimmed();
    ui::warning(comMotivo && !motivo.isEmpty() ? falha + QStringLiteral("\n\n") + motivo : falha, ui::captions::atencao());
  }
}

bool ContinuacaoEmissao::executar(const SituacaoContinuacao& s) {
  // The print caption stands for a saved note whose issue did not conclude, so it alone is enough
  // to go on.
  if (!s.emissaoConcluida && !s.legendaImprimir) return false;
  // The cards of a saved note (a pending one too) are confirmed before anything prints; a denied one's are undone.
  const bool gravada = s.emissaoConcluida || s.legendaImprimir;
  // cartoesConfirmados keeps cards that were already confirmed from being confirmed a second time
  // when the command runs.
  if (gravada && !s.notaDenegada && s.temPagamento && s.cartao > Currency() && !s.cartoesConfirmados)
    guardado([&] { m_p.confirmarCartoesDaVenda(); }, QStringLiteral("Ocorreu algum erro ao confirmar os cartões desta venda."));
  if (s.isNFC)
    danfce(s);
  else
    notaOuServico(s);
  // Depends on the NFC tab and not on isNFC, so it follows either path.
  if (s.abaNFC) guardado([&] { m_p.imprimirCupomTroca(); }, falhaAoImprimir(QStringLiteral("o cupom de troca")));
  reciboEBoletos(s);
  return true;
}

void ContinuacaoEmissao::danfce(const SituacaoContinuacao& s) {
  // An off-line NFC-e prints whatever the other flags say; an on-line one must be concluded and
  // not denied.
  const bool imprimir = s.nfceOffLine || (!s.notaDenegada && s.emissaoConcluida);
  if (!imprimir) return;
  habilitar(false);
  guardado([&] { m_p.imprimirDanfce(); }, kFalhaImpressora, false);
  // Reached after a failed print as well, because guardado has already dealt with the exception;
  // otherwise the button would stay disabled.
  habilitar(true);
  if (s.nfceOffLine)
    ui::information(QStringLiteral("NFC-e emitida em contingencia off-line. Será necessário seu envio em até 24 horas."),
                    ui::captions::aviso());
}

// A service note prints its RPS receipt without the concluded test that the DANFE needs. The
// payment papers and the return slip depend on their own flags, so a pending note can still get
// them.
void ContinuacaoEmissao::notaOuServico(const SituacaoContinuacao& s) {
  if (s.notaServico) {
    habilitar(false);
    guardado([&] { m_p.imprimirReciboRPS(); }, falhaAoImprimir(QStringLiteral("o recibo do RPS")));
    habilitar(true);
  } else if (!s.notaDenegada && s.emissaoConcluida) {
    danfe(s);
  }
  if (s.temPagamento) pagamentoDaNota(s);
  devolucao(s);
}

void ContinuacaoEmissao::danfe(const SituacaoContinuacao& s) {
  habilitar(false);
  if (s.danfeSemLinhas) {
    guardado([&] { m_p.imprimeDanfeNFCeFX(); }, falhaAoImprimir(QStringLiteral("o DANFE")));
    // The pause belongs to this way of printing alone and comes before the e-mail, even when the
    // print failed.
    m_p.esperar(1500);
  } else {
    guardado([&] { m_p.imprimirDanfeDoXML(); }, falhaAoImprimir(QStringLiteral("o DANFE")));
  }
  // A failed print does not hold the e-mail back, as the two are guarded separately.
  guardado([&] { m_p.enviaEmailFx(); }, QStringLiteral("Ocorreu algum erro ao tentar enviar o DANFE via email."));
  if (s.vICMSUFDest > Currency())
    ui::warning(QStringLiteral("Lembre-se de preencher a GNRE do DIFAL (Diferencial de Alíquota)"), ui::captions::atencao());
  habilitar(true);
}

void ContinuacaoEmissao::pagamentoDaNota(const SituacaoContinuacao& s) {
  // The question comes last in the test, so the operator is asked only when duplicates are enabled
  // and part of the sale is on credit.
  if (s.imprimirPromissoria == QLatin1String("S") && s.crediario > Currency() &&
      ui::confirm(QStringLiteral("Deseja imprimir a(s) duplicata(s) deste(s) lançamento a prazo?"), ui::captions::confirmacao()))
    guardado([&] { m_p.imprimirDuplicatasLancamento(); }, falhaAoImprimir(QStringLiteral("as duplicatas")));
  if (s.cartao > Currency()) {
    // Card receipts are printed without asking, but need the receipt printer; without it the
    // operator is warned and the sequence goes on.
    if (s.impressoraRecibos)
      guardado([&] { m_p.imprimirComprovantesTEFVenda(); }, falhaAoImprimir(QStringLiteral("os comprovantes TEF")));
    else
      ui::warning(QStringLiteral("Não existe uma impressora de 48 colunas para impressão do comprovante TEF nesta máquina!"),
                  ui::captions::atencao());
  }
}

void ContinuacaoEmissao::devolucao(const SituacaoContinuacao& s) {
  if (!s.perguntarDevolucao) return;
  if (!ui::confirm(QStringLiteral("Deseja imprimir um comprovante de devolução?"), ui::captions::confirmacao())) return;
  guardado([&] { m_p.imprimirComprovanteDevolucao(s.devolucao); }, falhaAoImprimir(QStringLiteral("o comprovante de devolução")));
}

// Runs for both NFC-e and other notes. Receipt and bank slips are judged separately: 50 in cash,
// 30 by card and 100 on credit give 80 paid at once, so the receipt prints, and the 100 can still
// produce bank slips. A sale wholly on credit adds up to 0 and gets no receipt.
void ContinuacaoEmissao::reciboEBoletos(const SituacaoContinuacao& s) {
  if (!s.temPagamento) return;
  const Currency avista = s.dinheiro + s.cheque + s.transferencia + s.credito + s.cartao;
  if (s.imprimirRecibo && avista > Currency()) {
    // A copy of the prepared receipt, since the situation is const; the note number and the
    // amounts of this sale replace whatever it held.
    ReciboContinuacao r = s.recibo;
    r.numeroNota = s.numeroDaNota;
    r.dinheiro = s.dinheiro;
    r.cheque = s.cheque;
    r.transferencia = s.transferencia;
    r.credito = s.credito;
    r.cartao = s.cartao;
    guardado([&] { m_p.imprimirReciboVenda(r); }, falhaAoImprimir(QStringLiteral("o recibo da venda")));
  }
  if (s.crediario > Currency() && cobrancaPorBoleto(s.descricaoTipoCobranca))
    guardado([&] { m_p.emitirBoletos(s.primeiroVencimento, s.ultimoVencimento); },
             QStringLiteral("Ocorreu algum erro ao tentar emitir o Boleto Bancário."), false);
}
