// "Restaurar XML de determinada pasta" on the real main form, by clicks: the orphaned stored XML of
// the period written out, and a folder of files restored one note at a time, each saved as far as
// the database lacks it.
#include "sale_imports/RestauracaoFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "documents/restore/RestauracaoXml.h"
#include "documents/restore/TFormXmlTemporarios.h"
#include "documents_restore/NotasRestauracao.h"

namespace saleimportstest {
namespace {

using namespace notasrestauracao;
using ui::testing::ScriptedMessageService;

// The emission's save as the batch sees it: each call recorded; the parts fail on demand.
class SalvamentoDuble : public SalvamentoLote {
 public:
  explicit SalvamentoDuble(TPrincipal& p) : m_p(p) {}
  bool salvarNotaInteira() override {
    inteiras << m_p.estado.numeroDaNota;
    if (falharInteira) throw std::runtime_error("database gone");
    return true;
  }
  void salvarPartes(bool itens, bool financeiro, bool xml) override {
    partes << QStringLiteral("%1:%2%3%4").arg(m_p.estado.numeroDaNota).arg(int(itens)).arg(int(financeiro)).arg(int(xml));
    if (falharPartes) throw std::runtime_error("rolled back");
  }
  void limparTela(bool nfe) override { m_p.cancelarTela(nfe ? 2 : 3, false, false); }
  QStringList inteiras, partes;
  bool falharPartes = false, falharInteira = false;

 private:
  TPrincipal& m_p;
};

class XmlTemporariosTest : public RestauracaoBase {
 protected:
  void SetUp() override {
    RestauracaoBase::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("lote")));
    lote = pasta.filePath(QStringLiteral("lote"));
    TelaRestauracao t = tela();
    t.fecharOpcoes = {};
    t.loteEmJanela = true;
    restauracao = std::make_unique<RestauracaoXml>(t);
    salvamento = std::make_unique<SalvamentoDuble>(*principal);
    logica = std::make_unique<XmlTemporarios>(conexao, principal->estado, *restauracao, *salvamento);
    janela = std::make_unique<TFormXmlTemporarios>(principal.get(), *logica, lote);
    janela->show();
  }
  void TearDown() override {
    janela.reset();
    logica.reset();
    salvamento.reset();
    restauracao.reset();
    RestauracaoBase::TearDown();
  }
  void arquivo(const QString& nome, const QByteArray& xml) {
    QFile f(QDir(lote).filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
  }
  static QByteArray nfce(const QByteArray& numero) {
    Nota n;
    n.modelo = "65", n.nNF = numero, n.dest.clear();
    return n.arquivo();
  }
  void venda(const QString& numero, const QString& modelo, const QDateTime& emissao, int pessoa = 1) {
    conexao.query(QStringLiteral("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, vlValor, vlDesconto, "
                                 "vlAcrescimo, dsModelo) VALUES (:n, :p, 'F', :dt, 10, 0, 0, :m)"))
        .bind("n", numero)
        .bind("p", pessoa)
        .bind("dt", emissao)
        .bind("m", modelo)
        .exec();
  }
  void xmlGuardado(const QString& numero, const QString& modelo, const QString& chave, const QDateTime& emissao) {
    conexao.query(QStringLiteral("INSERT INTO xml_emitidos (dsLancamento, cdPessoa, dsStatus, dsModelo, dtemissao, chaveacesso, "
                                 "arquivo, tpEmissao) VALUES (:n, 1, 'F', :m, :dt, :c, :x, '1')"))
        .bind("n", numero)
        .bind("m", modelo)
        .bind("dt", emissao)
        .bind("c", chave)
        .bind("x", QStringLiteral("<nfeProc>%1</nfeProc>").arg(numero))
        .exec();
  }
  void item(const QString& numero) {
    conexao.query(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario) "
                                 "VALUES (:n, 1, 'F', 101, 1, 10)"))
        .bind("n", numero)
        .exec();
  }
  void parcela(const QString& numero) {
    conexao.query(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, vlValor) VALUES (:n, 1, 'F', 10)"))
        .bind("n", numero)
        .exec();
  }
  QString chaveGuardada(const QString& numero) {
    return conexao.query(QStringLiteral("SELECT chaveacesso FROM xml_emitidos WHERE dsLancamento = :n")).bind("n", numero).scalar().toString();
  }
  QString lote;
  std::unique_ptr<RestauracaoXml> restauracao;
  std::unique_ptr<SalvamentoDuble> salvamento;
  std::unique_ptr<XmlTemporarios> logica;
  std::unique_ptr<TFormXmlTemporarios> janela;
};

TEST_P(XmlTemporariosTest, ExportaOsXmlSemVendaDoModeloEscolhido) {
  const QDateTime tarde(QDate::currentDate(), QTime(17, 30));
  const QString k1 = QStringLiteral("1").repeated(44), k2 = QStringLiteral("2").repeated(44), k3 = QStringLiteral("3").repeated(44),
                k4 = QStringLiteral("4").repeated(44);
  xmlGuardado("001", "65", k1, tarde);  // no sale row
  xmlGuardado("0000002", "55", k2, tarde);  // the other model
  xmlGuardado("003", "65", k3, tarde);  // its sale outside the period
  venda("003", "65", tarde.addDays(-40));
  xmlGuardado("004", "65", k4, tarde);  // saved whole
  venda("004", "65", tarde);
  xmlGuardado("005", "65", QStringLiteral("../../fora"), tarde);  // a key that is no key names no file
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text("Processo finalizado, faça o reload do diretorio para que a lista dos arquivos seja montada.");
  QTest::mouseClick(janela->Button2, Qt::LeftButton);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(QDir(lote).entryList({"*.xml"}, QDir::Files, QDir::Name), QStringList({k1 + ".xml", k3 + ".xml"}));
  EXPECT_EQ(janela->FileListBox1->count(), 2);
  EXPECT_EQ(janela->lblContador->text(), "4") << "the position among the records of both models";
  QFile f(QDir(lote).filePath(k3 + ".xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "<nfeProc>003</nfeProc>");
  EXPECT_FALSE(QFile::exists(pasta.filePath("fora.xml")));
}

TEST_P(XmlTemporariosTest, PastaRestauradaNotaANotaComOResumo) {
  // 1: no sale row; 2: a sale without items; 3: complete, its key rewritten; 4: no XML; 5 never read.
  arquivo("1.xml", nfce("46"));
  venda("047", "65", QDateTime::currentDateTime());
  arquivo("2.xml", nfce("47"));
  venda("048", "65", QDateTime::currentDateTime());
  conexao.exec(QStringLiteral("INSERT INTO IteLcto (dsLancamento, cdPessoa, dsStatus, cdProduto, nrQtd, vlUnitario) "
                              "VALUES ('048', 1, 'F', 101, 1, 10)"));
  conexao.exec(QStringLiteral("INSERT INTO Parcela (dsLancamento, cdPessoa, dsStatus, vlValor) VALUES ('048', 1, 'F', 10)"));
  xmlGuardado("048", "65", QStringLiteral("velha"), QDateTime::currentDateTime());
  arquivo("3.xml", nfce("48"));
  arquivo("4.xml", "<isto nao e uma nota/>");
  arquivo("5.xml", nfce("49"));
  janela->atualizarArquivos();
  ASSERT_EQ(janela->FileListBox1->count(), 5);
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok)
      .text("Inseridas : 1 e alterado a chave de 2 NFCe  Número da ultima nota: 048\nNão salvas: 4.xml");
  QTest::mouseClick(janela->Button1, Qt::LeftButton);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(salvamento->inteiras, QStringList({"046"}));
  EXPECT_EQ(salvamento->partes, QStringList({"047:111"})) << "only a note that lacks parts";
  EXPECT_EQ(conexao.query(QStringLiteral("SELECT chaveacesso FROM xml_emitidos WHERE dsLancamento = '048'")).scalar().toString()
                .toLatin1(),
            chaveDe("65", "48"));
  EXPECT_EQ(janela->lblContador->text(), "4");
  EXPECT_EQ(itens(), 0) << "the screen cleared after each note";
  EXPECT_FALSE(principal->estado.emissao.nfceOffline);
}

// Each note the books hold gets only what it lacks; a sale is the note's by person, number and model together,
// so the same number kept as an NF-e or for another person is no sale of this NFC-e. A file of another
// company stops the batch there, named; what is no XML file is not listed.
TEST_P(XmlTemporariosTest, CadaNotaGanhaSoOQueLheFaltaPelaPessoaNumeroEModelo) {
  const QDateTime agora = QDateTime::currentDateTime();
  const struct {
    const char* numero;
    bool itens, financeiro, xml;
  } guardadas[] = {{"050", true, true, false}, {"051", true, false, true}, {"052", false, true, true}};
  for (const auto& g : guardadas) {
    venda(g.numero, "65", agora);
    if (g.itens) item(g.numero);
    if (g.financeiro) parcela(g.numero);
    if (g.xml) xmlGuardado(g.numero, "65", QStringLiteral("velha"), agora);
  }
  venda("053", "55", agora);
  venda("054", "65", agora, 2);
  for (const char* n : {"50", "51", "52", "53", "54"}) arquivo(QStringLiteral("%1.xml").arg(QLatin1String(n)), nfce(n));
  Nota alheia;
  alheia.modelo = "65", alheia.nNF = "55", alheia.dest.clear(), alheia.emitente = "11444777000161";
  alheia.assinante = &outroCertificado();
  arquivo("55.xml", alheia.arquivo());
  arquivo("56.xml", nfce("56"));
  arquivo("leia-me.txt", "notas do dia");
  QTest::keyClick(janela->DirectoryListBox1, Qt::Key_End);
  QTest::keyClick(janela->DirectoryListBox1, Qt::Key_Return);  // the folder read again
  ASSERT_EQ(janela->FileListBox1->count(), 7) << "the text file is not listed";
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok)
      .text("Inseridas : 2 e alterado a chave de 3 NFCe  Número da ultima nota: 054\nNão salvas: 55.xml")
      .caption("Informação");
  QTest::mouseClick(janela->Button1, Qt::LeftButton);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(salvamento->partes, QStringList({"050:001", "051:010", "052:100"})) << "items, receivables, issued XML";
  EXPECT_EQ(salvamento->inteiras, QStringList({"053", "054"}));
  for (const char* n : {"51", "52"})
    EXPECT_EQ(chaveGuardada(QStringLiteral("0") + QLatin1String(n)).toLatin1(), chaveDe("65", n)) << n;
  EXPECT_EQ(janela->lblContador->text(), "6") << "56.xml never read";
  EXPECT_EQ(itens(), 0);
}

// A repair that was rolled back is no changed key: it is named among the notes not saved.
TEST_P(XmlTemporariosTest, PartesDesfeitasContamComoNaoSalvas) {
  venda("047", "65", QDateTime::currentDateTime());
  arquivo("2.xml", nfce("47"));
  janela->atualizarArquivos();
  salvamento->falharPartes = true;
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text("Inseridas : 0 e alterado a chave de 0 NFCe  Número da ultima nota: 047\nNão salvas: 2.xml");
  QTest::mouseClick(janela->Button1, Qt::LeftButton);
  EXPECT_EQ(m.pending(), 0);
  // An empty folder says nothing at all.
  QFile::remove(QDir(lote).filePath("2.xml"));
  janela->atualizarArquivos();
  QTest::mouseClick(janela->Button1, Qt::LeftButton);
  EXPECT_EQ(m.pending(), 0);
}

// A database that fails while a note is saved: the note is named among those not saved, the summary is
// shown, the batch goes on with the next file and no rebuilt note stays on the sale screen.
TEST_P(XmlTemporariosTest, FalhaDoBancoAindaMostraOResumoELimpaATela) {
  arquivo("1.xml", nfce("46"));
  arquivo("2.xml", nfce("47"));
  janela->atualizarArquivos();
  salvamento->falharInteira = true;
  ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok).text("Inseridas : 0 e alterado a chave de 0 NFCe  Número da ultima nota: 047\nNão salvas: 1.xml, 2.xml");
  QTest::mouseClick(janela->Button1, Qt::LeftButton);
  EXPECT_EQ(m.pending(), 0);
  EXPECT_EQ(salvamento->inteiras, QStringList({"046", "047"}));
  EXPECT_EQ(itens(), 0);
  EXPECT_TRUE(janela->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Bancos, XmlTemporariosTest, ::testing::Values(db::Driver::SQLite, db::Driver::PostgreSQL),
                         ::testdb::driverLabel);

}  // namespace
}  // namespace saleimportstest
