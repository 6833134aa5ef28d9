#pragma once
// "Consulta de Produtos": finds a product by one of seven modes and hands its code, description,
// price (and on the NF-e tab its unit) back into the sale screen's entry fields. The description
// and bar-code modes filter the loaded rows as the text is typed; the others search again.
#include <QDialog>

#include <optional>
#include <vector>

#include "sale/dialogs/AmbienteJanelas.h"
#include "sale/dialogs/ConsultaProdutos.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class QToolButton;
class ModeloConsulta;

class TFrmConsultaProduto : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmConsultaProduto(AmbienteJanelas& a, QWidget* parent = nullptr);
  ~TFrmConsultaProduto() override;

  // The code handed back, nothing when the window was left without a product.
  const std::optional<QString>& codigoEscolhido() const { return m_escolhido; }
  int modo() const;
  void definirModo(int indice);
  int linhasListadas() const;
  const ProdutoConsulta* atual() const;

  QButtonGroup* rgPesquisa = nullptr;
  QLineEdit* EdtConsulta = nullptr;
  QLabel* LblListados = nullptr;
  QTableView* DBGrid1 = nullptr;
  QPushButton *btnPrimeiro = nullptr, *btnAnterior = nullptr, *btnProximo = nullptr, *btnUltimo = nullptr,
              *btnSair = nullptr;
  QToolButton* btnMenu = nullptr;
  QMenu* PopupMenu1 = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  void pesquisarProdutos();
  void consultarEspecificacao();
  bool naMemoria() const;
  void carregarAte(int linha);
  void mostrarEncontrados();
  void contarEncontrados();
  void EdtConsultaChange();
  void rgPesquisaClick();
  void mostrarProdutoNoVisor();
  void mover(int linha);
  void escolher();
  void sairSemProduto();
  ParametrosConsulta parametros() const;
  QString arquivoIni() const;

  AmbienteJanelas& m_a;
  ModeloConsulta* m_modelo = nullptr;
  std::optional<QString> m_escolhido;
  bool m_aberto = false;  // the last search ran
  ParametrosConsulta m_consulta;  // the search whose pages are shown
  int m_total = 0;                // the rows it finds in all, -1 until counted
  QTimer* m_contagem = nullptr;
};
