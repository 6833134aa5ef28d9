#pragma once
// What the emission takes from the login: its settings, and the off-line NFC-e sent at login through
// the NF-e component the login set up, and the pending service notes of the program's own path.
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/ServicosLogin.h"
#include "emission/state/ConfiguracaoEmissao.h"

class TFxNFe;
namespace quelvar::nfse {
class TFxNFSe;
}

ConfiguracaoEmissao configuracaoEmissao(const TConfiguracaoPrincipal &cfg);

class ReenvioNoLogin : public IEmissaoLogin {
public:
  ReenvioNoLogin(db::Connection &conexao, const TConfiguracaoPrincipal &cfg, TFxNFe &nfe, QString pasta,
                 quelvar::nfse::TFxNFSe *nfse = nullptr)
      : m_conexao(conexao), m_cfg(cfg), m_nfe(nfe), m_pasta(std::move(pasta)), m_nfse(nfse) {}
  // origem 0: the automatic run of the login; any other: the operator's command.
  void ReenviarNFCeOffLine(int origem) override;
  void ConsultarNFSePendentes() override;
  void recuperarEmissoes() override;

private:
  db::Connection &m_conexao;
  const TConfiguracaoPrincipal &m_cfg;
  TFxNFe &m_nfe;
  QString m_pasta;
  quelvar::nfse::TFxNFSe *m_nfse; // the login's NFS-e component, for an issuer with a provider
};
