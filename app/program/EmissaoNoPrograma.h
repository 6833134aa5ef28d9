#pragma once
// The sending of notes in the running program: the confirmation over the note building's services,
// the sale on screen numbered, built and saved through its snapshots, the back-end chosen at login
// (the NF-e component set up by the login) and the settings the login read.
#include <QString>

#include <functional>
#include <memory>

#include "emission/sending/ServicosEnvio.h"
#include "emission/state/ConfiguracaoEmissao.h"
#include "emission/venda/VendaNoEnvio.h"

struct TConfiguracaoPrincipal;
class IPagamentoEmissao;
class TFxNFe;
class TransmissorFxNFe;
class TransmissorFlexDocs;
class ComponentesFiscaisLogin;
class ComponenteNFSe;

// What the login leaves for the emission: its settings and the NF-e component it set up.
struct LoginDaEmissao {
  std::function<const TConfiguracaoPrincipal*()> configuracao;
  std::function<TFxNFe*()> componente;
  std::function<ComponentesFiscaisLogin*()> componentes;  // the NFS-e component among them
};

class EmissaoNoPrograma {
 public:
  EmissaoNoPrograma(db::Connection& conexao, ServicosEmissao& restante, const Servicos& servicos, QString pasta,
                    IPagamentoEmissao* pagamento);
  ~EmissaoNoPrograma();
  ServicosEnvio& servicos() { return m_envio; }
  void definirPrincipal(QWidget* principal, std::function<void(int)> cancelarTela, std::function<void()> recarregarGrade = {});
  void definirLogin(LoginDaEmissao login) { m_login = std::move(login); }
  // The NF-e tab's option boxes, read by name when a note is built and saved.
  void definirCaixas(std::function<bool(const QString&)> caixaMarcada) { m_caixaMarcada = std::move(caixaMarcada); }
  // The NF-e tab's edits by name, read when a service note is written.
  void definirCampos(std::function<QString(const QString&)> textoDoCampo) { m_textoDoCampo = std::move(textoDoCampo); }
  // Whether a command of the main window is enabled, by its name.
  void definirComandos(std::function<bool(const QString&)> habilitado) { m_comandoHabilitado = std::move(habilitado); }
  // The chassis typed in the dealer's new-vehicle window while it exists.
  void definirVeiculo(std::function<QString()> chassi) { m_chassiVeiculo = std::move(chassi); }
  void definirDeclaracao(std::function<std::optional<DeclaracaoDaTela>()> declaracao) { m_declaracao = std::move(declaracao); }
  void definirObservacao(std::function<std::optional<ObservacaoDaTela>()> observacao) { m_observacao = std::move(observacao); }
  // The NFC-e's additional information: the plain form of the sale's DANFC-e footer.
  void definirRodape(std::function<QString(const EstadoPrincipal&)> rodape) { m_rodape = std::move(rodape); }
  // The note on screen built as it stands, for a preview: its XML, or empty when it could not be
  // built (the assembly said why). No number is drawn and the sale's emission state is untouched.
  QString xmlDaPrevia(EstadoPrincipal& estado);
  // The sale on screen built off-line under its number (estado.numeroDaNota) and signed by the login's
  // back-end, as an off-line note is kept: its XML (the key in the sale's emission state), empty when it
  // could not be (erro: the validation's reason; empty when the assembly told the operator). No number
  // is drawn and nothing is saved; the station's off-line switch is left as it was.
  QString notaOffLineAssinada(EstadoPrincipal& estado, QString& erro);
  // The note's series, model and emission form by the settings the login loaded; throws without them.
  TelaIdentificacao identificacao(EstadoPrincipal& estado);
  // The paper note of the note state on screen, with those dates, each page previewed (the reprint's print).
  void imprimirNotaPapel(EstadoPrincipal& estado, const QDate& emissao, const QDate& saida);
  // A note restored from its XML saved in both phases (false after their own message), and the parts
  // a saved one lacks, in one transaction (throws when it rolled back).
  bool salvarNotaRestaurada(EstadoPrincipal& estado);
  void salvarPartesFaltantes(EstadoPrincipal& estado, bool itens, bool financeiro, bool xml);
  // A delivery shop's comandas of a pre-sale closed when its note is saved.
  void definirComandas(std::function<void(int)> finalizar) { m_finalizarComanda = std::move(finalizar); }

 private:
  PassosDoEnvio passos(EstadoPrincipal& estado);
  VendaNaTela vendaNaTela(EstadoPrincipal& estado, TFxNFe* nfe);
  db::Connection& m_conexao;
  QString m_pasta;
  ConfiguracaoEmissao m_cfg;
  EmissorDaVenda m_emissor;
  LoginDaEmissao m_login;
  ServicosEnvio m_envio;
  const Servicos& m_servicos;
  IPagamentoEmissao* m_pagamento;
  std::function<bool(const QString&)> m_caixaMarcada;
  std::function<QString(const QString&)> m_textoDoCampo;
  std::function<bool(const QString&)> m_comandoHabilitado;
  std::function<QString()> m_chassiVeiculo;
  std::function<std::optional<DeclaracaoDaTela>()> m_declaracao;
  std::function<std::optional<ObservacaoDaTela>()> m_observacao;
  std::function<QString(const EstadoPrincipal&)> m_rodape;
  std::function<void(int)> m_finalizarComanda;
  std::unique_ptr<VendaNoEnvio> m_venda;
  std::unique_ptr<TransmissorFxNFe> m_transmissor;
  std::unique_ptr<TransmissorFlexDocs> m_fechado;
  std::unique_ptr<ComponenteNFSe> m_nfse;
};
