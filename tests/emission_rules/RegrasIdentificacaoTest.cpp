// Series, model and emission form of the note on screen.
#include <gtest/gtest.h>

#include "domain/model/ChavesInstalacao.h"
#include "emission/assembly/RegrasIdentificacao.h"

namespace {

const QString kCnpj = QStringLiteral("12345678000195");

TelaIdentificacao tela(bool nfc, int modo = 1) {
  TelaIdentificacao t;
  t.isNFC = nfc;
  t.cnpjEmitente = kCnpj;
  t.vTipoNF = QStringLiteral("1");
  t.modoEmissao = modo;
  return t;
}

TEST(Identificacao, Serie) {
  EXPECT_EQ(getSerieNF(tela(false)), QStringLiteral("1"));
  TelaIdentificacao cpf = tela(false);
  cpf.cnpjEmitente = QStringLiteral("12345678909");
  EXPECT_EQ(getSerieNF(cpf), QStringLiteral("920"));
  // SVC contingency keeps the issuer's series: the authority refuses 900 from a taxpayer's program (244).
  EXPECT_EQ(getSerieNF(tela(false, 6)), QStringLiteral("1"));
  cpf.modoEmissao = 6;
  EXPECT_EQ(getSerieNF(cpf), QStringLiteral("920"));
  TelaIdentificacao servico = tela(false, 6);
  servico.notaIsServico = true;
  EXPECT_EQ(getSerieNF(servico), QStringLiteral("1"));
  EXPECT_EQ(getSerieNF(tela(true, 6)), QStringLiteral("1")) << "an NFC-e has no SVC series";
}

TEST(Identificacao, SeriesConfiguradas) {
  TChavesInstalacao chaves;
  chaves.definirCnpjs(QStringLiteral("SerieNFe2"), {kCnpj});
  chaves.definirCnpjs(QStringLiteral("SerieNFCe65"), {kCnpj});
  TelaIdentificacao nfe = tela(false);
  nfe.series = SeriesConfiguradas::de(chaves);
  EXPECT_EQ(getSerieNF(nfe), QStringLiteral("2"));
  TelaIdentificacao nfc = tela(true);
  nfc.series = nfe.series;
  EXPECT_EQ(getSerieNF(nfc), QStringLiteral("65"));
  nfc.cnpjEmitente = QStringLiteral("11222333000181");
  EXPECT_EQ(getSerieNF(nfc), QStringLiteral("1"));
  nfc.series.serieNFCePorCnpj.insert(nfc.cnpjEmitente, QStringLiteral("0"));
  EXPECT_EQ(getSerieNF(nfc), QStringLiteral("1")) << "a series that is not a non-zero number";
}

TEST(Identificacao, Modelo) {
  EXPECT_EQ(getModeloNF(tela(true)), QStringLiteral("65"));
  TelaIdentificacao t = tela(false);
  EXPECT_EQ(getModeloNF(t), QStringLiteral("55"));
  t.vTipoNF = QStringLiteral("0");
  EXPECT_EQ(getModeloNF(t), QStringLiteral("01"));
  t.emiteProdutorRural = true;
  EXPECT_EQ(getModeloNF(t), QStringLiteral("04"));
  t.notaIsServico = true;
  EXPECT_EQ(getModeloNF(t), QStringLiteral("S"));
}

TEST(Identificacao, FormaDeEmissao) {
  struct {
    bool nfc, offline;
    int modo, esperado;
  } casos[] = {{false, false, 1, 1}, {false, false, 2, 1}, {false, false, 4, 5}, {false, false, 6, 6},
               {false, false, 7, 7}, {false, true, 1, 1},  {true, false, 1, 1},  {true, true, 1, 9},
               {true, false, 4, 1},  {true, false, 6, 1},  {true, true, 7, 9}};
  for (const auto& c : casos) {
    TelaIdentificacao t = tela(c.nfc, c.modo);
    t.nfceOffline = c.offline;
    EXPECT_EQ(getTpEmis(t), c.esperado) << c.nfc << " " << c.offline << " " << c.modo;
  }
}

}  // namespace
