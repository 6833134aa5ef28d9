// Journeys: counter sales paid by cheque and by the customer's credit, through the authorised note to
// the save. With cheque registration on, F8 opens "Cadastro de Cheques": the cheque read from the
// CMC-7 line becomes the sale's `Cheque` row. With the automatic credit write-off, F9 takes the credit
// against the customer's balance, and the save settles the credit launch with a receipt. Paid on store
// credit (F7) in a shop that prints promissory notes, "Sim" to the DANFC-e's promissory question shows
// the duplicates of the sale's open instalments.
#include "journeys/LojaJornada.h"

#include "platform/core/ArquivoIni.h"

#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

#include <QRegularExpression>

namespace {

using namespace jornada;

const QString kCredito = QStringLiteral("Pagamento com Crédito");
const int kConsumidor = 4;  // the sample company's generic consumer, whom the counter sells to

class PagamentoChequeCreditoJornada : public LojaJornada {
protected:
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_4 = 'S', Campo_27 = 'S'"));
    c.exec(QStringLiteral("INSERT INTO Banco (cdBanco, nmBanco) SELECT '237', 'Bradesco' WHERE NOT EXISTS "
                          "(SELECT 1 FROM Banco WHERE cdBanco = '237')"));  // the sample slip account's bank may be there
    // a credit of 40,00 left to the consumer by a return
    c.exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus) VALUES ('7001', 4, 'Y')"));
    c.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, "
                           "dtVencimento) VALUES ('7001', 4, 'Y', 1, '7001/1', 40, :d)"))
        .bind(QStringLiteral("d"), QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)))
        .exec();
  }
  // Back in the payment window with the sale paid, then F2 and the note to its end.
  void confirmar(Programa &p) {
    p.esperarJanela(kPagamento);
    ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblRecebido"), QStringLiteral("27,90")));
    p.tecla(kPagamento, QStringLiteral("F2"));
    ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }
  QString numeroDaNota() {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    db::Query q(c, QStringLiteral("SELECT dsLancamento FROM Lancto WHERE NRCHVACESSO = :chave"));
    q.bind(QStringLiteral("chave"), m_sefaz->notas().first().chave).exec();
    return q.next() ? q.text(QStringLiteral("dsLancamento")) : QString();
  }
};

TEST_P(PagamentoChequeCreditoJornada, CounterSalePaidByARegisteredChequeStoresTheCheque) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela, [this](Programa &p) {
    p.esperarJanela(kPagamento);
    p.tecla(kPagamento, QStringLiteral("F8"));
    chequeLido(p, QStringLiteral("27,90"));
    confirmar(p);
  });
  conferirNota(QStringLiteral("65"), 1);
  const QString numero = numeroDaNota();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  auto q = c.query(QStringLiteral("SELECT dsCheque, cdBanco, dsAgencia, nrConta, vlCheque, cdPessoa, dsstatus FROM Cheque "
                                  "WHERE dsNota = :nota"));
  q.bind(QStringLiteral("nota"), numero).exec();
  ASSERT_TRUE(q.next()) << numero.toStdString() << " " << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(q.text(QStringLiteral("dsCheque")), QStringLiteral("000456"));
  EXPECT_EQ(q.text(QStringLiteral("cdBanco")) + QLatin1Char('/') + q.text(QStringLiteral("dsAgencia")), QStringLiteral("237/1234"));
  EXPECT_EQ(q.text(QStringLiteral("nrConta")), QStringLiteral("0000055501"));
  EXPECT_EQ(q.currency(QStringLiteral("vlCheque")), Currency::fromDouble(27.90));
  EXPECT_EQ(q.integer(QStringLiteral("cdPessoa")), kConsumidor);
  EXPECT_EQ(q.text(QStringLiteral("dsstatus")), QStringLiteral("A"));
  EXPECT_FALSE(q.next());
}

TEST_P(PagamentoChequeCreditoJornada, CounterSalePaidByTheCustomersCreditSettlesTheCreditLaunch) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela, [this](Programa &p) {
    p.esperarJanela(kPagamento);
    p.tecla(kPagamento, QStringLiteral("F9"));
    const QJsonObject credito = p.esperarJanela(kCredito);
    EXPECT_EQ(credito[QStringLiteral("foco")].toString(), QStringLiteral("edtValor"));
    EXPECT_EQ(credito[QStringLiteral("focoTexto")].toString(), QStringLiteral("27,90"));
    p.tecla(kCredito, QStringLiteral("F2"));  // within the 40,00 of credit
    confirmar(p);
  });
  conferirNota(QStringLiteral("65"), 1);
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  auto parcela = c.query(QStringLiteral("SELECT vlAmortizado, dtPagamento FROM Parcela WHERE dsLancamento = '7001'"));
  parcela.exec();
  ASSERT_TRUE(parcela.next());
  EXPECT_EQ(parcela.currency(QStringLiteral("vlAmortizado")), Currency::fromDouble(27.90))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(parcela.qt().value(QStringLiteral("dtPagamento")).isNull());  // 12,10 still to use
  parcela.finish();
  auto recibo = c.query(QStringLiteral("SELECT R.vlValor, I.vlpagamento, I.vlValorParcela FROM Recibo R INNER JOIN IteRecibo I "
                                       "ON I.nrRecibo = R.nrRecibo WHERE R.cdPessoa = :p AND I.dsLancamento = '7001'"));
  recibo.bind(QStringLiteral("p"), kConsumidor).exec();
  ASSERT_TRUE(recibo.next());
  EXPECT_EQ(recibo.currency(QStringLiteral("vlValor")), Currency::fromDouble(27.90));
  EXPECT_EQ(recibo.currency(QStringLiteral("vlpagamento")), Currency::fromDouble(27.90));
  EXPECT_EQ(recibo.currency(QStringLiteral("vlValorParcela")), Currency::fromDouble(40.00));
  EXPECT_FALSE(recibo.next());
}

// The shop prints promissory notes (Campo_28), and the consumer's record has its due-date kind (an
// interval of 30 days), as the customer registry leaves it. The station has no receipt printer, so the
// DANFC-e goes to A4 and the promissory question leads to the duplicates.
class DuplicatasJornada : public LojaJornada {
protected:
  void prepararPasta() override {
    ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Vandrel.ini"))).gravarTexto(QStringLiteral("IMP_FISCAL"), QStringLiteral("flag"), QString());
  }
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_28 = 'S'"));
    c.query(QStringLiteral("UPDATE Cliente SET dsPublicoPrivado = 'I', nrDiaVenc = 30 WHERE cdPessoa = :p"))
        .bind(QStringLiteral("p"), kConsumidor)
        .exec();
  }
  // Paid on store credit (F7, one instalment on "CARTEIRA"), confirmed, and the DANFC-e's promissory
  // question answered "Sim"; up to the sale screen back.
  void pagarACrediario(Programa &p) {
    crediarioEmUmaParcela(p, QStringLiteral("27,90"));
    if (HasFatalFailure()) return;
    p.tecla(kPagamento, QStringLiteral("F2"));
    const QJsonObject pergunta = ate(p, [](const QJsonObject &o) {
      return o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox") &&
             o[QStringLiteral("texto")].toString().contains(QStringLiteral("promissória"));
    });
    ASSERT_FALSE(pergunta.isEmpty());
    m_respondidas.insert(pergunta[QStringLiteral("serie")].toInt());  // answered here, not by the wait below
    p.tecla(pergunta[QStringLiteral("titulo")].toString(), QStringLiteral("S"));
    ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }
};

TEST_P(DuplicatasJornada, StoreCreditSaleShowsItsDuplicatesAfterThePromissoryQuestion) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela, [this](Programa &p) { pagarACrediario(p); });
  conferirNota(QStringLiteral("65"), 1);
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("prévia: Duplicatas"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  auto parcela = c.query(QStringLiteral("SELECT P.vlValor, P.dtVencimento FROM Parcela P INNER JOIN Lancto L ON L.dsLancamento = "
                                        "P.dsLancamento AND L.cdPessoa = P.cdPessoa WHERE L.NRCHVACESSO = :chave AND P.dtPagamento IS NULL"));
  parcela.bind(QStringLiteral("chave"), m_sefaz->notas().first().chave).exec();
  ASSERT_TRUE(parcela.next()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(parcela.currency(QStringLiteral("vlValor")), Currency::fromDouble(27.90));
  EXPECT_GT(parcela.date(QStringLiteral("dtVencimento")), QDate::currentDate());
  EXPECT_FALSE(parcela.next());
}

// The shop blocks sales over the customer's credit limit, and the consumer's limit is 10,00: store
// credit for the 27,90 opens "Restrições" with the figures of the check; Esc leaves the sale
// unreleased, no instalment window opens, and the sale is paid in cash instead.
class RestricaoCreditoJornada : public LojaJornada {
protected:
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET dsbloqlimite = 'S'"));
    c.query(QStringLiteral("UPDATE Cliente SET nrLimiteCredito = 10 WHERE cdPessoa = :p")).bind(QStringLiteral("p"), kConsumidor).exec();
  }
};

TEST_P(RestricaoCreditoJornada, StoreCreditOverTheLimitOpensTheReleaseWindowAndEscRefusesIt) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  const QString restricoes = QStringLiteral("Restrições");
  venderNoBalcao(janela, [&](Programa &p) {
    p.esperarJanela(kPagamento);
    p.tecla(kPagamento, QStringLiteral("F7"));
    p.esperarJanela(restricoes);
    EXPECT_TRUE(p.esperarTexto(restricoes, QStringLiteral("EdtLimiteCredito"), QStringLiteral("10,00")));
    EXPECT_TRUE(p.esperarTexto(restricoes, QStringLiteral("EdtAFaturar"), QStringLiteral("27,90")));
    p.tecla(restricoes, QStringLiteral("Escape"));
    pagar(p);
  });
  conferirNota(QStringLiteral("65"), 1);
  EXPECT_FALSE(m_vistas.contains(QStringLiteral("Pagamento com Crediário")));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM LogEventos WHERE dsEvento = 'Liberação de Vendas'")).scalar().toInt(), 0);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Parcela WHERE dtPagamento IS NULL")).scalar().toInt(), 0);
}

// With a receipt printer, "Sim" prints the purchase summary twice (the customer's and the shop's copy).
class ResumoCompraJornada : public DuplicatasJornada {
protected:
  void prepararPasta() override { ligarImpressoraDeRede(m_dados, m_impressora); }
  testsupport::ImpressoraDeTeste m_impressora;
};

TEST_P(ResumoCompraJornada, StoreCreditSalePrintsThePurchaseSummaryTwice) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  m_impressora.limpar();
  venderNoBalcao(janela, [this](Programa &p) { pagarACrediario(p); });
  conferirNota(QStringLiteral("65"), 1);
  const QDeadlineTimer prazo(kLimiteMs);
  while (QString::fromLatin1(m_impressora.impresso()).count(QStringLiteral("RESUMO DA COMPRA")) < 2 && !prazo.hasExpired()) QThread::msleep(50);
  const QStringList l = testsupport::decodificarEscPos(m_impressora.impresso()).linhas();
  EXPECT_EQ(l.filter(QStringLiteral("RESUMO DA COMPRA")).size(), 2) << l.join('|').toStdString();
  EXPECT_FALSE(l.filter(QRegularExpression(QStringLiteral("^A Prazo  R\\$ +27,90$"))).isEmpty()) << l.join('|').toStdString();
  EXPECT_FALSE(m_avisos.contains(QStringLiteral("prévia: Duplicatas")));
}

// The counter's consumer is a loyalty member with 20 points (an order of 200,00 two days ago, factor 0,1),
// and a detergent is a prize of kind "R$" for 15 points. Confirming the consumer offers the prize list;
// Enter takes the detergent, which comes on the sale as its own line. The payment window opens with that
// line's value as credit, the rest is paid in cash, and the authorised note carries both lines and both parts.
class PremioFidelidadeJornada : public LojaJornada {
protected:
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    const QDateTime agora = QDateTime::currentDateTime();
    c.exec(QStringLiteral("INSERT INTO fator (idFator, dsFator, vlFator, diasExpiracao) VALUES (1, 'PADRAO', 0.1, 30)"));
    c.query(QStringLiteral("UPDATE Cliente SET idFator = 1, dtFidelizacao = :d WHERE cdPessoa = :p"))
        .bind(QStringLiteral("d"), QDateTime(agora.date().addDays(-20), QTime(0, 0)))
        .bind(QStringLiteral("p"), kConsumidor)
        .exec();
    c.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, dtDataHora) "
                           "VALUES ('6001', :p, 'F', :d, :d)"))
        .bind(QStringLiteral("p"), kConsumidor)
        .bind(QStringLiteral("d"), agora.addDays(-2))
        .exec();
    c.query(QStringLiteral("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso, dsCaixa) "
                           "VALUES ('6001', :p, 'F', 200, 'Dinheiro', 'Venda de Produtos')"))
        .bind(QStringLiteral("p"), kConsumidor)
        .exec();
    c.query(QStringLiteral("INSERT INTO PREMIO (idPremio, idTipo, cdProduto, vlValor, dsPremio, nrPontos, dtInicio, dtFinal) "
                           "VALUES (301, 2, '5', 0, 'DETERGENTE GRATIS', 15, :i, :f)"))
        .bind(QStringLiteral("i"), QDateTime(agora.date().addDays(-5), QTime(0, 0)))
        .bind(QStringLiteral("f"), QDateTime(agora.date().addDays(5), QTime(0, 0)))
        .exec();
  }
};

TEST_P(PremioFidelidadeJornada, ProductPrizeOfKindRealIsTakenAsCreditInThePayment) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("edtCodigoC")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  p.teclas(janela, QStringLiteral("1"));  // the rice, 27,90
  p.tecla(janela, QStringLiteral("Return"));
  const QString consumidor = QStringLiteral("Identificação do destinatário");
  p.esperarJanela(consumidor);
  p.tecla(consumidor, QStringLiteral("F2"));
  const QString premios = QStringLiteral("Consulta de prêmios para escolha do cliente");
  p.esperarJanela(premios);
  p.tecla(premios, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 30,89"))) << m_avisos.join(" | ").toStdString();
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  p.tecla(janela, QStringLiteral("F2"));
  p.esperarJanela(kPagamento);
  EXPECT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblCredito"), QStringLiteral("2,99")));
  EXPECT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblRecebido"), QStringLiteral("2,99")));
  pagar(p);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("65"), 2);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_TRUE(nota.xml.contains("<vProd>2.99</vProd>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vNF>30.89</vNF>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<tPag>99</tPag><xPag>Credito devolucao</xPag><vPag>2.99</vPag>")) << nota.xml.toStdString();
  // The cash as handed over (50,00 for the 27,90 left), the change beside it.
  EXPECT_TRUE(nota.xml.contains("<tPag>01</tPag><vPag>50.00</vPag>")) << nota.xml.toStdString();
  EXPECT_TRUE(nota.xml.contains("<vTroco>22.10</vTroco>")) << nota.xml.toStdString();
  // Where it landed: the prize's line at its price, and the sale's cash rows with the credit part.
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  auto lancto = c.query(QStringLiteral("SELECT dsLancamento FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next());
  const QString numero = lancto.text(QStringLiteral("dsLancamento"));
  lancto.finish();
  auto itens = c.query(QStringLiteral("SELECT vlUnitario FROM IteLcto WHERE dsLancamento = :n ORDER BY vlUnitario"));
  itens.bind(QStringLiteral("n"), numero).exec();
  QStringList precos;
  while (itens.next()) precos << itens.currency(QStringLiteral("vlUnitario")).toString();
  EXPECT_EQ(precos, QStringList({QStringLiteral("2,99"), QStringLiteral("27,90")}));
  auto caixa = c.query(QStringLiteral("SELECT vlValor FROM Caixa WHERE dsLancamento = :n ORDER BY vlValor"));
  caixa.bind(QStringLiteral("n"), numero).exec();
  QStringList valores;
  while (caixa.next()) valores << caixa.currency(QStringLiteral("vlValor")).toString();
  EXPECT_TRUE(valores.contains(Currency::fromDouble(2.99).toString())) << valores.join('|').toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(PagamentoChequeCreditoJornada);
QUELVAR_BOTH_DATABASES(ResumoCompraJornada);
QUELVAR_BOTH_DATABASES(DuplicatasJornada);
QUELVAR_BOTH_DATABASES(RestricaoCreditoJornada);
QUELVAR_BOTH_DATABASES(PremioFidelidadeJornada);
