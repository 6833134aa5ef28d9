#pragma once
// "Carta de Correção Eletrônica (Somente para NF-e)": the authorised NF-e found by its number, the
// correction written, the letter's sequence chosen and the letter sent (CartaCorrecao). Created for
// one use and freed by the opener.
#include <QDialog>

#include "documents/events/CartaCorrecao.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFrmCartaCorrecao : public QDialog {
  Q_OBJECT
 public:
  TFrmCartaCorrecao(QWidget* owner, AmbienteCartaCorrecao a);

  QLineEdit *EdtLancto = nullptr, *edChaveNFe = nullptr, *edtDestinatario = nullptr, *edDHCCe = nullptr;
  QPushButton *btnLocalizarLancto = nullptr, *btEnviaCCe = nullptr, *btnCancelar = nullptr;
  QComboBox *cbxModelo = nullptr, *cbNroCCe = nullptr, *cbIndAcentuacao = nullptr;
  QPlainTextEdit* edTextoCorrecao = nullptr;

  QString ProcuraChave(const QString& nota);
  void btnLocalizarLanctoClick();
  void btEnviaCCeClick();
  QString retornarStringMemo() const;
  void LimparTela();

 private:
  AmbienteCartaCorrecao m_a;
  NotaDaCarta m_nota;
};
