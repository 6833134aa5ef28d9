#pragma once
// "Pagamento com Cartão": one card of the sale, typed from a POS terminal (F2), through the TEF module
// (F3) or through the Banese module (F7). The card enters the payment authorised but not confirmed: the
// sale confirms it once the note is saved, or undoes it when the sale is abandoned.
#include <QDialog>

#include <memory>

#include "platform/core/Currency.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TPagamentoComposto;
class EstacaoCartao;
class EsperaNaJanela;
namespace db {
class Connection;
}

// The card exchange as the station is set up, with the card part of that payment.
class TPagamentoEmCartaoTEF;
class EsperaTEF;
struct TPagamentoEmCartao;
std::unique_ptr<TPagamentoEmCartaoTEF> tefDaEstacao(TPagamentoEmCartao& parte, db::Connection& conexao,
                                                    EsperaTEF& espera, EstacaoCartao& estacao);
// The station of a program without card modules configured.
EstacaoCartao& estacaoSemCartao();

class TfrmPagamentoCartao : public QDialog {
  Q_OBJECT
 public:
  // `emVenda` false: the administrative card payment (only TEF cards, no amount check).
  TfrmPagamentoCartao(QWidget* owner, db::Connection& conexao, TPagamentoComposto& pagamento, EstacaoCartao& estacao,
                      bool emVenda = true);
  ~TfrmPagamentoCartao() override;

  QLineEdit *edtValor = nullptr, *EdtAutorizacao = nullptr;
  QComboBox *cbxAdm = nullptr, *cbxCartao = nullptr, *cbxTipoPagamento = nullptr, *cbxNumParcelas = nullptr;
  QPushButton *btnPOS = nullptr, *btnTEF = nullptr, *btnTefBanese = nullptr, *btnCancelar = nullptr;
  QLabel* lblMensagem = nullptr;

  void btnPOSClick();
  void btnTEFClick();
  void btnTefBaneseClick();
  void carregarCartoes();

 protected:
  void reject() override;
  void done(int r) override;

 private:
  void montarTela();
  void carregarAdministradoras();
  void valorSaiu();
  void tipoPagamentoMudou();
  Currency restante() const;
  bool conferirValorTEF(Currency& valor);
  void habilitarBotoes(bool sim);
  void aprovado();

  db::Connection& m_conexao;
  TPagamentoComposto& m_pagamento;
  EstacaoCartao& m_estacao;
  bool m_emVenda;
  bool m_ocupado = false;
  bool m_fechada = false;
  bool m_botoesAtivos[3] = {false, false, false};
  std::unique_ptr<EsperaNaJanela> m_espera;
};
