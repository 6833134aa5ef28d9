/*
 * Checks the loading of two text tables from the program folder: tax rates by product code for the
 * company's state, and descriptions of fuel products. Both loaders read the folder named by
 * QUELVAR_HOME and fill lists inside the configuration object, so each test uses its own
 * configuration and writes the files it needs before the call. No database is involved.
 */
#include "LoginTestSupport.h"

#include "app/login/TabelasTributos.h"
#include "platform/core/PaginaCodigo.h"

namespace {

class TabelasTributosTest : public ::testing::Test {
protected:
  void SetUp() override {
    logintest::garantirAplicacao();
    qputenv("QUELVAR_HOME", pasta.path().toUtf8());
  }
  void TearDown() override { qunsetenv("QUELVAR_HOME"); }
  // Writes the bytes as given, so the caller decides the encoding and the line ends.
  void escrever(const QString &nome, const QByteArray &conteudo) {
    QFile f(pasta.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
  }
  QTemporaryDir pasta;
  ui::testing::ScriptedMessageService roteiro;
};

// The heading line and the service row "1.01" are left out, and the two product rows stay in file
// order. In the first row the semicolon inside the quotes moves " de malte\"" into the place of
// the national rate, and text that is no number reads as 0.
TEST_F(TabelasTributosTest, TaxTableOfTheStateKeepsNcmRowsInOrder) {
  escrever("TabelaIBPTaxPB21.1.C.csv",
           "codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
           "chave;versao;fonte\r\n"
           "22030000;;0;\"Cervejas; de malte\";4.20;;27.00;0,50;01/01/2021;31/12/2021;K;21.1.C;IBPT\r\n"
           "1.01;;1;\"Servico\";13.45;13.45;0.00;2.00;;;K;21.1.C;IBPT\r\n"
           "84713012;;0\r\n");
  TConfiguracaoPrincipal cfg;
  cfg.vEstado = "PB";
  ASSERT_TRUE(carregarTabelaIBPT(cfg, 1));
  ASSERT_EQ(cfg.listaIBPT->size(), 2u);
  const TIBPT &a = *(*cfg.listaIBPT)[0];
  EXPECT_EQ(a._NCM, "22030000");
  EXPECT_EQ(a._tabela, "0");
  // The description's semicolon splits the line as the publisher's readers do: fields shift.
  EXPECT_DOUBLE_EQ(a._aliquotaNacionalFederal, 0.0);
  const TIBPT &b = *(*cfg.listaIBPT)[1];
  EXPECT_EQ(b._NCM, "84713012");
  EXPECT_DOUBLE_EQ(b._aliquotaEstadual, 0.0); // missing fields read as 0
  // A second load appends: the first match still wins in the look-up.
  ASSERT_TRUE(carregarTabelaIBPT(cfg, 1));
  // Two rows from each load: the list isn't emptied by the loader, so a caller that wants a fresh
  // table must clear it first.
  EXPECT_EQ(cfg.listaIBPT->size(), 4u);
}

// "4.20" and "6,1" are both read as decimals whatever the system's locale, while an empty field
// and the letter "x" give 0 without an error.
TEST_F(TabelasTributosTest, RatesWithAPointOrAComma) {
  escrever("TabelaIBPTaxRJ20.2.A.csv", "01012100;;0;\"Cavalos\";4.20;6,1;;x;;;;;\r\n");
  TConfiguracaoPrincipal cfg;
  cfg.vEstado = "RJ";
  ASSERT_TRUE(carregarTabelaIBPT(cfg, 1));
  const TIBPT &t = *(*cfg.listaIBPT)[0];
  EXPECT_DOUBLE_EQ(t._aliquotaNacionalFederal, 4.2);
  EXPECT_DOUBLE_EQ(t._aliquotaImportadaFederal, 6.1);
  EXPECT_DOUBLE_EQ(t._aliquotaEstadual, 0.0);
  EXPECT_DOUBLE_EQ(t._aliquotaMunicipal, 0.0);
}

// Tells two kinds of missing table apart. A state with no file name of its own gets a message and
// the load still returns true; a state whose named file isn't in the folder gets an error and
// false. Both leave tabelaIBPT at 0.
TEST_F(TabelasTributosTest, StatesWithAndWithoutATable) {
  EXPECT_EQ(arquivoIBPTDoEstado("PA"), "TabelaIBPTaxPA21.1.C.csv");
  EXPECT_EQ(arquivoIBPTDoEstado("AL"), "TabelaIBPTaxAL20.2.A.csv");
  EXPECT_EQ(arquivoIBPTDoEstado("SP"), "");
  TConfiguracaoPrincipal cfg;
  cfg.vEstado = "SP";
  // No table for the state: said once, and the look-ups give 0.
  roteiro.expectMessage(ui::Button::Ok).textContains(QString::fromUtf8("Tabela IBPT do estado SP não encontrada"));
  EXPECT_TRUE(carregarTabelaIBPT(cfg, 1));
  EXPECT_TRUE(cfg.listaIBPT->empty());
  EXPECT_EQ(cfg.tabelaIBPT, 0);
  // The shop's own download of its state takes the place of the missing one, its last version first.
  escrever("TabelaIBPTaxSP23.1.A.csv", "01012100;;0;\"Cavalos\";1.00;1.00;1.00;0.00;;;;;\r\n");
  escrever("TabelaIBPTaxSP24.2.B.csv", "01012100;;0;\"Cavalos\";4.20;6.10;18.00;0.00;;;;;\r\n");
  EXPECT_TRUE(carregarTabelaIBPT(cfg, 1));
  EXPECT_EQ(cfg.tabelaIBPT, 1);
  ASSERT_EQ(cfg.listaIBPT->size(), 1u);
  // The two downloads differ in this rate, 1.00 against 4.20, so the value shows that 24.2.B was
  // read and not 23.1.A.
  EXPECT_DOUBLE_EQ((*cfg.listaIBPT)[0]->_aliquotaNacionalFederal, 4.2);
  // Needed because loading appends; the SP row would otherwise stay in the list.
  cfg.listaIBPT->clear();
  cfg.vEstado = "PA";
  roteiro.expectMessage(ui::Button::Ok).textContains("TabelaIBPTaxPA21.1.C.csv").icon(ui::Icon::Error);
  EXPECT_FALSE(carregarTabelaIBPT(cfg, 1));
  EXPECT_EQ(cfg.tabelaIBPT, 0);
}

// The first look-up finds no file, shows a message and returns an empty text, but it does not
// block later ones: once the file exists the next look-up loads it. An unknown code such as "999"
// gives an empty text.
TEST_F(TabelasTributosTest, FuelProductDescriptions) {
  TConfiguracaoPrincipal cfg;
  roteiro.expectMessage(ui::Button::Ok).textContains("T012-ANP.CSV").caption("Aviso").icon(ui::Icon::Information);
  EXPECT_EQ(obterDescricaoANP(cfg, "320102001"), "");
  // The file is in code page 850, so the accented "ÓLEO" checks the conversion, and the blanks
  // around that description check the trimming. The code is the sixth field and the description
  // the fifth.
  escrever("T012-ANP.csv", paraCp850(QString::fromUtf8(
                               "COMBUSTIVEIS;GASOLINAS;GASOLINA C;COMUM;GASOLINA C COMUM;320102001;VOLUME;M3;;202001;\r\n"
                               "COMBUSTIVEIS;OLEOS;DIESEL;S10; ÓLEO DIESEL B S10 ;820101034;VOLUME;M3;;202001;\r\n")));
  EXPECT_EQ(obterDescricaoANP(cfg, "320102001"), "GASOLINA C COMUM");
  EXPECT_EQ(obterDescricaoANP(cfg, "820101034"), QString::fromUtf8("ÓLEO DIESEL B S10"));
  EXPECT_EQ(obterDescricaoANP(cfg, "999"), "");
  EXPECT_EQ(cfg.listaANP->size(), 2u); // loaded once
}

} // namespace
