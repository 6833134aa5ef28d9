// Journey: an off-line NFC-e whose stored XML was lost, made again from the issued-note list. The
// counter is set off-line (right 628), a sale kept off-line, its issued-XML row emptied; then F9,
// "Consultar NF-e NFC-e..." (40, 513), the row and "Gerar xml NFC-e contingência off line": the number's
// key is consulted at the double, the sale rebuilt on the counter and sent, through either back-end. A
// note the double authorised under the number's key is refused and left as it is.
#include "journeys/LojaJornada.h"

namespace {

using namespace jornada;

const QString kOpcoesDaRegeracao = QStringLiteral("Outras opções");
const QString kListaDaRegeracao = QStringLiteral("Consulta de NF-e e NFC-e emitidas pelo sistema");

class RegeracaoNFCeJornada : public LojaJornada {
protected:
  std::unique_ptr<db::Connection> banco() {
    auto c = std::make_unique<db::Connection>(bancoDoPrograma(GetParam(), *m_banco, m_dados));
    c->open();
    return c;
  }
  struct Linha {
    QString chave, protocolo, xml, chaveLancto;
  };
  Linha linha() {
    const std::unique_ptr<db::Connection> c = banco();
    db::Query q(*c, QStringLiteral("SELECT x.chaveacesso, x.nrProtocolo, x.arquivo, l.NRCHVACESSO FROM xml_emitidos x JOIN Lancto l "
                                  "ON l.dsLancamento = x.dsLancamento AND l.cdPessoa = x.cdPessoa WHERE x.dsModelo = '65'"));
    q.exec();
    if (!q.next()) return {};
    return {q.text(QStringLiteral("chaveacesso")), q.text(QStringLiteral("nrProtocolo")), q.text(QStringLiteral("arquivo")),
            q.text(QStringLiteral("NRCHVACESSO"))};
  }
  // The sale saved and the counter clear again, with only the main window left.
  void vendaGravada() {
    ASSERT_FALSE(ate(*m_programa, [&](const QJsonObject &o) {
                   return vendaPronta(o) && !linha().chave.isEmpty() && m_programa->janelas().size() == 1;
                 }, true).isEmpty())
        << m_avisos.join(QStringLiteral(" | ")).toStdString();
  }
  // F9, the issued-note list with today's row, the regeneration from its quick menu: the box it ends with.
  QJsonObject regenerar(const QString &janela) {
    Programa &p = *m_programa;
    p.tecla(janela, QStringLiteral("F9"));
    p.esperarJanela(kOpcoesDaRegeracao);
    EXPECT_EQ(tabularAte(p, kOpcoesDaRegeracao, QStringLiteral("btnConsultarNF"))[QStringLiteral("foco")].toString(), QStringLiteral("btnConsultarNF"));
    p.tecla(kOpcoesDaRegeracao, QStringLiteral("Space"));
    p.esperarJanela(kListaDaRegeracao);
    EXPECT_TRUE(p.esperarTexto(kListaDaRegeracao, QStringLiteral("LblNota"), QStringLiteral("001")));
    EXPECT_EQ(tabularAte(p, kListaDaRegeracao, QStringLiteral("SpeedButton2"))[QStringLiteral("foco")].toString(), QStringLiteral("SpeedButton2"));
    p.tecla(kListaDaRegeracao, QStringLiteral("Space"));
    QThread::msleep(300);  // the pop-up takes the keys once shown
    for (int i = 0; i <= 7; ++i) p.tecla(kListaDaRegeracao, QStringLiteral("Down"));  // "Gerar xml NFC-e contingência off line"
    p.tecla(kListaDaRegeracao, QStringLiteral("Return"));
    return ate(p, [](const QJsonObject &o) { return o[QStringLiteral("classe")].toString() == QStringLiteral("QMessageBox"); });
  }
  // The whole road on the sending back-end `integrador` (1 the closed component, 2 the NF-e component).
  void regenerarPor(int integrador);
};

TEST_P(RegeracaoNFCeJornada, AnOffLineNFCeWithoutXmlIsMadeAgainAndSent) { regenerarPor(2); }

TEST_P(RegeracaoNFCeJornada, AnOffLineNFCeWithoutXmlIsMadeAgainAndSentThroughTheClosedComponent) { regenerarPor(1); }

void RegeracaoNFCeJornada::regenerarPor(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  balcaoOffLine(janela);
  if (HasFatalFailure()) return;
  venderEConfirmar(janela);
  if (HasFatalFailure()) return;
  vendaGravada();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(m_sefaz->notas().isEmpty());
  const Linha antes = linha();
  EXPECT_EQ(antes.chave.mid(34, 1), QStringLiteral("9"));
  banco()->exec(QStringLiteral("UPDATE xml_emitidos SET arquivo = '' WHERE dsModelo = '65'"));  // the XML lost

  const QJsonObject aviso = regenerar(janela);
  EXPECT_EQ(aviso[QStringLiteral("titulo")].toString() + QStringLiteral(": ") + aviso[QStringLiteral("texto")].toString(),
            QStringLiteral("Aviso: Nfc-e enviada com sucesso."))
      << m_avisos.join(QStringLiteral(" | ")).toStdString();
  m_programa->tecla(aviso[QStringLiteral("titulo")].toString(), QStringLiteral("Return"));
  ASSERT_EQ(m_sefaz->notas().size(), 1) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  EXPECT_EQ(nota.cStat, 100);
  EXPECT_EQ(nota.numero, 1);
  EXPECT_EQ(nota.chave.mid(34, 1), QStringLiteral("9"));
  const Linha depois = linha();
  EXPECT_EQ(depois.chave, nota.chave);
  EXPECT_EQ(depois.chaveLancto, nota.chave);
  EXPECT_EQ(depois.protocolo, nota.nProt);
  EXPECT_TRUE(depois.xml.contains(QStringLiteral("<nfeProc"))) << depois.xml.left(200).toStdString();
  conferirDocumentoAutorizado(depois.xml.toUtf8());
  // The journal: the sale's row and the new note's, both settled, the latter under the key sent.
  const std::unique_ptr<db::Connection> c = banco();
  db::Query d(*c, QStringLiteral("SELECT dsEstado, nrChave, nrProtocolo FROM DiarioEmissao WHERE dsModelo = '65' ORDER BY cdDiario"));
  d.exec();
  QStringList diario;
  while (d.next()) diario << d.text(QStringLiteral("dsEstado")) + QLatin1Char(' ') + d.text(QStringLiteral("nrChave")) + QLatin1Char(' ') +
                               d.text(QStringLiteral("nrProtocolo"));
  ASSERT_EQ(diario.size(), 2) << diario.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(diario[0], QStringLiteral("gravado %1 ").arg(antes.chave));
  EXPECT_EQ(diario[1], QStringLiteral("gravado %1 %2").arg(nota.chave, nota.nProt));
}

TEST_P(RegeracaoNFCeJornada, AKeyTheAuthorityAuthorisedIsNotMadeAgain) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  if (HasFatalFailure()) return;
  conferirNota(QStringLiteral("65"), 1);
  if (HasFatalFailure()) return;
  const SefazSimulada::Nota nota = m_sefaz->notas().first();
  // The row as an off-line note whose XML was lost, though its note stands authorised.
  banco()->exec(QStringLiteral("UPDATE xml_emitidos SET arquivo = '', nrProtocolo = NULL, tpEmissao = 9 WHERE dsModelo = '65'"));

  const QJsonObject aviso = regenerar(janela);
  EXPECT_EQ(aviso[QStringLiteral("titulo")].toString() + QStringLiteral(": ") + aviso[QStringLiteral("texto")].toString(),
            QStringLiteral("Atenção: Esse lancamento já possui xml, ou modelo diferente de 65"));
  m_programa->tecla(aviso[QStringLiteral("titulo")].toString(), QStringLiteral("Return"));
  EXPECT_EQ(m_sefaz->notas().size(), 1);
  const Linha depois = linha();
  EXPECT_EQ(depois.chave, nota.chave);
  EXPECT_TRUE(depois.xml.isEmpty());
  EXPECT_TRUE(depois.protocolo.isEmpty());
}

} // namespace

QUELVAR_BOTH_DATABASES(RegeracaoNFCeJornada);
