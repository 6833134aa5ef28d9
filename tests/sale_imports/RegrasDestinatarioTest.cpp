// The recipient built from the person and the windows' values: category, indicators and limits.
#include <gtest/gtest.h>

#include "sale/header/RegrasCabecalho.h"
#include "sale/imports/RegrasDestinatario.h"

namespace {

struct CasoCategoria {
  bool nfc;
  const char* cnpj;
  const char* ie;
  const char* categoria;
};

TEST(RegrasDestinatario, AsCincoCategorias) {
  const CasoCategoria casos[] = {
      {true, "11444777000161", "123", "PFSEMIE"}, {false, "11444777000161", "123", "PJCOMIE"},
      {false, "11444777000161", "", "PJSEMIE"},   {false, "", "123", "PFCOMIE"},
      {false, "", "", "PFEMIE"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(destinatario::categoria(c.nfc, c.cnpj, c.ie), c.categoria) << c.cnpj << "/" << c.ie;
}

EntradaDestinatario nfe() {
  EntradaDestinatario e;
  e.codigo = 15;
  e.nome = "JOSÉ  DA  SILVA";
  e.cpfCnpj = "529.982.247-25";
  e.pessoaFisica = true;
  e.vEstado = "SP";
  e.ufJanela = "RJ";
  e.ieJanela = "12.345.678";
  e.cidade = "Niterói";
  e.codigoVendedor = "3";
  return e;
}

TEST(RegrasDestinatario, ConsumidorDoBalcao) {
  EntradaDestinatario e;
  e.codigo = 15;
  e.isNFC = true;
  e.nome = "JOAO";
  e.vEstado = "SP";
  e.pessoaFisica = true;
  e.cpfCnpj = "11444777000161";  // a natural person with 14 digits
  auto r = destinatario::montar(e);
  EXPECT_EQ(r.dest->_CNPJ, "11444777000161");
  EXPECT_TRUE(r.dest->_CPF.isEmpty());
  EXPECT_EQ(r.dest->_xNome, "15-JOAO");
  EXPECT_EQ(r.dest->_UF, "SP");
  EXPECT_EQ(r.dest->_indIEDest, "9");
  EXPECT_EQ(r.dest->_tipoDestinatario, "PFSEMIE");
  EXPECT_EQ(r.dest->_indFinal, 1);
  EXPECT_TRUE(r.dest->_naoContribuinteICMS);
  e.cpfCnpj = "52998224725";
  EXPECT_EQ(destinatario::montar(e).dest->_CPF, "52998224725");
}

TEST(RegrasDestinatario, IndicadoresDaNFe) {
  auto e = nfe();
  auto r = destinatario::montar(e);
  EXPECT_EQ(r.dest->_CPF, "52998224725");
  EXPECT_EQ(r.dest->_xNome, "JOSE DA SILVA");
  EXPECT_EQ(r.dest->_xMun, "Niteroi");
  EXPECT_EQ(r.dest->_indIEDest, "1");
  EXPECT_FALSE(r.dest->_naoContribuinteICMS);
  EXPECT_EQ(r.dest->_indFinal, 0);
  EXPECT_EQ(r.dest->_idDest, 2);
  EXPECT_TRUE(r.isRevenda);
  EXPECT_EQ(r.dest->_tipoDestinatario, "PFCOMIE");
  e.indIEDestPessoa = 1;  // stored as non-contributor
  r = destinatario::montar(e);
  EXPECT_EQ(r.dest->_indIEDest, "9");
  EXPECT_EQ(r.dest->_indFinal, 1);
  e.tipoF5 = true;
  EXPECT_EQ(destinatario::montar(e).dest->_idDest, 1) << "an NF-e of an NFC-e stays internal";
}

TEST(RegrasDestinatario, EstrangeiroImportacaoECortes) {
  auto e = nfe();
  e.estrangeiro = true;
  e.ufJanela = "EX";
  e.documentoJanela = "AB-123";
  e.bairro = "  ";
  e.cidade = "";
  e.xPais = QString(70, QLatin1Char('P'));
  auto r = destinatario::montar(e);
  EXPECT_EQ(r.dest->_idEstrangeiro, "AB-123");
  EXPECT_EQ(r.dest->_xBairro, "EX");
  EXPECT_EQ(r.dest->_xMun, "EX");
  EXPECT_EQ(r.dest->_idDest, 1);
  EXPECT_EQ(r.dest->_xPais.size(), 60) << "the layout's limit";
  e.vendaExportacao = true;
  EXPECT_EQ(destinatario::montar(e).dest->_idDest, 3);
  e = nfe();
  e.importacao = true;
  r = destinatario::montar(e);
  EXPECT_EQ(r.dest->_cMun, "9999999");
  EXPECT_EQ(r.dest->_xMun, "EXTERIOR");
  EXPECT_EQ(r.dest->_UF, "EX");
  EXPECT_TRUE(r.dest->_IE.isEmpty());
  EXPECT_EQ(r.dest->_idDest, 3);
  e = nfe();
  e.nome = QString(80, QLatin1Char('N'));
  e.fone = "(11) 99999-8888 ramal 12";
  e.suframa = "123456789";
  r = destinatario::montar(e);
  EXPECT_EQ(r.dest->_xNome.size(), 60);
  EXPECT_LE(r.dest->_fone.size(), 14);
  EXPECT_TRUE(r.desonerado);
}

TEST(RegrasDestinatario, ValidaCpfCnpj) {
  for (const char* t : {"", "0", "1234567890", "123456789012", "52998224724"})
    EXPECT_FALSE(cabecalho::ValidaCpfCnpj(t)) << t;
  for (const char* t : {"52998224725", "11444777000161"}) EXPECT_TRUE(cabecalho::ValidaCpfCnpj(t)) << t;
}

}  // namespace
