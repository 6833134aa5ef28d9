// The RPS of a service note: the slip on the receipt printer double when asked for (every brand,
// ELGINI9 and SPOOLER in the component's markup), the A4 report's values, its PDF named by the
// NFS-e number's digits, and the boxes that are not numbers.
#include "emission/reports/ReciboRPS.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "../emission_receipts/EstacaoDeTeste.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

// Checks the provisional service receipt in its two forms, the 48-column slip and the A4 report
// saved as PDF, from a single sample note. entrada() feeds relatorioRPS and corpoReciboRPS
// directly for the values, and ImprimirReciboRPS for the whole run, in which the user's answer
// decides whether the slip is printed. The printer and the message box are test doubles, and each
// expected question must be queued before the call that asks it. PDFs go to a temporary folder
// created by each test.
EntradaReciboRPS entrada() {
  EntradaReciboRPS r;
  r.numeroNFSe = QStringLiteral("2026/0457");
  r.codigoVerificacao = QStringLiteral("AB12");
  r.numeroDaNota = QStringLiteral("88");
  r.dataServidor = QStringLiteral("17/12/2026");
  r.hora = QStringLiteral("10:00:00");
  r.tomadorNome = QStringLiteral("MARIA DA SILVA");
  r.tomadorCPF = QStringLiteral("12345678909");
  r.tomadorLogradouro = QStringLiteral("rua b");
  r.tomadorNumero = QStringLiteral("5");
  r.tomadorBairro = QStringLiteral("CENTRO");
  r.tomadorMunicipio = QStringLiteral("cuiaba");
  r.tomadorUF = QStringLiteral("MT");
  r.servicos = {{QStringLiteral("instalacao"), 2, Currency::fromInt(500), Currency::fromInt(1000), Currency::fromInt(1000), 5}};
  r.baseISS = Currency::fromInt(1000);
  r.valorISS = Currency::fromInt(50);
  r.total = QStringLiteral("1.000,00");
  r.inss = QStringLiteral("110,00");
  r.ir = QStringLiteral("15,00");
  r.csll = QStringLiteral("10,00");
  r.cidade = QStringLiteral("CUIABA,");
  r.simples = true;
  return r;
}

// A missing box gives "<ausente>", so it cannot pass for a box that printed empty.
QString campo(const relatorio::Pagina& p, const char* nome) {
  const relatorio::Colocado* c = p.elemento(QString::fromLatin1(nome));
  return c ? c->texto() : QStringLiteral("<ausente>");
}

TEST(ImprimirReciboRPS, ReportValuesAndNetValue) {
  relatorio::Relatorio rel = relatorioRPS(entrada());
  const std::vector<relatorio::Pagina> p = rel.preparar();
  ASSERT_EQ(p.size(), 1u);
  // Net value is the total less INSS, IR and CSLL: 1000 - 110 - 15 - 10 = 865. The ISS of 50 is
  // not taken off.
  EXPECT_EQ(campo(p[0], "QrlValorLiquido"), QStringLiteral("865,00"));
  // The sample customer has only a CPF, and the document box shows it.
  EXPECT_EQ(campo(p[0], "qrlTCNPJ"), QStringLiteral("12345678909"));
  EXPECT_EQ(campo(p[0], "qrlOptanteSimples"), QStringLiteral("Sim"));
  EXPECT_EQ(campo(p[0], "qrlDesconto"), QStringLiteral("0,00"));
  EXPECT_EQ(campo(p[0], "qrlAliquota"), QStringLiteral("5,00"));
  // The configured city ends in a comma, "CUIABA,", which must not reach the heading.
  EXPECT_EQ(campo(p[0], "QRLabel1"), QStringLiteral("PREFEITURA DE CUIABA"));
  EXPECT_EQ(campo(p[0], "qrMemoDescriminacao"), QStringLiteral("INSTALACAO  Quantidade: 2,00 x R$ 500,00 Valor Total R$ 1000,00"));
  const QStringList corpo = corpoReciboRPS(entrada(), QStringLiteral("EPSON"));
  // The slip joins the NFS-e number and the note's own number with a slash, 2026/0457 and 88.
  EXPECT_EQ(corpo.at(3), QStringLiteral("     RPS: 2026/0457/88"));
  EXPECT_TRUE(corpo.contains(QStringLiteral("CPF.....: 12345678909 Insc Est: ")));
  EXPECT_TRUE(corpo.contains(QStringLiteral("INSTALACAO - R$ 1000,00")));
  EXPECT_TRUE(corpoReciboRPS(entrada(), QStringLiteral("ECFDARUMA")).startsWith(QStringLiteral("RECIBO PROVISÓRIO DE SERVIÇOS")));
  EntradaReciboRPS ruim = entrada();
  // A withheld amount that cannot be read as a number raises an error instead of counting as zero,
  // which would overstate the net value.
  ruim.ir = QStringLiteral("quinze");
  EXPECT_THROW(valorLiquidoRPS(ruim), std::runtime_error);
}

// An empty brand means that there is no receipt printer, and the last test uses it that way.
ConfiguracaoRecibos configuracao(const QString& marca) {
  ConfiguracaoRecibos c;
  c.modeloImpressora = marca;
  c.driveSpooler = 2;
  c.dsCSC = QStringLiteral("CSC");
  c.codigoUsuario = QStringLiteral("7");
  c.nomeUsuario = QStringLiteral("ANA");
  c.emitente = {"MERCADO BOM", "12345678000195", "123", "456", "RUA A", "10", "CENTRO", "MANAUS", "AM", "92"};
  return c;
}

// The parameter is the printer brand. The class needs its own name because googletest does not
// allow TEST and TEST_P in one suite.
class ImprimirReciboRPSPorMarca : public ::testing::TestWithParam<const char*> {};

TEST_P(ImprimirReciboRPSPorMarca, SlipWhenAskedThenTheA4Pdf) {
  EstacaoDeTeste s(configuracao(QString::fromLatin1(GetParam())));
  QTemporaryDir pasta;
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::Yes).text(QStringLiteral("Deseja imprimir o RPS provisório na impressora de 48 colunas?"));
  int previas = 0;
  const QString pdf = ImprimirReciboRPS(s.estacao, entrada(), pasta.path(), [&](const auto&, const QString&) { ++previas; });
  const testsupport::Impressao r = s.impresso();
  const QStringList l = r.linhas();
  // Exactly one matching line also proves that a single copy was printed, whatever markup the
  // brand adds around the text.
  EXPECT_EQ(l.filter(QStringLiteral("RPS: 2026/0457/88")).size(), 1) << l.join(u'|').toStdString();
  EXPECT_EQ(l.filter(QStringLiteral("Usuario: 7-ANA")).size(), 1);
  // The slash in 2026/0457 would split the path, so the file name keeps only the digits, 20260457.
  EXPECT_EQ(pdf, QDir(pasta.path()).filePath(QStringLiteral("Nota Fiscal de Servico/Reimpressão/20260457.pdf")));
  EXPECT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(previas, 1);
  msgs.verify();
}

INSTANTIATE_TEST_SUITE_P(Marcas, ImprimirReciboRPSPorMarca, ::testing::Values("DARUMA", "EPSON", "BEMATECH", "ELGINI9", "SPOOLER"));

TEST(ImprimirReciboRPS, NoPrinterOrNoMeansOnlyTheReportAndASecondPrintOverwrites) {
  // The block destroys the first station and its message double before the second pair is built,
  // while the folder lives on, so both runs write to the same place.
  QTemporaryDir pasta;
  {
    EstacaoDeTeste s(configuracao(QString()));
    ui::testing::ScriptedMessageService msgs;  // no question at all
    // The preview callback is empty here, and the run must still complete without it.
    ImprimirReciboRPS(s.estacao, entrada(), pasta.path(), {});
    EXPECT_TRUE(s.impresso().linhas().isEmpty());
  }
  EstacaoDeTeste s(configuracao(QStringLiteral("EPSON")));
  ui::testing::ScriptedMessageService msgs;
  msgs.expectMessage(ui::Button::No);
  const QString pdf = ImprimirReciboRPS(s.estacao, entrada(), pasta.path(), {});
  EXPECT_TRUE(s.impresso().linhas().isEmpty());
  // Both runs share the same NFS-e number, so a single file in the folder means the second PDF
  // replaced the first.
  EXPECT_EQ(QDir(QFileInfo(pdf).path()).entryList(QDir::Files), QStringList{QStringLiteral("20260457.pdf")});
  msgs.verify();
}

}  // namespace
