// The counter reprints the last NFC-e: first start and login by keys on a fresh folder whose
// station has a network receipt printer (the loopback double), an authorised NFC-e in the issued-XML
// table, Ctrl+F7 on the main window, "Sim" for the receipt printer; the bytes the printer got are read back.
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

QString notaAutorizada() {
  return QStringLiteral(
             "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe versao=\"4.00\" Id=\"NFe%1\">"
             "<ide><cUF>13</cUF><mod>65</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2026-12-17T08:30:05-04:00</dhEmi>"
             "<tpEmis>1</tpEmis><tpAmb>2</tpAmb></ide><dest><CPF>12345678909</CPF><xNome>MARIA</xNome></dest>"
             "<det nItem=\"1\"><prod><cProd>7</cProd><xProd>ARROZ TIPO 1 5KG</xProd><qCom>1.0000</qCom><uCom>UN</uCom>"
             "<vUnCom>27.90</vUnCom><vProd>27.90</vProd></prod></det><total><ICMSTot><vDesc>0.00</vDesc><vNF>27.90</vNF></ICMSTot>"
             "</total><pag><detPag><tPag>17</tPag><vPag>27.90</vPag></detPag></pag></infNFe><infNFeSupl>"
             "<qrCode>https://qr.example/?p=%1|2|2|1|HASH</qrCode><urlChave>https://consulta.example</urlChave></infNFeSupl></NFe>"
             "<protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><nProt>113260000012345</nProt><cStat>100</cStat></infProt>"
             "</protNFe></nfeProc>")
      .arg(kChave);
}

TEST(ReimpressaoJornada, UltimaNFCeSaiNaImpressoraDeRede) {
  testdb::ensureApplication();
  QTemporaryDir pasta;
  const QString dados = pasta.filePath(QStringLiteral("dados"));
  ASSERT_TRUE(QDir().mkpath(dados));
  testsupport::ImpressoraDeTeste impressora;
  impressora.iniciarTcp();
  {
    QFile ini(QDir(dados).filePath(QStringLiteral("Vandrel.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[IMP_FISCAL]\nflag=ELGINI9\n[PORTAIMP]\nPorta=%1\n[PosPrinter]\nModelo=2\n[CAIXA]\nnumero=01\n"
                             "[dllIntegracaoNF]\nintegrador=1\n[RECIBO]\nTelefoneSuporte=(79) 3000-0000\n")
                  .arg(impressora.porta())
                  .toUtf8());
  }
  Programa p(dados);
  const QJsonObject principal = jornada::entrarComBancoProposto(p);
  ASSERT_FALSE(principal.isEmpty()) << QJsonDocument(p.janelas()).toJson(QJsonDocument::Compact).toStdString();

  db::Connection c(db::ConnectionString::sqlite(QDir(dados).filePath(QStringLiteral("quelvar.db"))).toString());
  c.open();
  db::Query(c, QStringLiteral("insert into xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, "
                              "nrProtocolo, nrCod_Sit, arquivo) values ('1234', 1, 'E', '65', :dt, :chave, '113260000012345', 0, :xml)"))
      .bind(QStringLiteral("dt"), QDateTime(QDate(2026, 12, 17), QTime(8, 30, 5)))
      .bind(QStringLiteral("chave"), kChave)
      .bind(QStringLiteral("xml"), notaAutorizada())
      .exec();
  c.close();
  impressora.limpar();

  const QString titulo = principal[QStringLiteral("titulo")].toString();
  p.tecla(titulo, QStringLiteral("Ctrl+F7"));
  const QJsonObject pergunta = p.esperarJanela(QStringLiteral("Confirmação"));
  EXPECT_TRUE(pergunta[QStringLiteral("texto")].toString().contains(QStringLiteral("48 colunas")));
  p.tecla(QStringLiteral("Confirmação"), QStringLiteral("S"));

  // The job ends with its cut (GS V); the receipt is read once that arrived.
  const QDeadlineTimer prazo(jornada::kLimiteMs);
  while (!impressora.impresso().contains("\x1dV") && !prazo.hasExpired()) QThread::msleep(50);
  const testsupport::Impressao r = testsupport::decodificarEscPos(impressora.impresso());
  const QStringList l = r.linhas();
  EXPECT_TRUE(l.contains(QStringLiteral("DOCUMENTO AUXILIAR NOTA FISCAL DE CONSUMIDOR ELETRONICA"))) << l.join('|').toStdString();
  EXPECT_TRUE(l.contains(QStringLiteral("Deposit Bancario R$") + QString(48 - 19 - 5, ' ') + QStringLiteral("27,90")));
  EXPECT_TRUE(l.contains(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGACAO")));
  EXPECT_EQ(r.qrcodes(), QStringList{QStringLiteral("https://qr.example/?p=%1|2|2|1|HASH").arg(kChave)});
  EXPECT_EQ(r.contar(testsupport::TipoEvento::Corte), 1);
}

}  // namespace
