#pragma once
// "Cnsulta especificações dos itens": the technical text, picture and additional codes of the
// product under the search window's cursor; Next and Previous move that cursor and show the new row.
#include <QDialog>

#include <functional>

#include "sale/dialogs/ConsultaProdutos.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

class TFrmEspecificacao : public QDialog {
  Q_OBJECT
 public:
  // `mover` moves the search result by that many rows and answers the row then current, null for none.
  TFrmEspecificacao(db::Connection& c, std::function<const ProdutoConsulta*(int passo)> mover, QWidget* parent = nullptr);

  // The product's labels from its search row, its codes, text and picture from the database.
  void mostrar(const ProdutoConsulta& p);

  QLabel *LblProduto = nullptr, *LblFab = nullptr, *LblRefer = nullptr, *LblCod = nullptr, *Image1 = nullptr;
  QPlainTextEdit* MemoEspecificacao = nullptr;
  QTableWidget* SgCodigos = nullptr;
  QPushButton *btnAnterior = nullptr, *btnProximo = nullptr;

 private:
  void andar(int passo);

  db::Connection& m_conexao;
  std::function<const ProdutoConsulta*(int)> m_mover;
};
