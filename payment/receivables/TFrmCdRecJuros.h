#pragma once
// "Cálculo de Juros / Multa em parcelas atrasadas": the overdue open instalments of the settlement
// window's customer with a daily interest and a fine computed per line; the operator may edit the
// grid, then saves the charges onto the instalments or prints a simulation.
#include <QDialog>

#include "payment/receivables/JurosParcelas.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TFrmCdRecJuros : public QDialog {
  Q_OBJECT
 public:
  TFrmCdRecJuros(QWidget* owner, db::Connection& conexao, ImpressaoSimulacaoJuros& impressao, int cliente,
                 const QString& nomeCliente, const QDate& dataServidor);

  QLineEdit *EdtCdCredDeb = nullptr, *EdtCliente = nullptr, *EdtJuros = nullptr, *EdtMulta = nullptr,
            *EdtTotal = nullptr, *edtLancto = nullptr;
  QDateEdit *dtDataBase = nullptr, *dtInicial = nullptr, *dtFinal = nullptr;
  QLabel *LblTotal = nullptr, *LblValorTotal = nullptr;
  QTableWidget* SgContas = nullptr;
  QPushButton *BtnMdExcluir = nullptr, *BtnMdSalvar = nullptr, *BitBtn1 = nullptr, *BtnMdSair = nullptr;

 protected:
  void reject() override;  // Esc prints, as the window's cancel button is the print button
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montarTela();
  void carregar();
  void calcular();
  void salvar();
  void imprimir();
  void sair();
  QList<ParcelaJuros> linhasDaGrade() const;
  db::Connection& m_conexao;
  ImpressaoSimulacaoJuros& m_impressao;
  int m_cliente;
  QDate m_dataServidor;
  QList<ParcelaJuros> m_linhas;
};
