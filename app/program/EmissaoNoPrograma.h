#pragma once
// The sending of notes in the running program: the confirmation over the note building's services,
// the numbers drawn from the shared counters, the back-end chosen at login (the NF-e component set
// up by the login), and the settings the login read. Parts the program does not have yet are named
// to the operator instead of being pretended.
#include <QString>

#include <functional>
#include <memory>

#include "emission/saving/NumeracaoNotas.h"
#include "emission/sending/ServicosEnvio.h"
#include "emission/state/ConfiguracaoEmissao.h"

struct TConfiguracaoPrincipal;
class TFxNFe;
class TransmissorFxNFe;

// What the login leaves for the emission: its settings and the NF-e component it set up.
struct LoginDaEmissao {
  std::function<const TConfiguracaoPrincipal*()> configuracao;
  std::function<TFxNFe*()> componente;
};

class NumeracaoDaVenda : public INumeracaoEmissao {
 public:
  NumeracaoDaVenda(db::Connection& conexao, EstadoPrincipal& estado, const ConfiguracaoEmissao& cfg)
      : m_numeracao(conexao), m_conexao(conexao), m_estado(estado), m_cfg(cfg) {}
  QString getNumeroNotaFiscal() override;
  void salvarTabSequecial() override;
  void pularNumero(const QString& serie) override;

 private:
  NotaNumerada nota() const;
  NumeracaoNotas m_numeracao;
  db::Connection& m_conexao;
  EstadoPrincipal& m_estado;
  const ConfiguracaoEmissao& m_cfg;
};

class EmissaoNoPrograma {
 public:
  EmissaoNoPrograma(db::Connection& conexao, ServicosEmissao& restante, const Servicos& servicos, QString pasta);
  ~EmissaoNoPrograma();
  ServicosEnvio& servicos() { return m_envio; }
  void definirPrincipal(QWidget* principal, std::function<void(int)> cancelarTela);
  void definirLogin(LoginDaEmissao login) { m_login = std::move(login); }

 private:
  PassosDoEnvio passos(EstadoPrincipal& estado);
  db::Connection& m_conexao;
  QString m_pasta;
  ConfiguracaoEmissao m_cfg;
  LoginDaEmissao m_login;
  ServicosEnvio m_envio;
  std::unique_ptr<NumeracaoDaVenda> m_numeracao;
  std::unique_ptr<TransmissorFxNFe> m_transmissor;
};
