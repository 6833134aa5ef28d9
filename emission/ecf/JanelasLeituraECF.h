#pragma once
// The three windows where a fiscal-printer station picks the range of a fiscal-memory reading: the
// complete (TMFLMFC) and simplified (TMFLMFS) fiscal-memory readings and the detailed-memory mirror
// (TFrmEspelhoMDF). One window serves all three, told by a table which range kinds and commands it has.
// The reading itself is the caller's: this program has no fiscal printer, so it only says so.
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What a command asks of the reading: printed or as a file, and the range as the window gives it
// (dates "dd/mm/yyyy" or "ddmmyyyy", counters with the window's mask; both empty where none is passed).
struct PedidoLeituraECF {
  QString janela;
  bool arquivo = false;
  QString inicio, fim;
};
using LeituraECF = std::function<void(const PedidoLeituraECF&)>;

class JanelaLeituraECF : public QDialog {
  Q_OBJECT
 public:
  // One range kind of the radio group "Faixa de dados".
  enum class Faixa { Periodo, Contador, Cotepe };
  struct Modelo {
    const char* nome;
    QString titulo;
    QList<QPair<QString, Faixa>> faixas;
    int casas;            // digits of the counter boxes
    bool impressao;       // has "Impressão"
    bool faixaNoPedido;   // the commands pass the range
  };

  JanelaLeituraECF(QWidget* owner, const Modelo& m, LeituraECF ler);

  QList<QRadioButton*> rgFaixa;
  QLabel *lblFaixa = nullptr, *lblInicio = nullptr, *lblFim = nullptr, *lblMensagem = nullptr;
  QDateEdit *DtInicial = nullptr, *DtFinal = nullptr;
  QLineEdit *EdtCOOi = nullptr, *EdtCOOf = nullptr;
  QPushButton *BtnArqMFD = nullptr, *BitBtn1 = nullptr, *btnSair = nullptr;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  Faixa faixa() const;
  void escolherFaixa();
  void pedir(bool arquivo);
  Modelo m_modelo;
  LeituraECF m_ler;
};

// "MFLMFC": by period, by day-close counter or in the Ato COTEPE 17/04 file.
class TMFLMFC : public JanelaLeituraECF {
  Q_OBJECT
 public:
  TMFLMFC(QWidget* owner, LeituraECF ler);
};

// "MFLMFS": by period or by day-close counter.
class TMFLMFS : public JanelaLeituraECF {
  Q_OBJECT
 public:
  TMFLMFS(QWidget* owner, LeituraECF ler);
};

// "Espelho MDF": by period or by coupon counter, as a file only.
class TFrmEspelhoMDF : public JanelaLeituraECF {
  Q_OBJECT
 public:
  TFrmEspelhoMDF(QWidget* owner, LeituraECF ler);
};
