#include "app/login/principal/EmissaoDoLogin.h"

#include "emission/sending/ReenvioOffLine.h"
#include "emission/sending/TransmissorFxNFe.h"
#include "emission/state/EstadoEmissao.h"
#include "platform/ui/MessageService.h"

ConfiguracaoEmissao configuracaoEmissao(const TConfiguracaoPrincipal &cfg) {
  ConfiguracaoEmissao c;
  c.modoEmissao = cfg.vAmbienteEmissao;
  c.dllEnvio = cfg.dllEnvio;
  c.siglaAutorizador = cfg.vAutorizadorUF;
  c.certificadoDigital = cfg.dllEnvio == 2 ? cfg.numeroSerieCertificado : cfg.vCertificado;
  c.idTokenCSC = cfg.vIdToken;
  c.tokenCSC = cfg.vCSC;
  c.proxyHost = cfg.vProxyHost;
  c.proxyUsuario = cfg.vProxyUsuario;
  c.proxySenha = cfg.vProxySenha;
  c.provedorNFSe = cfg.vProvedorNFSe;
  c.codigoUsuarioLogado = cfg.vCodigoOperador;
  c.vTipoNF = cfg.vTipoNF;
  c.modeloImpressora = cfg.modeloImpressora;
  return c;
}

void ReenvioNoLogin::ReenviarNFCeOffLine(int origem) {
  const ConfiguracaoEmissao cfg = configuracaoEmissao(m_cfg);
  if (cfg.dllEnvio != 2) {
    // The closed component's sending is not part of this version: the notes wait for it.
    if (origem != 0)
      ui::warning(QStringLiteral("O reenvio de NFC-e off-line pelo componente configurado não está disponível nesta versão."),
                  ui::captions::aviso());
    return;
  }
  EstadoEmissao estado;
  estado.dataServidorTexto = m_cfg.vDataBanco;
  TransmissorFxNFe transmissor(m_nfe, m_pasta);
  ReenvioOffLine(m_conexao, estado, cfg, transmissor, m_pasta, m_cfg.vEstado).ReenviarNFCeOffLine(origem != 0);
}
