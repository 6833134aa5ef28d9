/*
 * Lets the operator choose this workstation's printer brand, port and protocol, with confirmation
 * locked behind an access code. The confirm button starts disabled and edtChaveKeyPress decides
 * when it opens. Port texts go through the printer component, and the box shows the Porta it
 * holds. Confirming stores a first access code if there was none, then writes brand, port and
 * protocol through ConfiguracaoVandrel and the brand into the shared configuration. Outside the
 * login, with a connection at hand, it also writes an audit row.
 */
#include "app/login/TFormConfImpresNFCe.h"

#include "domain/neg/Auditoria.h"
#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/core/ConfiguracaoVandrel.h"
#include "platform/core/DataBr.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFormConfImpresNFCe::TFormConfImpresNFCe(TConfiguracaoPrincipal &cfg, QString chaveAcesso, bool loginAberto,
                                         db::Connection *conexao, QWidget *parent)
    : QDialog(parent), m_cfg(cfg), m_chave(std::move(chaveAcesso)), m_loginAberto(loginAberto), m_conexao(conexao) {
  setObjectName(QStringLiteral("FormConfImpresNFCe"));
  setWindowTitle(QStringLiteral("Define a marca da Impressora de NFC-e "));
  auto *coluna = new QVBoxLayout(this);
  auto *grupo = new QGroupBox(QStringLiteral("Impressora de NFC-e, ECF nesta máquina"), this);
  auto *radios = new QVBoxLayout(grupo);
  rgImpressora = new QButtonGroup(this);
  const QStringList itens = {"Nenhuma", "NFC-e Daruma", "NFC-e Bematech", "NFC-e Epson", "NFC-e ELGIN i9",
                             "Spooler (Impressora Windows)"};
  // The position becomes the button id, which marcaDaPosicao turns into the stored brand, so this
  // list and that table must keep the same order: id 3 is "NFC-e Epson" here and "EPSON" there.
  for (int i = 0; i < itens.size(); ++i) {
    auto *r = new QRadioButton(itens[i], grupo);
    rgImpressora->addButton(r, i);
    radios->addWidget(r);
  }
  coluna->addWidget(grupo);
  coluna->addWidget(new QLabel(QStringLiteral("Modelo Spooler"), this));
  cbxModelo = new QComboBox(this);
  cbxModelo->addItems(protocolos());
  cbxModelo->setObjectName(QStringLiteral("cbxModelo"));
  coluna->addWidget(cbxModelo);
  coluna->addWidget(new QLabel(QStringLiteral("Porta"), this));
  cbxPorta = new QComboBox(this);
  cbxPorta->setObjectName(QStringLiteral("cbxPorta"));
  cbxPorta->setEditable(true);
  cbxPorta->setInsertPolicy(QComboBox::NoInsert);  // a typed port is kept as the component normalised it
  coluna->addWidget(cbxPorta);
  // textActivated answers to a choice by the user, not to the list being filled by code;
  // editingFinished covers a port typed by hand.
  connect(cbxPorta, &QComboBox::textActivated, this, [this] { cbxPortaChange(); });
  connect(cbxPorta->lineEdit(), &QLineEdit::editingFinished, this, [this] { cbxPortaChange(); });
  btSearchPorts = new QPushButton(QStringLiteral("..."), this);
  btSearchPorts->setObjectName(QStringLiteral("btSearchPorts"));
  btSearchPorts->setToolTip(QStringLiteral("Procurar Impressoras USB"));
  connect(btSearchPorts, &QPushButton::clicked, this, [this] { btSearchPortsClick(); });
  coluna->addWidget(btSearchPorts);
  coluna->addWidget(new QLabel(QStringLiteral("Chave"), this));
  edtChave = new QLineEdit(this);
  edtChave->setObjectName(QStringLiteral("edtChave"));
  edtChave->setMaxLength(8);
  edtChave->setEchoMode(QLineEdit::Password);
  // The dialog sees the box's key presses first, through eventFilter.
  edtChave->installEventFilter(this);
  coluna->addWidget(edtChave);
  lblPrimeiraChave = new QLabel(QStringLiteral("Nenhuma chave definida nesta instalação: a chave digitada (ao menos %1 "
                                               "caracteres) passa a ser a chave de acesso.")
                                    .arg(kTamanhoMinimoChave),
                                this);
  lblPrimeiraChave->setObjectName(QStringLiteral("lblPrimeiraChave"));
  lblPrimeiraChave->setWordWrap(true);
  lblPrimeiraChave->setVisible(m_chave.isEmpty());
  coluna->addWidget(lblPrimeiraChave);
  btnConfirmarC = new QPushButton(QStringLiteral("[F2] Confirmar"), this);
  btnConfirmarC->setObjectName(QStringLiteral("btnConfirmarC"));
  btnConfirmarC->setEnabled(false);
  connect(btnConfirmarC, &QPushButton::clicked, this, [this] { btnConfirmarCClick(); });
  // Enter confirms once the code enabled it; it never runs the port search, which would change the port.
  btnConfirmarC->setDefault(true);
  btSearchPorts->setAutoDefault(false);
  btnSairC = new QPushButton(QStringLiteral("[F4] Sair"), this);
  btnSairC->setObjectName(QStringLiteral("btnSairC"));
  btnSairC->setAutoDefault(false);
  connect(btnSairC, &QPushButton::clicked, this, &QDialog::reject);
  coluna->addWidget(btnConfirmarC);
  coluna->addWidget(btnSairC);
  auto *confirmar = new QAction(QStringLiteral("Confirmar"), this);
  confirmar->setShortcut(QKeySequence(Qt::Key_F2));
  // The shortcut does not pass through the button, so the access-code lock has to be tested here
  // too.
  connect(confirmar, &QAction::triggered, this, [this] {
    if (btnConfirmarC->isEnabled()) btnConfirmarCClick();
  });
  auto *sair = new QAction(QStringLiteral("Sair"), this);
  sair->setShortcut(QKeySequence(Qt::Key_F4));
  connect(sair, &QAction::triggered, this, &QDialog::reject);
  addAction(confirmar);
  addAction(sair);

  // The port search comes first because it empties the box; the saved port is put in afterwards
  // and then handed to the component. In the other order the saved port would be lost from view.
  if (m_loginAberto) {
    const ConfiguracaoVandrel ini;
    m_cfg.modeloImpressora = ini.impressoraFiscal().toUpper();
    m_cfg.driveSpooler = ini.modeloPosPrinter(kProtocoloPadraoImpressora);
    cbxModelo->setCurrentIndex(m_cfg.driveSpooler);
    btSearchPortsClick();
    cbxPorta->setEditText(ini.portaImpressora());
    cbxPortaChange();
  }
  // A brand that is not in the table gives position 0, so "Nenhuma" is checked.
  if (auto *b = rgImpressora->button(posicaoDaMarca(m_cfg.modeloImpressora))) b->setChecked(true);
}

// The position in this list is what is saved, not the name: 1 stands for "ppEscPosEpson".
// Reordering it or inserting in the middle would change the protocol of stations already
// configured; a new name goes at the end.
QStringList TFormConfImpresNFCe::protocolos() {
  return {"ppTexto",    "ppEscPosEpson", "ppEscBematech", "ppEscDaruma",   "ppEscVox",     "ppEscDiebold", "ppEscEpsonP2",
          "ppCustomPos", "ppEscPosStar", "ppEscZJiang",   "ppEscGPrinter", "ppEscDatecs", "ppExterno"};
}

// A position outside the table gives an empty text. That covers -1, which QButtonGroup returns
// when no button is checked.
QString TFormConfImpresNFCe::marcaDaPosicao(int posicao) {
  static const QStringList marcas = {"", "DARUMA", "BEMATECH", "EPSON", "ELGINI9", "SPOOLER"};
  return marcas.value(posicao);
}

// The comparison is case-sensitive, which is why the constructor upper-cases the brand it reads.
// The search starts at 1; an empty brand falls through to 0.
int TFormConfImpresNFCe::posicaoDaMarca(const QString &marca) {
  for (int i = 1; i <= 5; ++i)
    if (marcaDaPosicao(i) == marca) return i;
  return 0;
}

void TFormConfImpresNFCe::cbxPortaChange() {
  componente->DefinirPorta(cbxPorta->currentText());
  // setEditText fires neither of the two signals that lead here, so the correction does not call
  // this method again.
  if (cbxPorta->currentText() != componente->Porta) cbxPorta->setEditText(componente->Porta);
}

void TFormConfImpresNFCe::btSearchPortsClick() {
  // The first item added to an emptied box becomes the current one, so a search replaces the port
  // on show. The component learns of it at the next cbxPortaChange, at the latest on confirmation.
  cbxPorta->clear();
  // Device nodes are listed under QDir::System; a filter for plain files would leave them out.
  const QStringList seriais = QDir(QStringLiteral("/dev")).entryList({"ttyS*", "ttyUSB*", "ttyACM*"}, QDir::System);
  for (int i = 0; i < seriais.size() && i < 64; ++i) cbxPorta->addItem(QStringLiteral("/dev/") + seriais[i]);
  const QStringList usb = QDir(QStringLiteral("/dev/usb")).entryList({"lp*"}, QDir::System);
  // The prefix is part of the port text: an entry lp0 is offered as "USB:lp0", a Windows or CUPS
  // printer as "RAW:" and its name.
  for (const QString &u : usb) cbxPorta->addItem(QStringLiteral("USB:") + u);
  for (const QString &p : QPrinterInfo::availablePrinterNames()) cbxPorta->addItem(QStringLiteral("RAW:") + p);
  cbxPorta->addItems({"LPT1", "\\\\localhost\\Epson", "c:\\temp\\ecf.txt", "TCP:192.168.0.31:9100"});
}

// An empty result, passed to the constructor, makes the window work as a first definition.
QString TFormConfImpresNFCe::chaveDaInstalacao() {
  return ArquivoIni(arquivoDoPrograma(QStringLiteral("Instalacao.ini")))
      .lerTexto(QStringLiteral("Impressora"), QStringLiteral("ChaveAcesso"));
}

// With a code in force, case is ignored: "ab12" opens "AB12". For a first definition the text
// needs 4 characters and no space at either end, so "abc" and " abcd" keep the button disabled.
void TFormConfImpresNFCe::edtChaveKeyPress() {
  const QString digitada = edtChave->text().toUpper();
  btnConfirmarC->setEnabled(m_chave.isEmpty() ? digitada.trimmed().size() >= kTamanhoMinimoChave && digitada == digitada.trimmed()
                                              : digitada == m_chave.toUpper());
}

// With a 4-character code, the fourth key press still finds three characters in the box; the next
// key, Enter or Tab included, finds all four and enables the button. Returning the base result
// lets the key go on to the box.
bool TFormConfImpresNFCe::eventFilter(QObject *o, QEvent *e) {
  if (o == edtChave && e->type() == QEvent::KeyPress) edtChaveKeyPress(); // before the key changes the text
  return QDialog::eventFilter(o, e);
}

void TFormConfImpresNFCe::btnConfirmarCClick() {
  if (!ui::confirm(QStringLiteral("Tem certeza que deseja alterar a marca da impressora de NFC-e?"),
                   ui::captions::confirmacao(), ui::Button::Yes))
    return;
  if (m_chave.isEmpty()) {
    // The first definition: the code guards every later change, so it is stored before the choice.
    const QString chave = edtChave->text().toUpper();
    ArquivoIni(arquivoDoPrograma(QStringLiteral("Instalacao.ini")), ArquivoIni::Acesso::SomenteDono)
        .gravarTexto(QStringLiteral("Impressora"), QStringLiteral("ChaveAcesso"), chave);
    // From here on the window compares against the new code, and chaveAcesso() gives it to the
    // caller.
    m_chave = chave;
    lblPrimeiraChave->hide();
  }
  cbxPortaChange();  // a port still being typed is taken as the component keeps it
  const QString marca = marcaDaPosicao(rgImpressora->checkedId());
  m_cfg.modeloImpressora = marca;
  const ConfiguracaoVandrel ini;
  ini.gravarImpressoraFiscal(marca);
  ini.gravarPortaImpressora(cbxPorta->currentText());
  ini.gravarModeloPosPrinter(cbxModelo->currentIndex());
  // From the login no operator has been accepted yet, and the row carries vCodigoOperador; hence
  // no audit there.
  if (!m_loginAberto && m_conexao) {
    TAuditoria auditoria(*m_conexao);
    auditoria.SalvarLogEventos(QStringLiteral("Alterada a marca impressora de NFC-e para: ") + marca,
                               QDateTime(lerData(m_cfg.vDataBanco).value_or(QDate()), QTime(0, 0)),
                               auditoria.pegaHoraBanco(), QString(), QString(), 0, m_cfg.vCodigoOperador.toInt(),
                               QStringLiteral("14"), true, true);
  }
}
