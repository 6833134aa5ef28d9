/*
 * Shows the station's fiscal settings in a form and carries them to and from EstacaoFiscal. The
 * constructor builds the widgets and fills them once from atual(); btnGravarClick() gathers them
 * into a fresh EscolhaFiscal and hands it to gravar(), which does the checking apart from the
 * length limits set here. A refusal or an exception leaves the dialog open with what was typed,
 * while success closes it through accept(). mostrarTipo() keeps the A1 and A3 fields in step with
 * the radio buttons.
 */
#include "app/login/principal/JanelaConfiguracaoFiscal.h"

#include "platform/ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The edit belongs to pai, which deletes it as Qt parents do; segredo masks what is typed.
QLineEdit *campo(QWidget *pai, const char *nome, bool segredo = false) {
  auto *e = new QLineEdit(pai);
  e->setObjectName(QLatin1String(nome));
  if (segredo) e->setEchoMode(QLineEdit::Password);
  return e;
}
} // namespace

JanelaConfiguracaoFiscal::JanelaConfiguracaoFiscal(db::Connection &conexao, EstacaoFiscal &estacao, QWidget *parent)
    : QDialog(parent), m_conexao(conexao), m_estacao(estacao) {
  setObjectName(QStringLiteral("JanelaConfiguracaoFiscal"));
  setWindowTitle(titulo());
  auto *coluna = new QVBoxLayout(this);
  lblDemonstracao = new QLabel(QStringLiteral("Esta estação está em demonstração. Ao gravar, ela deixa a demonstração: "
                                              "a autoridade fiscal local não é mais usada."),
                               this);
  lblDemonstracao->setObjectName(QStringLiteral("lblDemonstracao"));
  lblDemonstracao->setWordWrap(true);
  // Decided once, when the window opens.
  lblDemonstracao->setVisible(m_estacao.emDemonstracao());
  coluna->addWidget(lblDemonstracao);

  auto *tipos = new QHBoxLayout;
  rbA1 = new QRadioButton(QStringLiteral("Certificado A1 (arquivo .pfx ou .p12)"), this);
  rbA1->setObjectName(QStringLiteral("rbA1"));
  rbA3 = new QRadioButton(QStringLiteral("Certificado A3 (cartão ou token)"), this);
  rbA3->setObjectName(QStringLiteral("rbA3"));
  tipos->addWidget(rbA1);
  tipos->addWidget(rbA3);
  coluna->addLayout(tipos);

  auto *form = new QFormLayout;
  edtArquivoPFX = campo(this, "edtArquivoPFX");
  edtSenhaPFX = campo(this, "edtSenhaPFX", true);
  edtModuloA3 = campo(this, "edtModuloA3");
  edtSerieA3 = campo(this, "edtSerieA3");
  edtIdCSC = campo(this, "edtIdCSC");
  // Six here and 36 for the CSC are the upper limits recusa() tests; the lower limits and the
  // allowed characters are left to it.
  edtIdCSC->setMaxLength(6);
  edtCSC = campo(this, "edtCSC", true);
  edtCSC->setMaxLength(36);
  cbxAmbiente = new QComboBox(this);
  cbxAmbiente->setObjectName(QStringLiteral("cbxAmbiente"));
  // The order counts: index 0 stands for environment 1 and index 1 for 2, both when the form is
  // filled and in btnGravarClick().
  cbxAmbiente->addItems({QStringLiteral("1 - Produção"), QStringLiteral("2 - Homologação")});
  edtArquivoServicos = campo(this, "edtArquivoServicos");
  edtArquivoServicos->setPlaceholderText(QStringLiteral("vazio: os serviços da SEFAZ"));
  edtArquivoCAs = campo(this, "edtArquivoCAs");
  edtArquivoCAs->setPlaceholderText(QStringLiteral("vazio: as do sistema"));
  edtUsuarioNFSe = campo(this, "edtUsuarioNFSe");
  edtUsuarioNFSe->setPlaceholderText(QStringLiteral("vazio: a prefeitura não pede"));
  edtSenhaNFSe = campo(this, "edtSenhaNFSe", true);
  form->addRow(QStringLiteral("Arquivo do certificado A1:"), edtArquivoPFX);
  form->addRow(QStringLiteral("Senha do certificado A1:"), edtSenhaPFX);
  form->addRow(QStringLiteral("Módulo PKCS#11 do A3:"), edtModuloA3);
  form->addRow(QStringLiteral("Número de série do A3:"), edtSerieA3);
  form->addRow(QStringLiteral("Identificador do CSC:"), edtIdCSC);
  form->addRow(QStringLiteral("CSC (código de segurança do contribuinte):"), edtCSC);
  form->addRow(QStringLiteral("Ambiente de emissão:"), cbxAmbiente);
  form->addRow(QStringLiteral("Endereços dos serviços (arquivo):"), edtArquivoServicos);
  form->addRow(QStringLiteral("Autoridades confiáveis (arquivo PEM):"), edtArquivoCAs);
  form->addRow(QStringLiteral("Usuário do portal da NFS-e (prefeitura):"), edtUsuarioNFSe);
  form->addRow(QStringLiteral("Senha do portal da NFS-e (prefeitura):"), edtSenhaNFSe);
  coluna->addLayout(form);

  auto *botoes = new QHBoxLayout;
  btnGravar = new QPushButton(QStringLiteral("[F2] Gravar"), this);
  btnGravar->setObjectName(QStringLiteral("btnGravar"));
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a field would then
  // press one of them.
  btnGravar->setAutoDefault(false);
  connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
  btnSair = new QPushButton(QStringLiteral("[F4] Sair"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setAutoDefault(false);
  connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
  botoes->addWidget(btnGravar);
  botoes->addWidget(btnSair);
  coluna->addLayout(botoes);
  auto *gravar = new QAction(this);
  gravar->setShortcut(QKeySequence(Qt::Key_F2));
  connect(gravar, &QAction::triggered, this, [this] { btnGravarClick(); });
  auto *sair = new QAction(this);
  sair->setShortcut(QKeySequence(Qt::Key_F4));
  connect(sair, &QAction::triggered, this, &QDialog::reject);
  // A shortcut works only once its action is attached to a widget; on the dialog itself, F2 and F4
  // answer from whichever field has the focus.
  addActions({gravar, sair});

  const EscolhaFiscal e = m_estacao.atual(m_conexao);
  (e.a3 ? rbA3 : rbA1)->setChecked(true);
  edtModuloA3->setText(e.moduloA3);
  edtSerieA3->setText(e.serieA3);
  edtIdCSC->setText(e.idCSC);
  // The secret itself is not put in the field, only a hint that one exists. Left empty beside an
  // identifier, the field makes gravar() keep the stored CSC.
  if (!m_estacao.csc().isEmpty()) edtCSC->setPlaceholderText(QStringLiteral("gravado; vazio o mantém"));
  cbxAmbiente->setCurrentIndex(e.ambiente == 1 ? 0 : 1);
  edtArquivoServicos->setText(e.arquivoServicos);
  edtArquivoCAs->setText(e.arquivoCAs);
  edtUsuarioNFSe->setText(e.usuarioNFSe);
  if (!m_estacao.senhaNFSe().isEmpty()) edtSenhaNFSe->setPlaceholderText(QStringLiteral("gravada; vazio a mantém"));
  // One connection serves both buttons: they share a parent and exclude each other, so choosing
  // rbA3 also toggles rbA1. It is made after the first choice was set, hence the direct call that
  // follows.
  connect(rbA1, &QRadioButton::toggled, this, [this] { mostrarTipo(); });
  mostrarTipo();
}

// Only the fields of the kind chosen take input, so Tab walks through them alone.
void JanelaConfiguracaoFiscal::mostrarTipo() {
  // Disabled fields keep their text and are still sent on storing; a3 decides which of them
  // gravar() uses.
  const bool a1 = rbA1->isChecked();
  edtArquivoPFX->setEnabled(a1);
  edtSenhaPFX->setEnabled(a1);
  edtModuloA3->setEnabled(!a1);
  edtSerieA3->setEnabled(!a1);
}

void JanelaConfiguracaoFiscal::btnGravarClick() {
  EscolhaFiscal e;
  e.a3 = rbA3->isChecked();
  e.arquivoPFX = edtArquivoPFX->text().trimmed();
  // Not trimmed, unlike the paths, since a space may be part of a password.
  e.senhaPFX = edtSenhaPFX->text().toUtf8();
  e.moduloA3 = edtModuloA3->text().trimmed();
  // Goes as typed: recusa() removes the spaces and changes it to capitals.
  e.serieA3 = edtSerieA3->text();
  e.idCSC = edtIdCSC->text();
  e.csc = edtCSC->text();
  e.ambiente = cbxAmbiente->currentIndex() == 0 ? 1 : 2;
  e.arquivoServicos = edtArquivoServicos->text().trimmed();
  e.arquivoCAs = edtArquivoCAs->text().trimmed();
  e.usuarioNFSe = edtUsuarioNFSe->text().trimmed();
  e.senhaNFSe = edtSenhaNFSe->text();
  // Asked before gravar(), because a successful one removes the mark and the closing message
  // depends on what the station was.
  const bool demonstracao = m_estacao.emDemonstracao();
  QString recusa;
  // An exception becomes a reason like any other, so both kinds of failure take the same way out
  // below.
  try {
    recusa = m_estacao.gravar(m_conexao, e);
  } catch (const std::exception &x) {
    recusa = QStringLiteral("Não foi possível gravar a configuração: %1").arg(QString::fromUtf8(x.what()));
  }
  if (!recusa.isEmpty()) {
    ui::warning(recusa, ui::captions::atencao());
    return;
  }
  ui::information(demonstracao ? QStringLiteral("Configuração gravada. A estação deixou a demonstração.")
                               : QStringLiteral("Configuração gravada."),
                  ui::captions::aviso());
  accept();
}
