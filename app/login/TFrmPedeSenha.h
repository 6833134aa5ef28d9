#pragma once
// The login window: the first window the operator meets. It enforces the limit of running copies, checks
// the user and password against the users' and rights tables (three attempts), loads the rights and the
// configuration into the main form's settings and runs the steps that prepare the counter for work.
#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/PreparacaoLogin.h"
#include "app/login/ServicosLogin.h"
#include "platform/db/Connection.h"

#include <QDialog>

#include <cstdint>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;

struct DependenciasLogin {
  db::Connection *conexao = nullptr;
  TConfiguracaoPrincipal *cfg = nullptr;
  ServicosLogin servicos;                               // `tela` is required; the rest may be stand-ins
  std::function<QString(const QString &)> cifrarSenha;  // the users' password transform, encrypting mode
  std::function<QString(const QString &)> decifrarSenhaFTP;
  bool bloqueioVosk = true;                             // apply the limit of running copies
  std::uint32_t inicioTempo = 0;                        // start mark of the start-up timing log
  QString chaveAcessoImpressora;                        // the installation's printer access code
  // Waits of the card-payment recovery; the window's own cancellable wait when empty.
  std::function<bool(int ms)> esperarTef;
  int limiteRespostaTefSegundos = 120;
  // The station's certificate, CSC and services window over the login; the menu item is hidden without it.
  std::function<void(QWidget *parent)> configurarEstacao;
  // The station's own settings over what the configuration row gave (its CSC).
  std::function<void(TConfiguracaoPrincipal &)> aplicarEstacao;
};

class TFrmPedeSenha : public QDialog {
  Q_OBJECT
public:
  explicit TFrmPedeSenha(DependenciasLogin dependencias, QWidget *parent = nullptr);
  ~TFrmPedeSenha() override;

  // Window creation: company name, user list, limit of running copies, main form disabled. False when the
  // program must end (the main form was asked to close).
  bool FormCreate();
  // The window became the program's active form again: attempts start again from 0.
  void FormActivate();
  void EditSenhaKeyPress(); // Enter in the password box
  // The login itself; exceptions of its steps are shown and leave the window open.
  void BitBtn1Click();
  void LblAlterarClick();
  void DefinirImpressora1Click();
  void Usarcertificadodigital1Click();
  void Habilitarcertificadodigital1Click();
  void AlteraronumerodesrieCertificadoDigital1Click();
  // Only for the user and password typed in the window; a wrong one counts as an attempt.
  void ConfigurarEstacao1Click();
  void Cancelar1Click();

  // For the password change: the user it changed, with the focus on the password.
  void receberUsuario(const QString &usuario);

  int tentativas() const { return m_tentativas; }
  bool loginConcluido() const { return m_concluido; }
  bool programaEncerrado() const { return m_encerrado; }

  QComboBox *editUsuario = nullptr;
  QLineEdit *EditSenha = nullptr;
  QLabel *EdtMensagem = nullptr;
  QLabel *LblNomeCliente = nullptr;
  QLabel *LblAlterar = nullptr;
  QPushButton *BitBtn1 = nullptr;
  QPushButton *BitBtn2 = nullptr;
  QMenu *PopupMenu1 = nullptr;
  QAction *Cancelar1 = nullptr, *DefinirImpressora1 = nullptr, *Usarcertificadodigital1 = nullptr,
          *Habilitarcertificadodigital1 = nullptr, *AlteraronumerodesrieCertificadoDigital1 = nullptr,
          *ConfigurarEstacao1 = nullptr;

protected:
  void showEvent(QShowEvent *e) override;
  void contextMenuEvent(QContextMenuEvent *e) override;
  void reject() override; // Esc ends the application through its menu item

private:
  void executarLogin();
  // The user and password typed are those of a user with rights; the attempts are counted as the login's.
  bool usuarioConfere();
  void abrirMenuPorTeclado();
  void status(const QString &texto);
  void marcar(const QString &rotulo);
  void encerrar();
  void focarSenha();
  bool esperarTefJanela(int ms);
  AmbienteLogin ambiente();

  DependenciasLogin m_dep;
  int m_tentativas = 0;
  bool m_concluido = false;
  bool m_encerrado = false;
  bool m_ativadaUmaVez = false;
};
