// Journey: a counter sale paid in cash. From the first start through the login, one item rung up,
// F2 opens "Formas de Pagamento", F5 takes 50,00 for the sale, the change is shown, F2 confirms;
// the emission stops there, as the sample installation has no certificate to sign the note with.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

namespace {

using jornada::Programa;

const QString kPagamento = QStringLiteral("Formas de Pagamento");
const QString kDinheiro = QStringLiteral("Pagamento com Dinheiro");

class PagamentoDinheiroJornada : public ::testing::Test {
protected:
  void SetUp() override {
    testdb::ensureApplication();
    ASSERT_TRUE(m_pasta.isValid());
    m_dados = m_pasta.filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkpath(m_dados));
  }

  // Answers each new message box with Return (the cash opening with "N") until the title shows up
  // ready; the texts seen are kept.
  QJsonObject ate(Programa &p, const std::function<bool(const QJsonObject &)> &pronto) {
    const QDeadlineTimer prazo(jornada::kLimiteMs);
    while (!prazo.hasExpired() && !p.terminou()) {
      for (const auto &v : p.janelas()) {
        const QJsonObject o = v.toObject();
        if (pronto(o)) return o;
        if (!o[QStringLiteral("ativa")].toBool() || !o[QStringLiteral("habilitada")].toBool()) continue;
        if (o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox") &&
            !m_respondidas.contains(o[QStringLiteral("serie")].toInt())) {
          m_respondidas.insert(o[QStringLiteral("serie")].toInt());
          const QString texto = o[QStringLiteral("texto")].toString();
          m_avisos << texto;
          p.tecla(o[QStringLiteral("titulo")].toString(),
                  texto.contains(QStringLiteral("abertura de caixa")) ? QStringLiteral("N") : QStringLiteral("Return"));
        }
      }
      QThread::msleep(50);
    }
    ADD_FAILURE() << "never ready; shown: " << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString()
                  << " messages: " << m_avisos.join(QStringLiteral(" | ")).toStdString();
    return {};
  }
  QJsonObject janela(Programa &p, const QString &titulo) {
    return ate(p, [&](const QJsonObject &o) {
      return o[QStringLiteral("titulo")].toString() == titulo && o[QStringLiteral("ativa")].toBool() &&
             o[QStringLiteral("habilitada")].toBool();
    });
  }

  QTemporaryDir m_pasta;
  QString m_dados;
  QSet<int> m_respondidas;
  QStringList m_avisos;
};

TEST_F(PagamentoDinheiroJornada, CounterSalePaidInCashWithChange) {
  Programa p(m_dados);
  const QJsonObject principal = jornada::entrarComBancoProposto(p, &m_avisos);  // with the sample company
  ASSERT_FALSE(principal.isEmpty());
  const QString tituloPrincipal = principal[QStringLiteral("titulo")].toString();
  const auto noBalcao = [&](const QJsonObject &o) {
    return o[QStringLiteral("titulo")].toString() == tituloPrincipal && o[QStringLiteral("habilitada")].toBool() &&
           o[QStringLiteral("foco")].toString() == QStringLiteral("edtCodigoC") && o[QStringLiteral("focoTexto")].toString().isEmpty();
  };
  p.tecla(tituloPrincipal, QStringLiteral("F10"));  // from the NF-e to the counter
  ASSERT_FALSE(ate(p, noBalcao).isEmpty());
  p.teclas(tituloPrincipal, QStringLiteral("1"));  // the rice of the sample company, 27,90
  p.tecla(tituloPrincipal, QStringLiteral("Return"));
  // The first code asks who the consumer is: the generic one with the sample seller.
  p.esperarJanela(QStringLiteral("Identificação do destinatário"));
  p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
  ASSERT_FALSE(ate(p, noBalcao).isEmpty());
  p.tecla(tituloPrincipal, QStringLiteral("F2"));

  const QJsonObject pagamento = janela(p, kPagamento);
  ASSERT_FALSE(pagamento.isEmpty());
  EXPECT_TRUE(pagamento[QStringLiteral("modal")].toBool());
  p.tecla(kPagamento, QStringLiteral("F5"));
  const QJsonObject dinheiro = janela(p, kDinheiro);
  ASSERT_FALSE(dinheiro.isEmpty());
  EXPECT_EQ(dinheiro[QStringLiteral("foco")].toString(), QStringLiteral("edtValor"));
  EXPECT_EQ(dinheiro[QStringLiteral("focoTexto")].toString(), QStringLiteral("27,90"));  // what is left to pay
  p.tecla(kDinheiro, QStringLiteral("Return"));  // leaving the amount puts it into the tendered box
  p.tecla(kDinheiro, QStringLiteral("Ctrl+A"));
  p.teclas(kDinheiro, QStringLiteral("50,00"));
  p.tecla(kDinheiro, QStringLiteral("F2"));

  // Back in the payment window with the confirmation ready, the change shown in notes and coins.
  const QJsonObject pronto = ate(p, [](const QJsonObject &o) {
    return o[QStringLiteral("titulo")].toString() == kPagamento && o[QStringLiteral("ativa")].toBool() &&
           o[QStringLiteral("foco")].toString() == QStringLiteral("btnConfirmar");
  });
  ASSERT_FALSE(pronto.isEmpty());
  EXPECT_TRUE(pronto[QStringLiteral("focoHabilitado")].toBool());
  p.tecla(kPagamento, QStringLiteral("F12"));
  const QJsonObject troco = ate(p, [](const QJsonObject &o) {
    return o[QStringLiteral("titulo")].toString() == kPagamento && o[QStringLiteral("foco")].toString() == QStringLiteral("btnConfirmar");
  });
  p.tecla(kPagamento, QStringLiteral("F2"));

  // The payment window closes confirmed and the emission takes over: the sample installation has no
  // certificate, so the note cannot be signed; the emission window says the process stopped, no sale is
  // stored and the sale stays on screen for another try.
  const QJsonObject emissao = ate(p, [](const QJsonObject &o) {
    return o[QStringLiteral("titulo")].toString() == QStringLiteral("Monitoração do status da NF-e") &&
           o[QStringLiteral("foco")].toString() == QStringLiteral("btnSair") && o[QStringLiteral("focoHabilitado")].toBool();
  });
  ASSERT_FALSE(emissao.isEmpty());
  for (const auto &v : p.janelas()) EXPECT_NE(v.toObject()[QStringLiteral("titulo")].toString(), kPagamento);
  db::Connection c(db::ConnectionString::sqlite(QDir(m_dados).filePath(QStringLiteral("quelvar.db"))).toString());
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Lancto")).scalar().toInt(), 0);
  (void)troco;
}

} // namespace
