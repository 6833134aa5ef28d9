// Journey: a counter sale paid by a TEF card. The station has a network receipt printer (the loopback
// double) and the card module (the simulator, a process of its own on the exchange folders of the data
// folder's "C:\"); the shop's card network is registered. From the first start through the login, one
// item rung up, F6 in the payment window and F3 in the card window: the module approves, the note is
// authorised and saved, the card confirmed once, and its receipt follows the DANFC-e on the printer.
#include "journeys/LojaComCartoes.h"

#include "platform/core/ArquivoIni.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"
#include "testsupport/tef/SimuladorTEF.h"

namespace {

using namespace jornada;

const QString kCartao = QStringLiteral("Pagamento com Cartão");

class PagamentoCartaoTEFJornada : public LojaComCartoes {
protected:
  // F6, the amount the card window proposes (what is left to pay) and F3: the cards cover the sale, so
  // it goes on at once to the emission and its continue command.
  void pagarComCartaoTEF(Programa &p) {
    p.esperarJanela(kPagamento);
    p.tecla(kPagamento, QStringLiteral("F6"));
    p.esperarJanela(kCartao);
    EXPECT_EQ(p.texto(kCartao, QStringLiteral("edtValor")), QStringLiteral("27,90"));
    p.tecla(kCartao, QStringLiteral("F3"));
    ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }
};

TEST_P(PagamentoCartaoTEFJornada, CounterSalePaidByTefCardIsChargedOnceConfirmedAndItsReceiptPrinted) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  m_impressora.limpar();
  venderNoBalcao(janela, [this](Programa &p) { pagarComCartaoTEF(p); });
  conferirNota(QStringLiteral("65"), 1);

  // The module: one sale of 27,90 asked, confirmed once, nothing undone.
  const QList<QStringList> pedidos = m_simulador->pedidos();
  ASSERT_EQ(pedidos.size(), 2) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(pedidos.at(0).at(0), QStringLiteral("000-000 = CRT"));
  EXPECT_TRUE(pedidos.at(0).contains(QStringLiteral("003-000 = 2790")));
  EXPECT_EQ(pedidos.at(1).at(0), QStringLiteral("000-000 = CNF"));
  const QStringList cobradas = m_simulador->cobradas();
  ASSERT_EQ(cobradas.size(), 1);
  const QString id = cobradas.first();
  EXPECT_EQ(m_simulador->estado(id), QStringLiteral("confirmada"));

  // The sale's rows: the card's cash line and its one receivable, the fee withheld.
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), m_sefaz->notas().first().chave).exec();
  ASSERT_TRUE(lancto.next());
  const QString numero = lancto.text(QStringLiteral("dsLancamento"));
  db::Query caixa(c, QStringLiteral("SELECT vlValor FROM Caixa WHERE dsLancamento = :numero AND dsExtenso = :extenso"));
  caixa.bind(QStringLiteral("numero"), numero).bind(QStringLiteral("extenso"), QStringLiteral("Cartão")).exec();
  ASSERT_TRUE(caixa.next()) << numero.toStdString();
  EXPECT_EQ(caixa.currency(QStringLiteral("vlValor")), Currency::fromDouble(27.90));
  db::Query parcela(c, QStringLiteral("SELECT vlValor, vlDesconto FROM Parcela WHERE dsLancamento = :numero"));
  parcela.bind(QStringLiteral("numero"), numero).exec();
  ASSERT_TRUE(parcela.next());
  EXPECT_EQ(parcela.currency(QStringLiteral("vlValor")), Currency::fromDouble(27.90));
  EXPECT_EQ(parcela.currency(QStringLiteral("vlDesconto")), Currency::fromDouble(0.56));  // the network's 2 %
  EXPECT_FALSE(parcela.next());

  // The printer: the DANFC-e with the card as its payment, then the card's receipt from the module's answer.
  const QDeadlineTimer prazo(kLimiteMs);
  while (!QString::fromLatin1(m_impressora.impresso()).contains(QStringLiteral("NSU") + id) && !prazo.hasExpired())
    QThread::msleep(50);
  const QStringList l = testsupport::decodificarEscPos(m_impressora.impresso()).linhas();
  auto linha = [&l](const QString &texto) {
    for (qsizetype i = 0; i < l.size(); ++i)
      if (l[i].trimmed() == texto) return i;
    return qsizetype(-1);
  };
  const qsizetype danfce = linha(QStringLiteral("FORMA DE PAGAMENTO                 VALOR PAGO R$"));
  EXPECT_EQ(linha(QStringLiteral("Cartao Credito  R$                         27,90")), danfce + 1) << l.join('|').toStdString();
  const qsizetype comprovante = linha(QStringLiteral("COMPROVANTE REDECARD"));
  EXPECT_GE(danfce, 0) << l.join('|').toStdString();
  EXPECT_GT(comprovante, danfce) << l.join('|').toStdString();
  EXPECT_EQ(linha(QStringLiteral("VALOR 2790")), comprovante + 1) << l.join('|').toStdString();
  EXPECT_EQ(linha(QStringLiteral("NSU") + id), comprovante + 2) << l.join('|').toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(PagamentoCartaoTEFJornada);
