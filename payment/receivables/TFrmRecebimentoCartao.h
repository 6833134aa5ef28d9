#pragma once
// "Recebimento em cartão": after a settlement paid by card, the operator picks the administrator,
// the card and its type; the card amount becomes the network's receivable in instalments. A
// refused check or a failed save keeps the window open with what was typed.
#include <QDialog>

#include "payment/receivables/RecebimentoCartao.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

class TFrmRecebimentoCartao : public QDialog {
  Q_OBJECT
 public:
  // `operador` the logged-in user's code; `servidor` the server date read at login.
  TFrmRecebimentoCartao(QWidget* owner, db::Connection& conexao, const QString& operador, const QDate& servidor);

  QString vLancamento;
  double vtx_Cartao = 0;
  QComboBox *cbxAdm = nullptr, *CbxPessoa = nullptr, *CbxTipo = nullptr, *CbxParcelas = nullptr;
  QLabel* lblValor = nullptr;
  QTableWidget* SgParcelas = nullptr;
  QPushButton* BtnConfirmar = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  // The window has no way out but confirming: the card part must become the network's receivable.
  void reject() override {}

 private:
  void montarTela();
  void preencherCartoes();
  void mudarTipo();
  void preencherGrade();
  void confirmar();
  void recusar(const QString& mensagem);
  TipoCartao tipo() const;
  int cartao() const;
  std::vector<LinhaCartao> linhasDaGrade() const;
  db::Connection& m_conexao;
  QString m_operador;
  QDate m_servidor;
};
