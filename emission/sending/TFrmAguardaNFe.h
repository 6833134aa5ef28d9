#pragma once
// The emission window: the information line, one mark per step (validation, signing, transmission,
// answer, database save, e-mail), the error memo behind the "problem details" link, the NFC-e's
// QR-code address for the receipt, and the continue button, enabled once the job is over. The job is
// posted into the window's own modal loop, so it runs while the window is shown and painted.
#include <QDialog>
#include <QMap>

#include <functional>

#include "emission/state/IJanelaEmissao.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmAguardaNFe : public QDialog, public IJanelaEmissao {
  Q_OBJECT
 public:
  explicit TFrmAguardaNFe(QWidget* owner = nullptr);

  // Shows the window modally with the job run inside its loop; the continue command runs when the
  // operator leaves it (after the job enabled it).
  int executar(const std::function<void(IJanelaEmissao&)>& trabalho);
  // The same for a sending job that answers whether the note was handled (authorised, denied or kept
  // in contingency): the button then reads "F2 Imprimir DANFE..." and is pressed at once.
  int executarEnvio(const std::function<bool(IJanelaEmissao&)>& trabalho);
  std::function<void()> aoContinuar;

  void informar(const QString& texto) override;
  void marcarEtapa(EtapaEmissao etapa) override;
  void adicionarErro(const QString& linha) override;
  void mostrarRelatorio() override;
  void habilitarContinuar(bool habilitado) override;
  void definirUrlConsulta(const QString& url) override;
  void legendaConsulta(const QString& texto) override;
  // Every step's mark shown: OK where it was marked, the error mark elsewhere.
  void mostrarMarcas();

  void btnSairClick();
  void lblRelatorioClick();
  void ImprimirDANFdaNFe1Click();  // F2: the continue button, when it is enabled
  void lblXMLCriadoClick();
  // The XML the job saves when a step fails, and how it is opened (the desktop's program by default).
  QString arquivoXmlCriado;
  std::function<void(const QString&)> abrirArquivo;
  // Rebuilds the product grid of the sale still on screen (the error details show it again).
  std::function<void()> recarregarGrade;
  // The e-mail step's row shown, with the check mark or the error mark.
  void mostrarEnvioEmail(bool enviado);
  bool legendaImprimir() const;

  QLabel *lblInfo, *lblRelatorio, *lblGera, *lblAssina, *lblEnvia, *lblConsulta, *lblConfirma, *lblEmail;
  QLabel *img1, *img2, *img3, *img4, *img5, *img6;
  QLabel* lblXMLCriado;  // "Exibir xml criado...": opens the XML the job built
  QPlainTextEdit* memoErro;
  QPushButton* btnSair;
  QLineEdit* EdtUrlConsultaNFC;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void reject() override;  // Esc leaves only once the job is over

 private:
  QLabel* marca(EtapaEmissao etapa) const;
  QMap<EtapaEmissao, bool> m_ok;
  void terminar(bool tratada);
  bool m_terminou = false;
};
