// Journey: the day's NFC-e from the issued-note list. A counter sale authorised by the double, then
// F9, "Consultar NF-e NFC-e..." (rights 40 and 513 granted): the list shows today's note, its reprint
// comes out in 48 columns on the station's receipt printer, and "Reenviar o XML..." reaches the
// loopback SMTP server with the note's XML for the consumer.
#include "journeys/LojaJornada.h"

#include "testsupport/ServidorSmtp.h"
#include "platform/core/ArquivoIni.h"
#include "platform/crypto/SecretCipher.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

#include <QJsonArray>

namespace {

using namespace jornada;

const QString kOpcoesDaLista = QStringLiteral("Outras opções");
const QString kConsulta = QStringLiteral("Consulta de NF-e e NFC-e emitidas pelo sistema");

class ConsultaNFeJornada : public LojaJornada {
protected:
  void prepararPasta() override {
    ligarImpressoraDeRede(m_dados, m_impressora);
    testdb::ensureApplication();  // the server's process is read through the application's loop
    m_servidor = std::make_unique<quelvar::testsupport::ServidorSmtp>();
  }
  // The relay of the installation (its password kept under the installation's key).
  void depoisDoPrimeiroAcesso(const QString &) override {
    m_servidor->gravarNaInstalacao(m_dados, QStringLiteral("nfe@loja.example"));
  }
  // The list's quick menu from its button, the entry chosen by the keys.
  void menu(Programa &p, int entrada) {
    ASSERT_EQ(tabularAte(p, kConsulta, QStringLiteral("SpeedButton2"))[QStringLiteral("foco")].toString(), QStringLiteral("SpeedButton2"));
    p.tecla(kConsulta, QStringLiteral("Space"));
    QThread::msleep(300);  // the pop-up takes the keys once shown
    for (int i = 0; i <= entrada; ++i) p.tecla(kConsulta, QStringLiteral("Down"));
    p.tecla(kConsulta, QStringLiteral("Return"));
  }

  testsupport::ImpressoraDeTeste m_impressora;
  std::unique_ptr<quelvar::testsupport::ServidorSmtp> m_servidor;
};

TEST_P(ConsultaNFeJornada, DaysNFCeIsReprintedAndItsXmlMailed) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);
  if (HasFatalFailure()) return;
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  {
    db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c.open();
    c.query(QStringLiteral("UPDATE Pessoa SET dsEmailNfe = 'consumidor@cliente.example' WHERE cdPessoa = "
                           "(SELECT cdPessoa FROM xml_emitidos WHERE chaveacesso = :chave)"))
        .bind(QStringLiteral("chave"), nota.chave).exec();
  }
  Programa &p = *m_programa;
  m_impressora.limpar();
  p.tecla(janela, QStringLiteral("F9"));
  p.esperarJanela(kOpcoesDaLista);
  ASSERT_EQ(tabularAte(p, kOpcoesDaLista, QStringLiteral("btnConsultarNF"))[QStringLiteral("foco")].toString(), QStringLiteral("btnConsultarNF"));
  p.tecla(kOpcoesDaLista, QStringLiteral("Space"));
  p.esperarJanela(kConsulta);
  EXPECT_TRUE(p.esperarTexto(kConsulta, QStringLiteral("LblNota"), QStringLiteral("001")));
  EXPECT_TRUE(p.esperarTexto(kConsulta, QStringLiteral("LblAutorizadas"), QStringLiteral("001")));

  menu(p, 2);  // "Reimprimir o DANFE da nota fiscal selecionada"
  const QJsonObject pergunta = p.esperarJanela(QStringLiteral("Confirmação"));
  EXPECT_TRUE(pergunta[QStringLiteral("texto")].toString().contains(QStringLiteral("48 colunas")));
  p.tecla(QStringLiteral("Confirmação"), QStringLiteral("S"));
  const QDeadlineTimer prazo(kLimiteMs);
  while (!m_impressora.impresso().contains("\x1dV") && !prazo.hasExpired()) QThread::msleep(50);
  const testsupport::Impressao r = testsupport::decodificarEscPos(m_impressora.impresso());
  EXPECT_TRUE(r.linhas().contains(QStringLiteral("DOCUMENTO AUXILIAR NOTA FISCAL DE CONSUMIDOR ELETRONICA")))
      << r.linhas().join('|').toStdString();
  ASSERT_EQ(r.qrcodes().size(), 1);
  EXPECT_TRUE(r.qrcodes().first().contains(nota.chave));

  menu(p, 5);  // "Reenviar o XML da nota fiscal selecionada via email"
  const QJsonObject aviso = ate(p, [](const QJsonObject &o) { return o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox"); });
  EXPECT_EQ(aviso[QStringLiteral("titulo")].toString() + QStringLiteral(": ") + aviso[QStringLiteral("texto")].toString(),
            QStringLiteral("Aviso: Email enviado com sucesso."))
      << aviso[QStringLiteral("texto")].toString().toStdString();
  p.tecla(aviso[QStringLiteral("titulo")].toString(), QStringLiteral("Return"));
  const QJsonObject m = m_servidor->recebida(0);
  EXPECT_EQ(m[QStringLiteral("envelope")].toArray(), QJsonArray{QStringLiteral("consumidor@cliente.example")});
  ASSERT_EQ(m[QStringLiteral("anexos")].toArray().size(), 1);
  EXPECT_EQ(m[QStringLiteral("anexos")].toArray().first().toObject()[QStringLiteral("nome")].toString(), QStringLiteral("xml_temp.xml"));
  EXPECT_TRUE(m[QStringLiteral("body")].toString().contains(QStringLiteral("de número  %1").arg(nota.numero, 3, 10, QLatin1Char('0'))))
      << m[QStringLiteral("body")].toString().toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(ConsultaNFeJornada);
