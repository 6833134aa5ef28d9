#include "app/program/EmissaoNoPrograma.h"

#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/principal/EmissaoDoLogin.h"
#include "emission/sending/TransmissorFxNFe.h"
#include "sale/state/EstadoPrincipal.h"

NotaNumerada NumeracaoDaVenda::nota() const {
  NotaNumerada n;
  n.numeroDaNota = m_estado.numeroDaNota;
  n.isNFC = m_estado.isNFC;
  n.modoEmissao = m_cfg.modoEmissao;
  n.provedorNFSe = m_cfg.provedorNFSe;
  return n;
}

QString NumeracaoDaVenda::getNumeroNotaFiscal() {
  NotaNumerada n = nota();
  return m_numeracao.getNumeroNotaFiscal(n);
}

void NumeracaoDaVenda::salvarTabSequecial() { m_numeracao.salvarTabSequecial(nota()); }

void NumeracaoDaVenda::pularNumero(const QString& serie) { NumeracaoNotas::PularNumeroNFCe(m_conexao, serie); }

EmissaoNoPrograma::EmissaoNoPrograma(db::Connection& conexao, ServicosEmissao& restante, const Servicos& servicos,
                                     QString pasta)
    : m_conexao(conexao), m_pasta(pasta), m_envio(restante, servicos) {
  AmbienteConfirmacao a;
  a.conexao = &conexao;
  a.cfg = &m_cfg;
  a.pastaDoPrograma = pasta;
  a.passos = [this](EstadoPrincipal& estado) { return passos(estado); };
  m_envio.definirAmbiente(std::move(a));
}

EmissaoNoPrograma::~EmissaoNoPrograma() = default;

void EmissaoNoPrograma::definirPrincipal(QWidget* principal, std::function<void(int)> cancelarTela) {
  m_envio.definirPrincipal(principal, std::move(cancelarTela));
}

PassosDoEnvio EmissaoNoPrograma::passos(EstadoPrincipal& estado) {
  const TConfiguracaoPrincipal* cfg = m_login.configuracao ? m_login.configuracao() : nullptr;
  if (cfg) m_cfg = configuracaoEmissao(*cfg);
  PassosDoEnvio p;
  m_numeracao = std::make_unique<NumeracaoDaVenda>(m_conexao, estado, m_cfg);
  p.numeracao = m_numeracao.get();
  TFxNFe* nfe = m_login.componente ? m_login.componente() : nullptr;
  if (m_cfg.dllEnvio == 2 && nfe) {
    m_transmissor = std::make_unique<TransmissorFxNFe>(*nfe, m_pasta);
    p.transmissor = m_transmissor.get();
  }
  // The building of the note and its save come with their own parts of the program.
  return p;
}
