// The journeys' hand on the running program. Loaded with LD_PRELOAD, it starts with the application
// object when QUELVAR_GANCHO_FD names a socket inherited from the test, and answers one line per
// command line:
//   janelas                       the shown top-level windows, as JSON (serial number, title, class,
//                                 state, focus, text)
//   teclas <TAB> título <TAB> texto   types the text into the window's focused widget
//   tecla <TAB> título <TAB> tecla    one key or combination ("Return", "Tab", "Alt+S", "F12")
//   texto <TAB> título <TAB> nome     what the window's widget of that object name shows (its text);
//                                 "nome:linha:coluna" names a cell of the window's grid of that name
//   duploclique <TAB> título <TAB> nome:linha:coluna   a double-click of the mouse on that cell of the
//                                 window's grid of that object name (rows and columns from 0)
// Keys enter through the window system's own path, so a blocked window or a disabled widget takes
// none, as for a person at the keyboard. The answer comes before the keys are delivered: a key that
// opens a modal window must not hold the test's reading; the keys before it have all been handled.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QPointer>
#include <QTableWidget>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

namespace {

// A number per window, never reused: a new box at the address of an old one is another window.
int serie(QWidget *w) {
  static int ultima = 0;
  QVariant v = w->property("quelvarGanchoSerie");
  if (!v.isValid()) w->setProperty("quelvarGanchoSerie", v = ++ultima);
  return v.toInt();
}

QJsonObject descrever(QWidget *w) {
  QJsonObject o;
  o[QStringLiteral("serie")] = serie(w);
  o[QStringLiteral("titulo")] = w->windowTitle();
  o[QStringLiteral("classe")] = QString::fromLatin1(w->metaObject()->className());
  o[QStringLiteral("habilitada")] = w->isEnabled();
  o[QStringLiteral("ativa")] = w->isActiveWindow();
  o[QStringLiteral("modal")] = w->isModal();
  const QVariant texto = w->property("text"); // message boxes say what they ask
  if (texto.isValid()) o[QStringLiteral("texto")] = texto.toString();
  QWidget *foco = w->focusWidget();
  if (foco) {
    o[QStringLiteral("foco")] = foco->objectName();
    o[QStringLiteral("focoClasse")] = QString::fromLatin1(foco->metaObject()->className());
    o[QStringLiteral("focoHabilitado")] = foco->isEnabled();
    QVariant texto = foco->property("text");
    if (!texto.isValid()) texto = foco->property("plainText"); // memos
    if (texto.isValid()) o[QStringLiteral("focoTexto")] = texto.toString();
    // A box's tick: a shortcut ticks it only when its short press ends, after the focus moved.
    if (foco->property("checkable").toBool()) o[QStringLiteral("focoMarcado")] = foco->property("checked").toBool();
  }
  return o;
}

QWidget *janela(const QString &titulo) {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->windowTitle() == titulo && w->windowHandle()) return w;
  return nullptr;
}

// Where a keyboard's keys go while the window is in front: an open pop-up (a completer's list) takes them.
QWindow *destino(QWindow *w) {
  QWidget *popup = QApplication::activePopupWidget();
  return popup && popup->windowHandle() ? popup->windowHandle() : w;
}

struct Tecla {
  QPointer<QWindow> janela;
  Qt::Key tecla;
  QString texto;
  Qt::KeyboardModifiers modificadores;
  bool ultima; // the command's answer goes out just before it
};

QList<Tecla> teclasDoTexto(QWindow *w, const QString &texto) {
  QList<Tecla> r;
  for (const QChar c : texto) r.append({w, static_cast<Qt::Key>(c.toUpper().unicode()), QString(c), Qt::NoModifier, false});
  return r;
}

Tecla teclaDoNome(QWindow *w, const QString &nome) {
  const QKeyCombination k = QKeySequence::fromString(nome, QKeySequence::PortableText)[0];
  QString texto;
  if (k.key() < 0x100 && !(k.keyboardModifiers() & (Qt::AltModifier | Qt::ControlModifier)))
    texto = QString(QChar(k.key())).toLower();
  if (k.key() == Qt::Key_Return) texto = QStringLiteral("\r");
  return {w, k.key(), texto, k.keyboardModifiers(), false};
}

class Gancho : public QObject {
public:
  Gancho(int fd, QObject *dono) : QObject(dono), m_fd(fd), m_aviso(fd, QSocketNotifier::Read, this) {
    connect(&m_aviso, &QSocketNotifier::activated, this, [this] { ler(); });
  }

private:
  void ler() {
    char buf[4096];
    const ssize_t n = ::read(m_fd, buf, sizeof buf);
    if (n <= 0) {
      m_aviso.setEnabled(false); // the test is gone
      return;
    }
    m_pendente.append(buf, n);
    for (qsizetype fim; (fim = m_pendente.indexOf('\n')) >= 0;) {
      const QString linha = QString::fromUtf8(m_pendente.left(fim));
      m_pendente.remove(0, fim + 1);
      const QString resposta = executar(linha.split(QLatin1Char('\t')));
      if (!resposta.isEmpty()) responder(resposta);
    }
  }

  QString executar(const QStringList &campos) {
    if (campos.value(0) == QLatin1String("janelas")) {
      QJsonArray lista;
      for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) lista.append(descrever(w));
      return QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Compact));
    }
    if (campos.size() != 3) return QStringLiteral("erro: comando desconhecido");
    QWidget *w = janela(campos[1]);
    if (!w) return QStringLiteral("erro: janela não encontrada");
    const QString comando = campos[0], valor = campos[2];
    if (comando == QLatin1String("texto")) {
      // A grid's cell: "nome:linha:coluna" (rows and columns from 0); empty when the cell does not exist.
      if (const QStringList partes = valor.split(QLatin1Char(':')); partes.size() == 3) {
        auto *grade = w->findChild<QTableWidget *>(partes[0]);
        if (!grade) return QStringLiteral("erro: grade não encontrada");
        const QTableWidgetItem *celula = grade->item(partes[1].toInt(), partes[2].toInt());
        return QStringLiteral("ok\t") + (celula ? celula->text() : QString());
      }
      QWidget *alvo = w->findChild<QWidget *>(valor);
      if (!alvo) return QStringLiteral("erro: campo não encontrado");
      // Multi-line boxes show theirs as plainText, their line breaks going as U+2028, one answer a
      // line; lists show their current entry.
      QVariant texto = alvo->property("text");
      if (!texto.isValid()) texto = alvo->property("plainText");
      if (!texto.isValid()) texto = alvo->property("currentText");
      return QStringLiteral("ok\t") + texto.toString().replace(QLatin1Char('\n'), QChar::LineSeparator);
    }
    if (comando == QLatin1String("duploclique")) return duploClique(w, valor);
    QList<Tecla> teclas;
    if (comando == QLatin1String("teclas")) teclas = teclasDoTexto(w->windowHandle(), valor);
    else if (comando == QLatin1String("tecla")) teclas = {teclaDoNome(w->windowHandle(), valor)};
    else return QStringLiteral("erro: comando desconhecido");
    if (teclas.isEmpty()) return QStringLiteral("ok");
    teclas.last().ultima = true;
    const bool parada = m_fila.isEmpty();
    m_fila.append(teclas);
    if (parada) QTimer::singleShot(0, this, [this] { proxima(); });
    return {}; // answered with the last key
  }

  // The press, release, press, double-click and release a mouse sends, at the cell's centre of the
  // viewport's window; a blocked window takes none. Answered first: the click may open a modal window.
  QString duploClique(QWidget *w, const QString &valor) {
    const QStringList partes = valor.split(QLatin1Char(':'));
    auto *grade = partes.size() == 3 ? w->findChild<QTableWidget *>(partes[0]) : nullptr;
    if (!grade) return QStringLiteral("erro: grade não encontrada");
    const int linha = partes[1].toInt(), coluna = partes[2].toInt();
    if (linha < 0 || linha >= grade->rowCount() || coluna < 0 || coluna >= grade->columnCount())
      return QStringLiteral("erro: célula fora da grade");
    grade->scrollToItem(grade->item(linha, coluna));
    const QRect r = grade->visualRect(grade->model()->index(linha, coluna));
    QPointer<QWindow> janela = w->windowHandle();
    const QPoint ponto = grade->viewport()->mapTo(w, r.center());
    responder(QStringLiteral("ok"));
    QTimer::singleShot(0, this, [janela, ponto] {
      if (janela) QTest::mouseDClick(janela, Qt::LeftButton, Qt::NoModifier, ponto);
    });
    return {};
  }

  // One key per turn of the event loop, as between a person's keystrokes. The next turn is asked for before
  // the key goes out: a key that opens a modal window blocks here, and what follows must reach that window.
  void proxima() {
    if (m_fila.isEmpty()) return;
    const Tecla t = m_fila.takeFirst();
    if (!m_fila.isEmpty()) QTimer::singleShot(0, this, [this] { proxima(); });
    if (t.ultima) responder(t.janela ? QStringLiteral("ok") : QStringLiteral("erro: a janela fechou"));
    if (!t.janela) return;
    QTest::sendKeyEvent(QTest::Press, destino(t.janela), t.tecla, t.texto, t.modificadores);
    if (t.janela) QTest::sendKeyEvent(QTest::Release, destino(t.janela), t.tecla, t.texto, t.modificadores);
  }

  void responder(const QString &texto) {
    const QByteArray linha = texto.toUtf8() + '\n';
    for (qsizetype feito = 0; feito < linha.size();) {
      const ssize_t n = ::write(m_fd, linha.constData() + feito, size_t(linha.size() - feito));
      if (n <= 0) return;
      feito += n;
    }
  }

  int m_fd;
  QSocketNotifier m_aviso;
  QByteArray m_pendente;
  QList<Tecla> m_fila;
};

void iniciar() {
  bool ok = false;
  const int fd = qEnvironmentVariableIntValue("QUELVAR_GANCHO_FD", &ok);
  if (!ok || !qobject_cast<QApplication *>(QCoreApplication::instance())) return;
  new Gancho(fd, QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(iniciar)
