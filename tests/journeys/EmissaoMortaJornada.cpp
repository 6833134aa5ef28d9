// Journey: a counter sale by keys, the program killed the moment the authority double authorised its
// NFC-e (the answer never reaches it), started again and logged in. The login settles the note from the
// emission journal: it is on the issued rows with the double's protocol, its stock moved and its cash
// receivables written once, the sale is not offered again, the counter moved once, and the next sale takes
// the next number.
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
  // The program started again on the same folder and logged in.
  void voltar() {
    m_programa = std::make_unique<Programa>(m_dados);
    m_respondidas.clear();  // the new program numbers its windows from 1 again
    m_programa->esperarJanela(kLogin);
    ASSERT_FALSE(entrar(*m_programa).isEmpty());
  }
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
  // The first authorisation is held at the double until the program is dead.
  std::atomic<bool> parado{false};
  QSemaphore autorizou, liberar;
  m_https->setHandler([&](const HttpsTestServer::Request &r) {
    const HttpsTestServer::Response resposta = m_sefaz->responder(r);
    if (!m_sefaz->notas().isEmpty() && !parado.exchange(true)) {
      autorizou.release();
      liberar.acquire();
    }
    return resposta;
  });
  struct Liberar {
    QSemaphore &s;
    ~Liberar() { s.release(); }
  } sempre{liberar};

  // Paid in cash and confirmed: the note goes to the double.
  venderNoBalcao(janela, [this](Programa &p) {
    informarDinheiro(p);
    if (!HasFatalFailure()) p.tecla(kPagamento, QStringLiteral("F2"));
  });
  if (HasFatalFailure()) return;
  ASSERT_TRUE(autorizou.tryAcquire(1, kLimiteMs)) << "the note never reached the double";
  m_programa.reset();  // killed as in a power cut
  liberar.release();
  ASSERT_EQ(m_sefaz->notas().size(), 1);
  const SefazSimulada::Nota nota = m_sefaz->notas().first();

  // Started again: the login settles the note and tells so.
  voltar();
  if (HasFatalFailure()) return;
  const QString numero = QStringLiteral("%1").arg(nota.numero, 3, 10, QLatin1Char('0'));
  bool contou = false;
  for (const QString &a : m_avisos)
    contou = contou || a.contains(QStringLiteral("NFC-e %1 autorizada e gravada na recuperação. O estoque e o financeiro (parcelas, "
                                                 "recibo, caixa, contas, cheques e cartões) desta venda foram gravados na "
                                                 "recuperação; a baixa automática").arg(numero));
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

TEST_P(EmissaoMortaJornada, NumeroDeixadoParaInutilizarInutilizadoNoLoginPeloComponenteNFe) { inutilizarNoLogin(2); }
TEST_P(EmissaoMortaJornada, NumeroDeixadoParaInutilizarInutilizadoNoLoginPeloComponenteFechado) { inutilizarNoLogin(1); }
TEST_P(EmissaoMortaJornada, MortoDepoisDaAutorizacaoGravadaNaVoltaPeloComponenteNFe) { morrerEVoltar(2); }
TEST_P(EmissaoMortaJornada, MortoDepoisDaAutorizacaoGravadaNaVoltaPeloComponenteFechado) { morrerEVoltar(1); }

QUELVAR_BOTH_DATABASES(EmissaoMortaJornada);

}  // namespace
