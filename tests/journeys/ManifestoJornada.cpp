// Journey: the shop as recipient. A supplier's note is distributed to the shop's CNPJ; F9,
// "Manifesto e Download..." (right 550 granted), the download tab: "Consultar DFe" lists it,
// "Manifestar Ciência" gives it ciência at the double and downloads it into the month's folder and
// `xml_Download`. Pauses are set to none in the installation's settings.
#include "journeys/LojaJornada.h"

#include "dfe/validators/ChaveAcesso.h"
#include "platform/core/ArquivoIni.h"

#include <QDirIterator>

namespace {

using namespace jornada;

// Drives the running program through the recipient's side of a supplier's note, then checks what
// that left at the authority double, in the database and on disk. Both set-up hooks run inside
// entrarNaLoja: one points the distribution and event services at the double before the program
// starts, the other zeroes the pauses between the first access and the login. percorrer then
// plants the note in the double, works the windows by keys and reads the results. The two tests
// differ only in the back-end number they pass.
const QString kOpcoesManifesto = QStringLiteral("Outras opções");
const QString kJanelaManifesto = QStringLiteral("Manifestação do Destinatário e Download do XML");

class ManifestoJornada : public LojaJornada {
protected:
  // The national environment's distribution and events at the double.
  void prepararPasta() override {
    // The server already exists when this hook runs, so its URL can be written, and the program is
    // created only afterwards. Append keeps what the file already holds, and the leading line
    // break puts the section header on a line of its own.
    QFile f(QDir(m_dados).filePath(QStringLiteral("FxNFeServicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(("\n[NFe_AN_H]\nNFeDistribuicaoDFe_1.01=" + m_https->url() + "\nRecepcaoEvento_1.00=" + m_https->url() + "\n").toUtf8());
  }
  void depoisDoPrimeiroAcesso(const QString &) override {
    ArquivoIni ini(QDir(m_dados).filePath(QStringLiteral("Instalacao.ini")));
    for (const char *pausa : {"PausaDocumento", "PausaCiencia", "PausaErro", "PausaAutomatica", "PausaArquivo"})
      ini.gravarTexto(QStringLiteral("Manifesto"), QLatin1String(pausa), QStringLiteral("0"));
  }
  void percorrer(int integrador);
  // A wrong text is recorded without stopping, so the box still gets its key and the journey goes
  // on. Consecutive calls wait for different titles, so a box just answered is not taken for the
  // next one.
  void responder(Programa &p, const QString &titulo, const QString &trecho, const QString &tecla) {
    const QJsonObject caixa = p.esperarJanela(titulo);
    EXPECT_TRUE(caixa[QStringLiteral("texto")].toString().contains(trecho)) << caixa[QStringLiteral("texto")].toString().toStdString();
    p.tecla(titulo, tecla);
  }
};

void ManifestoJornada::percorrer(int integrador) {
  const QString janela = entrarNaLoja(integrador);
  ASSERT_FALSE(janela.isEmpty());
  // A supplier's NF-e to the shop.
  QString chave = QStringLiteral("352612") + QStringLiteral("11444777000161") + QStringLiteral("55001000000456") +
                  QStringLiteral("112345678");
  // The 43 digits so far are state 35, year and month 2612, the supplier's CNPJ, model 55, series
  // 001, number 000000456, emission type 1 and code 12345678. The 44th is the check digit: by the
  // standard's modulo 11 the weighted sum is 641, the remainder 3 and the digit 11 - 3 = 8.
  int dv = 0;
  DigitoChaveAcesso(chave, dv);
  chave += QString::number(dv);
  const QString hoje = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  // The same note in two forms: the resNFe summary and the full nfeProc, which the stored row must
  // hold in the end. Key, issuer, amount and protocol agree in both.
  m_sefaz->distribuirNota(
      chave,
      ("<resNFe versao=\"1.01\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><chNFe>" + chave +
       "</chNFe><CNPJ>11444777000161</CNPJ><xNome>FORNECEDOR</xNome><IE>123456</IE><dhEmi>" + hoje +
       "T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>10.50</vNF><digVal>a=</digVal><dhRecbto>" + hoje +
       "T10:01:00-03:00</dhRecbto><nProt>135260000000001</nProt><cSitNFe>1</cSitNFe></resNFe>")
          .toUtf8(),
      ("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe><infNFe Id=\"NFe" + chave +
       "\" versao=\"4.00\"><ide><dhEmi>" + hoje + "T10:00:00-03:00</dhEmi><tpNF>1</tpNF></ide><emit><CNPJ>11444777000161</CNPJ>"
       "<xNome>FORNECEDOR</xNome><IE>123456</IE></emit><total><ICMSTot><vNF>10.50</vNF></ICMSTot></total></infNFe></NFe>"
       "<protNFe versao=\"4.00\"><infProt><chNFe>" + chave + "</chNFe><dhRecbto>" + hoje +
       "T10:01:00-03:00</dhRecbto><nProt>135260000000001</nProt><digVal>a=</digVal><cStat>100</cStat></infProt></protNFe>"
       "</nfeProc>")
          .toUtf8());
  Programa &p = *m_programa;
  p.tecla(janela, QStringLiteral("F9"));
  p.esperarJanela(kOpcoesManifesto);
  // tabularAte returns where the focus ended; asserting it keeps Space from pressing some other
  // control.
  ASSERT_EQ(tabularAte(p, kOpcoesManifesto, QStringLiteral("btnManifesto"))[QStringLiteral("foco")].toString(), QStringLiteral("btnManifesto"));
  p.tecla(kOpcoesManifesto, QStringLiteral("Space"));
  p.esperarJanela(kJanelaManifesto);
  p.tecla(kJanelaManifesto, QStringLiteral("Ctrl+Tab"));
  ASSERT_EQ(tabularAte(p, kJanelaManifesto, QStringLiteral("BitBtn2"))[QStringLiteral("foco")].toString(), QStringLiteral("BitBtn2"));
  p.tecla(kJanelaManifesto, QStringLiteral("Space"));
  // The fragment must match the box letter for letter, spelling included.
  responder(p, QStringLiteral("Aviso"), QStringLiteral("donwload de vários XML"), QStringLiteral("S"));
  responder(p, QStringLiteral("Atenção"), QStringLiteral("Manifestar Ciência para iniciar o download"), QStringLiteral("Return"));
  ASSERT_EQ(tabularAte(p, kJanelaManifesto, QStringLiteral("btnCiencia"))[QStringLiteral("foco")].toString(), QStringLiteral("btnCiencia"));
  p.tecla(kJanelaManifesto, QStringLiteral("Space"));
  responder(p, QStringLiteral("Aviso"), QStringLiteral("manifesto de ciência"), QStringLiteral("S"));
  responder(p, QStringLiteral("Atenção"), QStringLiteral("Manifesto e download realizados com sucesso"), QStringLiteral("Return"));

  const bool ciencia = m_sefaz->servicosChamados().contains(QStringLiteral("envEvento"));
  EXPECT_TRUE(ciencia) << "the ciência registered at the double: " << p.texto(kJanelaManifesto, QStringLiteral("mmRetorno")).toStdString()
                       << " | " << m_sefaz->servicosChamados().join(' ').toStdString();
  db::Connection c(bancoDoPrograma(GetParam(), *m_banco, m_dados));
  c.open();
  db::Query q(c, QStringLiteral("SELECT nsu, chaveAcesso, arquivo FROM xml_Download"));
  q.exec();
  ASSERT_TRUE(q.next()) << "no downloaded row";
  // This is the first document the double distributes, hence sequence number 1.
  EXPECT_EQ(q.int64(QStringLiteral("nsu")), 1);
  EXPECT_EQ(q.text(QStringLiteral("chaveAcesso")), chave);
  EXPECT_TRUE(q.text(QStringLiteral("arquivo")).contains(QStringLiteral("<nfeProc")));
  // The search goes through the subfolders, so the test need not know how the month's folder is
  // named.
  QDirIterator arquivos(QDir(m_dados).filePath(QStringLiteral("Nota Fiscal Eletrônica/Download")), {chave + QStringLiteral(".xml")},
                        QDir::Files, QDirIterator::Subdirectories);
  EXPECT_TRUE(arquivos.hasNext()) << "the note's file in the month's folder";
}

// Through the NF-e component the login set up.
TEST_P(ManifestoJornada, ADistributedNoteIsManifestedAndDownloaded) { percorrer(2); }

// Through the closed component's stand-in: the NF-e component is set up by the window for the
// distribution, the event and the download go through the stand-in.
TEST_P(ManifestoJornada, ADistributedNoteIsManifestedAndDownloadedThroughTheClosedComponent) { percorrer(1); }

} // namespace

// googletest runs a TEST_P only once it is instantiated; GetParam() then tells each run its
// database.
QUELVAR_BOTH_DATABASES(ManifestoJornada);
