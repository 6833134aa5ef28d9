/*
 * Pins down the small text functions the receipts are built from: centring, label and value
 * alignment, document and key formatting, decimals, and the shop's header for each brand. Expected
 * strings are written out in full where spacing or tags matter, because a single blank more or
 * less shifts a printed column.
 */
#include "emission/receipts/FormatacaoRecibo.h"

#include <gtest/gtest.h>

#include "emission/receipts/CabecalhoEmpresa.h"
#include "platform/posprinter/BibliotecasFabricantes.h"

namespace {

TEST(CentralizarTexto, brancosPelaMetadeDaLargura) {
  // The left margin is half the free width less one: 48 - 16 leaves 32, half is 16, so 15 blanks.
  // No blanks are added on the right.
  EXPECT_EQ(CentralizarTexto(48, "RESUMO DA COMPRA"), QString(15, ' ') + "RESUMO DA COMPRA");
  EXPECT_EQ(CentralizarTexto(48, QString(47, 'x')), QString(47, 'x'));
  // Text wider than the line is returned whole, not cut.
  EXPECT_EQ(CentralizarTexto(48, QString(60, 'x')), QString(60, 'x'));
  EXPECT_EQ(CentralizarTexto(40, ""), QString(19, ' '));
}

TEST(AlinharRotuloValor, valorTerminaNaColuna) {
  const QString r = AlinharRotuloValor(48, "Valor a Pagar R$", "42,30");
  EXPECT_EQ(r, "Valor a Pagar R$" + QString(27, ' ') + "42,30");
  EXPECT_EQ(r.size(), 48);
  // Label and value need 22 characters and only 20 are available, so they are joined without a
  // blank and nothing is lost.
  EXPECT_EQ(AlinharRotuloValor(20, "Valor a Pagar R$", "123456"), "Valor a Pagar R$123456");
  EXPECT_EQ(AlinharRotuloValor(47, "Total R$", "1,00").size(), 47);
}

TEST(FormatarDocumentoEmitente, cnpjECpf) {
  EXPECT_EQ(FormatarDocumentoEmitente("12345678000195"), "12.345.678/0001-95");
  // The length decides the format: 14 digits make a CNPJ, 11 a CPF.
  EXPECT_EQ(FormatarDocumentoEmitente("12345678909"), "123.456.789-09");
}

TEST(FormatarChaveAcessoGrupos, onzeGrupos) {
  const QString chave = "13201212345678000195650010000001231000001239";
  const QString r = FormatarChaveAcessoGrupos(chave);
  // 44 digits in groups of four need ten separators, which gives 54.
  EXPECT_EQ(r.size(), 54);
  EXPECT_TRUE(r.startsWith("1320 1212 3456"));
  // A short key still gets its ten separators, here as trailing blanks.
  EXPECT_EQ(FormatarChaveAcessoGrupos("1234"), "1234" + QString(10, ' '));
}

TEST(FormatarCasasDecimais, mascaraEArredondamento) {
  EXPECT_EQ(MascaraCasasDecimais(0), "0");
  EXPECT_EQ(MascaraCasasDecimais(3), "0.000");
  EXPECT_EQ(FormatarCasasDecimais(0, 3.7), "4");
  // The mask is written with a dot, but the formatted number uses the decimal comma.
  EXPECT_EQ(FormatarCasasDecimais(3, 2.5), "2,500");
  // A value that is not a number prints as zero.
  EXPECT_EQ(FormatarCasasDecimais(2, std::nan("")), "0,00");
}

EmitenteRecibo emitente(const QString& documento) {
  // The name carries a tag, so the header tests can tell the shop's text from the header's own
  // markup.
  return {"MERCADO <g></g>BOM", documento, "123", "456", "RUA A", "10", "CENTRO", "MANAUS", "AM", "9233334444"};
}

TEST(MontarCabecalhoEmpresaCupom, porMarcaComValoresNeutralizados) {
  posprinter::BibliotecaBematech bema;
  const EmitenteRecibo e = emitente("12345678909");
  // Only the brackets inside the shop's values are removed; the tags the header adds itself must
  // stay intact.
  EXPECT_EQ(MontarCabecalhoEmpresaCupom("DARUMA", e, bema),
            "<sn>1</sn><b><ce>MERCADO g/gBOM</ce></b><l></l><ce>CNPJ-123.456.789-09</ce><l></l>"
            "<ce>I.E-123     Insc. Municipal: 456</ce><l></l><ce>RUA A, 10, CENTRO</ce><l></l>"
            "<ce>MANAUS-AM Fone: 9233334444</ce><l></l>");
  EXPECT_TRUE(MontarCabecalhoEmpresaCupom("EPSON", e, bema).endsWith("<ce>MANAUS-AM Fone: 9233334444</ce>"));
  EXPECT_EQ(MontarCabecalhoEmpresaCupom("SPOOLER", e, bema),
            "</zera><a><n><ce>MERCADO g/gBOM</ce></n></a>\n<ce>CNPJ-123.456.789-09</ce>\n"
            "<ce>I.E-123     Insc. Municipal: 456</ce>\n<ce>RUA A, 10, CENTRO</ce>\n<ce>MANAUS-AM Fone: 9233334444</ce>\n");
  // With no brand there is no header, and the text passed in comes back unchanged.
  EXPECT_EQ(MontarCabecalhoEmpresaCupom("", e, bema, "antes"), "antes");
  EXPECT_EQ(MontarCabecalhoEmpresaTagsMaiusculas("SPOOLER", e), "");
  EXPECT_TRUE(MontarCabecalhoEmpresaTagsMaiusculas("ELGINI9", e).endsWith("</CE>\n</linha_simples>\n"));
  const QStringList texto = MontarCabecalhoEmpresaTexto(emitente("12345678000195")).split('\n');
  // The plain text version centres the document on 40 columns, while the address line starts at
  // the margin.
  EXPECT_EQ(texto[1], CentralizarTexto(40, "CNPJ-12.345.678/0001-95"));
  EXPECT_EQ(texto[3], "RUA A, 10, CENTRO");
}

}  // namespace
