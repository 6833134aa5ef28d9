// Journey: the demonstration as scripts/run leaves it, every double started by scripts/demonstracao itself
// (the authority, the municipality and the card module) on a folder made by scripts/run's own steps. From
// the first start on everything is keys: SQLite, the first access with the sample company, the login. A
// counter sale paid by card through the module (F6, F3), its receipt stating the taxes of the IBPT table of
// SP; then a sale on store credit ("BOLETO", three instalments) whose slip is issued on the sample account,
// its PDF's bar code read back equal to the digitable line it prints.
#include "journeys/Demonstracao.h"
#include "journeys/JornadaComCertificado.h"

#include "platform/db/Query.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

using namespace jornada;

const QString kDestinatario = QStringLiteral("Identificação do destinatário");
const QString kCartao = QStringLiteral("Pagamento com Cartão");

class DemonstracaoJornada : public JornadaComCertificado {
protected:
  void TearDown() override {
    m_programa.reset();
    if (m_demonstracao) {
      m_demonstracao->terminate();  // the script stops its doubles
      m_demonstracao->waitForFinished(kLimiteMs);
    }
  }

  QString saida() { return m_saida += QString::fromUtf8(m_demonstracao->readAll()); }

  // scripts/run's steps of the folder, then the demonstration as the script starts it beside the program:
  // without a command it waits until it is stopped.
  void iniciarDemonstracao() {
    passosDoScriptsRun(m_dados);
    if (HasFatalFailure()) return;
    m_demonstracao = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUELVAR_HOME"), m_dados);
    env.insert(QStringLiteral("QUELVAR_SHARED_DIR"), QStringLiteral(QUELVAR_SHARED_DIR));
    m_demonstracao->setProcessEnvironment(env);
    m_demonstracao->setProcessChannelMode(QProcess::MergedChannels);
    m_demonstracao->start(QStringLiteral(QUELVAR_SOURCE_DIR "/scripts/demonstracao"), {QStringLiteral(QUELVAR_BUILD_DIR)});
    ASSERT_TRUE(m_demonstracao->waitForStarted(kLimiteMs));
    const QDeadlineTimer prazo(kLimiteMs);
    while (!prazo.hasExpired() && !saida().contains(QStringLiteral("Demonstração pronta")) &&
           m_demonstracao->state() == QProcess::Running)
      m_demonstracao->waitForReadyRead(200);
    ASSERT_TRUE(saida().contains(QStringLiteral("Demonstração pronta"))) << m_saida.toStdString();
    // The authority, the municipality and the card module (and the script's own wait), in the sample
    // company's zone.
    const QStringList zonas = zonasDosFilhos();
    EXPECT_GE(zonas.size(), 3);
    EXPECT_EQ(zonas.count(QStringLiteral("America/Sao_Paulo")), zonas.size()) << zonas.join(QLatin1Char(' ')).toStdString();
  }

  // The zone of each program the script started (its doubles, as the station would be): their TZ.
  QStringList zonasDosFilhos() const {
    QStringList zonas;
    const QString pai = QString::number(m_demonstracao->processId());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      QFile stat(QStringLiteral("/proc/%1/stat").arg(pid)), ambiente(QStringLiteral("/proc/%1/environ").arg(pid));
      if (!stat.open(QIODevice::ReadOnly)) continue;
      const QString s = QString::fromLatin1(stat.readAll());
      if (s.mid(s.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' ')).value(1) != pai || !ambiente.open(QIODevice::ReadOnly)) continue;
      const QList<QByteArray> variaveis = ambiente.readAll().split('\0');
      const auto tz = std::find_if(variaveis.begin(), variaveis.end(), [](const QByteArray &v) { return v.startsWith("TZ="); });
      zonas << (tz == variaveis.end() ? QString() : QString::fromLatin1(tz->mid(3)));
    }
    return zonas;
  }

  // What the authority printed so far: a line for each note it holds.
  QString registroAutoridade() const {
    QFile f(QDir(m_dados).filePath(QStringLiteral("sefaz-simulada.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  int notasAutorizadas() const { return int(registroAutoridade().count(QStringLiteral(" cStat 100 "))); }

  // The card module's ledger: each transaction with its state.
  QJsonObject livroDoModulo() const {
    QFile f(QDir(m_dados).filePath(QStringLiteral("C/simulador.livro")));
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
  }

  // The rice (27,90) rung up on the counter, up to the payment window: for the generic consumer, or for
  // the sample customer of that CPF typed in the identification.
  void arrozAoConsumidor(const QString &janela, const QString &cpf = {}) {
    Programa &p = *m_programa;
    ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
    p.teclas(janela, QStringLiteral("1"));
    p.tecla(janela, QStringLiteral("Return"));
    p.esperarJanela(kDestinatario);
    if (!cpf.isEmpty()) {
      tabularAte(p, kDestinatario, QStringLiteral("EdtCpfCnpj"));
      p.teclas(kDestinatario, cpf);
      p.tecla(kDestinatario, QStringLiteral("Return"));
      ASSERT_TRUE(p.esperarTexto(kDestinatario, QStringLiteral("EdtNome"), QStringLiteral("MARIA DA SILVA (EXEMPLO)")));
    }
    p.tecla(kDestinatario, QStringLiteral("F2"));
    ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("edtSubTotalC"), QStringLiteral("R$ 27,90")));
    p.tecla(janela, QStringLiteral("F2"));
    p.esperarJanela(kPagamento);
  }

  // Until the authority holds `notas` authorised notes and the counter is ready again.
  void ateANota(int notas) {
    ASSERT_FALSE(ate(*m_programa, [&](const QJsonObject &o) { return notasAutorizadas() >= notas && vendaPronta(o); }, true).isEmpty())
        << registroAutoridade().toStdString() << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }

  std::unique_ptr<QProcess> m_demonstracao;
  QString m_saida;
  std::unique_ptr<Programa> m_programa;
};

TEST_P(DemonstracaoJornada, TheDemonstrationPaysByTefCardStatesTheTaxesAndIssuesStoreCreditSlips) {
  iniciarDemonstracao();
  if (HasFatalFailure()) return;
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  const QString janela = entrar(p, vendaPronta)[QStringLiteral("titulo")].toString();
  ASSERT_FALSE(janela.isEmpty());
  for (const QString &aviso : m_avisos) EXPECT_FALSE(aviso.contains(QStringLiteral("Tabela IBPT"))) << aviso.toStdString();
  // Started from the source folder, the program works in its data folder (its file dialogs open there).
  EXPECT_EQ(p.pastaCorrente(), QFileInfo(m_dados).canonicalFilePath());

  // The card: F6, the sample administrator's networks, F3 through the module.
  arrozAoConsumidor(janela);
  if (HasFatalFailure()) return;
  p.tecla(kPagamento, QStringLiteral("F6"));
  p.esperarJanela(kCartao);
  EXPECT_EQ(p.texto(kCartao, QStringLiteral("edtValor")), QStringLiteral("27,90"));
  p.tecla(kCartao, QStringLiteral("F3"));
  ateANota(1);
  if (HasFatalFailure()) return;
  const QJsonObject transacoes = livroDoModulo()[QStringLiteral("transacoes")].toObject();
  ASSERT_EQ(transacoes.size(), 1) << QJsonDocument(livroDoModulo()).toJson().toStdString();
  EXPECT_EQ(transacoes.begin().value().toObject()[QStringLiteral("estado")].toString(), QStringLiteral("confirmada"));

  // The receipt states the taxes of the SP table: the rice's NCM 10063021 at its federal and state rates,
  // 13,45 % and 18,00 % of 27,90.
  QFile impressora(QDir(m_dados).filePath(QStringLiteral("ImpressoraVirtual.txt")));
  ASSERT_TRUE(impressora.open(QIODevice::ReadOnly));
  const QString impresso = QString::fromUtf8(impressora.readAll());
  EXPECT_TRUE(impresso.contains(QStringLiteral("Trib aprox R$ 3,75 (13,45% Federal), R$ 5,02 (18,00% Estadual)")))
      << impresso.toStdString();

  // Store credit of the sample customer (a slip names its payer's CPF): F7, three instalments on
  // "2 | BOLETO BANCÁRIO"; the note, then the slip form.
  arrozAoConsumidor(janela, QStringLiteral("52998224725"));
  if (HasFatalFailure()) return;
  crediarioPorBoleto(p, QStringLiteral("3"), QStringLiteral("27,90"));
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == kEmissaoBoleto; }).isEmpty())
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const QDeadlineTimer prazo(kLimiteMs);  // the authority prints the note once it answered
  while (notasAutorizadas() < 2 && !prazo.hasExpired()) QThread::msleep(50);
  EXPECT_EQ(notasAutorizadas(), 2) << registroAutoridade().toStdString();
  for (int linha = 0; linha < 3; ++linha) p.duploClique(kEmissaoBoleto, QStringLiteral("SGConsulta"), linha, 1);
  ASSERT_TRUE(p.esperarTexto(kEmissaoBoleto, QStringLiteral("Lblqtdnrdoc"), QStringLiteral("Selecionados--> 3")));
  p.tecla(kEmissaoBoleto, QStringLiteral("F2"));
  const QJsonObject previa = ate(p, [](const QJsonObject &o) { return o[QStringLiteral("classe")].toString() == QStringLiteral("QPrintPreviewDialog"); });
  ASSERT_FALSE(previa.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  p.tecla(previa[QStringLiteral("titulo")].toString(), QStringLiteral("Escape"));
  ASSERT_TRUE(p.esperarTexto(kEmissaoBoleto, QStringLiteral("edtValor"), QStringLiteral("0,00")));
  p.tecla(kEmissaoBoleto, QStringLiteral("F4"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));

  // The slip's PDF in the data folder: its bar code is the one its digitable line stands for.
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  const QDate vencimento = c.query(QStringLiteral("SELECT DTVENCIMENTO FROM boleto")).scalar().toDate();
  const QDir pdfs(QDir(m_dados).filePath(QStringLiteral("Boletos/PDF/") + vencimento.toString(QStringLiteral("MM-yyyy"))));
  const QStringList arquivos = pdfs.entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(arquivos.size(), 1) << pdfs.path().toStdString();
  const QString pdf = pdfs.filePath(arquivos.first());
  const QString texto = executar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  const QRegularExpressionMatch linha =
      QRegularExpression(QStringLiteral("\\d{5}\\.\\d{5} \\d{5}\\.\\d{6} \\d{5}\\.\\d{6} \\d \\d{14}")).match(texto);
  ASSERT_TRUE(linha.hasMatch()) << texto.toStdString();
  const QString imagem = QDir(m_dados).filePath(QStringLiteral("boleto"));
  executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, imagem});
  const QString lido = executar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), imagem + QStringLiteral(".png")});
  EXPECT_EQ(lido.trimmed(), codigoDaLinha(linha.captured(0))) << linha.captured(0).toStdString();
}

INSTANTIATE_TEST_SUITE_P(SQLite, DemonstracaoJornada, ::testing::Values(db::Driver::SQLite));

} // namespace
