/*
 * Checks the report of takings by means of payment, from the SQL totals through the text file and
 * the printer calls to the window that starts them. lerTotaisMeios fills a TotaisMeios, a
 * ConteudoMeios joins it to the headings, and that content becomes either the bytes of a file or a
 * list of calls for one printer model. The window is given a recording printer, so the order of
 * opening, executing, verifying and closing can be compared as strings.
 */
#include "payment_cash/CaixaTestSupport.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "emission/receipts/FormatacaoRecibo.h"
#include "payment/cash/TFrmMeiosPagamento.h"

namespace {

using caixatest::CaixaBase;
using operador::teclar;
using pagamentotest::R;
using ui::Button;

// Records each call as one string in eventos, in the order received, so a test can check the
// sequence without a device.
struct ImpressoraGuardada : ImpressoraMeios {
  QStringList eventos;
  // The value each executar call returns; 1 counts as success, and a test sets another value to
  // play a failing printer.
  int resultado = 1;
  void abrirPorta(const QString& m) override { eventos << "abrir " + m; }
  void fecharPorta(const QString& m) override { eventos << "fechar " + m; }
  QString cabecalhoEmpresa(const QString&) override { return "<CAB>"; }
  EmitenteMeios emitente() override {
    return {"LOJA MODELO LTDA", "11222333000181", "123", "456", "RUA A", "10", "CENTRO", "MANAUS", "AM", "9233334444"};
  }
  // The real formatting functions are used, so the expected texts have the true padding.
  FormatosMeios formatos() override { return {&CentralizarTexto, &FormatarDocumentoEmitente, &AlinharRotuloValor}; }
  int executar(const ChamadaMeios& c, const QString&) override {
    // Written as type, bold and text, so a plain call of type 1 begins with 1:0: in the list.
    eventos << QStringLiteral("%1:%2:%3").arg(int(c.tipo)).arg(c.negrito).arg(c.texto);
    return resultado;
  }
  bool verificarRetorno(int codigo, const QString&, const QString& nome) override {
    eventos << QStringLiteral("verificar %1 %2").arg(nome).arg(codigo);
    return codigo == 1;
  }
};

class TFrmMeiosPagamentoTest : public CaixaBase {
 protected:
  // One fixed day for the sales and the context, so that no result depends on the clock.
  const QDate dia{2026, 12, 16};
  // A sale entry and its cash row of that means.
  void venda(const QString& lanc, const char* meio, const char* valor, const QString& modelo = "65", int operador = 7,
             const QString& status = "N") {
    auto l = conn().query("INSERT INTO Lancto (dsLancamento, cdPessoa, dsStatus, dtEmissao, dsModelo, dsLancamento_1) "
                          "VALUES (:L, 1, :S, :D, :M, :L1)");
    l.bind("L", lanc).bind("S", status).bind("D", QDateTime(dia, QTime(10, 0))).bind("M", modelo);
    // A finished entry, status F, is linked to itself through dsLancamento_1; any other gets NULL
    // there. The second selection looks for that link.
    if (status == "F") l.bind("L1", lanc); else l.bind("L1", db::NullOf::Text);
    l.exec();
    auto c = conn().query("INSERT INTO Caixa (dsLancamento, cdPessoa, dsStatus, vlValor, dsExtenso, dsCaixa, dsFlag, "
                          "dsDeb_Cred, cd_Caixa, cdPessoa_1) VALUES (:L, 1, :S, :V, :E, 'Venda de Produtos', 'F', 'C', 3, :O)");
    // The operator goes into cdPessoa_1, the person who took the money, while cdPessoa holds the
    // customer, 1. fromUtf8 keeps the accent of names such as Cartão.
    c.bind("L", lanc).bind("S", status).bind("V", R(valor)).bind("E", QString::fromUtf8(meio)).bind("O", operador).exec();
  }
  ContextoMeios ctx() { return {dia, "7", "MARIA", "3", "EPSON", "Vandrel Informatica", "(11) 4000-0000"}; }
  ImpressoraGuardada impressora;
};

TEST_P(TFrmMeiosPagamentoTest, BothSelectionsAddUpByMeansAndPostDatedChequesStayOutOfTheTotal) {
  venda("1", "Dinheiro", "30,00");
  venda("2", "Cartão", "30,00");
  venda("3", "Dinheiro", "5,00", "55", 7, "F");  // the second selection: a finished entry with its link
  venda("4", "Ch a Prazo", "20,00");
  venda("5", "Ch a Vista", "10,00");
  venda("6", "Dinheiro", "99,00", "65", 8);      // another operator
  venda("7", "Boleto", "50,00");                 // no means of the report
  // Model 0 accepts every document. Of the two flags, the cash desk is left open and the operator
  // is restricted to 7.
  FiltroMeios f{dia, dia, 0, false, true, "3", "7"};
  const TotaisMeios t = lerTotaisMeios(conn(), f);
  EXPECT_EQ(t[Meio::Dinheiro], R("35,00"));
  // 35,00 in cash, 30,00 by card and the 10,00 cheque at sight make 75,00. The post-dated 20,00,
  // the other operator's 99,00 and the Boleto do not count.
  EXPECT_EQ(t.total(), R("75,00"));
  // Here the cheque line joins both kinds, 20,00 plus 10,00, so the printed lines add up to more
  // than the total.
  EXPECT_EQ(linhasMeios(t, false), (QStringList{"Dinheiro:            35,00", "Cheque:              30,00",
                                                "Cartao:              30,00", "A prazo:             0,00",
                                                "Credito:             0,00", "Deposito Bancario:   0,00"}));
  // With the flag set the line shows cheques at sight only, which agrees with the total.
  EXPECT_EQ(linhasMeios(t, true)[1], "Cheque:              10,00");
  f.somenteOperador = false;
  f.modelo = 2;  // NF-e: only the second selection's row has no document filter
  // The operator filter is off by now, so the 30,00 and the 99,00 are left out because of their
  // document model, 65.
  EXPECT_EQ(lerTotaisMeios(conn(), f)[Meio::Dinheiro], R("5,00"));
  f.somenteEsteCaixa = f.somenteOperador = true;
  EXPECT_EQ(linhaFiltro(f), "Caixa: 3  Operador: 7");
  // vazio tells a period without rows from one whose sums happen to be zero.
  EXPECT_TRUE(lerTotaisMeios(conn(), {dia.addDays(1), dia.addDays(1), 0, false, false, "3", "7"}).vazio);
}

TEST_P(TFrmMeiosPagamentoTest, TheTextFileIsWindows1252WithItsLineEnds) {
  venda("1", "Dinheiro", "30,00");
  venda("2", "Cartão", "30,00");
  ConteudoMeios c;
  // Model 1 is the NFC-e report, and both sales carry the default model 65, so the total is 60,00.
  c.totais = lerTotaisMeios(conn(), {dia, dia, 1, true, true, "3", "7"});
  c.titulo = tituloMeios(1);
  c.datas = "Emitidos entre 16/12/2026 e 16/12/2026";
  c.dataHora = "Data: 16/12/2026 Hora: 10:11:12";
  c.filtro = "Caixa: 3  Operador: 7";
  c.credito = "Vandrel Informatica (11) 4000-0000";
  // Line ends are part of the format: all lines end in CR CR LF except the blank one and the store
  // name, which end in CR LF. An editor or helper that normalises them would break the comparison.
  const QByteArray esperado =
      "           MEIOS DE PAGAMENTO NFC-e\r\r\n"
      "\r\n"
      "               LOJA MODELO LTDA\r\n"
      "            CNPJ-11.222.333/0001-81\r\r\n"
      "       I.E-123     Insc. Municipal: 456\r\r\n"
      "               RUA A, 10, CENTRO\r\r\n"
      "          MANAUS-AM Fone: 9233334444\r\r\n"
      "------------------------------------------------\r\r\n"
      "    Emitidos entre 16/12/2026 e 16/12/2026\r\r\n"
      "        Data: 16/12/2026 Hora: 10:11:12\r\r\n"
      "             Caixa: 3  Operador: 7\r\r\n"
      "          Dinheiro:            30,00\r\r\n"
      "           Cheque:              0,00\r\r\n"
      "          Cartao:              30,00\r\r\n"
      "           A prazo:             0,00\r\r\n"
      "           Credito:             0,00\r\r\n"
      "           Deposito Bancario:   0,00\r\r\n"
      "------------------------------------------------\r\r\n"
      "          TOTAL:               60,00\r\r\n"
      "      Vandrel Informatica (11) 4000-0000\r\r\n";
  const QByteArray feito = arquivoMeios(c, impressora.emitente(), impressora.formatos());
  // On failure the carriage returns are made visible, since a wrong line end could not be seen
  // otherwise.
  EXPECT_EQ(feito, esperado) << QString::fromLatin1(feito).replace("\r", "<CR>").toStdString();
}

TEST_P(TFrmMeiosPagamentoTest, EachPrinterModelGetsItsCallsAndDarumaCodesAreTold) {
  ConteudoMeios c;
  // The headings are single letters so that the tags and spacing around them stand out in the
  // expected texts.
  c.cabecalho = "<CAB>";
  c.titulo = "T";
  c.datas = "D";
  c.dataHora = "H";
  c.filtro = "F";
  c.credito = "V";
  // Only a post-dated cheque has a value, which separates the models: Epson prints 20,00 on the
  // cheque line and Daruma 0,00, while the total stays at 0,00.
  c.totais.valores[int(Meio::ChequePrazo)] = R("20,00");
  const FormatosMeios f = impressora.formatos();
  const auto epson = chamadasMeios("EPSON", c, f);
  ASSERT_EQ(epson.size(), 1u);
  EXPECT_TRUE(epson[0].texto.startsWith("<CAB>\n<b><ce>T</ce></b>\n\n<b><ce>D</ce></b>\n\n"));
  EXPECT_TRUE(epson[0].texto.contains("Cheque:              20,00\n"));
  EXPECT_TRUE(epson[0].texto.endsWith("TOTAL                0,00\n<ce>V</ce>\n<gui></gui><g></g>"));
  const auto daruma = chamadasMeios("DARUMA", c, f);
  ASSERT_EQ(daruma.size(), 3u);
  EXPECT_TRUE(daruma[0].texto.startsWith("<CAB><l></l><b><ce>T</ce></b><sl>2</sl><b><ce>D</ce></b><sl>02</sl>"));
  EXPECT_TRUE(daruma[0].texto.contains("Cheque:              0,00<l></l>"));  // cheques at sight alone
  EXPECT_EQ(daruma[2].texto, "<sl>2</sl><gui></gui>");
  const auto bematech = chamadasMeios("BEMATECH", c, f);
  // Bematech has no markup in one long text here: bold is a flag of each call, and the cut and the
  // drawer are the last two calls.
  ASSERT_EQ(bematech.size(), 8u);
  EXPECT_EQ(bematech[1].negrito, 1);
  EXPECT_EQ(bematech[6].tipo, ChamadaMeios::Guilhotina);
  EXPECT_EQ(bematech[7].tipo, ChamadaMeios::Gaveta);
  const auto elgin = chamadasMeios("ELGINI9", c, f);
  ASSERT_EQ(elgin.size(), 2u);
  EXPECT_TRUE(elgin[0].texto.endsWith("<ce>V</ce>\n\n\n\n\n</corte_parcial></zera>"));
  EXPECT_TRUE(chamadasMeios("SPOOLER", c, f).empty());
  // Code 1 is success and gives no message. A code outside the table falls back to a general text
  // instead of showing its number.
  for (const auto& [codigo, texto] : std::vector<std::pair<int, QString>>{
           {1, ""}, {0, "[0] - Impressora desligada"}, {-11, "[-11] - Impressora matricial, não permite esta impressão"},
           {7, "Retorno não esperado"}})
    EXPECT_EQ(mensagemRetornoDaruma(codigo), texto);
}

TEST_P(TFrmMeiosPagamentoTest, TheWindowPrintsOrSavesAndWithoutAPrinterSavesTheFile) {
  venda("1", "Dinheiro", "30,00");
  QTemporaryDir pasta;
  ContextoMeios semImpressora = ctx();
  // An empty model is how the window knows that there is no printer.
  semImpressora.modeloImpressora.clear();
  TFrmMeiosPagamento j(nullptr, conn(), impressora, semImpressora);
  const QString arquivo = pasta.filePath("meios.txt");
  // Replaces the file question, so the test runs without a dialog and knows where the file goes.
  j.pedirArquivo = [&] { return arquivo; };
  operador::mostrar(j);
  EXPECT_EQ(j.windowTitle(), "Meios de Pagamento");
  EXPECT_EQ(j.rgOperador->button(0)->text(), "7-MARIA");
  roteiro.expectMessage(Button::Ok).text("Nenhuma impressora encontrada.");
  operador::clicar(j.btnImprimir);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("Dinheiro:            30,00\r\r\n"));
  // The printer is opened and closed under the name TXT and no call is executed, so the report
  // went to the file alone.
  EXPECT_EQ(impressora.eventos, (QStringList{"abrir TXT", "fechar TXT"}));

  impressora.eventos.clear();
  TFrmMeiosPagamento k(nullptr, conn(), impressora, ctx());
  operador::mostrar(k);
  // Makes the next call fail; the return value 0 must reach verificarRetorno unchanged, as the
  // recorded event shows.
  impressora.resultado = 0;
  teclar(Qt::Key_F2);
  // Opening, executing, verifying and closing give four events. A fatal assertion protects the
  // indexing below.
  ASSERT_EQ(impressora.eventos.size(), 4);
  EXPECT_TRUE(impressora.eventos[1].startsWith("1:0:<CAB>\n"));
  EXPECT_EQ(impressora.eventos[2], "verificar ImprimeTextoTag 0");
  operador::clicar(k.rgOperador->button(1));
  // The final date is moved first, so the period never starts after it ends on the way.
  for (QDateEdit* d : {k.dtpFinal, k.dtpInicial}) {  // the same section of both a step later: nothing in the period
    operador::clicar(d);
    teclar(Qt::Key_Up);
  }
  EXPECT_EQ(k.dtpInicial->date(), k.dtpFinal->date());
  // Which section steps depends on where the click lands, so the test asks only for a later date
  // than the sales.
  EXPECT_GT(k.dtpInicial->date(), dia);
  roteiro.expectMessage(Button::Ok).text("Não existem dados para este período!");
  teclar(Qt::Key_F3);
  operador::clicar(k.btnSair);
  EXPECT_FALSE(k.isVisible());
}

QUELVAR_BOTH_DATABASES(TFrmMeiosPagamentoTest);

}  // namespace
