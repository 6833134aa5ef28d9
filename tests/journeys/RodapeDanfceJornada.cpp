// Journey: the footer of a counter sale's NFC-e. The station has a network receipt printer (the
// loopback double). One item rung up for the generic consumer and its sample seller, paid in cash:
// the DANFC-e the printer received carries the approximate taxes, the seller and the sale's
// consumer, and the note the authority holds carries the same footer as its additional information.
#include "journeys/LojaJornada.h"

#include <QRegularExpression>

#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

namespace {

using namespace jornada;

class RodapeDanfceJornada : public LojaJornada {
protected:
  void prepararPasta() override { ligarImpressoraDeRede(m_dados, m_impressora); }
  void TearDown() override {
    m_programa.reset();
    LojaJornada::TearDown();
  }
  testsupport::ImpressoraDeTeste m_impressora;
};

TEST_P(RodapeDanfceJornada, CounterReceiptAndNoteCarryTheSalesFooter) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  m_impressora.limpar();
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);

  // Who the sale named: the consumer's code, which the note does not carry.
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT cdPessoa FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), m_sefaz->notas().first().chave).exec();
  ASSERT_TRUE(lancto.next());
  const QString codigo = lancto.text(QStringLiteral("cdPessoa"));

  const QDeadlineTimer prazo(kLimiteMs);
  const auto recebido = [this] {
    const QString t = QString::fromLatin1(m_impressora.impresso());
    return t.contains(QStringLiteral("Fonte: IBPT")) && t.contains(QStringLiteral("Func: ")) && t.contains(QStringLiteral("Protocolo"));
  };
  while (!recebido() && !prazo.hasExpired()) QThread::msleep(50);
  const QStringList l = testsupport::decodificarEscPos(m_impressora.impresso()).linhas();
  const QString todas = l.join('|');
  EXPECT_FALSE(l.filter(QRegularExpression(QStringLiteral("^Val Aprox Tributos \\(Lei Federal 12\\.741/2012\\) R\\$ [0-9]+,[0-9]{2} "
                                                          "\\([0-9]+,[0-9]{2}%\\) Fonte: IBPT$")))
                   .isEmpty())
      << todas.toStdString();
  EXPECT_FALSE(l.filter(QRegularExpression(QStringLiteral("^Func: [0-9]+-\\S"))).isEmpty()) << todas.toStdString();
  // The consumer line: the sale's code and name (the note carries neither for this consumer).
  EXPECT_FALSE(l.filter(QRegularExpression(QStringLiteral("^\\s*") + codigo + QStringLiteral("-\\S"))).isEmpty())
      << codigo.toStdString() << " " << todas.toStdString();

  // The note's additional information: the footer's plain form.
  const QString xml = QString::fromUtf8(m_sefaz->notas().first().xml);
  const QRegularExpressionMatch infCpl = QRegularExpression(QStringLiteral("<infCpl>([^<]*)</infCpl>")).match(xml);
  ASSERT_TRUE(infCpl.hasMatch()) << xml.toStdString();
  EXPECT_TRUE(infCpl.captured(1).startsWith(QStringLiteral("Val Aprox Tributos (Lei Federal 12.741/2012) R$ "))) << xml.toStdString();
  EXPECT_TRUE(infCpl.captured(1).contains(QRegularExpression(QStringLiteral("Func\\.\\.\\.: [0-9]+-\\S")))) << xml.toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(RodapeDanfceJornada);
