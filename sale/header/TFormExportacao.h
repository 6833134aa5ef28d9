#pragma once
// "Dados da saída para exportação": the export group of a note to a foreign recipient (state of
// shipment or border crossing, place of shipment, customs clearance place). Confirming with a state and
// a place stores them in the sale's header; any other confirmation stores nothing. The window closes
// in both cases.
#include <QDialog>
#include <QStringList>

#include <optional>

#include "sale/state/CabecalhoNFe.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFormExportacao : public QDialog {
  Q_OBJECT
 public:
  explicit TFormExportacao(QWidget* pai = nullptr);

  QComboBox* cbbUF;
  QLineEdit *EdtLocalEmbarque, *EdtLocalDespacho;
  QPushButton* btnConfirmar;

  // The states offered (a blank last item added) and the stored data shown again.
  void preencher(const QStringList& estados, const std::optional<ExportacaoNFe>& atual);
  void btnConfirmarClick();
  // What the last confirmation stored; nothing when it stored nothing.
  const std::optional<ExportacaoNFe>& resultado() const { return m_resultado; }

 private:
  std::optional<ExportacaoNFe> m_resultado;
};
