/*
 * Routes an other-options entry to the card exchange or callback that serves it and hands the rest
 * to the base class, which shows the not-available notice. The choice turns on the entry, the
 * station's `tipoTEF()` and which members of `m_a` are set. The private methods use `m_a.estacao`
 * without testing it, so they rely on `abrir` having done so first. Each exchange builds its wait
 * object and callbacks on the stack and leaves no state in this class.
 */
#include "documents/options/EntradasTEF.h"

#include <QWidget>

#include "documents/options/EsperaComProgresso.h"
#include "documents/options/TFormAdmTef.h"
#include "payment/tef/FuncoesAdmTef.h"
#include "payment/tef/FuncoesAdmTefBanese.h"
#include "payment/tef/PastasTEF.h"
#include "payment/windows/CobrancaCartaoAvulsa.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/EsperaNaJanela.h"
#include "platform/ui/MessageService.h"

void EntradasTEF::abrir(EntradaOpcoes entrada, QWidget* janela) {
  // With no connection or no station the entry matches nothing below and ends in the base notice.
  if (entrada == EntradaOpcoes::CartaoForaDaVenda && m_a.conexao && m_a.estacao) {
    CobrancaCartaoAvulsa cobranca(*m_a.conexao, *m_a.estacao, m_a.imprimirComprovantes);
    // The POS way is offered only when `pos` gives booking values. `ctx` is a copy because `pos`
    // is gone after this `if`, while the lambda is kept for `cobrar`.
    if (const auto pos = m_a.pos ? m_a.pos() : std::nullopt)
      cobranca.permitirPOS([this, ctx = *pos](const TPagamentoEmCartao& c) { salvarLancamentoCartao(*m_a.conexao, c, ctx); });
    cobranca.cobrar(janela);
    return;
  }
  if (entrada == EntradaOpcoes::AdmTEF && m_a.estacao) {
    if (m_a.estacao->tipoTEF()) return menuAdmTef(janela);
    return funcoesAdmTef(QStringLiteral("ADM"), janela);
  }
  // The entry is taken here even when `tipoTEF()` is set, so such a station sees neither an
  // exchange nor the base notice.
  if (entrada == EntradaOpcoes::RecargaCelular && m_a.estacao) {
    if (!m_a.estacao->tipoTEF()) funcoesAdmTef(QStringLiteral("CEL"), janela);
    return;  // a station with further modules has no top-up
  }
  // A callback that is not set lets its entry go on to the base notice; the same holds for the
  // readings below.
  if (entrada == EntradaOpcoes::ReducaoZ && m_a.reducaoZ) return m_a.reducaoZ();
  const bool leitura = entrada == EntradaOpcoes::LMFSimplificada || entrada == EntradaOpcoes::LMFCompleta ||
                       entrada == EntradaOpcoes::EspelhoMFD;
  if (leitura && m_a.leituraECF) return m_a.leituraECF(entrada, janela);
  EntradasOutrasOpcoes::abrir(entrada, janela);
}

void EntradasTEF::funcoesAdmTef(const QString& tipo, QWidget* janela) {
  EsperaComProgresso espera(janela);
  FuncoesAdmTef::Ambiente a;
  a.cfg = m_a.estacao->configuracaoTEF();
  a.conexao = m_a.conexao;
  a.mostrar = [](const QString& t, FuncoesAdmTef::Aviso aviso) {
    if (aviso == FuncoesAdmTef::Aviso::Informacao) ui::showMessage(t, ui::captions::atencao(), ui::Icon::Information);
    else ui::warning(t, ui::captions::atencao());
  };
  a.imprimirComprovante = [this](const FuncoesAdmTef::Comprovante& c) {
    if (m_a.imprimirComprovanteAdm) m_a.imprimirComprovanteAdm({c.arquivo, c.rede, c.nsu, c.identificacao, c.tipo, c.finalizacao});
  };
  // `recarga` is asked only when there is a value to book, so operator, shift and till are those
  // of that moment. Without it the answer is false and nothing is booked.
  a.salvarRecargaCelular = [this](Currency valor) {
    return m_a.recarga && salvarRecargaCelular(*m_a.conexao, m_a.recarga(), valor);
  };
  a.limparPendencia = m_a.limparPendencia;
  // the module's own window had the front while it answered
  a.trazerJanela = [janela] {
    if (!janela) return;
    janela->window()->raise();
    janela->window()->activateWindow();
  };
  const QString c = m_a.estacao->unidadeC();
  FuncoesAdmTef(espera, a).funcoesAdmTef(CaminhoNaUnidadeC(QStringLiteral("C:\\TEF_DIAL\\Req\\"), c),
                                        CaminhoNaUnidadeC(QStringLiteral("C:\\TEF_DIAL\\Resp\\"), c), tipo);
}

bool EntradasTEF::funcoesAdmTefBanese(bool cancelamento, bool imprimirComprovante) {
  EsperaNaJanela espera(nullptr);
  FuncoesAdmTefBanese adm(espera, {m_a.estacao->configuracaoTEF(), m_a.estacao->unidadeC(),
                                   [](const QString& t, bool informacao) {
                                     if (informacao) ui::information(t, ui::captions::aviso());
                                     else ui::warning(t, ui::captions::atencao());
                                   },
                                   m_a.imprimirComprovanteBanese});
  return adm.funcoesAdmTefBanese(cancelamento, imprimirComprovante);
}

void EntradasTEF::menuAdmTef(QWidget* janela) {
  // The braces fill `Acoes` by position: outros, banese, cancelarBanese, reimpressaoBanese. All
  // four have the same type, so two swapped lambdas would still compile and run the wrong
  // exchange.
  TFormAdmTef menu(janela, {[this, janela] { funcoesAdmTef(QStringLiteral("ADM"), janela); }, [this] { funcoesAdmTefBanese(false, true); },
                            [this] { funcoesAdmTefBanese(true, true); },
                            [this] {
                              EsperaNaJanela espera(nullptr);
                              // Only the drive is filled in, because this object is asked for
                              // nothing but the receipt file.
                              const QString arquivo =
                                  FuncoesAdmTefBanese(espera, {{}, m_a.estacao->unidadeC(), {}, {}}).arquivoComprovante();
                              if (m_a.imprimirComprovanteBanese) m_a.imprimirComprovanteBanese(arquivo);
                            }});
  ui::runModal(menu);
}
