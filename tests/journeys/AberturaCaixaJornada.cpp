// Journey: the day's cash opened at login. From the first start through the login, "Sim" to the
// opening's question and 150,00 of change fund typed in; the opening lands in the database as its
// entry, cash-book row, opening mark, cash row and audit row.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"

namespace {

using jornada::Programa;

// The fixture keeps what the start showed: entrarAbrindoCaixa fills m_vistos and m_comprovante
// while it answers, and the test checks both once the main window is reached.
class AberturaCaixaJornada : public jornada::PastaNova {
protected:
  // Answers the start's boxes ("Sim" to the opening, the amount to its box) until the main window is ready.
  QJsonObject entrarAbrindoCaixa(Programa &p) {
    // A box may still be listed on the next poll after its key was sent. Remembering its serie
    // keeps it from being answered twice and from entering m_vistos twice, which the test's count
    // of one relies on.
    QSet<int> respondidas;
    const QDeadlineTimer prazo(jornada::kLimiteMs);
    while (!prazo.hasExpired() && !p.terminou()) {
      for (const auto &v : p.janelas()) {
        const QJsonObject o = v.toObject();
        const QString titulo = o[QStringLiteral("titulo")].toString();
        // The skip comes before the serie is recorded, so a window passed over now is looked at
        // again on a later poll, once it is active and enabled. It also holds for the main window,
        // which ends the loop only when it can take keys.
        if (!o[QStringLiteral("ativa")].toBool() || !o[QStringLiteral("habilitada")].toBool()) continue;
        if (titulo.startsWith(QStringLiteral("Software:  Quelvar"))) return o;
        const int serie = o[QStringLiteral("serie")].toInt();
        if (respondidas.contains(serie)) continue;
        respondidas.insert(serie);
        const QString texto = o[QStringLiteral("texto")].toString();
        m_vistos << titulo + QStringLiteral(": ") + texto;
        if (titulo == QStringLiteral("Abertura de caixa")) {
          // Selects what the box already holds, so that the typed amount replaces it instead of
          // being added to it.
          p.tecla(titulo, QStringLiteral("Ctrl+A"));
          p.teclas(titulo, QStringLiteral("150,00"));
          p.tecla(titulo, QStringLiteral("Return"));
        } else if (titulo == QStringLiteral("Comprovante")) {  // no receipt printer: the voucher's preview
          // Read before Escape dismisses the preview; the test looks for the turn and the amount
          // in this text.
          m_comprovante = p.texto(titulo, QStringLiteral("mmComprovante"));
          p.tecla(titulo, QStringLiteral("Escape"));
        } else if (o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox")) {
          // The match is case-sensitive: only a message with the lower-case words gets "S", and
          // any other message box gets Return.
          p.tecla(titulo, texto.contains(QStringLiteral("abertura de caixa")) ? QStringLiteral("S") : QStringLiteral("Return"));
        }
      }
      QThread::msleep(50);
    }
    // Time ran out or the program ended first; the caller recognises this by isEmpty().
    return {};
  }
  QStringList m_vistos;
  QString m_comprovante;
};

TEST_P(AberturaCaixaJornada, TheLoginOpensTheCashWithItsChangeFund) {
  Programa p(m_dados);
  jornada::conectar(p, GetParam(), *m_banco);
  p.digitarEm(jornada::kPrimeiroAcesso, QStringLiteral("admin"));
  p.digitarEm(jornada::kPrimeiroAcesso, QStringLiteral("abc123"));
  p.digitarEm(jornada::kPrimeiroAcesso, QStringLiteral("abc123"));
  p.digitarEm(jornada::kPrimeiroAcesso, QStringLiteral("S"), {});
  p.esperarJanela(jornada::kLogin);
  p.teclas(jornada::kLogin, QStringLiteral("admin"));
  p.tecla(jornada::kLogin, QStringLiteral("Tab"));
  p.teclas(jornada::kLogin, QStringLiteral("abc123"));
  p.tecla(jornada::kLogin, QStringLiteral("Return"));
  const QJsonObject principal = entrarAbrindoCaixa(p);
  ASSERT_FALSE(principal.isEmpty()) << "shown: " << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString()
                                    << " seen: " << m_vistos.join(QStringLiteral(" | ")).toStdString();
  // filter() is case-sensitive too, so the amount box's title "Abertura de caixa" does not count,
  // and the one match expected is the question.
  EXPECT_TRUE(m_vistos.filter(QStringLiteral("abertura de caixa")).size() == 1) << m_vistos.join(" | ").toStdString();
  EXPECT_TRUE(m_comprovante.contains(QStringLiteral("ABERTURA DE CAIXA Turno: 1"))) << m_comprovante.toStdString();
  EXPECT_TRUE(m_comprovante.contains(QStringLiteral("150,00"))) << m_comprovante.toStdString();

  db::Connection c(jornada::bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query caixa = c.query(QStringLiteral("SELECT dsLancamento, dsCaixa, dsExtenso, dsDeb_Cred, vlValor, cd_Caixa FROM Caixa"));
  caixa.exec();
  ASSERT_TRUE(caixa.next());
  // Kept to tie the entry in Lancto, counted below, to this same cash row.
  const QString numero = caixa.text(QStringLiteral("dsLancamento"));
  EXPECT_EQ(caixa.text(QStringLiteral("dsCaixa")), QStringLiteral("Abertura"));
  EXPECT_EQ(caixa.text(QStringLiteral("dsExtenso")), QStringLiteral("Dinheiro"));
  EXPECT_EQ(caixa.text(QStringLiteral("dsDeb_Cred")), QStringLiteral("C"));
  EXPECT_EQ(caixa.currency(QStringLiteral("vlValor")), *Currency::fromString(QStringLiteral("150,00")));
  EXPECT_EQ(caixa.integer(QStringLiteral("cd_Caixa")), 1);
  // No second row: the opening is written once. The columns are read before this call moves the
  // query on.
  EXPECT_FALSE(caixa.next());
  caixa.finish();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Lancto WHERE dsStatus = 'N' AND cdTipo = 13 AND dsLancamento = :n"))
                .bind(QStringLiteral("n"), numero).scalar().toInt(), 1);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM MovCaixa WHERE dsHistorico = 'Abertura Quelvar'")).scalar().toInt(), 1);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM AbreCupom WHERE dsStatus = 'A' AND cd_Caixa = 1")).scalar().toInt(), 1);
  // The user typed "admin", but the audit text is expected with the name in capitals.
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE cdOpcao = '8' AND dsEvento = 'Abertura Quelvar ADMIN'"))
                .scalar().toInt(), 1);
}

} // namespace

QUELVAR_BOTH_DATABASES(AberturaCaixaJornada);
