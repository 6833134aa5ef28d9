// Journey: a counter sale on store credit collected by "BOLETO" in three instalments, authorised by the
// double. The follow-up opens "Emissão de boleto bancário" with the sale's instalments; the three rows
// ticked by double-click and F2 issue one slip, whose preview is closed unprinted. Checked where it
// landed: the slip row and the account's counter, the instalments' slip number, the PDF (payer and value
// by pdftotext, the bar code by zbarimg against the engine's for the saved row), the remittance file and
// the e-mail at the loopback SMTP server.
#include "journeys/LojaJornada.h"

#include "boleto/app/EmissaoBoleto.h"
#include "domain/neg/NEGPessoa.h"
#include "platform/core/ArquivoIni.h"
#include "testsupport/ServidorSmtp.h"

#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

using namespace jornada;

const int kConsumidor = 4;
const QString kNaoUtil = QStringLiteral("não é um dia útil");

class BoletoJornada : public LojaJornada {
protected:
  void prepararPasta() override {
    QDir(m_dados).mkpath(QStringLiteral("Imagens"));
    testdb::ensureApplication();  // the server's process is read through the application's loop
    m_smtp = std::make_unique<quelvar::testsupport::ServidorSmtp>();
  }
  // One slip account of Bradesco in place of the sample one, the consumer's document, address and
  // e-mail, and the relay of the installation.
  void depoisDoPrimeiroAcesso(const QString &conexao) override {
    m_smtp->gravarNaInstalacao(m_dados, QStringLiteral("nfe@loja.example"));
    ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")))
        .gravarTexto(QStringLiteral("Boleto"), QStringLiteral("Remetente"), QStringLiteral("boletos@loja.example"));
    db::Connection c(conexao);
    c.open();
    c.exec(QStringLiteral("DELETE FROM BancoBoleto"));
    c.exec(QStringLiteral("INSERT INTO BancoBoleto (cdBanco, ContaCorrente, cdAgencia, NossoNumero, Carteira, Especie, Aceite, "
                          "cdCodigoBanco, sequencialRemessa, nmCliente, LocalPgt, Instrucoes, vlJuros, vlMulta, semRegistro, "
                          "nrLayoutBoleto, diasBaixa) VALUES ('237', '123456', '1234-5', 41, '09', 'DM', 'N', '4455667', 7, "
                          "'EMPRESA TESTE LTDA', 'PAGAVEL EM QUALQUER BANCO', 'NAO RECEBER APOS 30 DIAS', 1, 2, 1, 0, 30)"));
    c.query(QStringLiteral("UPDATE P_Fisica SET dsCPF = '52998224725' WHERE cdPessoa = :p")).bind(QStringLiteral("p"), kConsumidor).exec();
    c.query(QStringLiteral("UPDATE Pessoa SET dsEmailNfe = 'consumidor@cliente.example' WHERE cdPessoa = :p"))
        .bind(QStringLiteral("p"), kConsumidor)
        .exec();
    // The consumer's due-date kind: an interval, as the customer registry leaves it.
    c.query(QStringLiteral("UPDATE Cliente SET dsPublicoPrivado = 'I', nrDiaVenc = 30 WHERE cdPessoa = :p"))
        .bind(QStringLiteral("p"), kConsumidor)
        .exec();
  }
  // Store credit (F7) of the whole 27,90 in three instalments on "2 | BOLETO BANCÁRIO", confirmed; the emission
  // runs to its follow-up, which opens the slip form.
  void pagarABoleto(Programa &p) { crediarioPorBoleto(p, QStringLiteral("3"), QStringLiteral("27,90")); }

  std::unique_ptr<quelvar::testsupport::ServidorSmtp> m_smtp;
};

TEST_P(BoletoJornada, StoreCreditSaleOnBoletoIssuesItsSlipFromTheFollowUp) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela, [this](Programa &p) { pagarABoleto(p); });
  if (HasFatalFailure()) return;
  Programa &p = *m_programa;
  const QJsonObject form = ate(p, [](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == kEmissaoBoleto; });
  ASSERT_FALSE(form.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  conferirNota(QStringLiteral("65"), 1);
  EXPECT_TRUE(p.esperarTexto(kEmissaoBoleto, QStringLiteral("edtEmail"), QStringLiteral("consumidor@cliente.example")));
  for (int linha = 0; linha < 3; ++linha) p.duploClique(kEmissaoBoleto, QStringLiteral("SGConsulta"), linha, 1);
  ASSERT_TRUE(p.esperarTexto(kEmissaoBoleto, QStringLiteral("Lblqtdnrdoc"), QStringLiteral("Selecionados--> 3")));
  const QString valor = p.texto(kEmissaoBoleto, QStringLiteral("edtValor"));
  EXPECT_EQ(valor, QStringLiteral("27,90"));
  p.tecla(kEmissaoBoleto, QStringLiteral("F2"));
  // The slip's preview, closed unprinted; then the form is ready again for the next slip, nothing to tell.
  const QJsonObject previa = ate(p, [](const QJsonObject &o) { return o[QStringLiteral("classe")].toString() == QStringLiteral("QPrintPreviewDialog"); });
  ASSERT_FALSE(previa.isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  p.tecla(previa[QStringLiteral("titulo")].toString(), QStringLiteral("Escape"));
  ASSERT_TRUE(p.esperarTexto(kEmissaoBoleto, QStringLiteral("edtValor"), QStringLiteral("0,00")));
  EXPECT_EQ(p.esperarJanela(kEmissaoBoleto)[QStringLiteral("classe")].toString(), QStringLiteral("TFormEmissaoBoleto"));
  for (const auto &v : p.janelas())
    EXPECT_NE(v.toObject()[QStringLiteral("classe")].toString(), QStringLiteral("QMessageBox")) << v.toObject()[QStringLiteral("texto")].toString().toStdString();
  p.tecla(kEmissaoBoleto, QStringLiteral("F4"));
  ASSERT_FALSE(principalPronta(p).isEmpty());

  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  auto b = c.query(QStringLiteral("SELECT NUMBOLETO, VALOR, DTVENCIMENTO, DSLANCAMENTO FROM boleto"));
  b.exec();
  ASSERT_TRUE(b.next());
  const QString numero = b.text(QStringLiteral("NUMBOLETO"));
  const QDate vencimento = b.date(QStringLiteral("DTVENCIMENTO"));
  const QString lancamento = b.text(QStringLiteral("DSLANCAMENTO"));
  EXPECT_EQ(b.currency(QStringLiteral("VALOR")).toString(), QStringLiteral("27,90"));
  EXPECT_FALSE(b.next());
  b.finish();
  EXPECT_EQ(c.query(QStringLiteral("SELECT NossoNumero FROM BancoBoleto WHERE cdBanco = '237'")).scalar().toInt(), 42);
  EXPECT_EQ(c.query(QStringLiteral("SELECT COUNT(*) FROM Parcela WHERE dsBoleto = :n")).bind(QStringLiteral("n"), numero).scalar().toInt(), 3);
  // Whatever today is, an instalment may fall on a weekend or a holiday: a due date kept when asked
  // about is saved as it was shown.
  for (const QString &pergunta : m_avisos.filter(kNaoUtil)) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("parcela (\\d), (\\d\\d/\\d\\d/\\d{4}),")).match(pergunta);
    ASSERT_TRUE(m.hasMatch()) << pergunta.toStdString();
    const QDate dia = QDate::fromString(m.captured(2), QStringLiteral("dd/MM/yyyy"));
    db::Query parcela(c, QStringLiteral("SELECT dtVencimento FROM Parcela WHERE dsBoleto = :n AND nrParcelas = :p"));
    parcela.bind(QStringLiteral("n"), numero).bind(QStringLiteral("p"), m.captured(1).toInt()).exec();
    ASSERT_TRUE(parcela.next()) << pergunta.toStdString();
    EXPECT_EQ(parcela.date(QStringLiteral("dtVencimento")), dia) << pergunta.toStdString();
  }

  // The engine's bar code for the saved row: the account, the number and the due date and value saved.
  std::unique_ptr<TBanco> conta = TNEGBanco::getBanco(c, QStringLiteral("237"), QStringLiteral("123456"));
  std::unique_ptr<TPessoa> cliente = TNEGPEssoa::getPessoa(c, kConsumidor);
  conta->nossoNumero = numero;
  TBoleto pedido(conta.get(), cliente.get(), vencimento, QDate::currentDate(), QDate::currentDate(), vencimento, vencimento, vencimento,
                 vencimento, lancamento, Currency::fromDouble(27.90), {}, {}, {}, {}, {}, lancamento, false, false, 0, {}, false);
  std::unique_ptr<TFxBoleto> componente = TNEGBoleto::ConfiguraComponenteFxBoleto(c, conta.get(), 0);
  TFxTitulo *titulo = TNEGBoleto::GeraBoleto(*componente, pedido, TFxTipoOcorrencia::toRemessaRegistrar);
  const QString codigo = componente->Banco.MontarCodigoBarras(*titulo);
  EXPECT_EQ(codigo.size(), 44);

  const QDir pdfs(QDir::cleanPath(m_dados + QStringLiteral("/Boletos/PDF/") + vencimento.toString(QStringLiteral("MM-yyyy"))));
  const QStringList arquivos = pdfs.entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(arquivos.size(), 1) << pdfs.path().toStdString();
  EXPECT_EQ(arquivos.first(), QStringLiteral("CONSUMIDOR FINAL (EXEMPLO) ") + numero + QStringLiteral(".pdf"));
  const QString pdf = pdfs.filePath(arquivos.first());
  const QString texto = executar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  EXPECT_TRUE(texto.contains(QStringLiteral("CONSUMIDOR FINAL (EXEMPLO)"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("27,90"))) << texto.toStdString();
  if (!QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()) {
    const QString imagem = QDir(m_dados).filePath(QStringLiteral("boleto"));
    executar(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, imagem});
    const QString lido = executar(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), imagem + QStringLiteral(".png")});
    EXPECT_EQ(lido.trimmed(), codigo);
  }

  const QJsonObject m = m_smtp->recebida(0);
  EXPECT_EQ(m[QStringLiteral("subject")].toString(), QStringLiteral("Envio de Boleto"));
  EXPECT_TRUE(m[QStringLiteral("to")].toString().contains(QStringLiteral("consumidor@cliente.example")));
  ASSERT_EQ(m[QStringLiteral("anexos")].toArray().size(), 1);
  EXPECT_EQ(m[QStringLiteral("anexos")].toArray()[0].toObject()[QStringLiteral("nome")].toString(), arquivos.first());
}

// The form remits what it issues: killed in the slip's preview (after the save), the remittance is already
// under its name, once, its sequence taken, and another start writes no second one.
TEST_P(BoletoJornada, SlipKilledInItsPreviewIsRemittedOnce) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  ArquivoIni(QDir(m_dados).filePath(QStringLiteral("Vandrel.ini")))
      .gravarTexto(QStringLiteral("BANCOPADRAO"), QStringLiteral("GERAR_ARQUIVO_REMESSA"), QStringLiteral("1"));
  venderNoBalcao(janela, [this](Programa &p) { pagarABoleto(p); });
  if (HasFatalFailure()) return;
  Programa &p = *m_programa;
  ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return o[QStringLiteral("titulo")].toString() == kEmissaoBoleto; }).isEmpty())
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  for (int linha = 0; linha < 3; ++linha) p.duploClique(kEmissaoBoleto, QStringLiteral("SGConsulta"), linha, 1);
  ASSERT_TRUE(p.esperarTexto(kEmissaoBoleto, QStringLiteral("Lblqtdnrdoc"), QStringLiteral("Selecionados--> 3")));
  p.tecla(kEmissaoBoleto, QStringLiteral("F2"));
  ASSERT_FALSE(ate(p, [](const QJsonObject &o) { return o[QStringLiteral("classe")].toString() == QStringLiteral("QPrintPreviewDialog"); })
                   .isEmpty());
  m_programa.reset();  // killed as in a power cut, the preview open

  const QDir remessas(QDir::cleanPath(m_dados + QStringLiteral("/Boletos/Remessa/Banco-237")));
  const auto conferir = [&] {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    EXPECT_EQ(c.query(QStringLiteral("SELECT gerouArquivoRemessa || '|' || COALESCE(dsRemessaPendente, '-') FROM boleto")).scalar().toString(),
              QStringLiteral("1|-"));
    EXPECT_EQ(c.query(QStringLiteral("SELECT sequencialRemessa FROM BancoBoleto WHERE cdBanco = '237'")).scalar().toInt(), 8);
    const QStringList arquivos = remessas.entryList(QDir::Files);
    ASSERT_EQ(arquivos, QStringList{QStringLiteral("8.rem")}) << remessas.path().toStdString();
    QFile f(remessas.filePath(arquivos.first()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_GT(f.size(), 0);
  };
  conferir();
  if (HasFatalFailure()) return;
  m_programa = std::make_unique<Programa>(m_dados);
  m_respondidas.clear();
  m_programa->esperarJanela(kLogin);
  ASSERT_FALSE(entrar(*m_programa).isEmpty());
  conferir();
}

} // namespace

QUELVAR_BOTH_DATABASES(BoletoJornada);
