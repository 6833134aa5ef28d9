// The stand-in's access key and its look-ups of version and certificate.
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QTemporaryDir>

#include "dfe/validators/ChaveAcesso.h"
#include "platform/nfeutil/NFeUtil.h"
#include "testsupport/https/TestPki.h"

namespace {

struct Chave {
  int resultado = 0;
  QString msg, cNF, cDV, chave;
};

// Gathers the result code and the four output texts of one call, so a test can look at them
// together. The argument of 72 letters is the same in all calls and plays no part in the checks.
Chave criar(const QString& uf, const QString& aa, const QString& mm, const QString& cnpj, const QString& modelo,
            const QString& serie, const QString& numero, const QString& forma) {
  Chave c;
  c.resultado = CoUtil::Create()->CriaChaveNFe2G(uf, aa, mm, cnpj, modelo, serie, numero, forma,
                                                 QStringLiteral("x").repeated(72), c.msg, c.cNF, c.cDV, c.chave);
  return c;
}

// The 44 characters are cut at fixed places: state 2, year 2, month 2 and CNPJ 14 make the first
// 20; model 2, series 3, number 9 and form 1 the next 15; then the code of 8 and the check digit.
TEST(ChaveNFe, CamposNoLugarECodigoAleatorio) {
  QSet<QString> codigos;
  for (int i = 0; i < 20; ++i) {
    const Chave c = criar("13", "21", "04", "11222333000181", "65", "1", "123", "9");
    ASSERT_EQ(c.resultado, 5601) << c.msg.toStdString();
    ASSERT_EQ(c.chave.size(), 44);
    EXPECT_TRUE(ChaveAcessoValida(c.chave));
    EXPECT_EQ(c.chave.left(20), QStringLiteral("13210411222333000181"));
    // Short values are filled with zeros: 65, series 1 as 001, number 123 as 000000123, then 9.
    EXPECT_EQ(c.chave.mid(20, 15), QStringLiteral("650010000001239"));
    EXPECT_EQ(c.cNF, c.chave.mid(35, 8));
    EXPECT_EQ(c.cDV, c.chave.right(1));
    EXPECT_NE(c.cNF, QStringLiteral("00000123")) << "never the note's own number";
    codigos.insert(c.cNF);
  }
  // Leaves room for chance repeats among the 20 draws, while a fixed or slowly changing code would
  // fail.
  EXPECT_GT(codigos.size(), 15) << "drawn at random";
}

TEST(ChaveNFe, CampoInvalidoERecusado) {
  // Each row spoils one field: a one-digit state, month 13, a punctuated CNPJ, model 01, a
  // four-digit series, number zero and a letter as form. A refusal has to leave the key empty and
  // give a message.
  struct {
    const char *uf, *aa, *mm, *cnpj, *modelo, *serie, *numero, *forma;
  } casos[] = {{"1", "21", "04", "11222333000181", "55", "1", "1", "1"},
               {"13", "21", "13", "11222333000181", "55", "1", "1", "1"},
               {"13", "21", "04", "11.222.333/0001-81", "55", "1", "1", "1"},
               {"13", "21", "04", "11222333000181", "01", "1", "1", "1"},
               {"13", "21", "04", "11222333000181", "55", "1000", "1", "1"},
               {"13", "21", "04", "11222333000181", "55", "1", "0", "1"},
               {"13", "21", "04", "11222333000181", "55", "1", "1", "X"}};
  for (const auto& c : casos) {
    const Chave r = criar(c.uf, c.aa, c.mm, c.cnpj, c.modelo, c.serie, c.numero, c.forma);
    EXPECT_NE(r.resultado, 5601) << c.uf << c.mm << c.cnpj << c.modelo << c.serie << c.numero;
    EXPECT_TRUE(r.chave.isEmpty());
    EXPECT_FALSE(r.msg.isEmpty());
  }
  EXPECT_EQ(criar("35", "26", "12", "12345678909", "55", "920", "1", "1").resultado, 5601) << "an issuer's CPF";
}

TEST(ComponenteFechado, VersaoECertificado) {
  EXPECT_EQ(CoUtil::Create()->informacoes().value(1), QStringLiteral("v4.0.9 beta"));
  QTemporaryDir pasta;
  quelvar::testsupport::TestPki pki;
  quelvar::testsupport::TestPki::ClientRequest pedido;
  pedido.validToDays = 100;
  const auto emitido = pki.issueClient(pedido);
  quelvar::testsupport::TestPki::write(pasta.filePath(QStringLiteral("a1.pfx")), emitido.pfx);
  // The settings are one shared instance, so they are put back to defaults at the end; the folder
  // set here disappears with pasta.
  ConfiguracaoNFeUtil::instancia().pastaCertificados = pasta.path();
  ConfiguracaoNFeUtil::instancia().senhaCertificados = pedido.password;
  const QStringList achado = CoUtil::Create()->certificado(emitido.serial);
  // A failed look-up is recognised by 6006 in the first element.
  EXPECT_FALSE(achado.value(0).contains(QLatin1String("6006")));
  const QDate validade = QDate::fromString(achado.value(6), QStringLiteral("dd/MM/yyyy"));
  // The date carries no time of day, so the count may be off by one around midnight.
  EXPECT_LE(std::abs(QDate::currentDate().daysTo(validade) - 100), 1);
  // The search also takes a part of the holder's name, not just the serial number.
  EXPECT_FALSE(CoUtil::Create()->certificado(QStringLiteral("EMPRESA TESTE")).value(0).contains(QLatin1String("6006")));
  EXPECT_TRUE(CoUtil::Create()->certificado(QStringLiteral("OUTRA")).value(0).contains(QLatin1String("6006")));
  ConfiguracaoNFeUtil::instancia() = {};
}

}  // namespace
