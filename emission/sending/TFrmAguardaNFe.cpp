/*
 * Builds a modal progress dialog and runs the emission job from within the dialog's own event
 * loop. executarEnvio queues the job and then opens the dialog; the job reports through the
 * IJanelaEmissao methods, which change labels, marks and the error memo. When the job returns,
 * terminar permits closing, enables the button and reveals the marks. The button and F2 both end
 * in btnSairClick, which accepts the dialog. aoContinuar and recarregarGrade are optional hooks,
 * tested before they are called.
 */
#include "emission/sending/TFrmAguardaNFe.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ui/MessageService.h"

namespace {
const QString kOk = QStringLiteral("✔");
const QString kErro = QStringLiteral("✖");
// legendaImprimir() compares the button's text with this constant, so the place that sets the
// caption and the test must keep sharing it.
const QString kLegendaImprimir = QStringLiteral("F2 Imprimir DANFE...");

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}
}  // namespace

TFrmAguardaNFe::TFrmAguardaNFe(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmAguardaNFe"));
  setWindowTitle(QStringLiteral("Monitoração do status da NF-e"));
  auto* layout = new QVBoxLayout(this);
  lblInfo = rotulo(this, "lblInfo", QStringLiteral("Processo em andamento:"));
  layout->addWidget(lblInfo);
  auto* passos = new QGridLayout;
  // Each step's row: its text led by dots to its mark.
  const QString pontos = QStringLiteral(" ..........");
  // These three arrays run in parallel: entry i gives a row's name and text, its label and its
  // mark. For i = 0 the loop creates lblGera and img1 in row 0. A new step needs an entry in all
  // three and a higher loop bound.
  const std::pair<const char*, QString> nomes[] = {
      {"lblGera", QStringLiteral("Validando arquivo xml")},
      {"lblAssina", QStringLiteral("Assinando arquivo xml")},
      {"lblEnvia", QStringLiteral("Enviando a nota")},
      {"lblConsulta", QStringLiteral("Aguardando retorno do Web Service")},
      {"lblConfirma", QStringLiteral("Salvando nota no banco de dados")},
      {"lblEmail", QStringLiteral("Aguardando o envio do email para o destinatário")}};
  QLabel** rotulos[] = {&lblGera, &lblAssina, &lblEnvia, &lblConsulta, &lblConfirma, &lblEmail};
  QLabel** imagens[] = {&img1, &img2, &img3, &img4, &img5, &img6};
  // Marks start as the hidden error sign, so a step that is never marked shows as failed once
  // mostrarMarcas reveals it.
  for (int i = 0; i < 6; ++i) {
    *rotulos[i] = rotulo(this, nomes[i].first, nomes[i].second + pontos);
    *imagens[i] = rotulo(this, QStringLiteral("img%1").arg(i + 1).toLatin1().constData(), kErro);
    (*imagens[i])->setVisible(false);
    passos->addWidget(*rotulos[i], i, 0);
    passos->addWidget(*imagens[i], i, 1);
  }
  lblEmail->setVisible(false);
  layout->addLayout(passos);
  lblRelatorio = rotulo(this, "lblRelatorio", QStringLiteral("<a href=\"#\">Detalhes do problema retornado pela Sefaz</a>"));
  lblRelatorio->setVisible(false);
  // QLabel emits linkActivated instead of opening the link itself, because openExternalLinks is
  // off by default.
  connect(lblRelatorio, &QLabel::linkActivated, this, [this] { lblRelatorioClick(); });
  layout->addWidget(lblRelatorio);
  lblXMLCriado = rotulo(this, "lblXMLCriado", QStringLiteral("<a href=\"#\" style=\"color: navy\">Exibir xml criado...</a>"));
  lblXMLCriado->setToolTip(QStringLiteral("Click aqui para visualizar o xml."));
  lblXMLCriado->setVisible(false);
  connect(lblXMLCriado, &QLabel::linkActivated, this, [this] { lblXMLCriadoClick(); });
  abrirArquivo = [](const QString& f) { QDesktopServices::openUrl(QUrl::fromLocalFile(f)); };
  memoErro = new QPlainTextEdit(this);
  memoErro->setObjectName(QStringLiteral("memoErro"));
  memoErro->setReadOnly(true);
  memoErro->setVisible(false);
  layout->addWidget(memoErro);
  layout->addWidget(lblXMLCriado);
  EdtUrlConsultaNFC = new QLineEdit(this);
  EdtUrlConsultaNFC->setObjectName(QStringLiteral("EdtUrlConsultaNFC"));
  EdtUrlConsultaNFC->setReadOnly(true);
  EdtUrlConsultaNFC->setVisible(false);
  layout->addWidget(EdtUrlConsultaNFC);
  btnSair = new QPushButton(QStringLiteral("[F2] &Continuar"), this);
  btnSair->setObjectName(QStringLiteral("btnSair"));
  btnSair->setEnabled(false);
  connect(btnSair, &QPushButton::clicked, this, [this] { btnSairClick(); });
  layout->addWidget(btnSair);
}

int TFrmAguardaNFe::executar(const std::function<void(IJanelaEmissao&)>& trabalho) {
  return executarEnvio([trabalho](IJanelaEmissao& j) {
    trabalho(j);
    return false;
  });
}

int TFrmAguardaNFe::executarEnvio(const std::function<bool(IJanelaEmissao&)>& trabalho) {
  // A zero timer fires only once an event loop runs, here the one runModal starts, so the job
  // finds the window open. The lambda holds its own copy of trabalho.
  QTimer::singleShot(0, this, [this, trabalho] { terminar(trabalho(*this)); });
  return ui::runModal(*this);
}

void TFrmAguardaNFe::terminar(bool tratada) {
  m_terminou = true;
  // The caption changes before the click below, so aoContinuar can already read it through
  // legendaImprimir().
  if (tratada) btnSair->setText(kLegendaImprimir);
  // click() does nothing on a disabled button, so enabling comes first.
  habilitarContinuar(true);
  mostrarMarcas();
  // A box the job showed may have left no window active: F2 must reach this one.
  activateWindow();
  btnSair->setFocus();
  if (tratada) btnSair->click();
}

bool TFrmAguardaNFe::legendaImprimir() const { return btnSair->text() == kLegendaImprimir; }

void TFrmAguardaNFe::mostrarEnvioEmail(bool enviado) {
  lblEmail->setVisible(true);
  img6->setText(enviado ? kOk : kErro);
  img6->setVisible(true);
  // While the job holds the GUI thread a queued update could wait until it returns; repaint()
  // paints at once.
  img6->repaint();
}

QLabel* TFrmAguardaNFe::marca(EtapaEmissao etapa) const {
  switch (etapa) {
    case EtapaEmissao::Validacao: return img1;
    case EtapaEmissao::Assinatura: return img2;
    case EtapaEmissao::Transmissao: return img3;
    case EtapaEmissao::Retorno: return img4;
    case EtapaEmissao::GravacaoBanco: return img5;
    case EtapaEmissao::Email: return img6;
  }
  return img1;
}

void TFrmAguardaNFe::informar(const QString& texto) {
  lblInfo->setText(texto);
  lblInfo->repaint();
}

void TFrmAguardaNFe::marcarEtapa(EtapaEmissao etapa) {
  m_ok[etapa] = true;
  QLabel* l = marca(etapa);
  l->setText(kOk);
  l->setVisible(true);
  l->repaint();
}

void TFrmAguardaNFe::adicionarErro(const QString& linha) {
  memoErro->appendPlainText(linha);
  memoErro->setVisible(true);
}

void TFrmAguardaNFe::mostrarRelatorio() {
  lblRelatorio->setVisible(true);
  lblRelatorioClick();
}

void TFrmAguardaNFe::habilitarContinuar(bool habilitado) { btnSair->setEnabled(habilitado); }

void TFrmAguardaNFe::definirUrlConsulta(const QString& url) {
  EdtUrlConsultaNFC->setText(url);
  EdtUrlConsultaNFC->setVisible(!url.isEmpty());
}

void TFrmAguardaNFe::legendaConsulta(const QString& texto) {
  lblConsulta->setText(texto);
  lblConsulta->repaint();
}

void TFrmAguardaNFe::mostrarMarcas() {
  for (QLabel* l : {img1, img2, img3, img4, img5}) l->setVisible(true);
  // The e-mail mark follows its row, which stays hidden until mostrarEnvioEmail shows it.
  img6->setVisible(lblEmail->isVisible());
}

void TFrmAguardaNFe::lblRelatorioClick() {
  memoErro->setVisible(true);
  lblXMLCriado->setVisible(true);
  if (recarregarGrade) recarregarGrade();
}

void TFrmAguardaNFe::lblXMLCriadoClick() {
  if (!arquivoXmlCriado.isEmpty() && abrirArquivo) abrirArquivo(arquivoXmlCriado);
}

void TFrmAguardaNFe::btnSairClick() {
  // This can be called directly as well as from the button, hence the check. aoContinuar runs
  // before accept(), while the dialog is still open.
  if (!btnSair->isEnabled()) return;
  if (aoContinuar) aoContinuar();
  accept();
}

void TFrmAguardaNFe::ImprimirDANFdaNFe1Click() {
  if (btnSair->isEnabled()) btnSair->click();
}

void TFrmAguardaNFe::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F2) {
    ImprimirDANFdaNFe1Click();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Esc and the title bar's close button both arrive here. Ignoring them until terminar has run
// keeps the dialog open while the job still uses it.
void TFrmAguardaNFe::reject() {
  if (m_terminou) QDialog::reject();
}
