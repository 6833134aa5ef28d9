#pragma once
// A shop that issues notes against the authority double, for the journeys that sell and issue: its
// folder made ready, the first access and the login by keys, a counter sale rung up and paid, and the
// note checked where it landed. A journey adds its own set-up through the two steps around the first access.
#include "journeys/JornadaComCertificado.h"

#include "https/HttpsTestServer.h"
#include "https/XmlSecCli.h"
#include "https/TestPki.h"
#include "platform/crypto/SchemaValidator.h"
#include "platform/db/Query.h"
#include "sefaz/LojaDeTeste.h"
#include "sefaz/SefazSimulada.h"

#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>

#include <atomic>
#include <functional>

namespace jornada {

using quelvar::testsupport::HttpsTestServer;
using quelvar::testsupport::SefazSimulada;
using quelvar::testsupport::TestPki;

class LojaJornada : public JornadaComCertificado {
public:
  // The login's boxes answered (the cash opening with "Não"), the certificate's password typed when
  // asked, until the main window is ready.
  QJsonObject entrar(Programa &p) { return JornadaComCertificado::entrar(p, vendaPronta); }

  // The main window active with the item code of either tab focused and empty; with `depoisDaNota`,
  // only once the double holds the note.
  QJsonObject principalPronta(Programa &p, bool depoisDaNota = false) {
    return ate(p, [&](const QJsonObject &o) { return (!depoisDaNota || !m_sefaz->notas().isEmpty()) && vendaPronta(o); },
               depoisDaNota);
  }

  // The double, the shop's folder on the back-end `integrador`, the first access and the login: the
  // main window's title, empty when it never came up.
  QString entrarNaLoja(int integrador);
  // The payment window paid with 50,00 in cash and confirmed, up to the emission window's end.
  void pagar(Programa &p);
  // Cash 50,00 typed in the payment window, which then offers its confirmation.
  void informarDinheiro(Programa &p);
  using JornadaComCertificado::informarDinheiro;
  // The rice (27,90) rung up on the counter, up to the consumer's identification window.
  void arrozNoBalcao(const QString &janela);
  // A counter sale: one item (27,90), the generic consumer, paid by `pagamento` (cash when none).
  void venderNoBalcao(const QString &janela, const std::function<void(Programa &)> &pagamento = {});

  // The NF-e tab with the sample customer as the recipient, up to its item code focused again.
  void nfeAoCliente(const QString &janela);
  // The rice (27,90) rung up on the NF-e tab from its focused item code: leaving the quantity adds it,
  // and the note's total shows `total`.
  void arrozNaNFe(const QString &janela, const QString &total = QStringLiteral("27,90"));
  // Both of the above, then F2: the NF-e's confirmation asked.
  void confirmarNFeAoCliente(const QString &janela);
  // Both of the above, F2, the NF-e paid in cash, until the sale screen is back with the double holding the note.
  void venderNFeAoCliente(const QString &janela);
  // In the payment window: F7, one store-credit instalment on "CARTEIRA" due in about a month (a Tuesday to
  // Thursday, so no question about the day) and F2, back in the payment window with the part shown as `valor`.
  void crediarioEmUmaParcela(Programa &p, const QString &valor);

  // F9, that button of the other options (by Tab) pressed, its box answered; the options closed again.
  void nasOpcoes(const QString &janela, const QString &botao, const QString &aviso) {
    Programa &p = *m_programa;
    const QString opcoes = QStringLiteral("Outras opções");
    p.tecla(janela, QStringLiteral("F9"));
    p.esperarJanela(opcoes);
    ASSERT_EQ(tabularAte(p, opcoes, botao)[QStringLiteral("foco")].toString(), botao);
    p.tecla(opcoes, QStringLiteral("Space"));
    ASSERT_FALSE(ate(p, [&](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == opcoes && m_avisos.contains(aviso); })
                     .isEmpty())
        << m_avisos.join(QStringLiteral(" | ")).toStdString();
    p.tecla(opcoes, QStringLiteral("Escape"));
    // Offscreen nothing activates the main window under the closed options: it is found ready instead.
    ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return vendaPronta(o); }, true).isEmpty());
  }

  // The counter set off-line from the other options (right 628), as the box then says.
  void balcaoOffLine(const QString &janela) {
    nasOpcoes(janela, QStringLiteral("btnTipoNfc"),
              QStringLiteral("As NFC-e, serão emitidas em contingencia off-line. Será necessário seu envio em até 24 horas."));
  }
  // A counter sale paid in cash and confirmed, whatever becomes of its note.
  void venderEConfirmar(const QString &janela) {
    venderNoBalcao(janela, [this](Programa &p) {
      informarDinheiro(p);
      if (HasFatalFailure()) return;
      p.tecla(kPagamento, QStringLiteral("F2"));
    });
  }

  // `agir` drives the program up to a request; the first answer after which `parado` holds (the double has
  // acted) is held at the double and the program killed as in a power cut. False when it never came.
  bool morrerQuando(const std::function<bool()> &parado, const std::function<void()> &agir);

  // The journey's own set-up: of the folder before the first start, of the database after the first access.
  virtual void prepararPasta() {}
  virtual void depoisDoPrimeiroAcesso(const QString & /*conexao*/) {}

  // The one note the double holds, of that model, checked where it landed.
  void conferirNota(const QString &modelo, int itensEsperados) { conferirNota(*m_sefaz, *m_https, modelo, itensEsperados); }
  // The same for the one note of another authority double, behind that server.
  void conferirNota(const SefazSimulada &autoridade, const HttpsTestServer &servidor, const QString &modelo, int itensEsperados);
  // `autoridade`: the authority the shop's certificate chains to, when not this journey's own.
  void conferirDocumentoAutorizado(const QByteArray &proc, const QByteArray &autoridade = {});
  // The program's own DANFE of the note, kept as a PDF in the folder of the customer's code and named
  // by the note's number, read back by pdftotext; empty (with a failure) when it is missing.
  QString textoDoDanfe(const SefazSimulada::Nota &nota);

  TestPki m_pki;
  bool m_regrasPublicadas = true;  // the double applies the authority's published rules
  std::unique_ptr<Programa> m_programa;
  std::unique_ptr<SefazSimulada> m_sefaz;
  std::unique_ptr<HttpsTestServer> m_https;

private:
  std::atomic<bool> m_parado{false};
  QSemaphore m_agiu, m_liberar;
};

inline bool LojaJornada::morrerQuando(const std::function<bool()> &parado, const std::function<void()> &agir) {
  // Later answers (the next requests') go at once.
  m_https->setHandler([this, parado](const HttpsTestServer::Request &r) {
    const HttpsTestServer::Response resposta = m_sefaz->responder(r);
    if (parado() && !m_parado.exchange(true)) {
      m_agiu.release();
      m_liberar.acquire();
    }
    return resposta;
  });
  struct Liberar {
    QSemaphore &s;
    ~Liberar() { s.release(); }
  } sempre{m_liberar};
  agir();
  if (HasFatalFailure()) return false;
  if (!m_agiu.tryAcquire(1, kLimiteMs)) {
    ADD_FAILURE() << "the request never reached the double";
    return false;
  }
  m_programa.reset();
  return true;
}

inline QString LojaJornada::entrarNaLoja(int integrador) {
  const TestPki::Issued servidor = m_pki.issueServer({QStringLiteral("localhost")}, {QStringLiteral("127.0.0.1")});
  const TestPki::Issued cliente = m_pki.issueClient({});
  SefazSimulada::Opcoes opcoes;
  opcoes.pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  opcoes.caPem = m_pki.caPem();
  opcoes.csc = quelvar::testsupport::kCscLoja;
  opcoes.pastaDados = m_dados;
  opcoes.regrasPublicadas = m_regrasPublicadas;
  m_sefaz = std::make_unique<SefazSimulada>(opcoes);
  m_https = std::make_unique<HttpsTestServer>(HttpsTestServer::Options{servidor.certPem, servidor.keyPem, m_pki.caPem(), true});
  m_https->setHandler([this](const HttpsTestServer::Request &r) { return m_sefaz->responder(r); });
  if (!quelvar::testsupport::prepararLoja(m_dados, m_pki, cliente, m_https->url(), integrador)) return {};
  prepararPasta();
  m_programa = std::make_unique<Programa>(m_dados);
  Programa &p = *m_programa;
  conectar(p, GetParam(), *m_banco);
  primeiroAcesso(p);
  // The shop's NFC-e security code, and the authorities its network trusts, as its set-up leaves them.
  quelvar::testsupport::definirCsc(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  // The reference data names the back-end too, and the login takes it over the installation file's.
  {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    c.query(QStringLiteral("UPDATE configuracao SET campo_36 = :integrador"))
        .bind(QStringLiteral("integrador"), QString::number(integrador))
        .exec();
  }
  quelvar::testsupport::confiarNaAutoridade(m_dados);
  depoisDoPrimeiroAcesso(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  return entrar(p)[QStringLiteral("titulo")].toString();
}

inline void LojaJornada::informarDinheiro(Programa &p) { informarDinheiro(p, QStringLiteral("50,00")); }

inline void LojaJornada::pagar(Programa &p) {
  informarDinheiro(p);
  if (HasFatalFailure()) return;
  p.tecla(kPagamento, QStringLiteral("F2"));
  // The emission window follows the note to the authority and back; a handled note goes on at once to
  // its continue command, whose questions are answered, and the sale screen comes back cleared.
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

inline void LojaJornada::conferirNota(const SefazSimulada &autoridade, const HttpsTestServer &servidor, const QString &modelo,
                                      int itensEsperados) {
  const QList<SefazSimulada::Nota> notas = autoridade.notas();
  ASSERT_EQ(notas.size(), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const SefazSimulada::Nota &nota = notas.first();
  EXPECT_EQ(nota.cStat, 100);
  EXPECT_EQ(nota.emitente, QStringLiteral("11222333000181"));
  EXPECT_EQ(nota.chave.mid(20, 2), modelo);
  for (const auto &r : servidor.received()) EXPECT_TRUE(r.clientSubject.contains(QStringLiteral("EMPRESA TESTE LTDA")));

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT dsLancamento, NRPROTOCOLO, dsModelo FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(lancto.next()) << "no sale row for " << nota.chave.toStdString();
  EXPECT_EQ(lancto.text(QStringLiteral("NRPROTOCOLO")), nota.nProt);
  EXPECT_EQ(lancto.text(QStringLiteral("dsModelo")), modelo);
  EXPECT_EQ(lancto.text(QStringLiteral("dsLancamento")).toInt(), nota.numero);
  db::Query itens(c, QStringLiteral("SELECT COUNT(*) FROM IteLcto WHERE dsLancamento = :numero"));
  itens.bind(QStringLiteral("numero"), lancto.text(QStringLiteral("dsLancamento"))).exec();
  EXPECT_EQ(itens.scalar().toInt(), itensEsperados);
  db::Query xml(c, QStringLiteral("SELECT arquivo FROM xml_emitidos WHERE chaveacesso = :chave"));
  xml.bind(QStringLiteral("chave"), nota.chave).exec();
  ASSERT_TRUE(xml.next());
  const QString guardado = xml.text(QStringLiteral("arquivo"));
  EXPECT_TRUE(guardado.contains(QStringLiteral("<nfeProc"))) << guardado.left(200).toStdString();
  EXPECT_TRUE(guardado.contains(nota.nProt));
  conferirDocumentoAutorizado(guardado.toUtf8());
}

inline QString LojaJornada::textoDoDanfe(const SefazSimulada::Nota &nota) {
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query lancto(c, QStringLiteral("SELECT cdPessoa FROM Lancto WHERE NRCHVACESSO = :chave"));
  lancto.bind(QStringLiteral("chave"), nota.chave).exec();
  if (!lancto.next()) {
    ADD_FAILURE() << "no sale row for " << nota.chave.toStdString();
    return {};
  }
  const QString pasta = QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Reimpressão/") + lancto.text(QStringLiteral("cdPessoa")));
  const QString pdf = QDir(pasta).filePath(QStringLiteral("%1-1-1.pdf").arg(nota.numero, 7, 10, QLatin1Char('0')));
  if (!QFileInfo::exists(pdf)) {
    ADD_FAILURE() << pdf.toStdString() << " in " << QDir(pasta).entryList().join(u' ').toStdString();
    return {};
  }
  QProcess leitor;
  leitor.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!leitor.waitForFinished(120000)) ADD_FAILURE() << "pdftotext";
  return QString::fromUtf8(leitor.readAllStandardOutput());
}

// The stored authorised document: valid against the official schema, its signature accepted by xmlsec1
// trusting the shop's authority only.
inline void LojaJornada::conferirDocumentoAutorizado(const QByteArray &proc, const QByteArray &autoridade) {
  const auto v = quelvar::crypto::validateAgainstSchema(proc, QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4/procNFe_v4.00.xsd"));
  EXPECT_TRUE(v.valid) << v.errors.toStdString();
  const quelvar::testsupport::CliResult assinatura = quelvar::testsupport::xmlsecVerify(proc, autoridade.isEmpty() ? m_pki.caPem() : autoridade);
  EXPECT_TRUE(assinatura.ok) << assinatura.output.toStdString();
}

inline void LojaJornada::nfeAoCliente(const QString &janela) {
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  destinatarioDeExemplo(p, janela);
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
}

inline void LojaJornada::arrozNaNFe(const QString &janela, const QString &total) {
  Programa &p = *m_programa;
  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)")));
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
  p.tecla(janela, QStringLiteral("Tab"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), total));
}

inline void LojaJornada::confirmarNFeAoCliente(const QString &janela) {
  nfeAoCliente(janela);
  if (HasFatalFailure()) return;
  arrozNaNFe(janela);
  if (HasFatalFailure()) return;
  m_programa->tecla(janela, QStringLiteral("F2"));
}

inline void LojaJornada::venderNFeAoCliente(const QString &janela) {
  confirmarNFeAoCliente(janela);
  if (HasFatalFailure()) return;
  pagarNFe(*m_programa);
  if (HasFatalFailure()) return;
  ASSERT_FALSE(ate(*m_programa, [&](const QJsonObject &o) { return vendaPronta(o) && !m_sefaz->notas().isEmpty(); }, true).isEmpty());
}

inline void LojaJornada::crediarioEmUmaParcela(Programa &p, const QString &valor) {
  const QString crediario = QStringLiteral("Pagamento com Crediário");
  p.esperarJanela(kPagamento);
  p.tecla(kPagamento, QStringLiteral("F7"));
  p.esperarJanela(crediario);
  ASSERT_EQ(tabularAte(p, crediario, QStringLiteral("cbxTipoCobranca"))[QStringLiteral("foco")].toString(),
            QStringLiteral("cbxTipoCobranca"));
  p.teclas(crediario, QStringLiteral("1"));  // "1 | CARTEIRA"
  int dias = 30;
  while (QDate::currentDate().addDays(dias).dayOfWeek() < 2 || QDate::currentDate().addDays(dias).dayOfWeek() > 4) ++dias;
  ASSERT_EQ(tabularAte(p, crediario, QStringLiteral("edtVencimento"))[QStringLiteral("foco")].toString(), QStringLiteral("edtVencimento"));
  p.tecla(crediario, QStringLiteral("Ctrl+A"));
  p.teclas(crediario, QString::number(dias));
  p.tecla(crediario, QStringLiteral("F2"));
  ASSERT_TRUE(p.esperarTexto(kPagamento, QStringLiteral("lblCrediario"), valor));
}

inline void LojaJornada::arrozNoBalcao(const QString &janela) {
  Programa &p = *m_programa;
  // The shop issues NFC-e: the login leaves the counter ready (from the NF-e tab F10 leads there).
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("edtCodigoC")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  p.teclas(janela, QStringLiteral("1"));  // the rice, 27,90
  p.tecla(janela, QStringLiteral("Return"));
  p.esperarJanela(QStringLiteral("Identificação do destinatário"));
}

inline void LojaJornada::venderNoBalcao(const QString &janela, const std::function<void(Programa &)> &pagamento) {
  Programa &p = *m_programa;
  arrozNoBalcao(janela);
  if (HasFatalFailure()) return;
  p.tecla(QStringLiteral("Identificação do destinatário"), QStringLiteral("F2"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("edtCodigoC")));
  p.tecla(janela, QStringLiteral("F2"));
  if (pagamento)
    pagamento(p);
  else
    pagar(p);
}

} // namespace jornada
