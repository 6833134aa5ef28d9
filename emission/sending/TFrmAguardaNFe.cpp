#include "emission/sending/TFrmAguardaNFe.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/ui/MessageService.h"

namespace {
const QString kOk = QStringLiteral("✔");
const QString kErro = QStringLiteral("✖");

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}
}  // namespace

TFrmAguardaNFe::TFrmAguardaNFe(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmAguardaNFe"));
  setWindowTitle(QStringLiteral("Emissão da nota fiscal"));
  auto* layout = new QVBoxLayout(this);
  lblInfo = rotulo(this, "lblInfo", QStringLiteral("Processo em andamento:"));
  layout->addWidget(lblInfo);
  auto* passos = new QGridLayout;
  const std::pair<const char*, QString> nomes[] = {
      {"lblGera", QStringLiteral("Validando o XML")},          {"lblAssina", QStringLiteral("Assinando")},
      {"lblEnvia", QStringLiteral("Transmitindo à SEFAZ")},    {"lblConsulta", QStringLiteral("Retorno da SEFAZ")},
      {"lblConfirma", QStringLiteral("Gravando no banco de dados")}, {"lblEmail", QStringLiteral("Enviando e-mail")}};
  QLabel** rotulos[] = {&lblGera, &lblAssina, &lblEnvia, &lblConsulta, &lblConfirma, &lblEmail};
  QLabel** imagens[] = {&img1, &img2, &img3, &img4, &img5, &img6};
  for (int i = 0; i < 6; ++i) {
    *rotulos[i] = rotulo(this, nomes[i].first, nomes[i].second);
    *imagens[i] = rotulo(this, QStringLiteral("img%1").arg(i + 1).toLatin1().constData(), kErro);
    (*imagens[i])->setVisible(false);
    passos->addWidget(*imagens[i], i, 0);
    passos->addWidget(*rotulos[i], i, 1);
  }
  lblEmail->setVisible(false);
  layout->addLayout(passos);
  lblRelatorio = rotulo(this, "lblRelatorio", QStringLiteral("<a href=\"#\">Detalhes do problema retornado pela Sefaz</a>"));
  lblRelatorio->setVisible(false);
  connect(lblRelatorio, &QLabel::linkActivated, this, [this] { lblRelatorioClick(); });
  layout->addWidget(lblRelatorio);
  memoErro = new QPlainTextEdit(this);
  memoErro->setObjectName(QStringLiteral("memoErro"));
  memoErro->setReadOnly(true);
  memoErro->setVisible(false);
  layout->addWidget(memoErro);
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
  QTimer::singleShot(0, this, [this, trabalho] {
    trabalho(*this);
    m_terminou = true;
    habilitarContinuar(true);
    mostrarMarcas();
    btnSair->setFocus();
  });
  return ui::runModal(*this);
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

void TFrmAguardaNFe::mostrarRelatorio() { lblRelatorio->setVisible(true); }

void TFrmAguardaNFe::habilitarContinuar(bool habilitado) { btnSair->setEnabled(habilitado); }

void TFrmAguardaNFe::definirUrlConsulta(const QString& url) {
  EdtUrlConsultaNFC->setText(url);
  EdtUrlConsultaNFC->setVisible(!url.isEmpty());
}

void TFrmAguardaNFe::mostrarMarcas() {
  for (QLabel* l : {img1, img2, img3, img4, img5}) l->setVisible(true);
  img6->setVisible(lblEmail->isVisible());
}

void TFrmAguardaNFe::lblRelatorioClick() { memoErro->setVisible(true); }

void TFrmAguardaNFe::btnSairClick() {
  if (!btnSair->isEnabled()) return;
  if (aoContinuar) aoContinuar();
  accept();
}

void TFrmAguardaNFe::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F2) {
    btnSair->click();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TFrmAguardaNFe::reject() {
  if (m_terminou) QDialog::reject();
}
