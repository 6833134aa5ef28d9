#pragma once
// "Dados Adicionais da NF-e": the last window before a note is confirmed. Its memo starts from the
// composed additional data, which the operator may edit (1000 characters at most, letters upper
// case); the approximate-tax line, the buyer's order number and a nature printed on the DANFE go
// with it. One window lives within a sale and keeps what was typed between openings. And
// `TFrmObsNFCe`, the counter's observation.
#include <QDialog>

#include <functional>

#include "sale/dialogs/DadosAdicionais.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace db {
class Connection;
}

// The DANFE-nature list of the header's nature: its kind (1 entries, 0 exits, -1 none), then the rows.
int tipoDaNaturezaDanfe(int natureza);
QStringList naturezasDanfe(db::Connection& c, int natureza);

// What the window reads of the sale screen when it is prepared.
struct TelaObs {
  bool isNFC = false, abaNFe = false, servico = false;
  int natureza = -1;        // the header's nature index
  int tipo = -1;            // the header's kind of launch (RgTipo)
  bool fcpComDesconto = false;  // the note's FCP and discount percentage both above 0
  QString ordemServico;     // the sale's service-order text
  std::function<NotaDadosAdicionais()> nota;  // the snapshot composed, taken only when composing
};

struct AmbienteObs {
  std::function<QString()> textoTributos;  // the approximate-tax text
  std::function<void()> visualizarDanfe;   // the note built and its DANFE previewed
};

class TFrmObs : public QDialog {
  Q_OBJECT
 public:
  // `notaEmPapel`: the configured note kind is paper, or the note is a service note.
  TFrmObs(db::Connection& conexao, AmbienteObs ambiente, int natureza, bool notaEmPapel, QWidget* parent = nullptr);

  void inicializarTela(const TelaObs& t);
  bool confirmouObservacao = false;
  QStringList linhas() const;  // the memo's lines

  QCheckBox* chkTributos = nullptr;
  QLineEdit *edtTributos = nullptr, *edtNumeroPedido = nullptr;
  QPlainTextEdit* MemoAdd = nullptr;
  QLabel *LblCaracteresRestantes = nullptr, *lblNumeroPedido = nullptr, *lblNatureza = nullptr;
  QComboBox* cbbNaturezaDanfe = nullptr;
  QPushButton *btnConfirmar = nullptr, *btnSair = nullptr, *btnVisualizar = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void marcarTributos(bool marcado);
  int restantes() const;
  AmbienteObs m_a;
};

class TFrmObsNFCe : public QDialog {
  Q_OBJECT
 public:
  // `observacao` is the sale's NFC-e observation, written on Confirm.
  TFrmObsNFCe(QString& observacao, QWidget* parent = nullptr);
  QPlainTextEdit* mmoAdd = nullptr;
  QPushButton* btnConfirmar = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
