#pragma once
// "Edição de item": one line of the note with every tax group, corrected by the operator and
// written back on Save (a few identity fields as soon as they are left), moving from item to item
// along the sale screen's grid. Built from the control table of CamposEditorItem.
#include <QDialog>
#include <QHash>

#include "sale/dialogs/AmbienteJanelas.h"
#include "sale/dialogs/CamposEditorItem.h"
#include "sale/dialogs/GravacaoItem.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

class TfrmEditarItem : public QDialog {
  Q_OBJECT
 public:
  TfrmEditarItem(AmbienteJanelas& a, int aba, QWidget* parent = nullptr);

  void preencher(const DadosEditorItem& d);
  void atualizarBotoesDeNavegacao();
  void habilitarSalvar(bool habilitado);

  QLineEdit* edit(const QString& nome) const { return m_edits.value(nome); }
  QCheckBox* caixa(const QString& nome) const { return m_caixas.value(nome); }
  QString texto(const char* nome) const;

  QTabWidget* pgcItem = nullptr;
  QPlainTextEdit* mmoInfAdicional = nullptr;
  QTableWidget* SgLoteValidade = nullptr;
  QPushButton *BtnMdPrimeiro = nullptr, *BtnMdAnterior = nullptr, *BtnMdProximo = nullptr, *BtnMdUltimo = nullptr,
              *BitMdSalvar = nullptr, *BtnMdSair = nullptr;
  QToolButton *SpBPrevendaPedido = nullptr, *SpeedButton1 = nullptr, *SpeedButton2 = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void montar();
  QWidget* montarGrupo(editor::Aba aba, QWidget* dono);
  void BitMdSalvarClick();
  void BtnMdSairClick();
  void mover(int linha);
  void saiu(QObject* o);
  void saiuPisCofins(const QString& nome);
  void igualarBases(bool pisPrimeiro);
  void SpeedButton2Click();
  TItemNF* item() const;
  editor::ContextoItem contexto() const;

  AmbienteJanelas& m_a;
  int m_aba;
  QHash<QString, QLineEdit*> m_edits;
  QHash<QString, QCheckBox*> m_caixas;
  bool m_preenchendo = false;
};
