#pragma once
// "Comprovante do pagamento": the receipt lines of a kept card-module answer, shown while the card is
// being cancelled.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class TfrmComprovanteCartao : public QDialog {
  Q_OBJECT
 public:
  TfrmComprovanteCartao(QWidget* owner, const QString& nomeArquivoTexto);
  QPlainTextEdit* memo = nullptr;
  QPushButton* btnNao = nullptr;
};

// The receipt lines (029, 713, 715) of an answer file, each the 40 characters inside its quotes.
QStringList linhasDoComprovante(const QString& arquivo);
