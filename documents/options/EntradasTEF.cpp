#include "documents/options/EntradasTEF.h"

#include "payment/tef/FuncoesAdmTefBanese.h"
#include "payment/windows/CobrancaCartaoAvulsa.h"
#include "payment/windows/ContextoPagamento.h"
#include "payment/windows/EsperaNaJanela.h"
#include "platform/ui/MessageService.h"

void EntradasTEF::abrir(EntradaOpcoes entrada, QWidget* janela) {
  if (entrada == EntradaOpcoes::CartaoForaDaVenda && m_a.conexao && m_a.estacao) {
    CobrancaCartaoAvulsa(*m_a.conexao, *m_a.estacao, m_a.imprimirComprovantes).cobrar(janela);
    return;
  }
  if (entrada == EntradaOpcoes::AdmTEF && m_a.estacao && m_a.estacao->tipoTEF()) {
    EsperaNaJanela espera(nullptr);
    FuncoesAdmTefBanese adm(espera, {m_a.estacao->configuracaoTEF(), m_a.estacao->unidadeC(),
                                     [](const QString& t, bool informacao) {
                                       if (informacao)
                                         ui::information(t, ui::captions::aviso());
                                       else
                                         ui::warning(t, ui::captions::atencao());
                                     },
                                     m_a.imprimirComprovanteBanese});
    adm.funcoesAdmTefBanese(false, true);
    return;
  }
  if (entrada == EntradaOpcoes::ReducaoZ && m_a.reducaoZ) return m_a.reducaoZ();
  const bool leitura = entrada == EntradaOpcoes::LMFSimplificada || entrada == EntradaOpcoes::LMFCompleta ||
                       entrada == EntradaOpcoes::EspelhoMFD;
  if (leitura && m_a.leituraECF) return m_a.leituraECF(entrada, janela);
  EntradasOutrasOpcoes::abrir(entrada, janela);
}
