/*
 * Builds the sale window and carries out the changes of screen that a sale goes through. The
 * constructor ties the command, option, release and clearing objects to one shared state and to
 * this window, and FormCreate later runs the start-up steps on the same state. Sale commands go
 * through venda, which offers them to the item handling first and then to the sale service. The
 * counter and the NF-e have separate grids and fields, so many methods come in pairs or ask which
 * tab is active. A tab change can be refused, in which case the window goes back to the earlier
 * tab.
 */
#include "app/shell/TPrincipal.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QProcess>
#include <QUrl>

#include "app/permissions/TfrmVerificarPermissao.h"
#include "platform/db/DbError.h"
#include "platform/ui/GridHelpers.h"
#include "sale/state/ConfiguracaoInstalacao.h"
#include "platform/ui/MessageService.h"

// The helpers are created before montarTela and montarItens, so that handlers such as abaMudou
// find them in place. They keep working on estado and on this window, and the payment service is
// dereferenced here, so it must be set in servicos.
TPrincipal::TPrincipal(db::Connection& conexao, Servicos servicos, QString pastaDoPrograma, QWidget* parent)
    : QMainWindow(parent), m_conexao(conexao), m_servicos(servicos), m_pasta(std::move(pastaDoPrograma)) {
  setObjectName(QStringLiteral("Principal"));
  m_comandos = std::make_unique<ComandosShell>(estado, *this, m_servicos);
  m_opcoes = std::make_unique<OpcoesNFe>(estado, *this, m_servicos,
                                         [this](const QString& t, const QString& ti) { return pedirPermissao(t, ti); });
  // The second callback uses m_limpeza, which is created only in the next statement. That works
  // because the pointer is read when the callback runs; LiberacaoSupervisor must not call it while
  // being constructed.
  m_liberacao = std::make_unique<LiberacaoSupervisor>(
      estado, *m_servicos.pagamento, [this] { return abaAtiva(); },
      [this] { m_limpeza->cancelarTela(LimpezaTela::Balcao, false, false); });
  m_limpeza = std::make_unique<LimpezaTela>(
      estado, *this, m_servicos, [this] { defaltCheckBox(); }, [this](int flag) { subirTelaSenhaParaLibercao(flag); });
  m_limpeza->restaurarCasasPreco = [this] { m_opcoes->restaurarCasasPreco(); };
  montarTela();
  montarItens();
}

TPrincipal::~TPrincipal() = default;

// Hands the steps pointers to this window's own state and connection, so nothing may keep them
// beyond the window's life. It is separate from the constructor because it needs the connection
// view and returns a result.
ResultadoInicializacao TPrincipal::FormCreate(VisaoCriarIniSQL& visaoConexao,
                                              std::function<void(db::Connection&, EstadoPrincipal&)> lerImpostosLoja) {
  DependenciasInicializacao d;
  d.pasta = m_pasta;
  d.estado = &estado;
  d.visao = this;
  d.conexao = &m_conexao;
  d.visaoConexao = &visaoConexao;
  d.impressao = m_servicos.impressao;
  d.lerImpostosLoja = std::move(lerImpostosLoja);
  // Started detached, so the other program goes on when this one ends. The result says only
  // whether it could be started.
  d.iniciarPrograma = [](const QString& programa) { return QProcess::startDetached(programa, {}); };
  return PassosInicializacao(std::move(d)).executar();
}

void TPrincipal::closeEvent(QCloseEvent* e) {
  // The program ends only through its exit command.
  e->ignore();
}

// False means refused or could not be checked, and callers must treat both as no permission. The
// employee code that the check reports stays in a local variable and goes no further.
bool TPrincipal::pedirPermissao(const QString& tag, const QString& titulo) {
  int cdfuncionario = 0;
  try {
    return TfrmVerificarPermissao::verificar(this, m_conexao, tag, titulo, vNomeUsuario, cdfuncionario);
  } catch (const db::DbError& e) {
    // A database that fails is said so: a silent refusal would read as a missing right.
    ui::error(QStringLiteral("Não foi possível verificar a permissão: %1").arg(e.databaseText()), ui::captions::erro());
    return false;
  } catch (const std::exception& e) {
    ui::error(QStringLiteral("Não foi possível verificar a permissão: %1").arg(QString::fromUtf8(e.what())),
              ui::captions::erro());
    return false;
  }
}

// An exception from the options ends here without a message, so the window is activated again on
// that path too.
void TPrincipal::abrirOutrasOpcoes() {
  try {
    m_servicos.documentos->abrirOutrasOpcoes(m_servicos.emissao->offLineLigado());
  } catch (const std::exception&) {
  }
  // The sale screen takes the keys back once the options closed.
  if (isVisible()) activateWindow();
}

void TPrincipal::abrirEndereco(const QString& endereco) { QDesktopServices::openUrl(QUrl(endereco)); }

// An image held in vLogoMarca takes precedence over the file: once it is set the method returns,
// even if the bytes could not be decoded. The file is looked for in the current working directory,
// not in the program's folder.
void TPrincipal::atribuirLogoMarca() {
  QPixmap figura;
  if (!vLogoMarca.isEmpty()) {
    if (figura.loadFromData(vLogoMarca, "JPEG")) {
      imgLogoClienteC->setPixmap(figura);
      img3->setPixmap(figura);
    } else if (figura.loadFromData(vLogoMarca, "BMP")) {
      imgLogoClienteC->setPixmap(figura);
    }
    return;
  }
  const QString arquivo = QDir::current().filePath(QStringLiteral("Logo_Cupom.JPG"));
  if (QFileInfo::exists(arquivo) && figura.load(arquivo)) {
    imgLogoClienteC->setPixmap(figura);
    img3->setPixmap(figura);
  }
}

void TPrincipal::restaurarCoresBotoes() {
  (abaAtiva() == EstadoPrincipal::AbaNFE ? pnlButonsE : pnlButonsC)->restaurarCoresBotoes();
}

// comandoDeItens answers true for a command it has dealt with. Only the others reach the service,
// so no command runs twice.
void TPrincipal::venda(ComandoVenda c) {
  if (!comandoDeItens(c)) m_servicos.venda->executar(c, estado);
}

void TPrincipal::habilitarFuncao(Opcao o) {
  if (m_comandos->podeHabilitarFuncao()) marcar(o, true);
}

// Changing from tab 0 to 1, the earlier tab is noted as 1 before the check runs. If the change is
// refused, ativarAbaPorCodigo(0) shows tab 0 and sets the note back to 0.
void TPrincipal::abaMudou(int nova) {
  if (m_voltandoAba) return;
  const int anterior = m_abaAnterior;
  m_abaAnterior = nova;
  if (!m_comandos->trocouDeAba(anterior, [this] { defaltCheckBox(); })) {
    ativarAbaPorCodigo(anterior);
  }
}

int TPrincipal::abaAtiva() const { return pgcNFC->currentIndex(); }

// setCurrentIndex signals the change before it returns, and the flag makes abaMudou ignore that
// signal. Without it a refused change would start another check. A change made through here
// therefore skips trocouDeAba.
void TPrincipal::ativarAbaPorCodigo(int aba) {
  m_voltandoAba = true;
  pgcNFC->setCurrentIndex(aba);
  m_abaAnterior = aba;
  m_voltandoAba = false;
}

void TPrincipal::focarCodigoNFC() { edtCodigoC->setFocus(); }

void TPrincipal::focarCodigoNFE(bool selecionarTexto) {
  if (abaAtiva() != EstadoPrincipal::AbaNFE || !EdtCodigo->isEnabled()) return;
  if (selecionarTexto) EdtCodigo->selectAll();
  EdtCodigo->setFocus();
}

// Switches the counter between its idle picture and the item grid. With a sale pending or a
// pre-sale number present, the display line is emptied. Otherwise the price is added to it: "CAFE"
// with 4,50 becomes "CAFE   R$  4,50". That is why the price may be reset only after the branches.
void TPrincipal::caixaLivre(bool livre) {
  imgLivre->setVisible(livre);
  sgProdutosC->setVisible(!livre);
  if (livre) {
    edtCaixaLivreC->setText(QStringLiteral("Caixa Livre"));
    edtSubTotalC->setText(QStringLiteral("R$ 0,00"));
    edtPrevendaC->clear();
  } else if (estado.existeVendaPendente || !edtPrevendaC->text().isEmpty()) {
    edtCaixaLivreC->clear();
  } else {
    edtCaixaLivreC->setText(edtCaixaLivreC->text() + QStringLiteral("   R$  ") + edtPrecoC->text());
  }
  edtQtdC->setText(QStringLiteral("1"));
  edtPrecoC->setText(QStringLiteral("0,00"));
  edtCodigoC->clear();
}

// Types 1 and 9 open the price and type 2 opens the unit, each leaving the other field as it was.
// Any other type sets both: the price follows liberarPrecoVenda and the unit is closed.
void TPrincipal::configurarTelaDevolucao(int tipo) {
  if (tipo == 1 || tipo == 9) {
    abrirPrecoNFE(true);
  } else if (tipo == 2) {
    abrirUnidadeNFE(true);
  } else {
    abrirPrecoNFE(estado.liberarPrecoVenda);
    abrirUnidadeNFE(false);
  }
}

void TPrincipal::abrirUnidadeNFE(bool aberto) {
  EdtUnd->setEnabled(aberto);
  QPalette p = EdtUnd->palette();
  // The colours come from the window's palette, not the field's own, which this code overwrites.
  // Opening the field after closing it thus brings the normal background back.
  p.setColor(QPalette::Base, aberto ? palette().color(QPalette::Base) : palette().color(QPalette::ToolTipBase));
  EdtUnd->setPalette(p);
}

// Labels are found by object name, and a name that is not found is passed over silently, so
// renaming one stops it being enabled again.
void TPrincipal::limparBalcao() {
  LimparStringGrid(sgProdutosC);
  caixaLivre(true);
  edtPrevendaC->clear();
  for (const char* n : {"lblExcluirItemC", "LblConfirmarC"})
    if (auto* l = findChild<QLabel*>(QLatin1String(n))) l->setEnabled(true);
}

bool TPrincipal::preVendaHabilitada() const { return edtPrevendaC->isEnabled(); }
void TPrincipal::focarPreVenda() { edtPrevendaC->setFocus(); }
bool TPrincipal::codigoNFCHabilitado() const { return edtCodigoC->isEnabled(); }

// Goes further than limparEntradaNFE, which it calls: it also resets tax boxes, price, quantity,
// volumes and the start button's caption, none of which that method sets itself.
void TPrincipal::limparLadoNFE() {
  for (const char* n : {"lblExcluirItemE", "lblConfirmarE"})
    if (auto* l = findChild<QLabel*>(QLatin1String(n))) l->setEnabled(true);
  limparEntradaNFE();
  // The entry's tax boxes and the note's totals start again from zero: a service note's ISS, IR, CSLL and
  // INSS would otherwise carry over into the next note.
  for (QLineEdit* e : {EdtMVA, EdtIcmsST, EdtAliqFCP, EdtPIS, EdtCOFINS, EdtAliqIR, edtAliqCSLL, edtAliqINSS, EdtPreco, EdtQtd})
    e->setText(QStringLiteral("0,00"));
  for (const char* n : {"EdtValorIR", "edtValorCSLL", "EdtValorINSS"}) definirTextoDoCampo(QLatin1String(n), QStringLiteral("0,00"));
  limparVolumes();
  lblIniciarNF->setText(QStringLiteral("[F5] Iniciar Nota"));
}

// A new note's volumes start from the station's brand and kind ("VOL" when it sets none).
void TPrincipal::limparVolumes() {
  EdtQtdNota->setText(QStringLiteral("0"));
  EdtEspecieNota->setText(estado.vEspecie.isEmpty() ? QStringLiteral("VOL") : estado.vEspecie);
  EdtMarcaNota->setText(estado.vMarca);
  EdtNumeroNota->setText(QStringLiteral("0"));
  for (const char* n : {"EdtPesoBruto", "EdtPesoLiquido"}) definirTextoDoCampo(QLatin1String(n), QStringLiteral("0,000"));
}

// Shared by limparLadoNFE and cancelarDadosAnteriores. Price and quantity are left out on purpose
// of neither being set here: each caller writes them in its own format.
void TPrincipal::limparEntradaNFE() {
  LimparStringGrid(sgProdutosE);
  for (QLineEdit* e : {EdtCodigo, EdtDescricao, EdtCFOP, EdtUnd, EdtANVISA, EdtCodigoNoDestinatario}) e->clear();
  for (QLineEdit* e : {EdtComissao, EdtIcmsDevolucao, edtReducaoICMS, edtImpostoImp, EdtIpi, EdtDesconto, EdtSubTotal})
    e->setText(QStringLiteral("0,00"));
  // Clearing the selection and the text covers both a code picked from the list and one typed by
  // hand.
  cbxCST->setCurrentIndex(-1);
  cbxCST->setEditText(QString());
  limpaTotaisNFE();
  definirTextoDoCampo(QStringLiteral("EdtTotal"), QStringLiteral("0,00"));
}

void TPrincipal::cancelarDadosAnteriores() {
  limparEntradaNFE();
  limparListas();
  // Price and quantity pass through the grid's formatting, so their zeros show the decimal places
  // in use there.
  EdtPreco->setText(m_itens->grade.retornarPrecoFormatado(QStringLiteral("0,00")));
  EdtQtd->setText(m_itens->grade.retornarQuantidadeFormatada(QStringLiteral("0,00")));
}

double TPrincipal::freteNFE() const {
  QString t = EdtVlFrete->text();
  t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
  return t.toDouble();
}

void TPrincipal::zerarFreteNFE() { EdtVlFrete->setText(QStringLiteral("0,00")); }

// Every option passed to these three must have its box in caixas, because value() returns a null
// pointer for a missing key and it is used without a test.
bool TPrincipal::marcada(Opcao o) const { return caixas.value(o)->isChecked(); }
void TPrincipal::marcar(Opcao o, bool m) { caixas.value(o)->setChecked(m); }
void TPrincipal::habilitar(Opcao o, bool h) { caixas.value(o)->setEnabled(h); }

void TPrincipal::habilitaPainel(bool h) {
  pnlOpcao->setEnabled(h);
  // The boxes are set one by one as well: a control disabled on its own stays disabled when the
  // panel around it is enabled again.
  for (Opcao o : {Opcao::DataSaida, Opcao::GerarFinanceiro, Opcao::HabilitarIPI, Opcao::Fatura}) habilitar(o, h);
}

void TPrincipal::recolherOpcoes() {
  pnlOpcao->setFixedHeight(56);
  btnExpandir->setArrowType(Qt::DownArrow);
  btnExpandir->setToolTip(QStringLiteral("Expandir opções de nota fiscal"));
}

// Unlike abrirPrecoNFE(false), this leaves the field enabled, so its text can still be focused and
// copied. It keeps the normal background too.
void TPrincipal::precoNFESomenteLeitura() {
  EdtPreco->setReadOnly(true);
  QPalette p = EdtPreco->palette();
  p.setColor(QPalette::Base, palette().color(QPalette::Base));
  EdtPreco->setPalette(p);
}

void TPrincipal::abrirPrecoNFE(bool aberto) {
  EdtPreco->setEnabled(aberto);
  QPalette p = EdtPreco->palette();
  p.setColor(QPalette::Base, aberto ? palette().color(QPalette::Base) : palette().color(QPalette::ToolTipBase));
  EdtPreco->setPalette(p);
}

void TPrincipal::mostrarCamposAnvisa() {
  EdtANVISA->setVisible(true);
  EdtCodigoNoDestinatario->setVisible(true);
}

void TPrincipal::mostrarComissao() { EdtComissao->setVisible(true); }
void TPrincipal::mostrarVeiculoNovo(bool visivel) { BtBTnCarro->setVisible(visivel); }
void TPrincipal::habilitarConcatenarTexto(bool h) { acaoConcatenarTexto->setEnabled(h); }

void TPrincipal::montarTitulosGrade(const QStringList& titulos) {
  // The column count comes first, because labels for columns that do not exist are dropped.
  sgProdutosC->setColumnCount(static_cast<int>(titulos.size()));
  if (sgProdutosC->rowCount() < 1) sgProdutosC->setRowCount(1);
  sgProdutosC->setHorizontalHeaderLabels(titulos);
}

// Copies the counter's headers and cells to the NF-e grid. Each item is cloned because a table
// owns its items and one item cannot belong to two tables. Missing headers and cells are skipped
// and stay empty in the copy.
void TPrincipal::copiarGrade() {
  LimparStringGrid(sgProdutosE);
  sgProdutosE->setRowCount(sgProdutosC->rowCount());
  sgProdutosE->setColumnCount(sgProdutosC->columnCount());
  for (int c = 0; c < sgProdutosC->columnCount(); ++c) {
    if (auto* h = sgProdutosC->horizontalHeaderItem(c)) sgProdutosE->setHorizontalHeaderItem(c, h->clone());
  }
  for (int r = 0; r < sgProdutosC->rowCount(); ++r)
    for (int c = 0; c < sgProdutosC->columnCount(); ++c)
      if (auto* i = sgProdutosC->item(r, c)) sgProdutosE->setItem(r, c, i->clone());
  sgProdutosE->viewport()->update();
}

void TPrincipal::mostrarBarrasDeRolagem() {
  sgProdutosC->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  sgProdutosE->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void TPrincipal::definirTitulo(const QString& titulo) { setWindowTitle(titulo); }

void TPrincipal::definirPausaDasDicas(int ms) {
  setToolTipDuration(ms);
  // The duration belongs to each widget and is not inherited, so it is set on every child. Widgets
  // created after this call keep their own.
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTipDuration(ms);
}
