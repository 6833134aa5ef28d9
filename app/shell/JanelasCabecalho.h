#pragma once
// The NF-e header and the counter's consumer identification as the running program opens them: the
// windows' one owner, answering the sale screen's window questions, the consumer prompt of the item
// entry and the commands that open them; the person search behind both; the sale screen's controls
// offered to them over the main window.
#include <QPointer>

#include <functional>

#include "sale/header/BuscaPessoaCabecalho.h"
#include "sale/header/TConsulta_prevenca.h"
#include "sale/header/TFrmDestinatario.h"
#include "sale/header/TFrmNotaCidada.h"
#include "sale/imports/JanelasImportacao.h"
#include "sale/items/ServicosItens.h"
#include "sale/state/Servicos.h"
#include "sale/state/ServicosTelaVenda.h"

class AmbienteCadastro;
class TPrincipal;
namespace db {
class Connection;
}

class JanelasCabecalho : public ServicosDialogos,
                         public ConsumidorVenda,
                         public ComandosVenda,
                         public ServicosTelaVenda,
                         public BuscaPessoaCabecalho,
                         public JanelasImportacao {
 public:
  // `anteriores` answers the windows not built here; `comandos` runs the other commands.
  JanelasCabecalho(db::Connection& conexao, ServicosDialogos& anteriores, ComandosVenda& comandos,
                   ServicoCadastros* cadastros, AmbienteCadastro* ambiente = nullptr);
  ~JanelasCabecalho() override;
  void definirPrincipal(TPrincipal& principal);

  // The openers of the sale screen.
  void iniciarNFe();
  bool selecionarDestinatario(int codigo, int vendedor, Currency taxa);
  TFrmDestinatario* destinatario() const { return m_destinatario; }
  TFrmNotaCidada* notaCidada() const { return m_notaCidada; }
  // The counter's consumer window shown again with only its seller choice open (the confirmation's
  // seller question answered No); false when the sale never opened it.
  bool escolherOutroVendedor();

  // ServicosDialogos.
  bool janelaDestinatarioExiste() override { return m_destinatario; }
  bool janelaDestinatarioVisivel() override;
  int tipoDeLancamento() override;
  int naturezaOperacao() override;
  QString numeroDoLancamento() override;
  bool gerarFinanceiro() override;  // the NF-e tab's "Gerar Financeiro"
  void liberarJanelasDaVenda() override;
  bool consignacaoAguardandoVenda() override;
  void abilitarCamposParaDevolucaoFornecedor(bool abilita) override;
  void mostrarDeclaracaoImportacao() override { m_anteriores.mostrarDeclaracaoImportacao(); }
  void mostrarDadosHospitalares(EstadoPrincipal& e, bool escolhas) override { m_anteriores.mostrarDadosHospitalares(e, escolhas); }
  bool mostrarDadosAdicionais(EstadoPrincipal& e) override { return m_anteriores.mostrarDadosAdicionais(e); }
  DadosAdicionais dadosAdicionais() override { return m_anteriores.dadosAdicionais(); }
  void limparMemoFormularioObservacao() override { m_anteriores.limparMemoFormularioObservacao(); }
  void mostrarObservacaoNFCe(EstadoPrincipal& e) override { m_anteriores.mostrarObservacaoNFCe(e); }
  std::optional<CustosDeclaracao> custosDeclaracao() override { return m_anteriores.custosDeclaracao(); }

  // ConsumidorVenda.
  bool identificarConsumidor(EstadoPrincipal& estado) override;

  // ComandosVenda.
  void executar(ComandoVenda comando, EstadoPrincipal& estado) override;
  void excluirArquivosEspelho() override;

  // ServicosTelaVenda.
  EstadoPrincipal& estado() override;
  bool abaNFC() const override;
  bool marcada(Caixa caixa) const override;
  void definirCaixa(Caixa caixa, bool habilitada, bool marcada) override;
  QString freteDaTela() const override;
  void definirFrete(const QString& valor, const QString& rotulo) override;
  void liberarFrete(bool liberado) override;
  void liberarDescontoNota(bool liberado, bool corDeBotao) override;
  void calcularTotaisNF() override;
  void rotuloIniciarNota(const QString& texto, const QString& dica, bool painelHabilitado) override;
  void focarCodigoProduto() override;
  void cancelarTela(int tela) override;
  void cancelarDadosAnteriores() override;
  QString numeroPrevenda() const override;
  void limparCamposBalcao() override;
  void desbloquearPrevenda(int numero) override;
  QDate dataServidor() override;
  bool NfseSemInscricaoMunicipal() override;
  void liberarCampoItem(const QString& nome, bool liberado) override;
  bool habilitaEditFCP() override;
  bool carregarPedidoCupomFiscalSelecionado(const QString& numero, int tipo, int codigoPessoa,
                                            const QString& dtEmissao) override;
  bool carregarPrevendaSelecionada(int numero) override;
  void mostrarConteudoListas() override;
  // The NFC-e CSC identifier and CSC of the login (the view shows the CSC masked).
  std::function<std::pair<QString, QString>()> csc;
  // The issuer's municipal registration the login read.
  std::function<QString()> inscricaoMunicipal;

  // JanelasImportacao.
  bool identificarConsumidorNFCe(int codigoCliente, int codigoVendedor, Currency taxaEntrega) override;
  bool getDadosPessoaNFE(int codigoPessoa, int codigoVendedor) override;
  void consultarPrevendas() override;
  void consultarPedidos() override;
  void desmarcarFatura() override;
  QString textoPrevenda() const override { return numeroPrevenda(); }
  void definirPrevenda(const QString& texto) override;
  void focarPrevenda() override;
  void limparNumeroDoLancamento() override;
  void freteDaPrevenda(Currency taxa) override;
  bool restaurarDestinatarioNFe(int tipo, int indPres, int codigo, int vendedor, bool mostrar) override;
  bool restaurarCabecalhoNFe(const CabecalhoDaJanela& c, const QString& codigo, int vendedor) override;
  void fecharDestinatario() override;
  void mostrarDestinatario() override;
  QString selecionarComanda() override;
  bool comandaAberta() const override { return m_comandaAberta; }
  bool subirTelaReferenciamento(int codigoPessoa, const QString& nome, const QString& lancamento) override;
  std::optional<CabecalhoDaJanela> cabecalhoDaJanela() const override;

  // BuscaPessoaCabecalho.
  void buscarDestinatario(const QStringList& tipos, bool cadastroClientes) override;
  void buscarConsumidor(const QString& cpfCnpj) override;
  void abrirEnderecoEntrega(int codigoDestinatario, const QString& nomeDestinatario) override;

 private:
  VendaDaConsulta vendaDaConsulta(bool prevendas);
  TFrmDestinatario& criarDestinatario();
  TFrmNotaCidada& criarNotaCidada();
  // The recipient mirror written once a window confirmed a recipient.
  void espelharDestinatario();

  db::Connection& m_c;
  ServicosDialogos& m_anteriores;
  ComandosVenda& m_comandos;
  ServicoCadastros* m_cadastros;
  AmbienteCadastro* m_ambiente;  // the delivery address window's database, audit and postal-code look-up
  TPrincipal* m_principal = nullptr;
  QPointer<TFrmDestinatario> m_destinatario;
  QPointer<TFrmNotaCidada> m_notaCidada;
  bool m_comandaAberta = false;  // the comanda window and its import
};
