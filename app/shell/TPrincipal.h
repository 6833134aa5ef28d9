#pragma once
// The program's main window and the holder of the sale in progress: the two emission tabs, the
// button bars, the pop-up menus and their keys, the refusal to close and the exit command. The
// work of each subsystem lives in its own classes; the form keeps their names as one-line calls
// and offers them its widgets through small view interfaces.
#include <QHash>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "app/clearing/LimpezaTela.h"
#include "app/clearing/OpcoesNFe.h"
#include "app/clearing/VisaoLimpeza.h"
#include "app/permissions/LiberacaoSupervisor.h"
#include "app/shell/BarraBotoes.h"
#include "app/shell/ComandosShell.h"
#include "app/shell/DireitosDescontoShell.h"
#include "app/shell/VisaoShell.h"
#include "app/startup/PassosInicializacao.h"
#include "sale/state/EstadoPrincipal.h"
#include "sale/state/Servicos.h"
#include "sale/items/ImpostosDoMotor.h"
#include "sale/items/ItensVenda.h"
#include "sale/items/Provisorios.h"
#include "sale/imports/ImportacoesVenda.h"
#include "sale/totals/DescontosDaVenda.h"
#include "sale/totals/FidelidadeVenda.h"

class QCheckBox;
class QKeyEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableWidget;
class QToolButton;
namespace db {
class Connection;
}

class TPrincipal : public QMainWindow,
                   public VisaoShell,
                   public VisaoLimpeza,
                   public VisaoInicializacao,
                   public VisaoItens,
                   private DireitosItem {
  Q_OBJECT
 public:
  TPrincipal(db::Connection& conexao, Servicos servicos, QString pastaDoPrograma, QWidget* parent = nullptr);
  ~TPrincipal() override;

  EstadoPrincipal estado;

  // Start-up steps; lerImpostosLoja reads the company's tax settings.
  ResultadoInicializacao FormCreate(VisaoCriarIniSQL& visaoConexao,
                                    std::function<void(db::Connection&, EstadoPrincipal&)> lerImpostosLoja);

  // Ends the program (the exit command); the program entry quits the message loop with the code.
  std::function<void(int)> encerrar;
  // The logged-in user's name, preselected in the supervisor prompt.
  QString vNomeUsuario;

  // Shell commands.
  void sairDoSistema() { if (m_comandos->sairDoSistema() && encerrar) encerrar(0); }
  void alternarTipoNota() { m_comandos->alternarTipoNota(); }
  void abrirMenu() { abrirOutrasOpcoes(); }
  void abrirOutrasOpcoes();
  void rotinaEmDesenvolvimento() { m_comandos->rotinaEmDesenvolvimento(); }
  void restaurarCoresBotoes();
  void colocarFocoNoCodigoNFE(bool comSelectAll) { focarCodigoNFE(comSelectAll); }
  void caixaLivre(bool livre);
  void configurarTelaDevolucao(int tipo);
  // The volumes panel back to a new note's values.
  void limparVolumes();
  void abrirEndereco(const QString& endereco);
  // The customer logo of the configuration row (vLogoMarca), else "Logo_Cupom.JPG" of the current folder.
  void atribuirLogoMarca();
  QByteArray vLogoMarca;
  QLabel* img3 = nullptr;

  // State tests.
  bool listaDeItensEstaVazia() const { return estado.listaDeItensEstaVazia(); }
  bool listaDePedidosEstaVazia() const { return estado.listaDePedidosEstaVazia(); }
  bool listaDePrevendaEstaVazia() const { return estado.listaDePrevendaEstaVazia(); }
  bool listaDeCuponsEstaVazia() const { return estado.listaDeCuponsEstaVazia(); }
  bool aNotaIsServico() { return m_comandos->aNotaIsServico(); }
  // What the note on screen will carry, by the emission's rules.
  QString getSerieNF() { return dadosDaNota().serie; }
  QString getModeloNF() { return dadosDaNota().modelo; }
  int getTpEmis() { return dadosDaNota().tpEmis; }
  QString getStatusLancto() { return dadosDaNota().statusLancto; }
  QString getTipoEmissaoVenda() { return dadosDaNota().tipoEmissaoVenda; }
  int getCentroDeCusto() { return dadosDaNota().centroDeCusto; }
  int getQtdParcelas() { return dadosDaNota().qtdParcelas; }
  QString getNumeroNotaFiscal() { return dadosDaNota().numeroNotaFiscal; }
  bool isNotaDeVenda() { return m_comandos->isNotaDeVenda(); }
  // The grid of the sale on screen rebuilt from its items (the emission window's error details).
  void recarregarGrade() { m_itens->grade.recarregarGrade(isNotaDeVenda()); }

  // Imports, the recipient mirror and the restore of an interrupted sale (null until the windows
  // behind them are given).
  void usarJanelasImportacao(JanelasImportacao* janelas);
  ImportacoesVenda* importacoes() { return m_importacoes.get(); }
  JanelasImportacao* janelasImportacao() { return m_janelasImportacao; }
  void restaurarVendaPendente() { if (m_importacoes) m_importacoes->restaurarVendaPendente(); }
  bool exitPrevenda() { return m_importacoes && m_importacoes->prevenda.exitPrevenda(); }
  void edtPrevendaCKeyPress(QChar& key) { if (m_importacoes) m_importacoes->prevenda.edtPrevendaCKeyPress(key); }
  void edtPrevendaCEnter();
  // The loyalty prize once the customer is confirmed; the value of the prize lines.
  void fidelidadeCliente() { if (m_fidelidade) m_fidelidade->fidelidadeCliente(); }
  QString getValorProdutoFidelizado() const { return m_fidelidade ? m_fidelidade->getValorProdutoFidelizado() : QStringLiteral("0.00"); }
  bool carregarPedidoCupomFiscalSelecionado(const QString& numero, int tipo, int codigoPessoa, const QString& dtEmissao) {
    return m_importacoes && m_importacoes->pedido.carregarPedidoCupomFiscalSelecionado(numero, tipo, codigoPessoa, dtEmissao);
  }
  bool carregarPrevendaSelecionada(int numero) {
    return m_importacoes && m_importacoes->prevenda.carregarPrevendaSelecionada(numero);
  }

  // Clearing and options box.
  bool cancelarTela(int tela, bool fazerPergunta, bool NfcCanceladaNaTela) {
    return m_limpeza->cancelarTela(tela, fazerPergunta, NfcCanceladaNaTela);
  }
  void limparListas() { estado.limparListas(); }
  void cancelarLancamento() { m_limpeza->cancelarLancamento(); }
  void defaltCheckBox() { m_opcoes->defaltCheckBox(); }

  // Rights.
  void subirTelaSenhaParaLibercao(int flag) { m_liberacao->subirTelaSenhaParaLibercao(flag); }
  bool pedirPermissao(const QString& tag, const QString& titulo);

  // Item entry, grids, cancellation and price change.
  ItensVenda& itens() { return *m_itens; }
  // The sale's discounts (note percentage, item price) with the shell's rights and release.
  DescontosDaVenda& descontos() { return *m_descontos; }
  DireitosDesconto& direitosDesconto() { return *m_direitosDesconto; }
  // Puts other neighbours behind the item entry (a null one keeps the current).
  void usarVizinhosItens(JanelasItem* janelas, ImpostosItem* impostos, ConsumidorVenda* consumidor,
                         EstoqueItem* estoque);
  void edtCodigoCKeyPress(QChar& key) { m_itens->entrada.edtCodigoCKeyPress(key); }
  void EdtCodigoKeyPress(QChar& key) { m_itens->entrada.EdtCodigoKeyPress(key); }
  void EdtCFOPEnter() { m_itens->painel.EdtCFOPEnter(); }
  void EdtCFOPExit() { m_itens->painel.EdtCFOPExit(); }
  void EdtQtdExit() { m_itens->painel.EdtQtdExit(); }
  void EdtPrecoExit() { m_itens->painel.EdtPrecoExit(); }
  void sgProdutosCDblClick();
  void sgProdutosEDblClick();
  void edtCodigoCEnter();
  void edtCodigoCExit();
  void ExcluirItem1Click();
  void ExcluirItem2Click();
  void Alterarvaloritem1Click() { m_itens->preco.Alterarvaloritem1Click(); }
  bool lerProduto(const QString& codigo, const QString& tipos, bool premio) { return m_itens->entrada.lerProduto(codigo, tipos, premio); }
  bool cancelarItem(int numero) { return m_itens->cancelamento.cancelarItem(numero); }
  void perguntarQualItemExcluir() { m_itens->cancelamento.perguntarQualItemExcluir(); }
  void AlterartodososCFOPdositensdaNFCe1Click() { m_itens->regras.alterarCFOPDeTodosItens(); }
  void AlterartodososCFOPdositensdaNFCe2Click() { m_itens->regras.alterarCFOPDeTodosItens(); }
  // The CST combo refilled with the codes of the issuer's regime, and its length.
  void montarComboCST_CSOSN();
  void definirTamanhoCST(int caracteres);
  QLabel* lblHint = nullptr;
  // The NF-e entry panel's tax fields and the note's entry totals.
  QFrame* pnlCamposImposto = nullptr;
  QComboBox* cbxCST = nullptr;
  QLineEdit *EdtIcmsDevolucao = nullptr, *edtReducaoICMS = nullptr, *EdtMVA = nullptr, *EdtIcmsST = nullptr,
            *EdtAliqFCP = nullptr, *EdtIpi = nullptr, *edtImpostoImp = nullptr, *EdtSubTotal = nullptr,
            *EdtDesconto = nullptr;
  // The volumes panel Panel1.
  QLineEdit *EdtQtdNota = nullptr, *EdtEspecieNota = nullptr, *EdtMarcaNota = nullptr, *EdtNumeroNota = nullptr;
  // Import PIS/COFINS rates and the ISSQN retention panel.
  QLineEdit *EdtPIS = nullptr, *EdtCOFINS = nullptr, *EdtAliqIR = nullptr, *edtAliqCSLL = nullptr, *edtAliqINSS = nullptr;
  QFrame* pnlAliqAdicionaisISSQN = nullptr;

  // VisaoItens.
  int abaDaVenda() const override { return abaAtiva(); }
  QString texto(CampoItem campo) const override;
  void definirTexto(CampoItem campo, const QString& texto) override;
  void focar(CampoItem campo, bool selecionarTexto) override;
  bool habilitado(CampoItem campo) const override;
  bool especificacao() const override;
  bool loteValidade() const override { return marcada(Opcao::LoteValidade); }
  bool importacao() const override { return marcada(Opcao::Importacao); }
  QString textoDoCampo(const QString& nome) const override;
  void definirTextoDoCampo(const QString& nome, const QString& texto) override;
  void habilitarCampo(const QString& nome, bool habilitado) override;
  bool habilitaEditFCP() { return m_impostos && m_impostos->habilitaEditFCP(estado); }
  bool marcado(const QString& caixa) const override;
  bool campoHabilitado(const QString& nome) const override;
  bool campoVisivel(const QString& nome) const override;
  void limitarCampo(const QString& nome, int caracteres) override;
  void mostrarCampo(const QString& nome, bool visivel) override;
  void definirDicaDoCampo(const QString& nome, const QString& dica) override;
  bool itemDaLista(const QString& combo) const override;
  void liberarEdicaoTotaisNFE() { m_itens->totais.liberarEdicaoTotaisNFE(); }
  void limpaTotaisNFE() { m_itens->totais.limpaTotaisNFE(); }
  void ZerarvalordoPiseCofinsdetodososprodutos1Click() { m_itens->totais.ZerarvalordoPiseCofinsdetodososprodutos1Click(); }
  void mostrarCaixaLivre(bool livre) override { caixaLivre(livre); }
  int adicionarLinha(int aba, const QStringList& celulas) override;
  QString celula(int aba, int item, int coluna) const override;
  void definirCelula(int aba, int item, int coluna, const QString& texto) override;
  void removerLinha(int aba, int item) override;
  void limparGrade(int aba) override;

  // Widgets (names of the form).
  QTabWidget* pgcNFC = nullptr;
  QWidget* tsNFC = nullptr;
  QWidget* tsNFE = nullptr;
  QLabel* statStbPrincipal[3] = {nullptr, nullptr, nullptr};
  QLineEdit *edtCodigoC = nullptr, *edtQtdC = nullptr, *edtPrecoC = nullptr, *edtPrevendaC = nullptr,
            *edtSubTotalC = nullptr, *edtCaixaLivreC = nullptr;
  QTableWidget *sgProdutosC = nullptr, *sgProdutosE = nullptr;
  QLabel *imgLivre = nullptr, *imgLogoClienteC = nullptr, *lblLinkSite = nullptr, *lbl17 = nullptr;
  QToolButton *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;
  BarraBotoes *pnlButonsC = nullptr, *pnlButonsE = nullptr;
  QMenu *PopupMenuNFC = nullptr, *PopupMenuNFe = nullptr;
  QLineEdit *EdtCodigo = nullptr, *EdtDescricao = nullptr, *EdtUnd = nullptr, *EdtCFOP = nullptr,
            *EdtPreco = nullptr, *EdtQtd = nullptr, *EdtComissao = nullptr, *EdtANVISA = nullptr,
            *EdtCodigoNoDestinatario = nullptr, *EdtVlFrete = nullptr;
  QFrame *pnlOpcao = nullptr, *Panel1 = nullptr;
  QToolButton* btnExpandir = nullptr;
  QToolButton* BtBTnCarro = nullptr;
  QToolButton* btnExibirII = nullptr;
  QHash<Opcao, QCheckBox*> caixas;
  QAction* acaoConcatenarTexto = nullptr;
  QLabel* lblIniciarNF = nullptr;

  // VisaoShell, VisaoLimpeza, VisaoInicializacao.
  int abaAtiva() const override;
  void ativarAbaPorCodigo(int aba) override;
  void focarCodigoNFC() override;
  void focarCodigoNFE(bool selecionarTexto) override;
  void limparBalcao() override;
  bool preVendaHabilitada() const override;
  void focarPreVenda() override;
  bool codigoNFCHabilitado() const override;
  void limparLadoNFE() override;
  // The NF-e item entry cleared before imported orders come in again (the header's order list).
  void cancelarDadosAnteriores();
  // The NF-e grid, the item entry's boxes and the note's totals emptied.
  void limparEntradaNFE();
  double freteNFE() const override;
  void zerarFreteNFE() override;
  bool marcada(Opcao o) const override;
  void marcar(Opcao o, bool marcada) override;
  void habilitar(Opcao o, bool habilitada) override;
  void habilitaPainel(bool habilitar) override;
  void recolherOpcoes() override;
  void abrirPrecoNFE(bool aberto) override;
  void precoNFESomenteLeitura() override;
  void abrirUnidadeNFE(bool aberto);
  void mostrarCamposAnvisa() override;
  void mostrarComissao() override;
  void mostrarVeiculoNovo(bool visivel) override;
  void habilitarConcatenarTexto(bool habilitado) override;
  void arredondarComponente() override;
  void montarTitulosGrade(const QStringList& titulos) override;
  void copiarGrade() override;
  void mostrarBarrasDeRolagem() override;
  void definirTitulo(const QString& titulo) override;
  void definirPausaDasDicas(int ms) override;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montarTela();
  void montarAbaNFC();
  void montarAbaNFE();
  void montarVolumes(QFrame* painel);
  void montarOpcoes(QWidget* dono);
  void montarMenus();
  void abaMudou(int nova);
  void habilitarFuncao(Opcao o);
  void venda(ComandoVenda c);
  bool comandoDeItens(ComandoVenda c);
  void montarItens();
  void montarPainelImpostos();
  // The key as the handlers take it (Enter, Esc, backspace, paste or a printable character).
  static bool caractereDaTecla(QKeyEvent* k, QChar& tecla);
  bool teclaDeCodigo(QObject* o, QEvent* e);
  bool teclaDePrevenda(QObject* o, QEvent* e);
  bool comandoDeImportacao(ComandoVenda c);
  void montarImportacoes();
  QLineEdit* campo(CampoItem c) const;
  bool temPermissao(const QString& tag) override;
  void pedirLiberacao(int acao) override;

  db::Connection& m_conexao;
  Servicos m_servicos;
  ServicosEmissao::DadosDaNota dadosDaNota() {
    return m_servicos.emissao ? m_servicos.emissao->dadosDaNota(estado) : ServicosEmissao::DadosDaNota{};
  }
  QString m_pasta;
  int m_abaAnterior = 0;
  bool m_voltandoAba = false;
  std::unique_ptr<ComandosShell> m_comandos;
  std::unique_ptr<LimpezaTela> m_limpeza;
  std::unique_ptr<OpcoesNFe> m_opcoes;
  std::unique_ptr<LiberacaoSupervisor> m_liberacao;
  JanelasItemIndisponiveis m_janelasIndisponiveis;
  std::unique_ptr<ImpostosDoMotor> m_impostos;
  ConsumidorNaoIdentificado m_consumidorNaoIdentificado;
  VizinhosItens m_vizinhosItens;
  std::unique_ptr<DireitosDescontoShell> m_direitosDesconto;
  std::unique_ptr<DescontosDaVenda> m_descontos;
  std::unique_ptr<ItensVenda> m_itens;
  JanelasImportacao* m_janelasImportacao = nullptr;
  std::unique_ptr<ImportacoesVenda> m_importacoes;
  std::unique_ptr<TelaFidelidade> m_telaFidelidade;
  std::unique_ptr<FidelidadeVenda> m_fidelidade;
};
