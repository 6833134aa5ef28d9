// The first-access prompts as the installer meets them: the program's own input and message boxes,
// answered by keys on whatever box is up, one after the other.
#include "Operador.h"

#include "app/permissions/SenhaUsuario.h"
#include "app/startup/PrimeiroAcesso.h"
#include "app_login/LoginTestSupport.h"
#include "platform/db/Query.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace {

// One box to answer: what it must say, then the text typed and the key that closes it.
struct Resposta {
  QString diz;
  QString digitar;
  Qt::Key tecla = Qt::Key_Return;
};

QString textoDa(QWidget *caixa) {
  if (auto *e = qobject_cast<QInputDialog *>(caixa)) return e->labelText();
  if (auto *m = qobject_cast<QMessageBox *>(caixa)) return m->text();
  return {};
}

// Waits for each box the code opens and answers it by keys on its focused control.
class Respondedor {
public:
  explicit Respondedor(QList<Resposta> respostas) : m_respostas(std::move(respostas)) {
    QObject::connect(&m_relogio, &QTimer::timeout, [this] { olhar(); });
    m_relogio.start(20);
  }
  int restantes() const { return int(m_respostas.size()); }
  QStringList vistas;

private:
  void olhar() {
    QWidget *caixa = QApplication::activeModalWidget();
    if (!caixa || caixa == m_ultima || !caixa->isVisible() || QApplication::activeWindow() != caixa) return;
    if (m_respostas.isEmpty()) {
      ADD_FAILURE() << "unexpected box: " << textoDa(caixa).toStdString();
      return;
    }
    const Resposta r = m_respostas.takeFirst();
    m_ultima = caixa;
    vistas << textoDa(caixa);
    EXPECT_TRUE(caixa->windowTitle() == PrimeiroAcesso::titulo()) << caixa->windowTitle().toStdString();
    EXPECT_TRUE(textoDa(caixa).contains(r.diz)) << textoDa(caixa).toStdString() << " / " << r.diz.toStdString();
    QWidget *alvo = QApplication::focusWidget() ? QApplication::focusWidget() : caixa;
    if (!r.digitar.isEmpty()) QTest::keyClicks(alvo, r.digitar);
    QTest::keyClick(alvo, r.tecla);
  }
  QList<Resposta> m_respostas;
  QPointer<QWidget> m_ultima;
  QTimer m_relogio;
};

class JanelasPrimeiroAcesso : public logintest::BancoDoPrograma {
protected:
  int usuarios() { return conn().query("select count(*) from Senha").scalar().toInt(); }
};

TEST_P(JanelasPrimeiroAcesso, NamePasswordsRetypedWhenTheyDifferAndNoSampleByKeys) {
  Respondedor r({
      {QString::fromUtf8("Nome do usuário administrador"), "admin"},
      {"Senha do administrador", "abc123"},
      {"Confirme a senha", "abc999"},
      {QString::fromUtf8("não conferem"), {}},
      {"Senha do administrador", "abc123"},
      {"Confirme a senha", "abc123"},
      {QString::fromUtf8("empresa de demonstração"), {}, Qt::Key_N},
  });
  EXPECT_TRUE(PrimeiroAcesso(conn()).executar());
  EXPECT_EQ(r.restantes(), 0) << r.vistas.join(" | ").toStdString();
  auto q = conn().query("select dsNome, dsSenha from Senha");
  q.exec();
  ASSERT_TRUE(q.next());
  EXPECT_EQ(q.text("dsNome"), "ADMIN");
  EXPECT_EQ(q.text("dsSenha"), CifrarSenhaUsuario("abc123", "C"));
  EXPECT_EQ(conn().query("select count(*) from Produto").scalar().toInt(), 0); // no sample company
}

TEST_P(JanelasPrimeiroAcesso, EscapeAtTheNameCancelsAndCreatesNoUser) {
  Respondedor r({
      {QString::fromUtf8("Nome do usuário administrador"), "adm", Qt::Key_Escape},
      {"cancelado", {}},
  });
  EXPECT_FALSE(PrimeiroAcesso(conn()).executar());
  EXPECT_EQ(r.restantes(), 0) << r.vistas.join(" | ").toStdString();
  EXPECT_EQ(usuarios(), 0);
}

} // namespace

QUELVAR_BOTH_DATABASES(JanelasPrimeiroAcesso);
