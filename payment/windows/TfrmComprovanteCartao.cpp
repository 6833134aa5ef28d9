/*
 * Shows the receipt text found in a card answer file in a read-only box, with
 * linhasDoComprovante() picking the lines and the constructor joining them.
 */
#include "payment/windows/TfrmComprovanteCartao.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "payment/tef/CodecTEF.h"

QStringList linhasDoComprovante(const QString& arquivo) {
  QStringList r;
  QStringList linhas;
  try {
    linhas = tef::lerLinhasTEF(arquivo);
  } catch (const tef::ErroTEF&) {
    // A file that cannot be read gives an empty list, so the window opens with an empty box
    // instead of failing.
    return r;
  }
  for (const QString& l : linhas) {
    const QString campo = l.left(3);
    // In a line such as 029-001 = "TEXT" the prefix and opening quote take eleven characters, so
    // the text starts at index 11.
    if (campo == QLatin1String("029") || campo == QLatin1String("713") || campo == QLatin1String("715"))
      r << l.mid(11, 40);
  }
  return r;
}

TfrmComprovanteCartao::TfrmComprovanteCartao(QWidget* owner, const QString& nomeArquivoTexto) : QDialog(owner) {
  setObjectName(QStringLiteral("frmComprovanteCartao"));
  setWindowTitle(QStringLiteral("Comprovante do pagamento"));
  auto* v = new QVBoxLayout(this);
  memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("memo"));
  memo->setReadOnly(true);
  memo->setPlainText(linhasDoComprovante(nomeArquivoTexto).join(QLatin1Char('\n')));
  v->addWidget(memo);
  btnNao = new QPushButton(QStringLiteral("Fechar"), this);
  btnNao->setObjectName(QStringLiteral("btnNao"));
  btnNao->setDefault(true);
  connect(btnNao, &QPushButton::clicked, this, &QDialog::close);
  v->addWidget(btnNao);
}
