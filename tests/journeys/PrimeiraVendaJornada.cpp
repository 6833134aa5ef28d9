// Journey: the first sale of a new machine, as the README's command leaves it. The data folder is made
// by scripts/run's own steps alone (its --preparar, then the demonstration's authority started on the
// folder as the script starts it); from the first start on everything is keys: SQLite, the first access
// with the sample company, the login, two products rung up by code (one three times), cash with change.
// The NFC-e is authorised by the demonstration's authority and its DANFC-e lands in the printer file in
// the default layout.
#include "journeys/JornadaComCertificado.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {

using namespace jornada;

const QString kDestinatario = QStringLiteral("Identificação do destinatário");
const QString kQuantidade = QStringLiteral("Multiplicar a quantidade  por:");

class PrimeiraVendaJornada : public JornadaComCertificado {
protected:
  void TearDown() override {
    m_programa.reset();
    if (m_autoridade) {
      m_autoridade->kill();
      m_autoridade->waitForFinished(kLimiteMs);
    }
  }

  // What the authority printed so far: its address, then a line for each note it holds.
  QString registro() const {
    QFile f(QDir(m_dados).filePath(QStringLiteral("sefaz-simulada.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // scripts/run's steps of the data folder, then its demonstration authority: started on the folder,
  // its output where the script keeps it, waited for until it listens.
  void prepararComoScriptsRun() {
    passosDoScriptsRun(m_dados);
    if (HasFatalFailure()) return;
    iniciarAutoridade();
  }

  // The authority started on the folder as the script starts it, and waited for until it listens.
  void iniciarAutoridade() {
    m_autoridade = std::make_unique<QProcess>();
    m_autoridade->setStandardOutputFile(QDir(m_dados).filePath(QStringLiteral("sefaz-simulada.log")));
    m_autoridade->setProcessChannelMode(QProcess::MergedChannels);
    m_autoridade->start(QStringLiteral(QUELVAR_SEFAZ_SIMULADA), {m_dados});
    ASSERT_TRUE(m_autoridade->waitForStarted(kLimiteMs));
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && !registro().contains(QStringLiteral("SEFAZ simulada em"))) QThread::msleep(50);
    ASSERT_TRUE(registro().contains(QStringLiteral("SEFAZ simulada em"))) << registro().toStdString();
  }

  // The program ended and the authority stopped, as scripts/run leaves them when the operator leaves.
  void pararTudo() {
    m_programa.reset();
    m_autoridade->kill();
    ASSERT_TRUE(m_autoridade->waitForFinished(kLimiteMs));
    m_autoridade.reset();
    m_respondidas.clear();  // the next program numbers its windows from one again
  }

  // The authority's line of an authorised note: its key and protocol.
  QRegularExpressionMatch notaAutorizada() const {
    static const QRegularExpression linha(QStringLiteral("^nota (\\d{44}) cStat 100 protocolo (\\d+)$"),
                                          QRegularExpression::MultilineOption);
    return linha.match(registro());
  }

  // One product by its code on the counter, the quantity first when not one.
  void registrar(const QString &janela, const QString &codigo, const QString &quantidade = {}) {
    Programa &p = *m_programa;
    if (!quantidade.isEmpty()) {
      p.teclas(janela, QStringLiteral("+"));
      p.esperarJanela(kQuantidade);
      p.tecla(kQuantidade, QStringLiteral("Ctrl+A"));
      p.teclas(kQuantidade, quantidade);
      p.tecla(kQuantidade, QStringLiteral("Return"));
      ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
    }
    p.teclas(janela, codigo);
    p.tecla(janela, QStringLiteral("Return"));
  }

  // Cash (`valor`; empty: the exact amount), confirmed, until the authority holds the authorised note and
  // the counter is ready again.
  void pagarAteANota(const QString &valor) {
    Programa &p = *m_programa;
    informarDinheiro(p, valor);
    if (HasFatalFailure()) return;
    p.tecla(kPagamento, QStringLiteral("F2"));
    ASSERT_FALSE(ate(p, [this](const QJsonObject &o) { return notaAutorizada().hasMatch() && vendaPronta(o); }, true).isEmpty())
        << registro().toStdString() << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }

  std::unique_ptr<QProcess> m_autoridade;
  std::unique_ptr<Programa> m_programa;
};

TEST_P(PrimeiraVendaJornada, ANewMachineRingsUpAndPrintsAnAuthorisedDemonstrationNFCe) {
  prepararComoScriptsRun();
  if (HasFatalFailure()) return;
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  const QString janela = entrar(p, vendaPronta)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  // The sample company took the demonstration's security code: the login leaves the counter ready.
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  EXPECT_EQ(p.texto(janela, QStringLiteral("statStbPrincipal2")), QStringLiteral("Demonstração: autoridade fiscal local, sem valor fiscal"));

  registrar(janela, QStringLiteral("1"));  // the rice, 27,90
  p.esperarJanela(kDestinatario);
  p.tecla(kDestinatario, QStringLiteral("F2"));  // the generic consumer
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90")));
  registrar(janela, QStringLiteral("2"), QStringLiteral("3"));  // three of the beans, 8,49 each
  if (HasFatalFailure()) return;
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 53,37")));

  p.tecla(janela, QStringLiteral("F2"));
  pagarAteANota(QStringLiteral("100,00"));
  if (HasFatalFailure()) return;

  const QString chave = notaAutorizada().captured(1), protocolo = notaAutorizada().captured(2);
  EXPECT_EQ(chave.mid(20, 2), QStringLiteral("65"));
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT NRPROTOCOLO, vlValor FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), chave).exec();
  ASSERT_TRUE(lancto.next());
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), protocolo);
  EXPECT_EQ(lancto.currency(QStringLiteral("vlValor")).toString(2), QStringLiteral("53,37"));
  lancto.finish();
  db::Query xml(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE chaveacesso = :chave"));
  xml.bind(QStringLiteral("chave"), chave).exec();
  ASSERT_TRUE(xml.next());
  const QString documento = xml.text(QStringLiteral("arquivo"));
  xml.finish();
  const QRegularExpressionMatch qr =
      QRegularExpression(QStringLiteral("<qrCode>(?:<!\\[CDATA\\[)?(.*?)(?:\\]\\]>)?</qrCode>")).match(documento);
  ASSERT_TRUE(qr.hasMatch()) << documento.left(300).toStdString();
  EXPECT_TRUE(documento.contains(QStringLiteral("<xMun>SAO PAULO</xMun>")));

  // The receipt as the printer file holds it: the page-mode layout of the station's default printer.
  QFile impressora(QDir(m_dados).filePath(QStringLiteral("ImpressoraVirtual.txt")));
  ASSERT_TRUE(impressora.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(impressora.readAll()).split(QLatin1Char('\n'));
  const auto tem = [&linhas](const QString &trecho) {
    return std::any_of(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(trecho); });
  };
  const auto linhaCom = [&linhas](const QString &a, const QString &b) {
    return std::any_of(linhas.begin(), linhas.end(), [&](const QString &l) { return l.contains(a) && l.contains(b); });
  };
  const QString impresso = linhas.join(QLatin1Char('\n'));
  EXPECT_TRUE(tem(QStringLiteral("EMPRESA DE DEMONSTRACAO LTDA (EXEMPLO)"))) << impresso.toStdString();
  EXPECT_TRUE(tem(QStringLiteral("CNPJ-11.222.333/0001-81"))) << impresso.toStdString();
  EXPECT_TRUE(tem(QStringLiteral("SAO PAULO-SP Fone: 1133334444"))) << impresso.toStdString();
  // Each item in two lines: number, code and description, then quantity, unit price and total. In the
  // homologation environment the first item's description is the authority's fixed text.
  const auto item = [&linhas](const QString &descricao, const QString &valores) {
    for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
      if (linhas[i].startsWith(descricao) && linhas[i + 1].trimmed() == valores) return true;
    return false;
  };
  EXPECT_TRUE(item(QStringLiteral("01 1      NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOL"), QStringLiteral("1UNx27,90 27,90")))
      << impresso.toStdString();
  EXPECT_TRUE(item(QStringLiteral("02 2      FEIJAO CARIOCA 1KG (EXEMPLO)"), QStringLiteral("3UNx8,49 25,47"))) << impresso.toStdString();
  EXPECT_TRUE(linhaCom(QStringLiteral("Qtd. Total de Itens"), QStringLiteral("002"))) << impresso.toStdString();
  EXPECT_TRUE(linhaCom(QStringLiteral("Valor a Pagar R$"), QStringLiteral("53,37"))) << impresso.toStdString();
  EXPECT_TRUE(linhaCom(QStringLiteral("TROCO  R$"), QStringLiteral("46,63"))) << impresso.toStdString();
  EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [&](const QString &l) { return QString(l).remove(QLatin1Char(' ')).contains(chave); }))
      << impresso.toStdString();
  EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [&](const QString &l) { return l.trimmed() == qr.captured(1); }))
      << qr.captured(1).toStdString() << "\n" << impresso.toStdString();
}

// The next day the script starts the demonstration again on the same folder: its authority issues a new
// certificate, which the station takes from the folder's mark, and the next sale is authorised too.
TEST_P(PrimeiraVendaJornada, TheDemonstrationStartedAgainIssuesTheNextNote) {
  prepararComoScriptsRun();
  if (HasFatalFailure()) return;
  m_programa = std::make_unique<Programa>(m_dados);
  conectar(*m_programa, GetParam(), *m_banco);
  primeiroAcesso(*m_programa);
  ASSERT_FALSE(entrar(*m_programa, vendaPronta).isEmpty());  // the first day's certificate chosen
  pararTudo();
  if (HasFatalFailure()) return;

  passosDoScriptsRun(m_dados);
  if (HasFatalFailure()) return;
  iniciarAutoridade();
  if (HasFatalFailure()) return;
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  ASSERT_FALSE(p.esperarJanela(kLogin).isEmpty());
  const QString janela = entrar(p, vendaPronta)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  registrar(janela, QStringLiteral("1"));
  p.esperarJanela(kDestinatario);
  p.tecla(kDestinatario, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90")));
  p.tecla(janela, QStringLiteral("F2"));
  pagarAteANota({});
}

INSTANTIATE_TEST_SUITE_P(SQLite, PrimeiraVendaJornada, ::testing::Values(db::Driver::SQLite));

} // namespace
