#pragma once
// What the emission takes from the login: its settings, and the off-line NFC-e sent at login through
// the NF-e component the login set up, and the pending service notes of the program's own path.
#include <functional>
#include <memory>

#include <QStringList>

#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/ServicosLogin.h"
#include "emission/sending/PassosEmissao.h"
#include "emission/state/ConfiguracaoEmissao.h"

class TFxNFe;
class ReenvioOffLine;
class BackendEventos;
namespace quelvar::nfse {
class TFxNFSe;
}

ConfiguracaoEmissao configuracaoEmissao(const TConfiguracaoPrincipal &cfg);
// The login's sending back-end for the issued-document events (the NF-e component when it is the one
// configured and given); none when sending is not configured.
std::unique_ptr<BackendEventos> backendEventosDoLogin(const TConfiguracaoPrincipal &cfg, TFxNFe *nfe);

class ReenvioNoLogin : public IEmissaoLogin {
public:
  ReenvioNoLogin(db::Connection &conexao, const TConfiguracaoPrincipal &cfg, TFxNFe &nfe, QString pasta,
                 quelvar::nfse::TFxNFSe *nfse = nullptr)
      : m_conexao(conexao), m_cfg(cfg), m_nfe(nfe), m_pasta(std::move(pasta)), m_nfse(nfse) {}
  // origem 0: the automatic run of the login; any other: the operator's command.
  void ReenviarNFCeOffLine(int origem) override;
  void ConsultarNFSePendentes() override;
  // One stored off-line NFC-e of the issued-note list sent again, its products as registered today.
  bool carregarNFCeOffLine(const QString &xml, const QString &chave, int cdPessoa);
  // What the authority holds under that key, asked through the installation's back-end.
  RespostaConsulta consultarChave(const QString &chave);
  void recuperarEmissoes() override;

private:
  // The emission journal's rows, then the events journal's: the operator's lines.
  QStringList recuperarNotas(const ConfiguracaoEmissao &cfg);
  QStringList recuperarEventosDoLogin(const ConfiguracaoEmissao &cfg);
  // The off-line sending over the back-end the installation names.
  bool comReenvio(const std::function<bool(ReenvioOffLine &, const ConfiguracaoEmissao &)> &acao);
  db::Connection &m_conexao;
  const TConfiguracaoPrincipal &m_cfg;
  TFxNFe &m_nfe;
  QString m_pasta;
  quelvar::nfse::TFxNFSe *m_nfse; // the login's NFS-e component, for an issuer with a provider
};
