#pragma once
// The loyalty prize dialog: the customer's points and the prizes within reach; the operator
// takes one (F2 or Enter) or none (F4 or Esc).
#include "domain/model/DOMPessoa.h"
#include "domain/model/DOMPremio.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

class TFormConsultaPremios : public QDialog {
  Q_OBJECT
 public:
  // Premio receives the prize taken (null when none).
  TFormConsultaPremios(QWidget* AOwner, db::Connection& conexao, const TCliente& Cliente,
                       std::unique_ptr<TPremio>& Premio, const QDateTime& agora = QDateTime::currentDateTime());

  // Name of the issuer-CNPJ list of the stores that confirm before taking a prize.
  static constexpr const char* kConfirmarUsoPremio = "confirmarUsoPremioFidelidade";

  QTableWidget* SgDados() const { return m_grade; }
  QLabel* lblPontuacao() const { return m_pontos; }
  int quantidadePremios() const { return static_cast<int>(m_premios.size()); }

  void confirmar();  // F2
  void cancelar();   // F4 / Esc

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void pegarSelecionado();

  db::Connection& m_conexao;
  std::unique_ptr<TPremio>& m_escolha;
  Lista<TPremio> m_premios;
  QTableWidget* m_grade = nullptr;
  QLabel* m_pontos = nullptr;
};

class TBuscaObjeto {
 public:
  // Null without showing anything when no prize is within reach; else the prize taken in the dialog.
  static std::unique_ptr<TPremio> BuscaPremios(db::Connection& conexao, const TCliente& Cliente,
                                               const QDateTime& agora = QDateTime::currentDateTime());
};
