// The stand-in's layout check of a note before it is signed.
#include <gtest/gtest.h>

#include "platform/nfeutil/NFeUtil.h"
#include "testsupport/https/SampleNotes.h"

namespace {

class Validacao : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfiguracaoNFeUtil::instancia().pastaSchemas = QStringLiteral(QUELVAR_SHARED_DIR "/schemas/nfe/PL_009_V4");
  }
  void TearDown() override { ConfiguracaoNFeUtil::instancia() = {}; }
  // Leaves the results in the fixture's fields for the test to read. erros starts at -1, so a
  // later 0 shows that the call really wrote it.
  int validar(const QString& xml) {
    return CoUtil::Create()->ValidaXML(xml, 68, msg, erros, lista);
  }
  QString msg, lista;
  int erros = -1;
};

TEST_F(Validacao, NotaSemAssinaturaEValida) {
  EXPECT_EQ(validar(QString::fromUtf8(quelvar::testsupport::sampleNFe(3))), 5506) << lista.toStdString();
  EXPECT_EQ(erros, 0);
}

TEST_F(Validacao, ErroNomeiaOElemento) {
  QString xml = QString::fromUtf8(quelvar::testsupport::sampleNFe(1));
  // Both the opening and the closing tag are renamed, which keeps the XML well-formed; the failure
  // then comes from the layout and not from the parser.
  xml.replace(QStringLiteral("<cProd>"), QStringLiteral("<cProduto>")).replace(QStringLiteral("</cProd>"), QStringLiteral("</cProduto>"));
  EXPECT_NE(validar(xml), 5506);
  EXPECT_GE(erros, 1);
  EXPECT_TRUE(lista.contains(QStringLiteral("'nfe:cProduto'"))) << lista.toStdString();
  // With no schema folder the check cannot run, and that must not pass as valid.
  ConfiguracaoNFeUtil::instancia().pastaSchemas.clear();
  EXPECT_NE(validar(xml), 5506) << "no layout, never valid";
}

}  // namespace
