/*
 * Checks how the login fills TConfiguracaoPrincipal from the configuracao row and from the
 * station's settings file, and what it derives from the result. The database tests write columns
 * through configurar and read them back with carregarConfiguracao, so the conversion is tested on
 * a real row. Both sources can supply the security code's identifier, and the length of the value
 * already held decides which one stays. The environment text and the rights matrix are tested on
 * objects in memory, without the database.
 */
#include "LoginTestSupport.h"

#include "app/login/ConfiguracaoPrincipal.h"
#include "app/login/MatrizDireitosLogin.h"
#include "platform/core/ConfiguracaoVandrel.h"

#include <functional>

namespace {

using logintest::BancoDoPrograma;

class ConfiguracaoTest : public BancoDoPrograma {
protected:
  // A skip or fatal failure in the base SetUp returns from that function alone, so it is tested
  // here before the row is touched. The municipality is needed as a baseline because loading
  // throws on one it cannot read.
  void SetUp() override {
    BancoDoPrograma::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    configurar("Codigo_Municipio = '2800308', dsUF = 'SE'");
  }
  TConfiguracaoPrincipal carregar() {
    TConfiguracaoPrincipal cfg;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(carregarConfiguracao(conn(), cfg).continuar);
    return cfg;
  }
};

// One row of the table: the SQL assignments to apply, the check of the loaded settings and the
// name shown on failure.
struct Caso {
  const char *sets;
  std::function<void(const TConfiguracaoPrincipal &)> confere;
  const char *nome;
};

// The state changes the meaning of a mode: Campo_17 = '3' gives 6 in SE but 7 in BA, and '6' gives
// 7 in PE but 6 in SP. The authorizer comes from the municipality code instead: 3550308 starts
// with 35 and gives SP, 1501402 starts with 15 and gives SVAN.
TEST_P(ConfiguracaoTest, ConfigurationRowIsCopiedIntoTheSettings) {
  // Several values are matched as exact text: campo_36 picks back-end 2 with '2', while '02' and
  // NULL give 1. NULL and '0' differ for Campo_38, where '0' shows the discount. A city without a
  // separator is taken whole up to 30 characters, so the 32 of the long one lose "AB". Identifier
  // '2' is padded to 000002.
  const QList<Caso> casos = {
      {"dsCGC = '123.456.789-09'", [](auto &c) { EXPECT_TRUE(c.emiteProdutorRural); }, "CPF issuer"},
      {"dsCGC = '11222333000181'", [](auto &c) { EXPECT_FALSE(c.emiteProdutorRural); EXPECT_EQ(c.CNPJ_Emitente, "11222333000181"); }, "CNPJ issuer"},
      {"tipoEnvioNFC = 3", [](auto &c) { EXPECT_EQ(c.tipoDanfNfc, 4); }, "receipt kind 3"},
      {"tipoEnvioNFC = 2", [](auto &c) { EXPECT_EQ(c.tipoDanfNfc, 2); }, "receipt kind 2"},
      {"Campo_17 = '3', dsUF = 'SE'", [](auto &c) { EXPECT_EQ(c.vAmbienteEmissao, 6); }, "SCAN in SE"},
      {"Campo_17 = '3', dsUF = 'BA'", [](auto &c) { EXPECT_EQ(c.vAmbienteEmissao, 7); }, "SCAN in BA"},
      {"Campo_17 = '6', dsUF = 'PE'", [](auto &c) { EXPECT_EQ(c.vAmbienteEmissao, 7); }, "SVC in PE"},
      {"Campo_17 = '6', dsUF = 'SP'", [](auto &c) { EXPECT_EQ(c.vAmbienteEmissao, 6); }, "SVC in SP"},
      {"Campo_38 = NULL", [](auto &c) { EXPECT_FALSE(c.mostrarDescontoItemPrevenda); }, "pre-sale discount NULL"},
      {"Campo_38 = '0'", [](auto &c) { EXPECT_TRUE(c.mostrarDescontoItemPrevenda); }, "pre-sale discount 0"},
      {"campo_36 = '2'", [](auto &c) { EXPECT_EQ(c.dllEnvio, 2); }, "framework back-end"},
      {"campo_36 = '02'", [](auto &c) { EXPECT_EQ(c.dllEnvio, 1); }, "back-end 02"},
      {"campo_36 = NULL", [](auto &c) { EXPECT_EQ(c.dllEnvio, 1); }, "back-end NULL"},
      {"campo_37 = 'x'", [](auto &c) { EXPECT_TRUE(c.tipo_TEF); }, "card kind not a number"},
      {"campo_37 = '2'", [](auto &c) { EXPECT_FALSE(c.tipo_TEF); }, "administrative card kind"},
      {"dsCidade = 'ARACAJU'", [](auto &c) { EXPECT_EQ(c.cidadeEmitente, "ARACAJU"); }, "city without a separator"},
      {"dsCidade = '123456789012345678901234567890AB'",
       [](auto &c) { EXPECT_EQ(c.cidadeEmitente, "123456789012345678901234567890"); }, "long city"},
      {"Campo_43 = NULL", [](auto &c) { EXPECT_EQ(c.vAmbienteNFs, 1); }, "NFS-e environment empty"},
      {"Campo_43 = '2'", [](auto &c) { EXPECT_EQ(c.vAmbienteNFs, 2); }, "NFS-e environment 2"},
      {"nmEmpresa = 'LOJA', dsMenPromocional = 'X'",
       [](auto &c) { EXPECT_EQ(c.nomeFantasiaEmitente, "LOJA"); EXPECT_EQ(c.vMensagemPromocional, "X"); }, "texts"},
      {"Codigo_Municipio = '3550308'", [](auto &c) { EXPECT_EQ(c.cUF, "35"); EXPECT_EQ(c.vAutorizadorUF, "SP"); }, "SP authorizer"},
      {"Codigo_Municipio = '1501402'", [](auto &c) { EXPECT_EQ(c.vAutorizadorUF, "SVAN"); }, "PA authorizer"},
      {"dsCSC = 'ABC', dsIdToken = '2'", [](auto &c) { EXPECT_EQ(c.vCSC, "ABC"); EXPECT_EQ(c.vIdToken, "000002"); }, "CSC"},
      {"CasasPreco = 4, CasasQtd = 2", [](auto &c) { EXPECT_EQ(c.vCasasPreco, 4); EXPECT_EQ(c.vCasasPreco_old, 4); EXPECT_EQ(c.vCasasQtd, 2); }, "decimals"},
      {"nrSerieCertificado = 'ABCD'", [](auto &c) { EXPECT_EQ(c.numeroSerieCertificado, "ABCD"); }, "serial"},
  };
  for (const Caso &caso : casos) {
    SCOPED_TRACE(caso.nome);
    // Puts back just the municipality and the state. Other columns keep what earlier cases wrote,
    // so a new case must set each column its check depends on.
    configurar("Codigo_Municipio = '2800308', dsUF = 'SE'");
    configurar(QString::fromLatin1(caso.sets));
    caso.confere(carregar());
  }
}

TEST_P(ConfiguracaoTest, SixDigitTokenOfTheSettingsFileIsKept) {
  TConfiguracaoPrincipal cfg;
  cfg.vIdToken = "123456";
  configurar("dsIdToken = '9'");
  carregarConfiguracao(conn(), cfg);
  EXPECT_EQ(cfg.vIdToken, "123456");
  // Two digits are not a complete identifier, so this time the row's '9' wins and is padded to
  // 000009; the six digits above were kept against the same row.
  cfg.vIdToken = "12";
  carregarConfiguracao(conn(), cfg);
  EXPECT_EQ(cfg.vIdToken, "000009");
}

TEST_P(ConfiguracaoTest, MissingRowOrBadMunicipalityStopsTheLogin) {
  configurar("Codigo_Municipio = 'XX00000'");
  TConfiguracaoPrincipal cfg;
  EXPECT_THROW(carregarConfiguracao(conn(), cfg), std::runtime_error);
  // Done last, because the first half needs the row in order to spoil its municipality.
  conn().exec("DELETE FROM configuracao");
  EXPECT_THROW(carregarConfiguracao(conn(), cfg), std::runtime_error);
}

TEST_P(ConfiguracaoTest, DeviceSettingsAreReadFromTheSettingsFile) {
  const ConfiguracaoVandrel ini;
  ini.gravar("IMP_FISCAL", "flag", "elgini9");
  ini.gravar("PORTAIMP", "Porta", "usb:epson");
  ini.gravar("PosPrinter", "Modelo", "4");
  ini.gravar("MARCA_BALANCA", "tipo", "TOLEDO");
  ini.gravar("numeroTokenCertificado", "numeroToken", "000007");
  ini.gravar("dllIntegracaoNF", "integrador", "x");
  TConfiguracaoPrincipal cfg;
  lerConfiguracoesVandrel(ini, cfg);
  // Printer model and port come back in capitals whatever the file holds: elgini9 becomes ELGINI9
  // and usb:epson becomes USB:EPSON.
  EXPECT_EQ(cfg.modeloImpressora, "ELGINI9");
  EXPECT_EQ(cfg.vPortaImpressora, "USB:EPSON");
  EXPECT_EQ(cfg.driveSpooler, 4);
  EXPECT_EQ(cfg.marcaBalanca, "TOLEDO");
  EXPECT_EQ(cfg.vIdToken, "000007");
  // The "x" written as integrador is no known back-end, and the result is 1.
  EXPECT_EQ(cfg.dllEnvio, 1);
}

TEST(TextoDoAmbiente, EnvironmentAuthorizerAndBackEnd) {
  TConfiguracaoPrincipal cfg;
  cfg.vAutorizadorUF = "SVRS";
  cfg.vAmbienteEmissao = 1;
  cfg.dllEnvio = 2;
  EXPECT_EQ(textoDoAmbiente(cfg), QString::fromUtf8("NF-e/NFC-e/NFS-e: 1-Produção | SVRS | Fx"));
  cfg.vAmbienteEmissao = 7;
  cfg.dllEnvio = 1;
  EXPECT_EQ(textoDoAmbiente(cfg), QString::fromUtf8("Contingência SVC-RS (SEFAZ Virtual de Contingência) | SVRS | Flex"));
  cfg.vAmbienteEmissao = 9;
  // Mode 9 has no text, so its part goes together with its separator and the line starts at the
  // authorizer.
  EXPECT_EQ(textoDoAmbiente(cfg), "SVRS | Flex");
  // A state code that does not exist gives an empty text, not an error.
  EXPECT_EQ(autorizadorDaUF(99), "");
  EXPECT_EQ(autorizadorDaUF(31), "MG");
}

TEST(MatrizDireitos, KindsAndTheEightHundredRows) {
  MatrizDireitosLogin m;
  // An "X" grants a right and its column decides which: this row gives "V" but not "N", while the
  // next one gives "N" and "I".
  EXPECT_TRUE(m.adicionar({"22", "", "", "", "X", "", ""}));
  EXPECT_TRUE(m.adicionar({"11", "X", "", "", "", "X", ""}));
  EXPECT_TRUE(m.temPermissao("22", "V"));
  EXPECT_FALSE(m.temPermissao("22", "N"));
  EXPECT_TRUE(m.temPermissao("11", "N"));
  EXPECT_TRUE(m.temPermissao("11", "I"));
  EXPECT_TRUE(m.temPermissao("11", "0"));
  EXPECT_FALSE(m.temPermissao("11", "Z"));
  // Codes are matched whole, so "1" does not find "11", and an empty code finds nothing.
  EXPECT_FALSE(m.temPermissao("1", "0"));
  EXPECT_FALSE(m.temPermissao("", "0"));
  // With the two rows above, 798 more make exactly 800, using codes 1000 to 1797. 999 is not among
  // them, so its refusal comes from the full matrix and not from a repeated code.
  for (int i = 0; i < 798; ++i) EXPECT_TRUE(m.adicionar({QString::number(1000 + i), "", "", "", "X", "", ""}));
  EXPECT_FALSE(m.adicionar({"999", "", "", "", "X", "", ""})); // nothing past the matrix
  EXPECT_FALSE(m.temPermissao("999", "V"));
  EXPECT_EQ(m.linhasPreenchidas(), 800);
  m.limpar();
  EXPECT_FALSE(m.temPermissao("22", "V"));
  // After limpar a row can still be read, and its code is blank.
  EXPECT_EQ(m.linha(1)[0], "");
}

} // namespace

// The TEST_P bodies above run only through an instantiation like this one; the two plain TESTs do
// not depend on it.
QUELVAR_BOTH_DATABASES(ConfiguracaoTest);
