#pragma once
// "Cancelamento de notas emitidas pelo sistema": a document the program issued (NFC-e, NF-e, NFS-e,
// paper note) found by kind and number, its data shown, a justification typed, then cancelled at the
// authority and undone in the database (CancelamentoNF). Created for one use and freed by the opener.
#include <QDialog>

#include <optional>

#include "documents/events/CancelamentoNF.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The fiscal-printer coupon's cancellation (AmbienteECF::cancelarLancamento): the launch of that number
// found and undone as kind 3, without showing the window.
void cancelarCupomNoBanco(const AmbienteCancelamento& a, const QString& numero);

class TFrmCancelamentoNF : public QDialog {
  Q_OBJECT
 public:
  // `vTipoNF` "0": the shop prints notes on continuous forms (the fourth kind is listed).
  TFrmCancelamentoNF(QWidget* owner, AmbienteCancelamento a, const QString& vTipoNF);

  QComboBox* cbbTipo = nullptr;
  QLineEdit *edtNumeroNota = nullptr, *edtEmissao = nullptr, *edtValor = nullptr, *edtChaveAcesso = nullptr,
            *edtProtocolo = nullptr, *edtModelo = nullptr, *edtDestinatario = nullptr, *edtJustificativa = nullptr;
  QLabel* lblMensagem = nullptr;
  QPushButton *btnBuscar = nullptr, *btnConfirmar = nullptr, *btnCancelar = nullptr, *btnSair = nullptr;

  // Kind 3 (the fiscal-printer coupon) runs without touching the boxes.
  bool localizarLancamento(int tipoLancamento, const QString& numeroLancamento);
  bool cancelarLancamento(int tipoLancamento, const QString& numeroLancamento, const QString& justificativa);
  void btnBuscarClick();
  void btnConfirmarClick();
  void btnCancelarClick();
  void limparCampos();

 private:
  int tipoEscolhido() const;
  QWidget* m_obrigatorios = nullptr;
  CancelamentoNF m_cancelamento;
  std::optional<DocumentoCancelavel> m_documento;
};
