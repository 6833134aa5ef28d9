#pragma once
// "Inutilização de NF": a range of NF-e or NFC-e numbers voided at the authority and recorded in the
// database (InutilizacaoNF). Created for one use and freed by the opener.
#include <QDialog>
#include <QUrl>

#include <functional>

#include "documents/events/InutilizacaoNF.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmInutilizaNF : public QDialog {
  Q_OBJECT
 public:
  // The two links open the authority's consultation pages (settings) through `abrirUrl`.
  TFrmInutilizaNF(QWidget* owner, AmbienteInutilizacao a, QUrl paginaNFe, QUrl paginaNFCe,
                  std::function<void(const QUrl&)> abrirUrl = {});

  QLineEdit *EdtAno = nullptr, *EdtSerie = nullptr, *EdtInicial = nullptr, *EdtFinal = nullptr, *EdtJustificativa = nullptr;
  QComboBox* cbxModelo = nullptr;
  QPushButton *BtBtnInutilizar = nullptr, *btnLimpar = nullptr, *btnSair = nullptr, *Label8 = nullptr, *Label9 = nullptr;

  bool InutilizarNF();
  void BtBtnInutilizarClick();
  void LimpaTela();

 private:
  AmbienteInutilizacao m_a;
};
