#pragma once
// A button bar whose buttons are a label over a shape of the same place: the label carries the
// caption and the click, the shape the colour. Hovering paints the shape (0, 124, 195) with a
// white caption; leaving a label or moving over the bar restores every button to (130, 164, 255)
// with a black caption.
#include <QFrame>
#include <QLabel>
#include <QList>
#include <functional>

class BarraBotoes : public QFrame {
  Q_OBJECT
 public:
  explicit BarraBotoes(const QString& nome, QWidget* parent = nullptr);

  // Adds one button; answers its label (the shape is named `nomeForma`).
  QLabel* adicionar(const QString& nomeLabel, const QString& legenda, const QString& nomeForma,
                    std::function<void()> clique);
  void restaurarCoresBotoes();

  static QColor corRepouso() { return QColor(130, 164, 255); }
  static QColor corRealce() { return QColor(0, 124, 195); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  struct Botao {
    QLabel* label;
    QFrame* forma;
    std::function<void()> clique;
  };
  void pintar(const Botao& b, bool realce);
  QList<Botao> m_botoes;
};
