/*
 * Admits a user to the program: checks name and password, loads the user's rights and the
 * configuration into the shared cfg, and prepares the station's services. FormCreate is meant to
 * run before the window is shown; it fills the user list, applies the copy limit and disables the
 * main form. Enter in the password box then leads through EditSenhaKeyPress and BitBtn1Click to
 * executarLogin. The login ends with m_concluido set and the window accepted, or with m_encerrado
 * set and the window hidden; other refusals leave it open for another try. Login and station setup
 * share the counter m_tentativas.
 */
#include "app/login/TFrmPedeSenha.h"

#include "platform/helpers/LogInicializacao.h"
#include "platform/helpers/RotinasArquivo.h"
#include "platform/helpers/RotinasBanco.h"
#include "app/login/CertificadoLogin.h"
#include "app/login/EmpresaEmitenteLogin.h"
#include "app/login/LimiteDeCopias.h"
#include "app/login/TFormAlteraSenha.h"
#include "app/login/TFormConfImpresNFCe.h"
#include "domain/schema/EmpresaDemonstracao.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/ListLoaders.h"
#include "platform/core/Caminhos.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/DataBr.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/MessageService.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <memory>

TFrmPedeSenha::TFrmPedeSenha(DependenciasLogin dependencias, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_dep(std::move(dependencias)) {
  setObjectName(QStringLiteral("FrmPedeSenha"));
  setWindowTitle(QStringLiteral("Login de Acesso (Quelvar 1.0)"));
  setFixedSize(622, 363);
  setAttribute(Qt::WA_DeleteOnClose, false); // the owner frees it
  // The main form waits disabled behind it; the login alone takes input.
  setWindowModality(Qt::ApplicationModal);

  auto *grade = new QGridLayout(this);
  LblNomeCliente = new QLabel(this);
  LblNomeCliente->setObjectName(QStringLiteral("LblNomeCliente"));
  editUsuario = new QComboBox(this);
  editUsuario->setObjectName(QStringLiteral("editUsuario"));
  editUsuario->setEditable(true);
  editUsuario->setMaxVisibleItems(10);
  editUsuario->setInsertPolicy(QComboBox::NoInsert);
  // textEdited answers to typing alone, so the setText below does not call this again. setText
  // moves the cursor to the end, so its position is kept and restored; otherwise a correction in
  // the middle of a name would jump away after one letter.
  connect(editUsuario->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
    const int pos = editUsuario->lineEdit()->cursorPosition();
    editUsuario->lineEdit()->setText(t.toUpper());
    editUsuario->lineEdit()->setCursorPosition(pos);
  });
  installKeyFilter(editUsuario, BloquearDigitos);
  EditSenha = new QLineEdit(this);
  EditSenha->setObjectName(QStringLiteral("EditSenha"));
  // Matches the password-change window, which also takes 6 characters.
  EditSenha->setMaxLength(6);
  EditSenha->setEchoMode(QLineEdit::Password);
  connect(EditSenha, &QLineEdit::returnPressed, this, [this] { EditSenhaKeyPress(); });
  EdtMensagem = new QLabel(this);
  EdtMensagem->setObjectName(QStringLiteral("EdtMensagem"));
  LblAlterar = new QLabel(QStringLiteral("<a href=\"#\">Alterar Senha</a>"), this);
  LblAlterar->setObjectName(QStringLiteral("LblAlterar"));
  connect(LblAlterar, &QLabel::linkActivated, this, [this] { LblAlterarClick(); });
  BitBtn1 = new QPushButton(QStringLiteral("&Ok"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setVisible(false);
  BitBtn1->setAutoDefault(false);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setVisible(false);
  BitBtn2->setAutoDefault(false);

  grade->addWidget(LblNomeCliente, 0, 0, 1, 2);
  grade->addWidget(new QLabel(QStringLiteral("Usuário:"), this), 1, 0);
  grade->addWidget(editUsuario, 1, 1);
  grade->addWidget(new QLabel(QStringLiteral("Senha:"), this), 2, 0);
  grade->addWidget(EditSenha, 2, 1);
  grade->addWidget(LblAlterar, 3, 1);
  grade->addWidget(EdtMensagem, 4, 0, 1, 2);

  PopupMenu1 = new QMenu(this);
  Cancelar1 = PopupMenu1->addAction(QStringLiteral("Cancelar"), this, [this] { Cancelar1Click(); });
  Cancelar1->setShortcut(QKeySequence(Qt::Key_Escape));
  DefinirImpressora1 = PopupMenu1->addAction(QStringLiteral("Definir impressora..."), this, [this] { DefinirImpressora1Click(); });
  Usarcertificadodigital1 = PopupMenu1->addAction(QStringLiteral("Desabilitar o teste do certificado digital"), this,
                                                  [this] { Usarcertificadodigital1Click(); });
  Habilitarcertificadodigital1 = PopupMenu1->addAction(QStringLiteral("Habilitar o teste do certificado digital"), this,
                                                       [this] { Habilitarcertificadodigital1Click(); });
  AlteraronumerodesrieCertificadoDigital1 = PopupMenu1->addAction(
      QStringLiteral("Alterar o numero de série Certificado Digital"), this,
      [this] { AlteraronumerodesrieCertificadoDigital1Click(); });
  AlteraronumerodesrieCertificadoDigital1->setVisible(false);
  ConfigurarEstacao1 = PopupMenu1->addAction(QStringLiteral("Certificado, CSC e serviços..."), this,
                                             [this] { ConfigurarEstacao1Click(); });
  // The entry is offered when the owner supplied the function behind it.
  ConfigurarEstacao1->setVisible(static_cast<bool>(m_dep.configurarEstacao));

  // The pop-up menu by keys too: the menu key and Shift+F10 open it over the box in use (the boxes'
  // own edit menus would take the menu key otherwise).
  editUsuario->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
  EditSenha->setContextMenuPolicy(Qt::NoContextMenu);
  auto *abrirMenu = new QAction(this);
  abrirMenu->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
  // Window scope makes the keys work whichever box has the focus.
  abrirMenu->setShortcutContext(Qt::WindowShortcut);
  connect(abrirMenu, &QAction::triggered, this, [this] { abrirMenuPorTeclado(); });
  addAction(abrirMenu);
}

// Opens the menu just below the focused box, or below the window when no child has the focus.
// Making the first entry active lets the arrow keys and Enter work at once.
void TFrmPedeSenha::abrirMenuPorTeclado() {
  QWidget *junto = focusWidget() ? focusWidget() : this;
  PopupMenu1->popup(junto->mapToGlobal(QPoint(0, junto->height())));
  PopupMenu1->setActiveAction(Cancelar1);
}

TFrmPedeSenha::~TFrmPedeSenha() = default;

void TFrmPedeSenha::status(const QString &texto) {
  EdtMensagem->setText(texto);
  // repaint draws immediately. The login runs long steps without returning to the event loop, so
  // an ordinary update would show the text too late.
  EdtMensagem->repaint();
}

void TFrmPedeSenha::marcar(const QString &rotulo) {
  try {
    RegistrarTempoInicializacao(m_dep.inicioTempo, rotulo);
  } catch (const std::exception &) {
    // the timing log is a diagnosis aid; a log that cannot be written does not stop the login
  }
}

// Ends the login without a user: m_encerrado tells this apart from a completed login, and the main
// screen is asked to close the application. Callers must return right after it.
void TFrmPedeSenha::encerrar() {
  m_encerrado = true;
  hide();
  m_dep.servicos.tela->fecharAplicacao(0);
}

// The refused password is selected, so the next key typed replaces it.
void TFrmPedeSenha::focarSenha() {
  EditSenha->selectAll();
  if (EditSenha->isEnabled() && EditSenha->isVisible()) EditSenha->setFocus();
}

// Returns false when the copy limit refused the start; encerrar has then already run and the
// window should not be shown. Database errors are not caught here and reach the caller.
bool TFrmPedeSenha::FormCreate() {
  db::Connection &c = *m_dep.conexao;
  db::Query nome = c.query(QStringLiteral("select nmEmpresa from configuracao%1 where cdconfiguracao = 1")
                               .arg(c.dialect().noLock()));
  nome.exec();
  // Without a configuration row numbered 1 the company label stays blank.
  LblNomeCliente->setText(nome.next() ? nome.text(QStringLiteral("nmEmpresa")) : QString());
  nome.finish();
  QSqlQuery usuarios(c.database());
  usuarios.prepare(QStringLiteral("select dsnome from senha order by dsnome "));
  PreencherListaDaConsulta(usuarios, editUsuario);
  // No user is suggested: both the selection and the text are cleared after the list is filled.
  editUsuario->setCurrentIndex(-1);
  editUsuario->setEditText(QString());

  // An empty text from aplicarLimiteDeCopias means the start is accepted; any other text is the
  // reason shown to the operator.
  if (m_dep.bloqueioVosk) {
    const QString recusa = aplicarLimiteDeCopias(NomeDoBancoConectado(c.connectionString()));
    if (!recusa.isEmpty()) {
      ui::warning(recusa, ui::captions::aviso());
      encerrar();
      return false;
    }
  }
  // Comes after the copy limit, so a refused start never disables the main form.
  m_dep.servicos.tela->habilitar(false);
  return true;
}

// A later show of the same window does not run FormActivate again, so the count of tries and the
// focus stay as they were.
void TFrmPedeSenha::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  if (!m_ativadaUmaVez) {
    m_ativadaUmaVez = true;
    FormActivate();
  }
}

// Also called when the password, printer and station windows close: it brings the focus back to
// the user name and starts the count of tries again.
void TFrmPedeSenha::FormActivate() {
  editUsuario->setFocus();
  editUsuario->lineEdit()->selectAll();
  m_tentativas = 0;
  BitBtn1->setDefault(false);
}

void TFrmPedeSenha::contextMenuEvent(QContextMenuEvent *e) {
  // A menu asked for by key opens at the focused box, not at the mouse pointer.
  if (e->reason() == QContextMenuEvent::Keyboard) return abrirMenuPorTeclado();
  PopupMenu1->popup(e->globalPos());
}

// QDialog calls reject for Escape and for the window's close request. Sending it to the cancel
// path ends the application; the base version would merely close the dialog.
void TFrmPedeSenha::reject() { Cancelar1Click(); }

void TFrmPedeSenha::Cancelar1Click() { encerrar(); }

// Empty boxes are refused here, before executarLogin, so they do not use up a try.
void TFrmPedeSenha::EditSenhaKeyPress() {
  BitBtn1->setDefault(true);
  if (editUsuario->currentText().isEmpty()) {
    ui::warning(QStringLiteral("Selecione o usuário!"), ui::captions::atencao());
    editUsuario->setFocus();
    return;
  }
  if (EditSenha->text().isEmpty()) {
    ui::warning(QStringLiteral("Digite a senha!"), ui::captions::atencao());
    EditSenha->setFocus();
    return;
  }
  BitBtn1Click();
}

// Exceptions must not escape into Qt's event loop, which runs this slot. After the message the
// operator can try again, unless the window had already been accepted when a pending sale failed
// to be restored.
void TFrmPedeSenha::BitBtn1Click() {
  try {
    executarLogin();
  } catch (const db::DbError &e) {
    ui::error(e.databaseText(), ui::captions::erro());
  } catch (const std::exception &e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
}

// Waits up to ms milliseconds in a local event loop, so the window keeps painting and the cancel
// button works. Returns false when the operator cancelled and true when the time ran out.
bool TFrmPedeSenha::esperarTefJanela(int ms) {
  // The operator may stop waiting for the card module with the window's cancel key.
  auto cancelar = std::make_unique<QPushButton>(QStringLiteral("Cancelar espera do TEF"), this);
  bool cancelado = false;
  QEventLoop laco;
  connect(cancelar.get(), &QPushButton::clicked, &laco, [&] {
    cancelado = true;
    laco.quit();
  });
  layout()->addWidget(cancelar.get());
  cancelar->show();
  // Tied to the loop object: after a cancel the loop is destroyed and the pending timer no longer
  // fires.
  QTimer::singleShot(ms, &laco, &QEventLoop::quit);
  // User input is still handled, while socket notifiers are held back until another loop runs.
  laco.exec(QEventLoop::ExcludeSocketNotifiers);
  return !cancelado;
}

// The callbacks capture this window, so the result must not outlive it. A wait function supplied
// by the owner takes the place of the window's own.
AmbienteLogin TFrmPedeSenha::ambiente() {
  AmbienteLogin a;
  a.status = [this](const QString &t) { status(t); };
  a.marcar = [this](const QString &r) { marcar(r); };
  a.tef.status = a.status;
  a.tef.esperar = m_dep.esperarTef ? m_dep.esperarTef : [this](int ms) { return esperarTefJanela(ms); };
  a.tef.iniciarPrograma = [](const QString &programa) { QProcess::startDetached(programa, {}); };
  a.limiteRespostaTefSegundos = m_dep.limiteRespostaTefSegundos;
  return a;
}

// Runs one login try from start to end. The order matters: station file, scale, user, rights,
// issuing company, configuration, station settings and services, each using what the earlier ones
// put into cfg. A refusal of the user or of the company returns to the password box; a refusal by
// carregarConfiguracao ends the application.
void TFrmPedeSenha::executarLogin() {
  db::Connection &c = *m_dep.conexao;
  TConfiguracaoPrincipal &cfg = *m_dep.cfg;
  cfg.nomeDoAplicativo = QStringLiteral("QUELVAR");
  const ConfiguracaoVandrel ini;
  if (!ini.existe()) {
    ui::error(QStringLiteral("Arquivo vandrel.ini não encontrado."), QStringLiteral("Error"));
    return;
  }

  status(QStringLiteral("Aguarde... Verificando configurações de inicialização!"));
  const QString envio = arquivoDoPrograma(QStringLiteral("Envio de XML"));
  if (QFileInfo(envio).isDir()) ApagarPasta(envio, false);
  QDir().mkpath(PastaDoPrograma() + QStringLiteral("/ArquivosPAF"));
  // mkpath creates the parent folders as well and accepts folders that already exist, so repeating
  // the login does no harm here.
  for (const char *pasta : {"C:\\TEF_DIAL\\REQ\\", "C:\\TEF_DIAL\\RESP\\"})
    QDir().mkpath(CaminhoNaUnidadeC(QString::fromLatin1(pasta)));
  marcar(QStringLiteral("Criar pastas TEF"));

  // An earlier try may have loaded another user's rights before being refused; without this they
  // would add up with the new ones.
  cfg.matrizPermissoes.limpar();
  lerConfiguracoesVandrel(ini, cfg);
  marcar(QStringLiteral("Leitura Vandrel.ini"));
  PreparacaoLogin preparacao(c, cfg, m_dep.servicos, ini, ambiente());
  preparacao.configurarBalanca();
  marcar(QStringLiteral("Comunicação com a balança"));

  status(QStringLiteral("Aguarde... Verificando o acesso do usuário!"));
  // Counted before the check, so the third refused try already finds 3 below.
  ++m_tentativas;
  const QString usuario = editUsuario->currentText().toUpper();
  // Transformed and cut to 6 characters exactly as TFormAlteraSenha stores it; the two must change
  // together or no password would match.
  const QString senha = EditSenha->text().isEmpty() ? QString() : m_dep.cifrarSenha(EditSenha->text()).left(6);
  if (senha.isEmpty() || usuario.isEmpty()) {
    status(QString());
    ui::information(QStringLiteral("Acesso Negado!"), QString());
    focarSenha();
    return;
  }

  // The join gives one row for each right of the user. A user with no row in Permissao is
  // therefore not found and gets the same answer as a wrong password. Both %1 marks are filled by
  // the single arg call.
  db::Query q = c.query(QStringLiteral("Select * From Senha S%1 INNER JOIN Permissao P%1 ON S.dsNome = P.dsNome "
                                       "             Where P.dsnome = :DSNOME and S.dsSenha = :DSSENHA ")
                            .arg(c.dialect().noLock()));
  q.bind(QStringLiteral("DSNOME"), usuario).bind(QStringLiteral("DSSENHA"), senha).exec();
  bool achou = false;
  QString cdPessoa;
  // Just a row with tag 613 sets this to true, so the value left by an earlier try must be cleared
  // first.
  cfg.usuarioPossuiPermissaoDescontoAteOLimite = false;
  while (q.next()) {
    achou = true;
    const MatrizDireitosLogin::Linha linha{q.text(QStringLiteral("nrTag")),        q.text(QStringLiteral("dsIncluir")),
                                        q.text(QStringLiteral("dsAlterar")),    q.text(QStringLiteral("dsExcluir")),
                                        q.text(QStringLiteral("dsVisualizar")), q.text(QStringLiteral("dsImprimir")),
                                        q.text(QStringLiteral("dsBaixa"))};
    cfg.matrizPermissoes.adicionar(linha); // rows past the matrix are not kept
    if (linha[MatrizDireitosLogin::Tag] == QLatin1String("613")) cfg.usuarioPossuiPermissaoDescontoAteOLimite = true;
    cdPessoa = q.text(QStringLiteral("cdPessoa"));
  }
  q.finish();
  if (!achou) {
    status(QString());
    if (m_tentativas >= 3) {
      ui::information(QStringLiteral("Você expirou a quantidade de tentativas."), ui::captions::aviso());
      encerrar();
      return;
    }
    ui::information(QStringLiteral("Acesso negado."), ui::captions::aviso());
    focarSenha();
    return;
  }
  marcar(QStringLiteral("Montagem vetor senha"));

  // A matching password is not enough: the user also needs right 22 with "V" to enter.
  if (!cfg.matrizPermissoes.temPermissao(QStringLiteral("22"), QStringLiteral("V"))) {
    ui::information(QStringLiteral("Acesso Negado!"), QString());
    status(QString());
    focarSenha();
    return;
  }
  // Operator code and name are kept to 5 and 12 characters; a 15-character name loses its last
  // three.
  cfg.vCodigoOperador = cdPessoa.left(5);
  cfg.nomeUsuarioLogado = usuario.left(12);
  // The working date comes from the database, so it does not depend on this station's clock.
  db::Query hoje = c.query(QStringLiteral("Select %1 as Data ").arg(c.dialect().today()));
  hoje.exec();
  cfg.vDataBanco = hoje.next() ? formatarData(hoje.date(QStringLiteral("Data"))) : QString();
  hoje.finish();

  if (!conferirEmpresaEmitente(c)) {
    status(QString());
    focarSenha();
    return;
  }
  const ResultadoConfiguracao r = carregarConfiguracao(c, cfg, m_dep.decifrarSenhaFTP);
  if (!r.continuar) {
    encerrar();
    return;
  }
  // Runs after carregarConfiguracao, so what it sets in cfg is not overwritten by the load.
  if (m_dep.aplicarEstacao) m_dep.aplicarEstacao(cfg);
  // The demonstration's authority issues its certificate anew at every start: a station that chose the
  // last one signs with this one (the first login still chooses it, its password asked).
  const QString serieDemonstracao = serieCertificadoDemonstracao(cfg.vCSC);
  if (!serieDemonstracao.isEmpty() && !cfg.numeroSerieCertificado.isEmpty()) cfg.numeroSerieCertificado = serieDemonstracao;
  marcar(QStringLiteral("Carregando variáveis do sistema"));

  // Ends as encerrar does, but without the call that closes the application.
  if (!preparacao.executar()) {
    m_encerrado = true;
    hide();
    return;
  }
  // Set before the pending sale is restored: the user has been admitted even if the restoring
  // throws.
  m_concluido = true;
  try {
    m_dep.servicos.tela->restaurarVendaPendente();
    marcar(QStringLiteral("Restaurando venda pendente"));
  } catch (...) {
    accept(); // the login window closes also when the recovery fails
    // Passed on to BitBtn1Click, which shows the message once the window is closed.
    throw;
  }
  accept();
}

// TFormAlteraSenha calls this after storing a new password, so the user's name is already in the
// box for the next login.
void TFrmPedeSenha::receberUsuario(const QString &usuario) {
  editUsuario->setEditText(usuario);
  EditSenha->setFocus();
}

void TFrmPedeSenha::LblAlterarClick() {
  // Both windows use the same cifrarSenha, which keeps the stored and the compared password in one
  // form.
  TFormAlteraSenha janela(*m_dep.conexao, m_dep.cifrarSenha, this);
  ui::runModal(janela);
  FormActivate();
}

void TFrmPedeSenha::DefinirImpressora1Click() {
  TConfiguracaoPrincipal &cfg = *m_dep.cfg;
  try {
    // The true argument marks the window as opened from the login: it reads the saved station
    // settings and writes no audit row.
    TFormConfImpresNFCe janela(cfg, m_dep.chaveAcessoImpressora, true, m_dep.conexao, this);
    ui::runModal(janela);
    // Kept for the next opening, which would otherwise ask for a first definition again.
    m_dep.chaveAcessoImpressora = janela.chaveAcesso();  // a first definition stored one
  } catch (const std::exception &e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  FormActivate();
}

void TFrmPedeSenha::Usarcertificadodigital1Click() { ConfiguracaoVandrel().gravarUsoCertificado(false); }
void TFrmPedeSenha::Habilitarcertificadodigital1Click() { ConfiguracaoVandrel().gravarUsoCertificado(true); }

// Checks the typed user and password like executarLogin, but leaves cfg and its rights untouched.
// Tries add up across both: two refused logins and one refusal here reach 3 and end the
// application. Empty boxes count as a refusal too.
bool TFrmPedeSenha::usuarioConfere() {
  db::Connection &c = *m_dep.conexao;
  ++m_tentativas;
  const QString usuario = editUsuario->currentText().toUpper();
  const QString senha = EditSenha->text().isEmpty() ? QString() : m_dep.cifrarSenha(EditSenha->text()).left(6);
  bool confere = false;
  if (!usuario.isEmpty() && !senha.isEmpty()) {
    db::Query q = c.query(QStringLiteral("Select S.dsNome From Senha S%1 INNER JOIN Permissao P%1 ON S.dsNome = P.dsNome "
                                         "Where P.dsnome = :DSNOME and S.dsSenha = :DSSENHA")
                              .arg(c.dialect().noLock()));
    q.bind(QStringLiteral("DSNOME"), usuario).bind(QStringLiteral("DSSENHA"), senha).exec();
    confere = q.next();
    q.finish();
  }
  if (confere) return true;
  if (m_tentativas >= 3) {
    ui::information(QStringLiteral("Você expirou a quantidade de tentativas."), ui::captions::aviso());
    encerrar();
    return false;
  }
  ui::information(QStringLiteral("Digite o usuário e a senha antes de configurar a estação."), ui::captions::aviso());
  focarSenha();
  return false;
}

void TFrmPedeSenha::ConfigurarEstacao1Click() {
  // The function is tested first, so without it no try is counted.
  if (!m_dep.configurarEstacao || !usuarioConfere()) return;
  try {
    m_dep.configurarEstacao(this);
  } catch (const std::exception &e) {
    ui::error(QString::fromUtf8(e.what()), ui::captions::erro());
  }
  FormActivate();
  // FormActivate leaves the focus on the user name; that name has just been confirmed, so the
  // password box is the better place to go on.
  EditSenha->setFocus();
}

void TFrmPedeSenha::AlteraronumerodesrieCertificadoDigital1Click() {
  escolherCertificado(*m_dep.conexao, *m_dep.cfg, m_dep.servicos, ConfiguracaoVandrel());
}
