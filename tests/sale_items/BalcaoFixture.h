/*
 * Builds a sale screen that tests drive by real key presses while its surroundings give scripted
 * answers. The fixture seeds the database, wires the main form to doubles for the item windows,
 * the taxes and the services, then sets the state a sale starts from. The window double records
 * calls and returns preset values, the tax double passes calls to the real engine unless told to
 * fail, and the services double answers from plain fields or optional callbacks. Setup order
 * matters, since the tax engine needs the form and the form must have its neighbours before it is
 * shown. Beep handler and rights matrix are process-wide and are undone at teardown.
 */
#pragma once
// The real main form offscreen over a fresh database with the sample company, a few products of
// our own, the rights matrix and scripted boxes; the sale-dialog windows answered by a double.
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "app/login/MatrizDireitosLogin.h"
#include "app/permissions/Permissoes.h"
#include "app/program/AuditoriaBanco.h"
#include "app/shell/TPrincipal.h"
#include "app/state/ServicosIndisponiveis.h"
#include "app_shell/AppShellTestSupport.h"
#include "domain/model/ChavesInstalacao.h"
#include "domain/schema/PrimeiroUso.h"
#include "platform/db/Query.h"
#include "platform/ui/GridHelpers.h"
#include "sale/items/PonteEditorItem.h"
#include "platform/ui/KeyFilters.h"

namespace saleitemstest {

// Answers as the sale-dialog windows would.
class JanelasDuble : public JanelasItem {
 public:
  // Returns whatever the test preset, which is empty by default; the counter shows whether the
  // window was asked for at all.
  std::optional<QString> pedirQuantidade(const QString&) override {
    ++quantidades;
    return quantidade;
  }
  std::optional<QString> consultarProdutos() override { return codigoEscolhido; }
  // Counts the call, leaves the item untouched and reports that no lots were selected.
  bool selecionarLotes(TItemNF&) override {
    ++janelasDeLote;
    return false;
  }
  int janelasDeLote = 0;
  QString escolherCFOP(const QString&, const QString&, const QString&) override { return QStringLiteral("5102"); }
  void referenciarNotasConsignadas(const QString&, const QString&, int) override { ++consignadas; }
  // Only records the data and whether saving was allowed; nothing is written back to the item, so
  // a test inspects `editado` afterwards.
  void editarItem(const DadosEditorItem& d, bool podeSalvar) override {
    editado = d;
    salvar = podeSalvar;
  }
  // Keeps both arguments as one string for easy comparison: quantity "4,000" and IPI "10,00" are
  // stored as "4,000|10,00".
  std::optional<QString> calcularPrecoUnitario(const QString& q, const QString& ipi) override {
    calculos.push_back(q + QLatin1Char('|') + ipi);
    return precoCalculado;
  }
  std::optional<DadosEditorItem> editado;
  bool salvar = false;
  QStringList calculos;
  std::optional<QString> precoCalculado;
  int consignadas = 0;
  std::optional<QString> quantidade;
  std::optional<QString> codigoEscolhido;
  int quantidades = 0;
};

// The tax engine, and a failure on demand.
class ImpostosDuble : public ImpostosItem {
 public:
  QString ajustarCSTParaNFCe(const QString& c, const EstadoPrincipal& e) override { return motor->ajustarCSTParaNFCe(c, e); }
  QString definirCFOPDoItem(const QString& p, const QString& c, const EstadoPrincipal& e) override {
    return motor->definirCFOPDoItem(p, c, e);
  }
  bool validarCFOPDoItem(const QString& cfop, bool entrada, const QString& uf, const EstadoPrincipal& e) override {
    return motor->validarCFOPDoItem(cfop, entrada, uf, e);
  }
  QString definirCSTDoItem(TItemNF& item, EstadoPrincipal& e) override { return motor->definirCSTDoItem(item, e); }
  double aplicarDescontoConvenioICMS(TItemNF& item, double preco, const EstadoPrincipal& e) override {
    return motor->aplicarDescontoConvenioICMS(item, preco, e);
  }
  bool cbxCSTExit(EstadoPrincipal& e, bool codigoDigitado) override { return motor->cbxCSTExit(e, codigoDigitado); }
  void calcularImpostos(TItemNF& item, const ProdutoAtual& p, EstadoPrincipal& e) override {
    // Throws before the engine is reached, so the item is left exactly as the caller passed it.
    if (falhar) throw std::runtime_error("falha de cálculo");
    motor->calcularImpostos(item, p, e);
  }
  void calcularTotais(EstadoPrincipal& e, double pDesconto) override { motor->calcularTotais(e, pDesconto); }
  double aliquotaIPIDaTabela(const QString& c) override { return motor->aliquotaIPIDaTabela(c); }
  double aliquotaFCPUF(const QString& uf) override { return motor->aliquotaFCPUF(uf); }
  void aplicarTotalDigitado(EstadoPrincipal& e, TotalDigitado t) override { motor->aplicarTotalDigitado(e, t); }
  void recalcularItens(EstadoPrincipal& e, double p) override { motor->recalcularItens(e, p); }
  bool habilitaEditFCP(const EstadoPrincipal& e) override { return motor->habilitaEditFCP(e); }
  // Every forwarding method dereferences this without a check, so it has to be set before the form
  // can ask for taxes.
  std::unique_ptr<ImpostosDoMotor> motor;
  bool falhar = false;
};

// The recipient window as the NF-e side reads it.
class ServicosDuble : public ServicosIndisponiveis {
 public:
  using ServicosIndisponiveis::ServicosIndisponiveis;
  // The recipient window counts as existing from 0 upwards; the default -1 means there is none.
  bool janelaDestinatarioExiste() override { return natureza >= 0; }
  int naturezaOperacao() override { return natureza; }
  int tipoDeLancamento() override { return tipo; }
  bool lancamentoSemFinanceiro(const EstadoPrincipal&) override { return semFinanceiro; }
  // The emission's numbering as the main window asks it: the number set, empty when unread.
  DadosDaNota dadosDaNota(EstadoPrincipal&) override {
    DadosDaNota d;
    d.numeroNotaFiscal = proximaNota;
    return d;
  }
  void mostrarDeclaracaoImportacao() override {
    if (declaracao)
      declaracao->mostrarDeclaracaoImportacao();
    else
      ServicosIndisponiveis::mostrarDeclaracaoImportacao();
  }
  // Without an owner this yields no costs, whereas showing the declaration falls back to the base
  // class.
  std::optional<CustosDeclaracao> custosDeclaracao() override {
    return declaracao ? declaracao->custosDeclaracao() : std::nullopt;
  }
  void limparMemoFormularioObservacao() override {
    ++memosLimpos;
    if (limparMemo) limparMemo();
  }
  // "[F5] Iniciar Nota" as the header window answers it, when the test sets one.
  void executar(ComandoVenda comando, EstadoPrincipal& e) override {
    // Intercepted only when the test supplied a callback; otherwise this command goes to the base
    // class like the others.
    if (comando == ComandoVenda::IniciarNFe && iniciarNota) {
      ++notasIniciadas;
      iniciarNota(e);
    } else {
      ServicosIndisponiveis::executar(comando, e);
    }
  }
  std::function<void(EstadoPrincipal&)> iniciarNota;
  int notasIniciadas = 0;
  // Not owned: the test keeps the object alive for as long as the form may call it.
  ServicosDialogos* declaracao = nullptr;  // the import declaration's own owner, when the test sets one
  std::function<void()> limparMemo;        // the additional-data memo's owner, when the test sets one
  int memosLimpos = 0;
  QString proximaNota;
  int natureza = -1;
  int tipo = -1;
  bool semFinanceiro = false;
};

class Balcao : public appshelltest::ComBancoAtualizado {
 protected:
  void SetUp() override {
    ComBancoAtualizado::SetUp();
    // A skipped or failed base setup leaves nothing to build on, so the form is not created.
    if (IsSkipped() || HasFatalFailure()) return;
    esquema::criarDadosDemonstracao(conexao);
    servicos = std::make_unique<ServicosDuble>(pasta.path());
    auditoria = std::make_unique<AuditoriaBanco>(conexao);
    Servicos s = servicos->servicos();
    // The audit service is swapped in before the form receives the set, so what the form records
    // lands in the test database, where `auditorias` reads it.
    s.auditoria = auditoria.get();
    principal = std::make_unique<TPrincipal>(conexao, s, pasta.path());
    // The engine takes the form by reference, hence form first, then engine, then the hookup on
    // the next line.
    impostos.motor = std::make_unique<ImpostosDoMotor>(conexao, *principal, servicos.get());
    principal->usarVizinhosItens(&janelas, &impostos, nullptr, nullptr);
    EstadoPrincipal& e = principal->estado;
    // Comes before the assignments below so that they stand whatever the reset changes.
    e.reiniciarCamposDaVenda();  // as the clearing leaves a new sale
    e.vCasasPreco = 2;
    e.vCasasQtd = 3;
    e.vCodigoOperador = 1;
    e.cdOperadorCancelamento = 1;
    e.vTipoEmpresa = QStringLiteral("S");
    e.vEstado = QStringLiteral("SP");
    e.vEstqNegativo = QStringLiteral("S");
    principal->show();
    principal->activateWindow();
    // Focus and typed keys depend on an active window, so the setup waits for it before focusing
    // the code field.
    EXPECT_TRUE(QTest::qWaitForWindowActive(principal.get(), 60000));
    principal->edtCodigoC->setFocus();
    QApplication::processEvents();
    // Installed last, so beeps during setup are not counted; the previous handler is kept for
    // teardown.
    antigoBeep = setKeyBeep([this] { ++beeps; });
  }
  // The beep handler captures this fixture and the rights pointer refers to its `matriz`, so both
  // are withdrawn before the fixture goes. The form is destroyed before the base teardown because
  // it works on the base's connection.
  void TearDown() override {
    setKeyBeep(antigoBeep);
    definirMatrizPermissoes(nullptr);
    TChavesInstalacao::instancia().limpar();
    principal.reset();
    ComBancoAtualizado::TearDown();
  }

  // A product of the sample supplier and group, taxed as the sample ones.
  void produto(int codigo, const QString& nome, const QString& barras, double preco, const QString& unidade = "UN",
               int composicao = 0, const QString& tributacao = "T18") {
    // Copies group, supplier and fiscal class from product 1, so that row must exist: without it
    // the SELECT is empty and nothing is inserted, with no error. Retail and wholesale get the
    // same price, both stocks start at 10 and the cost is 1.
    auto q = conexao.query(QStringLiteral(
        "INSERT INTO Produto (cdProduto, nmProduto, dsProdutoNota, dsUnidade, dsAtivo, dsTIPO_ITEM, tipoComposicao, "
        "cdFabricante, cdGrupo, cdPessoa, cdPessoa_1, cdClassificacaoFiscal, dsCodTributacao, dsSituacaoTributaria, "
        "nrQtdReal, nrQtdContab, vlPreco, vlAtacado, vlCompra) SELECT :cd, :nome, :nome, :un, 'S', '00', :comp, :barras, "
        "cdGrupo, cdPessoa, cdPessoa_1, cdClassificacaoFiscal, :trib, dsSituacaoTributaria, 10, 10, :preco, :preco, 1 "
        "FROM Produto WHERE cdProduto = 1"));
    q.bind("cd", codigo).bind("nome", nome).bind("un", unidade).bind("comp", composicao).bind("barras", barras)
        .bind("trib", tributacao).bind("preco", preco).exec();
    auto p = conexao.query(QStringLiteral("INSERT INTO ItePromocao (cdProduto, dsPromocao, dsPromocaoAtacado) VALUES (:cd, 'N', 'N')"));
    p.bind("cd", codigo).exec();
  }
  // Adds one component line to a kit; call it once per component, with both products identified by
  // their codes.
  void componente(int kit, int produto, double quantidade) {
    auto q = conexao.query(QStringLiteral("INSERT INTO Formula (cdProduto, cdProdFormula, nrQtd) VALUES (:k, :p, :q)"));
    q.bind("k", kit).bind("p", produto).bind("q", quantidade).exec();
  }
  void direitos(std::initializer_list<const char*> tags) {
    // Cleared first, so each call replaces the earlier rights instead of adding to them.
    matriz.limpar();
    for (const char* t : tags) matriz.adicionar({QString::fromLatin1(t), "", "", "", "X", "", ""});
    definirMatrizPermissoes(&matriz);
  }

  // The NF-e tab with a sale note of kind F7 to the sample customer in the store's state.
  void notaDeVendaNaNFe() {
    principal->ativarAbaPorCodigo(EstadoPrincipal::AbaNFE);
    principal->estado.dest = std::make_unique<TDestinatario2G>();
    principal->estado.dest->_CODIGO = QStringLiteral("3");
    // The same state as `vEstado` in the setup, which makes this a sale within the state.
    principal->estado.dest->_UF = QStringLiteral("SP");
    servicos->natureza = natureza::Venda;
    servicos->tipo = lancamento::Natureza;
    principal->EdtCodigo->setFocus();
  }
  // Types the code into the counter's code field and presses Enter, key by key.
  void digitar(const QString& codigo) {
    QTest::keyClicks(principal->edtCodigoC, codigo);
    QTest::keyClick(principal->edtCodigoC, Qt::Key_Return);
  }
  // Items count from 1 and columns from 0, so `celula(1, 5)` reads row 0, column 5. A cell that
  // was never created reads as empty text.
  QString celula(int item, int coluna, int aba = EstadoPrincipal::AbaNFC) const {
    const QTableWidget* g = aba == EstadoPrincipal::AbaNFC ? principal->sgProdutosC : principal->sgProdutosE;
    const QTableWidgetItem* i = g->item(item - 1, coluna);
    return i ? i->text() : QString();
  }
  // Counts rows with text in the first column, since the grid may hold blank rows; `itens` counts
  // the state's list instead, so the two can be compared.
  int linhasComItem() const {
    int n = 0;
    for (int r = 0; r < principal->sgProdutosC->rowCount(); ++r)
      if (auto* i = principal->sgProdutosC->item(r, 0); i && !i->text().isEmpty()) ++n;
    return n;
  }
  // The fallback text tells a file that cannot be opened from one that is empty.
  QString espelho() const {
    QFile f(pasta.filePath(QStringLiteral("EspelhoNF.txt")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("(sem arquivo)");
  }
  // The list may not exist yet, which counts as zero items.
  int itens() const { return static_cast<int>(principal->estado.listas.listaDeItensNF ? principal->estado.listas.listaDeItensNF->size() : 0); }
  // Matches events by prefix and expects option 9 on each row found. `valor` receives the last row
  // read and stays unchanged when there is none; the query has no ordering, so it is meaningful
  // for a single match.
  int auditorias(const QString& inicio, double* valor = nullptr) {
    auto q = conexao.query(QStringLiteral("SELECT vlValor, cdOpcao FROM LogEventos WHERE dsEvento LIKE :e"));
    q.bind("e", inicio + QStringLiteral("%")).exec();
    int n = 0;
    while (q.next()) {
      EXPECT_EQ(q.text("cdOpcao"), "9");
      if (valor) *valor = q.real("vlValor");
      ++n;
    }
    return n;
  }

  // Declared before the form, which keeps using these doubles: members are destroyed in reverse
  // order, so they outlive it.
  JanelasDuble janelas;
  ImpostosDuble impostos;
  std::unique_ptr<ServicosDuble> servicos;
  std::unique_ptr<AuditoriaBanco> auditoria;
  std::unique_ptr<TPrincipal> principal;
  MatrizDireitosLogin matriz;
  std::function<void()> antigoBeep;
  int beeps = 0;
};

}  // namespace saleitemstest
