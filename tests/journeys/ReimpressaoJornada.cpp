// The counter reprints the last NFC-e: first start and login by keys on a fresh folder whose
// station has a network receipt printer (the loopback double), an authorised NFC-e in the issued-XML
// table, Ctrl+F7 on the main window: "Sim" prints the station's receipt, "Não" the A4 DANFC-e through
// the NF-e component (previewed), and a 3.10 note goes to the NF-e component's receipt-printer DANFC-e;
// the bytes the printer got are read back.
#include "journeys/Entrada.h"

#include "platform/db/Query.h"
#include "platform_db/DbTestSupport.h"
#include "testsupport/impressora/DecodificadorEscPos.h"
#include "testsupport/impressora/ImpressoraDeTeste.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

using jornada::Programa;

const QString kChave = QStringLiteral("13261212345678000195650010000012341000012345");

QString notaAutorizada(const QString& versao = QStringLiteral("4.00")) {
  return QStringLiteral(
             "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe versao=\"%2\" Id=\"NFe%1\">"
             "<ide><cUF>13</cUF><mod>65</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2026-12-17T08:30:05-04:00</dhEmi>"
             "<tpEmis>1</tpEmis><tpAmb>2</tpAmb></ide><dest><CPF>12345678909</CPF><xNome>MARIA</xNome></dest>"
             "<det nItem=\"1\"><prod><cProd>7</cProd><xProd>ARROZ TIPO 1 5KG</xProd><qCom>1.0000</qCom><uCom>UN</uCom>"
             "<vUnCom>27.90</vUnCom><vProd>27.90</vProd></prod></det><total><ICMSTot><vDesc>0.00</vDesc><vNF>27.90</vNF></ICMSTot>"
             "</total><pag><detPag><tPag>17</tPag><vPag>27.90</vPag></detPag></pag></infNFe><infNFeSupl>"
             "<qrCode>https://qr.example/?p=%1|2|2|1|HASH</qrCode><urlChave>https://consulta.example</urlChave></infNFeSupl></NFe>"
             "<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><nProt>113260000012345</nProt><cStat>100</cStat></infProt>"
             "</protNFe></nfeProc>")
      .arg(kChave, versao);
}

// The station's folder with its network receipt printer, the first start and the login, and the
// note stored as the last NFC-e issued.
class ReimpressaoJornada : public ::testing::Test {
protected:
  // `tipoEnvioNFC`: the shop's DANFC-e kind set before the login (the sample company's 0 asks first).
  // `marca`: the station's receipt-printer brand (SPOOLER takes ELGINI9's markup and channel).
  void preparar(const QString& xml, int tipoEnvioNFC = -1, const QString& marca = QStringLiteral("ELGINI9")) {
    testdb::ensureApplication();
    m_dados = m_pasta.filePath(QStringLiteral("dados"));
    ASSERT_TRUE(QDir().mkpath(m_dados));
    m_impressora.iniciarTcp();
    {
      QFile ini(QDir(m_dados).filePath(QStringLiteral("Vandrel.ini")));
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(QStringLiteral("[IMP_FISCAL]\nflag=%2\n[PORTAIMP]\nPorta=%1\n[PosPrinter]\nModelo=2\n[CAIXA]\nnumero=01\n"
                               "[dllIntegracaoNF]\nintegrador=1\n[RECIBO]\nTelefoneSuporte=(79) 3000-0000\n")
                    .arg(m_impressora.porta(), marca)
                    .toUtf8());
    }
    m_programa = std::make_unique<Programa>(m_dados);
    Programa& p = *m_programa;
    p.digitarEm(jornada::kConexao, {});
    p.digitarEm(jornada::kDialogoConexao, {});
    jornada::primeiroAcesso(p);
    const QString banco = db::ConnectionString::sqlite(QDir(m_dados).filePath(QStringLiteral("quelvar.db"))).toString();
    if (tipoEnvioNFC >= 0) {
      db::Connection c(banco);
      c.open();
      db::Query(c, QStringLiteral("update configuracao set tipoEnvioNFC = :tipo")).bind(QStringLiteral("tipo"), tipoEnvioNFC).exec();
    }
    const QJsonObject principal = jornada::login(p);
    ASSERT_FALSE(principal.isEmpty()) << QJsonDocument(m_programa->janelas()).toJson(QJsonDocument::Compact).toStdString();
    m_titulo = principal[QStringLiteral("titulo")].toString();

    db::Connection c(banco);
    c.open();
    db::Query(c, QStringLiteral("insert into xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, "
                                "nrProtocolo, nrCod_Sit, arquivo) values ('1234', 1, 'E', '65', :dt, :chave, '113260000012345', 0, :xml)"))
        .bind(QStringLiteral("dt"), QDateTime(QDate(2026, 12, 17), QTime(8, 30, 5)))
        .bind(QStringLiteral("chave"), kChave)
        .bind(QStringLiteral("xml"), xml)
        .exec();
    c.close();
    m_impressora.limpar();
  }

  // What the printer got once a job ended with its cut (GS V).
  testsupport::Impressao impresso() {
    const QDeadlineTimer prazo(jornada::kLimiteMs);
    while (!m_impressora.impresso().contains("\x1dV") && !prazo.hasExpired()) QThread::msleep(50);
    return testsupport::decodificarEscPos(m_impressora.impresso());
  }

  // Ctrl+F7: the 3.10 note's DANFC-e of the NF-e component, read back from the printer.
  void conferirLayout310();

  QTemporaryDir m_pasta;
  QString m_dados, m_titulo;
  testsupport::ImpressoraDeTeste m_impressora;
  std::unique_ptr<Programa> m_programa;
};

TEST_F(ReimpressaoJornada, UltimaNFCeSaiNaImpressoraDeRede) {
  preparar(notaAutorizada());
  Programa& p = *m_programa;
  p.tecla(m_titulo, QStringLiteral("Ctrl+F7"));
  const QJsonObject pergunta = p.esperarJanela(QStringLiteral("Confirmação"));
  EXPECT_TRUE(pergunta[QStringLiteral("texto")].toString().contains(QStringLiteral("48 colunas")));
  p.tecla(QStringLiteral("Confirmação"), QStringLiteral("S"));

  const testsupport::Impressao r = impresso();
  const QStringList l = r.linhas();
  EXPECT_TRUE(l.contains(QStringLiteral("DOCUMENTO AUXILIAR NOTA FISCAL DE CONSUMIDOR ELETRONICA"))) << l.join('|').toStdString();
  EXPECT_TRUE(l.contains(QStringLiteral("Deposit Bancario R$") + QString(48 - 19 - 5, ' ') + QStringLiteral("27,90")));
  EXPECT_TRUE(l.contains(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGACAO")));
  EXPECT_EQ(r.qrcodes(), QStringList{QStringLiteral("https://qr.example/?p=%1|2|2|1|HASH").arg(kChave)});
  EXPECT_EQ(r.contar(testsupport::TipoEvento::Corte), 1);
}

// "Não" asks for paper: the A4 DANFC-e through the NF-e component, shown in its preview.
TEST_F(ReimpressaoJornada, NaoImprimeODanfceA4PeloComponente) {
  preparar(notaAutorizada());
  Programa& p = *m_programa;
  p.tecla(m_titulo, QStringLiteral("Ctrl+F7"));
  p.esperarJanela(QStringLiteral("Confirmação"));
  p.tecla(QStringLiteral("Confirmação"), QStringLiteral("N"));
  const QJsonObject previa = p.esperarJanela(QStringLiteral("DANFC-e"));
  EXPECT_EQ(previa[QStringLiteral("classe")].toString(), QStringLiteral("QPrintPreviewDialog"));
  p.tecla(QStringLiteral("DANFC-e"), QStringLiteral("Escape"));
  EXPECT_TRUE(m_impressora.impresso().isEmpty());
}

// A 3.10 note on this brand prints at once through the NF-e component: on the receipt printer when the
// shop's DANFC-e kind prints there (4).
TEST_F(ReimpressaoJornada, Layout310PeloComponenteNaImpressoraDeRecibos) {
  preparar(notaAutorizada(QStringLiteral("3.10")), 4);
  conferirLayout310();
}

// A SPOOLER station reprints a 3.10 note the same way, on its own port.
TEST_F(ReimpressaoJornada, Layout310NoSpoolerPeloComponente) {
  preparar(notaAutorizada(QStringLiteral("3.10")), 4, QStringLiteral("SPOOLER"));
  conferirLayout310();
}

void ReimpressaoJornada::conferirLayout310() {
  m_programa->tecla(m_titulo, QStringLiteral("Ctrl+F7"));
  const testsupport::Impressao r = impresso();
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty()) << r.comandosDesconhecidos.join(u' ').toStdString();
  ASSERT_GT(r.contar(testsupport::TipoEvento::Corte), 0) << QJsonDocument(m_programa->janelas()).toJson(QJsonDocument::Compact).toStdString();
  const QString texto = r.linhas().join(u'\n');
  EXPECT_TRUE(texto.contains(QStringLiteral("Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"))) << texto.toStdString();
  EXPECT_TRUE(texto.contains(QStringLiteral("001 7 ARROZ TIPO 1 5KG")));
  EXPECT_TRUE(texto.contains(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")));
  EXPECT_TRUE(texto.contains(QStringLiteral("CONSUMIDOR - CPF 123.456.789-09")));
  EXPECT_TRUE(texto.contains(QStringLiteral("Protocolo de Autorização: 113260000012345")));
  EXPECT_EQ(r.qrcodes(), QStringList{QStringLiteral("https://qr.example/?p=%1|2|2|1|HASH").arg(kChave)});
  EXPECT_EQ(r.contar(testsupport::TipoEvento::Corte), 1);
  EXPECT_EQ(r.contar(testsupport::TipoEvento::Logo), 1);
}

}  // namespace
