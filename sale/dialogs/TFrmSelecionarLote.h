#pragma once
// "Seleção de lote(s) do produto": from which stock lots of the product an item's quantity is
// taken. The combo lists the product's lots with their dates and what is left of them; the grid
// the lots taken; the item holds one lot at most. Adds and removals write the item at once.
#include <QDate>
#include <QDialog>

#include "sale/dialogs/AmbienteJanelas.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TItemNF;

class TFrmSelecionarLote : public QDialog {
  Q_OBJECT
 public:
  TFrmSelecionarLote(AmbienteJanelas& a, TItemNF& item, QWidget* parent = nullptr);

  // The lots of the product in the combo (also the refresh button's work).
  void montarGridLotes();

  QLineEdit *edtNumeroItem = nullptr, *edtCodigoItem = nullptr, *edtDescricaoItem = nullptr,
            *edtUnidadeItem = nullptr, *edtQuantidadeItem = nullptr, *edtPrecoItem = nullptr,
            *edtPrecoTotalItem = nullptr, *EdtQtdLote = nullptr, *Edtdiferenca = nullptr;
  QComboBox* cbxLote = nullptr;
  QLabel* Label10 = nullptr;
  QTableWidget* SgLoteValidade = nullptr;
  QCheckBox* ckbValidarQuantidade = nullptr;
  QPushButton *btnExcluir = nullptr, *btnConfirmar = nullptr, *btnAdicionar = nullptr, *btnAtualizar = nullptr;

  // The days left before a lot expires, as the warning tells them (nothing: no warning).
  static std::optional<QString> avisoDeValidade(const QDate& validade, const QDate& hoje);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  bool validarQuantidades(bool confirmando);
  void verificarValidadeDoLote();
  void BtnAdicionarClick();
  void BtnExcluirClick();
  void BtnConfirmarClick();
  void adicionarLoteNaGrade();
  void gravarLotesNoItem();
  void calcularDiferenca();
  void devolverLotesAoCombo();
  void descontarLotesDoCombo();
  void ajustarCombo(int sinal);
  int linhasDaGrade() const;
  QString celula(int linha, int coluna) const;
  void definirCelula(int linha, int coluna, const QString& texto);

  AmbienteJanelas& m_a;
  TItemNF& m_item;
  QDate m_hoje;
};
