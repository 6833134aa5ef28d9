/*
 * Checks the typed settings read from and written to the program's ini file, and the path lookup
 * that finds this file in any case. QUELVAR_HOME decides which folder counts as the program's, so
 * it must be set before a ConfiguracaoVandrel is used. The tests then write raw text or call the
 * gravar methods and look at what the getters return: values as stored, values reshaped on
 * reading, and defaults for missing or unreadable ones.
 */
#include <gtest/gtest.h>

#include "platform/core/ArquivoIni.h"
#include "platform/core/Caminhos.h"
#include "platform/core/ConfiguracaoVandrel.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

class ConfiguracaoVandrelTest : public ::testing::Test {
protected:
  QTemporaryDir pasta;
  // The variable belongs to the whole process, so TearDown takes it away again to keep later tests
  // from seeing a deleted folder.
  void SetUp() override { qputenv("QUELVAR_HOME", pasta.path().toUtf8()); }
  void TearDown() override { qunsetenv("QUELVAR_HOME"); }
  void escrever(const QByteArray &dados) {
    QFile f(pasta.filePath("VANDREL.INI")); // written by another program in another case
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
  }
  QByteArray conteudo() {
    QFile f(pasta.filePath("VANDREL.INI"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(ConfiguracaoVandrelTest, ReadsEveryDeviceSetting) {
  // Section and key names are deliberately in mixed case; each getter must still find its own.
  escrever("[porta_balanca]\nPORTA=1\n[marca_balanca]\nTIPO=TOLEDO\n[velocidade_porta_balanca]\nVelocidade=9600\n"
           "[tef_hipercard]\npath=C:\\HIPER\\1234567890123456789012345678901234567890XYZ\nexe=C:\\h.exe\n"
           "[imp_fiscal]\nFLAG=epson\n[portaimp]\nPORTA=usb:\n[posprinter]\nmodelo=3\n[mostra_endereco]\nflag=SIM\n"
           "[velocidade porta epson]\nVELOCIDADE=38400\n[NUMEROSERIECERTIFICADO]\nNUMEROSERIE=ABC\n"
           "[numerotokencertificado]\nnumerotoken=000001\n[DLLINTEGRACAONF]\nINTEGRADOR=2\n"
           "[nota]\nmarca=M\nespecie=CX\n[CLIENTE12]\nflag=abc\n[danfe]\nTIPO=2\n");
  const ConfiguracaoVandrel v;
  EXPECT_TRUE(v.existe());
  EXPECT_EQ(v.portaBalanca(), "1");
  EXPECT_EQ(v.marcaBalanca(), "TOLEDO");
  EXPECT_EQ(v.velocidadePortaBalanca(), "9600");
  EXPECT_EQ(v.tefHipercardPasta().size(), 40);
  EXPECT_EQ(v.tefHipercardExecutavel(), "C:\\h.exe");
  EXPECT_EQ(v.impressoraFiscal(), "epson");
  EXPECT_EQ(v.portaImpressora(), "usb:");
  EXPECT_EQ(v.modeloPosPrinter(0), 3);
  // SIM is reduced to S on reading.
  EXPECT_EQ(v.mostraEndereco(), "S");
  EXPECT_EQ(v.velocidadePortaEpson(), "38400");
  EXPECT_EQ(v.numeroSerieCertificado(), "ABC");
  EXPECT_EQ(v.numeroTokenCertificado(), "000001");
  EXPECT_EQ(v.integradorNF(), 2);
  EXPECT_EQ(v.tipoDANFE(), 2);
  EXPECT_EQ(v.marcaDosVolumes(), "M");
  EXPECT_EQ(v.especieDosVolumes(), "CX");
  // This getter raises the value to upper case, abc to ABC, whereas impressoraFiscal above returns
  // epson as written.
  EXPECT_EQ(v.flagDaSecao("cliente12"), "ABC");
}

TEST_F(ConfiguracaoVandrelTest, DefaultsWhenMissing) {
  const ConfiguracaoVandrel v;
  EXPECT_FALSE(v.existe());
  EXPECT_EQ(v.marcaBalanca(), QString());
  // The caller supplies this default; the two getters below have a fixed 1 of their own.
  EXPECT_EQ(v.modeloPosPrinter(5), 5);
  EXPECT_EQ(v.integradorNF(), 1);
  EXPECT_EQ(v.tipoDANFE(), 1);
  EXPECT_EQ(v.indiceBancoPadrao(), 0);
  EXPECT_FALSE(v.gerarArquivoRemessa());
  EXPECT_EQ(v.modoConsultaProduto(), 1);
  EXPECT_FALSE(v.focoNaPrevenda());
  EXPECT_FALSE(v.testeDoCertificadoDesligado());
}

TEST_F(ConfiguracaoVandrelTest, NonNumbersFallBack) {
  // Text where a number belongs counts as a missing key, so the defaults apply.
  escrever("[dllIntegracaoNF]\nintegrador=x\n[PosPrinter]\nModelo=?\n[BANCOPADRAO]\nINDICE=a\n[DANFE]\ntipo=paisagem\n");
  const ConfiguracaoVandrel v;
  EXPECT_EQ(v.integradorNF(), 1);
  EXPECT_EQ(v.tipoDANFE(), 1);
  EXPECT_EQ(v.modeloPosPrinter(4), 4);
  EXPECT_EQ(v.indiceBancoPadrao(), 0);
}

TEST_F(ConfiguracaoVandrelTest, WritesInOneCaseAndReadsInAnother) {
  escrever("[PORTAIMP]\nPorta=LPT1\n");
  // Const although it writes: the settings live in the file, and the getters below must see each
  // new value through the same object.
  const ConfiguracaoVandrel v;
  v.gravarPortaImpressora("TCP:192.168.0.9:9100"); // written under "porta"
  v.gravarImpressoraFiscal("SPOOLER");
  v.gravarModeloPosPrinter(2);
  v.gravarNumeroSerieCertificado("123");
  v.gravarIndiceBancoPadrao(3);
  v.gravarGerarArquivoRemessa(true);
  v.gravarModoConsultaProduto(0);
  v.gravarTextoConsultaProduto("arroz 5kg");
  EXPECT_EQ(v.portaImpressora(), "TCP:192.168.0.9:9100");
  EXPECT_EQ(v.impressoraFiscal(), "SPOOLER");
  EXPECT_EQ(v.modeloPosPrinter(0), 2);
  EXPECT_EQ(v.numeroSerieCertificado(), "123");
  EXPECT_EQ(v.indiceBancoPadrao(), 3);
  EXPECT_TRUE(v.gerarArquivoRemessa());
  EXPECT_EQ(v.modoConsultaProduto(), 0);
  EXPECT_EQ(v.textoConsultaProduto(), "arroz 5kg");
  // Only the beginning is compared because the other settings are added as sections after this
  // one; the key keeps its spelling Porta.
  EXPECT_TRUE(conteudo().startsWith("[PORTAIMP]\nPorta=TCP:192.168.0.9:9100\n"));
  EXPECT_FALSE(QFile::exists(pasta.filePath("Vandrel.ini"))); // the existing file was used
}

TEST_F(ConfiguracaoVandrelTest, CertificateSwitchComparesExactly) {
  const ConfiguracaoVandrel v;
  v.gravarUsoCertificado(false);
  EXPECT_EQ(v.usaCertificadoDigital(), "NAO");
  EXPECT_TRUE(v.testeDoCertificadoDesligado());
  v.gravarUsoCertificado(true);
  EXPECT_FALSE(v.testeDoCertificadoDesligado());
  // Only the exact text NAO switches the test off, so a lower case nao leaves it on.
  v.gravar("usaCertificadoDigital", "flag", "nao");
  EXPECT_FALSE(v.testeDoCertificadoDesligado());
}

TEST_F(ConfiguracaoVandrelTest, PreSaleFocusOnlyForUpperS) {
  const ConfiguracaoVandrel v;
  v.gravar("FOCONAPREVENDA", "flag", "s");
  EXPECT_FALSE(v.focoNaPrevenda());
  v.gravar("FOCONAPREVENDA", "flag", "S");
  EXPECT_TRUE(v.focoNaPrevenda());
}

TEST_F(ConfiguracaoVandrelTest, CashRegisterNumber) {
  const ConfiguracaoVandrel v;
  int consultas = 0;
  // Stands in for the query on the table of registers: it returns n and counts its calls, which
  // shows when the number is really asked for.
  auto proximo = [&](int n) {
    return [&consultas, n] {
      ++consultas;
      return n;
    };
  };
  EXPECT_EQ(v.obterNumeroDoCaixa(proximo(1)), "01"); // no key, nothing in the table
  // The number obtained was also stored, padded to two digits.
  EXPECT_EQ(v.numeroCaixa(), "01");
  EXPECT_EQ(consultas, 1);
  v.gravar("CAIXA", "numero", "7");
  const QByteArray antes = conteudo();
  // The stored 7 is padded only in the answer; the file keeps it as it was and the callback's 9 is
  // not used.
  EXPECT_EQ(v.obterNumeroDoCaixa(proximo(9)), "07");
  EXPECT_EQ(conteudo(), antes); // left alone
  v.gravar("caixa", "NUMERO", "A");
  // A value that is no number gives 01 directly. Asking the table would have given 09 and raised
  // the count.
  EXPECT_EQ(v.obterNumeroDoCaixa(proximo(9)), "01");
  EXPECT_EQ(consultas, 1);
}

TEST(Caminhos, ProgramFolderAndCaseInsensitiveLookUp) {
  QTemporaryDir pasta;
  // The slash at the end must not show up in the folder's name.
  qputenv("QUELVAR_HOME", pasta.path().toUtf8() + "/");
  EXPECT_EQ(PastaDoPrograma(), pasta.path());
  QDir(pasta.path()).mkpath("Sub/Pasta");
  QFile f(pasta.filePath("Sub/Pasta/ConfSQL.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Every part of the path is matched without regard to case, folders included.
  EXPECT_EQ(localizarSemCaixa(pasta.filePath("SUB/pasta/confsql.INI")), pasta.filePath("Sub/Pasta/ConfSQL.ini"));
  // For a file that does not exist yet, the folders take their real spelling and the last part
  // stays as given, ready to be created.
  EXPECT_EQ(localizarSemCaixa(pasta.filePath("sub/PASTA/novo.ini")), pasta.filePath("Sub/Pasta/novo.ini"));
  EXPECT_EQ(arquivoDoPrograma("sub"), pasta.filePath("Sub"));
  qunsetenv("QUELVAR_HOME");
  EXPECT_FALSE(PastaDoPrograma().isEmpty());
}

} // namespace
