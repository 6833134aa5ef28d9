#pragma once
// "Consulta parcela(s) do cartão crédito.": the settlement dates of one card's receivables, which the
// operator may change (read-only for the companies of a configured customer key).
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
struct TPagamentoEmCartao;

class TFrmAlteraVencCartao : public QDialog {
  Q_OBJECT
 public:
  TFrmAlteraVencCartao(QWidget* owner, TPagamentoEmCartao& parte, int indiceCartao, bool somenteLeitura = false);

  QLabel* lbl1 = nullptr;
  QTableWidget* sgCartao = nullptr;
  QPushButton *btnConfirmar = nullptr, *btnCancelar = nullptr;
  int posicao = 0;

  void gravarVencimentos();

 private:
  void mostrarParcelas();
  TPagamentoEmCartao& m_parte;
  bool m_somenteLeitura;
};
