// Journey: a counter sale by keys, the program killed the moment the authority double authorised its
// NFC-e (the answer never reaches it), started again and logged in. The login settles the note from the
// emission journal: it is on the issued rows with the double's protocol, its stock moved and its cash
// receivables written once, the sale is not offered again, the counter moved once, and the next sale takes
// the next number. Paid with the customer's credit in a shop that writes it off automatically, the login
// writes the credit off and the sale's audit row once, as the next sale saved normally does.
#include "journeys/LojaJornada.h"

#include <QFileInfo>
#include <QSemaphore>

#include <atomic>

namespace {

using namespace jornada;

class EmissaoMortaJornada : public LojaJornada {
public:
  void morrerEVoltar(int integrador);
  void inutilizarNoLogin(int integrador);
  // The sale paid by `pagamento` and confirmed; the program killed the moment the double authorised its note.
  std::optional<SefazSimulada::Nota> mortoNaAutorizacao(const QString &janela, const std::function<void(Programa &)> &pagamento);
  // The program started again on the same folder and logged in.
  void voltar() {
    m_programa = std::make_unique<Programa>(m_dados);
    m_respondidas.clear();  // the new program numbers its windows from 1 again
    m_programa->esperarJanela(kLogin);
    ASSERT_FALSE(entrar(*m_programa).isEmpty());
  }

private:
  std::atomic<bool> m_parado{false};
  QSemaphore m_autorizou, m_liberar;
};

void EmissaoMortaJornada::morrerEVoltar(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  // Both quantities of the item sold, read on a connection of its own.
  const auto estoque = [this] {
    db::Connection e(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    e.open();
    return e.query(QStringLiteral("SELECT nrQtdReal + nrQtdContab * 1000 FROM Produto WHERE cdProduto = 1")).scalar().toDouble();
  };
  const double antes = estoque();
  // The receivables of a sale: its instalments, receipt and cash rows, the number itself left out.
  const auto financeiro = [this](const QString &numero) {
    db::Connection e(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    e.open();
    QStringList r;
    db::Query p(e, QStringLiteral("SELECT nrParcelas, dsDocumento, vlValor, vlAmortizado, dtPagamento FROM Parcela "
                                  "WHERE dsLancamento = :n ORDER BY nrParcelas"));
    p.bind(QStringLiteral("n"), numero).exec();
    while (p.next())
      r << QStringLiteral("Parcela %1 %2 %3 %4 %5").arg(p.text(QStringLiteral("nrParcelas")), p.text(QStringLiteral("dsDocumento")).remove(numero),
                                                        p.currency(QStringLiteral("vlValor")).toString(2),
                                                        p.currency(QStringLiteral("vlAmortizado")).toString(2),
                                                        p.isNull(QStringLiteral("dtPagamento")) ? QStringLiteral("aberta") : QStringLiteral("paga"));
    p.finish();
    db::Query c(e, QStringLiteral("SELECT C.dsExtenso, C.dsDeb_Cred, C.vlValor, R.vlValor AS recibo FROM Caixa C LEFT JOIN Recibo R "
                                  "ON R.nrRecibo = C.nrRecibo WHERE C.dsLancamento = :n ORDER BY C.cdCaixa"));
    c.bind(QStringLiteral("n"), numero).exec();
    while (c.next())
      r << QStringLiteral("Caixa %1 %2 %3 recibo %4").arg(c.text(QStringLiteral("dsExtenso")), c.text(QStringLiteral("dsDeb_Cred")),
                                                          c.currency(QStringLiteral("vlValor")).toString(2),
                                                          c.isNull(QStringLiteral("recibo")) ? QStringLiteral("-") : c.currency(QStringLiteral("recibo")).toString(2));
    c.finish();
    db::Query i(e, QStringLiteral("SELECT COUNT(*) FROM IteRecibo WHERE dsLancamento = :n"));
    r << QStringLiteral("IteRecibo %1").arg(i.bind(QStringLiteral("n"), numero).scalar().toInt());
    return r;
  };
  const std::optional<SefazSimulada::Nota> morta = mortoNaAutorizacao(janela, [this](Programa &p) {
    informarDinheiro(p);
    if (!HasFatalFailure()) p.tecla(kPagamento, QStringLiteral("F2"));
  });
  if (!morta) return;
  const SefazSimulada::Nota nota = *morta;

  // Started again: the login settles the note and tells so.
  voltar();
  if (HasFatalFailure()) return;
  const QString numero = QStringLiteral("%1").arg(nota.numero, 3, 10, QLatin1Char('0'));
  bool contou = false;
  for (const QString &a : m_avisos)
    contou = contou || a.contains(QStringLiteral("NFC-e %1 autorizada e gravada na recuperação. O estoque e o financeiro (parcelas, "
                                                 "recibo, caixa, contas, cheques e cartões) desta venda foram gravados na "
                                                 "recuperação; os vínculos (pré-vendas, pedidos, comandas, cupons) dela não "
                                                 "foram gravados: confira-os.").arg(numero));
  EXPECT_TRUE(contou) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(QFileInfo::exists(QDir(m_dados).filePath(QStringLiteral("EspelhoNF.txt")))) << "the sale is offered again";
  const double recuperado = estoque();
  EXPECT_NE(recuperado, antes) << "the stock did not move";
  const QStringList recebido = financeiro(numero);
  EXPECT_EQ(recebido, (QStringList{QStringLiteral("Parcela 1 -1/1 27,90 27,90 paga"), QStringLiteral("Caixa Dinheiro C 27,90 recibo 27,90"),
                                   QStringLiteral("IteRecibo 1")}));
  // Another start changes nothing.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(estoque(), recuperado);
  EXPECT_EQ(financeiro(numero), recebido);

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento, NRPROTOCOLO FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next()) << "no sale row for " << nota.chave.toStdString();
  EXPECT_EQ(lancto.text(QStringLiteral("dsLancamento")), numero);
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), nota.nProt);
  lancto.finish();
  // The note's item on the sale's rows, from the authorised note.
  db::Query itens(c, QStringLiteral("SELECT cdProduto, nrQtd FROM IteLcto WHERE dsLancamento = :numero"));
  itens.bind(QStringLiteral("numero"), numero).exec();
  ASSERT_TRUE(itens.next());
  EXPECT_EQ(itens.integer(QStringLiteral("cdProduto")), 1);
  EXPECT_DOUBLE_EQ(itens.real(QStringLiteral("nrQtd")), 1);
  EXPECT_FALSE(itens.next());
  itens.finish();
  db::Query xml(c, QStringLiteral("SELECT nrProtocolo, arquivo FROM xml_emitidos WHERE chaveacesso = :chave"));
  xml.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(xml.next());
  EXPECT_EQ(xml.text(QStringLiteral("nrProtocolo")), nota.nProt);
  conferirDocumentoAutorizado(xml.text(QStringLiteral("arquivo")).toUtf8());
  EXPECT_FALSE(xml.next()) << "issued twice";
  xml.finish();
  EXPECT_EQ(c.query(QStringLiteral("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'")).scalar().toInt(), nota.numero);

  // The next sale takes the next number.
  venderNoBalcao(janela);
  if (HasFatalFailure()) return;
  const QDeadlineTimer prazo(kLimiteMs);
  while (m_sefaz->notas().size() < 2 && !prazo.hasExpired()) QThread::msleep(50);
  ASSERT_EQ(m_sefaz->notas().size(), 2) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_FALSE(principalPronta(*m_programa).isEmpty());
  EXPECT_EQ(m_sefaz->notas().last().numero, nota.numero + 1);
  EXPECT_EQ(c.query(QStringLiteral("SELECT nrNFC FROM SequencialNFC WHERE nrSerie = '1'")).scalar().toInt(), nota.numero + 1);
  // The recovery moved the stock as the saved sale of the same item does, and flagged its row alike.
  EXPECT_DOUBLE_EQ(antes - recuperado, recuperado - estoque());
  // And wrote the receivables the saved sale writes.
  EXPECT_EQ(financeiro(QStringLiteral("%1").arg(nota.numero + 1, 3, 10, QLatin1Char('0'))), recebido);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(DISTINCT fl_Estoque) FROM IteLcto WHERE dsLancamento IN (:a, :b)"))
                .bind(QStringLiteral("a"), numero)
                .bind(QStringLiteral("b"), QStringLiteral("%1").arg(nota.numero + 1, 3, 10, QLatin1Char('0')))
                .scalar()
                .toInt(),
            1);
}

std::optional<SefazSimulada::Nota> EmissaoMortaJornada::mortoNaAutorizacao(const QString &janela,
                                                                          const std::function<void(Programa &)> &pagamento) {
  // The first authorisation is held at the double until the program is dead.
  m_https->setHandler([this](const HttpsTestServer::Request &r) {
    const HttpsTestServer::Response resposta = m_sefaz->responder(r);
    if (!m_sefaz->notas().isEmpty() && !m_parado.exchange(true)) {
      m_autorizou.release();
      m_liberar.acquire();
    }
    return resposta;
  });
  struct Liberar {
    QSemaphore &s;
    ~Liberar() { s.release(); }
  } sempre{m_liberar};
  venderNoBalcao(janela, pagamento);
  if (HasFatalFailure()) return std::nullopt;
  EXPECT_TRUE(m_autorizou.tryAcquire(1, kLimiteMs)) << "the note never reached the double";
  m_programa.reset();  // killed as in a power cut
  m_liberar.release();
  EXPECT_EQ(m_sefaz->notas().size(), 1);
  if (m_sefaz->notas().size() != 1) return std::nullopt;
  return m_sefaz->notas().first();
}

// A number refused after another station had drawn the next one cannot be given back: this station's journal
// left it to be voided. The next login voids it at the authority and records it.
void EmissaoMortaJornada::inutilizarNoLogin(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(principalPronta(*m_programa).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_EQ(m_sefaz->notas().size(), 1);
  m_programa.reset();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  c.query(QStringLiteral("INSERT INTO DiarioEmissao (dsEstacao, dsModelo, dsSerie, nrNota, tpAmb, nrModoEmissao, dsEstado, "
                         "dsMotivo) SELECT dsEstacao, dsModelo, dsSerie, '002', tpAmb, nrModoEmissao, 'inutilizar', "
                         "'recusada: 778' FROM DiarioEmissao WHERE nrNota = '001'"))
      .exec();
  c.query(QStringLiteral("UPDATE SequencialNFC SET nrNFC = 3 WHERE nrSerie = '1'")).exec();

  voltar();
  if (HasFatalFailure()) return;
  bool contou = false;
  for (const QString &a : m_avisos) contou = contou || a.contains(QStringLiteral("NFC-e 002 da série 1 inutilizada na SEFAZ na recuperação"));
  EXPECT_TRUE(contou) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("inutNFe")), 1) << m_sefaz->servicosChamados().join(' ').toStdString();
  EXPECT_EQ(c.query(QStringLiteral("SELECT NRCOD_SIT FROM Lancto WHERE dsLancamento = '002' AND dsModelo = '65'")).scalar().toInt(), 5);
  EXPECT_EQ(c.query(QStringLiteral("SELECT dsEstado FROM DiarioEmissao WHERE nrNota = '002'")).scalar().toString(),
            QStringLiteral("inutilizado"));

  // Another start changes nothing.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(m_sefaz->servicosChamados().count(QStringLiteral("inutNFe")), 1);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Lancto WHERE dsLancamento = '002' AND dsModelo = '65'")).scalar().toInt(), 1);
}

// The shop writes the customer's credit off automatically, and the counter consumer has 100,00 of credit.
class EmissaoMortaCreditoJornada : public EmissaoMortaJornada {
protected:
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("UPDATE configuracao SET Campo_27 = 'S'"));
    c.exec(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus) VALUES ('7001', 4, 'Y')"));
    c.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, nrParcelas, dsDocumento, vlValor, "
                           "dtVencimento) VALUES ('7001', 4, 'Y', 1, '7001/1', 100, :d)"))
        .bind(QStringLiteral("d"), QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)))
        .exec();
  }
  // F9, the credit window's own value (the sale's 27,90), F2 and the sale confirmed.
  static void pagarComCredito(Programa &p) {
    const QString credito = QStringLiteral("Pagamento com Crédito");
    p.esperarJanela(kPagamento);
    p.tecla(kPagamento, QStringLiteral("F9"));
    p.esperarJanela(credito);
    p.tecla(credito, QStringLiteral("F2"));
    p.esperarJanela(kPagamento);
    ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblRecebido"), QStringLiteral("27,90")));
    p.tecla(kPagamento, QStringLiteral("F2"));
  }
  // The credit written off (amortised, and each receipt line with its receipt's value) and a note's audit rows.
  QStringList baixas(const QString &numero) {
    db::Connection e(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    e.open();
    db::Query a(e, QStringLiteral("SELECT vlAmortizado FROM Parcela WHERE dsLancamento = '7001'"));
    a.exec();
    QStringList r{QStringLiteral("amortizado %1").arg(a.next() ? a.currency(QStringLiteral("vlAmortizado")).toString(2) : QString())};
    a.finish();
    db::Query i(e, QStringLiteral("SELECT I.vlpagamento, R.vlValor FROM IteRecibo I INNER JOIN Recibo R ON R.nrRecibo = I.nrRecibo "
                                  "WHERE I.dsLancamento = '7001' ORDER BY I.nrRecibo"));
    i.exec();
    while (i.next()) r << QStringLiteral("recibo %1 de %2").arg(i.currency(QStringLiteral("vlpagamento")).toString(2),
                                                              i.currency(QStringLiteral("vlValor")).toString(2));
    i.finish();
    db::Query l(e, QStringLiteral("SELECT dsEvento, dsDocumento, vlValor, cdUsuario, cdOpcao FROM LogEventos WHERE dsLancamento = :n"));
    l.bind(QStringLiteral("n"), numero).exec();
    while (l.next())
      r << QStringLiteral("log %1|%2|%3|%4|%5").arg(l.text(QStringLiteral("dsEvento")), l.text(QStringLiteral("dsDocumento")),
                                                     l.currency(QStringLiteral("vlValor")).toString(2), l.text(QStringLiteral("cdUsuario")),
                                                     l.text(QStringLiteral("cdOpcao")));
    return r;
  }
};

TEST_P(EmissaoMortaCreditoJornada, MortoDepoisDaAutorizacaoBaixaOCreditoNaVolta) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  const std::optional<SefazSimulada::Nota> morta = mortoNaAutorizacao(janela, [](Programa &p) { pagarComCredito(p); });
  ASSERT_TRUE(morta.has_value());
  const QString numero = QStringLiteral("%1").arg(morta->numero, 3, 10, QLatin1Char('0'));
  const QString proxima = QStringLiteral("%1").arg(morta->numero + 1, 3, 10, QLatin1Char('0'));
  EXPECT_EQ(baixas(numero), QStringList{QStringLiteral("amortizado 0,00")}) << "written off before the note was saved";

  voltar();
  if (HasFatalFailure()) return;
  bool contou = false;
  for (const QString &a : m_avisos)
    contou = contou || (a.contains(QStringLiteral("NFC-e %1 autorizada e gravada na recuperação.").arg(numero)) &&
                        a.contains(QStringLiteral("os vínculos (pré-vendas, pedidos, comandas, cupons) dela não foram gravados")) &&
                        !a.contains(QStringLiteral("baixa automática")));
  EXPECT_TRUE(contou) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QStringList recuperada = baixas(numero);
  ASSERT_EQ(recuperada.size(), 3) << recuperada.join(QStringLiteral(" / ")).toStdString();
  EXPECT_EQ(recuperada[0], QStringLiteral("amortizado 27,90"));
  EXPECT_EQ(recuperada[1], QStringLiteral("recibo 27,90 de 27,90"));
  EXPECT_TRUE(recuperada[2].startsWith(QStringLiteral("log NFC-e ("))) << recuperada[2].toStdString();
  // Another start writes nothing more.
  voltar();
  if (HasFatalFailure()) return;
  EXPECT_EQ(baixas(numero), recuperada);

  // The next sale, saved as usual, writes off its own 27,90 and an audit row like the recovered one.
  venderNoBalcao(janela, [](Programa &p) { pagarComCredito(p); });
  if (HasFatalFailure()) return;
  const QDeadlineTimer prazo(kLimiteMs);
  while (m_sefaz->notas().size() < 2 && !prazo.hasExpired()) QThread::msleep(50);
  ASSERT_EQ(m_sefaz->notas().size(), 2) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  ASSERT_FALSE(principalPronta(*m_programa, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(m_sefaz->notas().last().numero, morta->numero + 1);
  const QStringList salva = baixas(proxima);
  ASSERT_EQ(salva.size(), 4) << salva.join(QStringLiteral(" / ")).toStdString();
  EXPECT_EQ(salva[0], QStringLiteral("amortizado 55,80"));
  EXPECT_EQ(salva[1], recuperada[1]);
  EXPECT_EQ(salva[2], recuperada[1]);
  EXPECT_EQ(salva[3], recuperada[2]);
}

QUELVAR_BOTH_DATABASES(EmissaoMortaCreditoJornada);

TEST_P(EmissaoMortaJornada, NumeroDeixadoParaInutilizarInutilizadoNoLoginPeloComponenteNFe) { inutilizarNoLogin(2); }
TEST_P(EmissaoMortaJornada, NumeroDeixadoParaInutilizarInutilizadoNoLoginPeloComponenteFechado) { inutilizarNoLogin(1); }
TEST_P(EmissaoMortaJornada, MortoDepoisDaAutorizacaoGravadaNaVoltaPeloComponenteNFe) { morrerEVoltar(2); }
TEST_P(EmissaoMortaJornada, MortoDepoisDaAutorizacaoGravadaNaVoltaPeloComponenteFechado) { morrerEVoltar(1); }

QUELVAR_BOTH_DATABASES(EmissaoMortaJornada);

}  // namespace
