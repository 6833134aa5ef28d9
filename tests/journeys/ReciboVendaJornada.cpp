// Journey: a counter sale paid in cash with "Imprimir Recibo" ticked. After the NFC-e is authorised
// its continue command prints the DANFC-e and then, answered "Sim" (40 columns), the sale receipt on
// the receipt printer, the drawer opened before it.
#include "journeys/LojaJornada.h"

#include "platform/core/ArquivoIni.h"

#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

namespace {

using namespace jornada;

class ReciboVendaJornada : public LojaJornada {
protected:
  void prepararPasta() override {
    ligarImpressoraDeRede(m_dados, m_impressora);
  }

  // Cash 50,00, then Alt+I ticks the receipt box before F2 confirms.
  void pagarComRecibo(Programa &p) {
    informarDinheiro(p);
    if (HasFatalFailure()) return;
    p.tecla(kPagamento, QStringLiteral("Alt+I"));
    // Alt+I moves the focus to the box at once and ticks it when its short press ends, as a click
    // does: F2 waits for the tick, as a person sees it before confirming.
    ASSERT_FALSE(ate(p, [](const QJsonObject &o) {
                   return o[QStringLiteral("titulo")].toString() == kPagamento && o[QStringLiteral("foco")].toString() == QStringLiteral("chkRecibo") &&
                          o[QStringLiteral("focoMarcado")].toBool();
                 }).isEmpty());
    p.tecla(kPagamento, QStringLiteral("F2"));
    ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }

  testsupport::ImpressoraDeTeste m_impressora;
};

TEST_P(ReciboVendaJornada, CashSaleWithReceiptTickedPrintsTheFortyColumnReceipt) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  m_impressora.limpar();
  venderNoBalcao(janela, [this](Programa &p) { pagarComRecibo(p); });
  conferirNota(QStringLiteral("65"), 1);
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("Selecione Sim para imprimir o recibo no papel 40 colunas ou Não impressora papel A4.")))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();

  const QDeadlineTimer prazo(kLimiteMs);
  while (!QString::fromLatin1(m_impressora.impresso()).contains(QStringLiteral("RESPONSAVEL")) && !prazo.hasExpired())
    QThread::msleep(50);
  const testsupport::Impressao r = testsupport::decodificarEscPos(m_impressora.impresso());
  const QStringList l = r.linhas();
  const qsizetype recibo = l.indexOf(QRegularExpression(QStringLiteral("^RECIBO      n:  \\d*      Emissao: \\d\\d/\\d\\d/\\d{4}$")));
  ASSERT_GE(recibo, 0) << l.join('|').toStdString();
  EXPECT_GT(recibo, l.indexOf(QRegularExpression(QStringLiteral("FORMA DE PAGAMENTO")))) << "after the DANFC-e";
  const QStringList depois = l.mid(recibo);
  EXPECT_FALSE(depois.filter(QRegularExpression(QStringLiteral("^ +Dinheiro\\.+: \\d+,\\d\\d$"))).isEmpty()) << l.join('|').toStdString();
  EXPECT_FALSE(depois.filter(QStringLiteral("Recebi(emos) de(a) ")).isEmpty());
  EXPECT_FALSE(depois.filter(QStringLiteral("Documento sem valor fiscal")).isEmpty());
  EXPECT_FALSE(depois.filter(QRegularExpression(QStringLiteral("^ +Usuario: \\d+-"))).isEmpty()) << l.join('|').toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(ReciboVendaJornada);
