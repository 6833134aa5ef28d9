// The continue command as a table: what each outcome of the issue prints, asks and shows, in order,
// and that a failing print is reported on its own while the later steps still run.
#include "emission/followup/ContinuacaoEmissao.h"

#include <QApplication>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "PassosGravados.h"
#include "platform/ui/testing/ScriptedMessageService.h"

namespace {

// One expected box: a part of its text, the button the scripted user presses, the caption and the
// icon. The texts are UTF-8 and are converted when the expectation is queued.
struct Mensagem {
  const char* trecho;
  ui::Button resposta;
  const char* caption;
  ui::Icon icone;
};

// One row of the table. montar changes an authorised NF-e into the situation under test; mensagens
// and chamadas are then compared in order.
struct Caso {
  const char* nome;
  std::function<void(SituacaoContinuacao&)> montar;
  std::vector<Mensagem> mensagens;
  QStringList chamadas;
  // Steps that must fail, named exactly as they appear in chamadas, arguments included. A failing
  // step is still logged there.
  QStringList falhar = {};
  // What executar must return; false only where the issue itself failed.
  bool continuou = true;
};

// The starting point of every row: issued, printable, neither denied nor paid. A row states only
// what differs from it.
SituacaoContinuacao nfeAutorizada() {
  SituacaoContinuacao s;
  s.emissaoConcluida = s.legendaImprimir = true;
  s.numeroDaNota = QStringLiteral("0000123");
  return s;
}

// Sets both the document type and the tab. They are separate because the exchange coupon follows
// abaNFC, as the rows that set only one of them show.
void nfce(SituacaoContinuacao& s) {
  s.isNFC = s.abaNFC = true;
  s.numeroDaNota = QStringLiteral("045");
}

// A payment alone prints nothing; the rows add card, cash or credit to it. The receipt printer is
// on so that the card slips can come out.
void comPagamento(SituacaoContinuacao& s) {
  s.temPagamento = true;
  s.impressoraRecibos = true;
}

// The amount on credit is fixed. The description decides whether bank slips are issued, and the
// two dates are the range passed to that step.
void crediarioPorBoleto(SituacaoContinuacao& s, const QString& descricao) {
  comPagamento(s);
  s.crediario = Currency::fromInt(300);
  s.descricaoTipoCobranca = descricao;
  s.primeiroVencimento = QDate(2027, 1, 16);
  s.ultimoVencimento = QDate(2027, 3, 16);
}

const Mensagem kImpressora{"Ocorreu algum erro de comunicação com a impressora. Caso haja necessidade, faça a reimpressão desse comprovante.",
                           ui::Button::Ok, "Atenção", ui::Icon::Warning};
const Mensagem k24Horas{"NFC-e emitida em contingencia off-line. Será necessário seu envio em até 24 horas.", ui::Button::Ok, "Aviso",
                        ui::Icon::Information};
const Mensagem kEmail{"Ocorreu algum erro ao tentar enviar o DANFE via email.", ui::Button::Ok, "Atenção", ui::Icon::Warning};

const std::vector<Caso>& casos() {
  // Built once, on the first call, and handed out by reference, so the table exists by the time
  // the suite is instantiated from it.
  static const std::vector<Caso> c = {
      {"NFeAutorizadaImprimeDanfeEEnviaEmail", [](SituacaoContinuacao&) {}, {}, {"[-]", "danfe", "email", "[+]"}},
      {"NFeDenegadaNaoImprimeDanfe", [](SituacaoContinuacao& s) { s.notaDenegada = true; }, {}, {}},
      {"FalhaNaEmissaoSoFecha",
       [](SituacaoContinuacao& s) {
         // With both flags off nothing is printed or asked and executar returns false, even though
         // a bank slip and the NFC tab are set up.
         s.emissaoConcluida = s.legendaImprimir = false;
         crediarioPorBoleto(s, QStringLiteral("BOLETO"));
         s.abaNFC = true;
       },
       {},
       {},
       {},
       false},
      {"NotaPendenteNaoImprimeDanfeMasSeguemOsComprovantes",
       [](SituacaoContinuacao& s) {
         // Only emissaoConcluida is off; legendaImprimir stays on. That is a pending note, not a
         // failed one: no DANFE, but the slips follow and the result is true.
         s.emissaoConcluida = false;
         s.abaNFC = true;
       },
       {},
       {"troca"}},
      {"NFCeDenegadaSemDanfceMasComTrocaReciboEBoletos",
       [](SituacaoContinuacao& s) {
         // A denied note loses its DANFCE and nothing else: the exchange coupon, receipt and bank
         // slips still come out, in that order.
         nfce(s);
         s.notaDenegada = true;
         crediarioPorBoleto(s, QStringLiteral("Boleto Itaú"));
         s.imprimirRecibo = true;
         // The receipt line shows client, note number, cash and card, so 20 in cash reads 12 045
         // 20,00 0,00.
         s.dinheiro = Currency::fromInt(20);
         s.recibo.codigoCliente = QStringLiteral("12");
       },
       {},
       {"troca", "recibo 12 045 20,00 0,00", "boletos 2027-01-16 2027-03-16"}},
      {"NFCeAutorizadaImprimeDanfceECupomDeTroca", [](SituacaoContinuacao& s) { nfce(s); }, {}, {"[-]", "danfce", "[+]", "troca"}},
      {"NFCeOffLineAvisaAs24HorasMesmoComFalhaNaImpressao",
       [](SituacaoContinuacao& s) {
         // The print fails, yet the closing [+] still comes and the 24-hour notice follows the
         // printer warning. The notice must not depend on the paper.
         nfce(s);
         s.nfceOffLine = true;
         // Switching the tab off removes the exchange coupon, keeping this row to the print and
         // its two messages.
         s.abaNFC = false;
       },
       {kImpressora, k24Horas},
       {"[-]", "danfce", "[+]"},
       {"danfce"}},
      {"LembreteDoDifalDepoisDoDanfeEDoEmail",
       [](SituacaoContinuacao& s) { s.vICMSUFDest = Currency::fromDouble(12.34); },
       {{"Lembre-se de preencher a GNRE do DIFAL (Diferencial de Alíquota)", ui::Button::Ok, "Atenção", ui::Icon::Warning}},
       {"[-]", "danfe", "email", "[+]"}},
      {"CartaoNumaNFeSemImpressoraDeRecibos",
       [](SituacaoContinuacao& s) {
         // The cards are confirmed before anything prints. Without a receipt printer the card slip
         // is replaced by a warning, so tef is missing from the calls.
         comPagamento(s);
         s.impressoraRecibos = false;
         s.cartao = Currency::fromInt(100);
       },
       {{"Não existe uma impressora de 48 colunas para impressão do comprovante TEF nesta máquina!", ui::Button::Ok, "Atenção",
         ui::Icon::Warning}},
       {"confirmarCartoes", "[-]", "danfe", "email", "[+]"}},
      {"CartaoNumaNFeComImpressoraJaConfirmadoPelaEmissao",
       [](SituacaoContinuacao& s) {
         // Cards the issue has already confirmed must not be confirmed twice, so confirmarCartoes
         // is absent while the slip is still printed.
         comPagamento(s);
         s.cartao = Currency::fromInt(100);
         s.cartoesConfirmados = true;
       },
       {},
       {"[-]", "danfe", "email", "[+]", "tef"}},
      {"CartaoDeNotaPendenteConfirmadoAntesDosComprovantes",
       [](SituacaoContinuacao& s) {
         // A pending note still has its cards confirmed, ahead of the slips.
         comPagamento(s);
         s.emissaoConcluida = false;
         s.cartao = Currency::fromInt(100);
       },
       {},
       {"confirmarCartoes", "tef"}},
      {"CartaoDeNotaDenegadaNaoConfirmado",
       [](SituacaoContinuacao& s) {
         // For a denied note the confirmation is left out, though the card slip is printed.
         comPagamento(s);
         s.notaDenegada = true;
         s.cartao = Currency::fromInt(100);
       },
       {},
       {"tef"}},
      {"ConfirmacaoQueFalhaAvisaEOsPassosSeguem",
       [](SituacaoContinuacao& s) {
         // A failed confirmation gives its own warning and stops nothing: the DANFE, the email and
         // the card slip follow as usual.
         comPagamento(s);
         s.cartao = Currency::fromInt(100);
       },
       {{"Ocorreu algum erro ao confirmar os cartões desta venda.", ui::Button::Ok, "Atenção", ui::Icon::Warning}},
       {"confirmarCartoes", "[-]", "danfe", "email", "[+]", "tef"},
       {"confirmarCartoes"}},
      {"BoletoEmQualquerCaixaEmiteBoletos",
       [](SituacaoContinuacao& s) { crediarioPorBoleto(s, QStringLiteral("bOlEtO BANCÁRIO")); },
       {},
       {"[-]", "danfe", "email", "[+]", "boletos 2027-01-16 2027-03-16"}},
      {"BoletNuncaEmiteBoletos", [](SituacaoContinuacao& s) { crediarioPorBoleto(s, QStringLiteral("BOLET")); }, {},
       {"[-]", "danfe", "email", "[+]"}},
      {"DuplicatasPerguntadasESoSimImprime",
       [](SituacaoContinuacao& s) {
         // CARNÊ is not a bank slip, so this credit takes the duplicates path. The question
         // appears because imprimirPromissoria is S, and only the Yes prints them.
         crediarioPorBoleto(s, QStringLiteral("CARNÊ"));
         s.imprimirPromissoria = QStringLiteral("S");
       },
       {{"Deseja imprimir a(s) duplicata(s) deste(s) lançamento a prazo?", ui::Button::Yes, "Confirmação", ui::Icon::Confirmation}},
       {"[-]", "danfe", "email", "[+]", "duplicatas"}},
      {"DevolucaoSemReferenciasSaiSemCredito",
       [](SituacaoContinuacao& s) {
         // The question alone is not enough to print a useful slip, so the data is filled too. The
         // false flag comes out as sem-credito, and numeroDaNota is already 0000123 because montar
         // runs on the filled base.
         s.perguntarDevolucao = true;
         s.devolucao = {12, 7, QStringLiteral("MARIA"), s.numeroDaNota, false, QDate(2026, 12, 17), Currency::fromInt(150)};
       },
       {{"Deseja imprimir um comprovante de devolução?", ui::Button::Yes, "Confirmação", ui::Icon::Confirmation}},
       {"[-]", "danfe", "email", "[+]", "devolucao 12 7 MARIA 0000123 sem-credito 2026-12-17 150,00"}},
      {"DevolucaoRecusadaNaoImprime", [](SituacaoContinuacao& s) { s.perguntarDevolucao = true; },
       {{"Deseja imprimir um comprovante de devolução?", ui::Button::No, "Confirmação", ui::Icon::Confirmation}},
       {"[-]", "danfe", "email", "[+]"}},
      {"EmitenteDoComponenteEsperaMesmoDepoisDeFalhar", [](SituacaoContinuacao& s) { s.danfeSemLinhas = true; },
       {{"Ocorreu algum erro ao imprimir o DANFE.", ui::Button::Ok, "Atenção", ui::Icon::Warning}},
       {"[-]", "danfeComponente", "esperar 1500", "email", "[+]"},
       {"danfeComponente"}},
      {"NotaDeServicoImprimeORps",
       [](SituacaoContinuacao& s) {
         // A service note prints the RPS in place of the DANFE and sends no email. The DIFAL
         // amount is set to show that no reminder appears for it.
         s.notaServico = true;
         s.vICMSUFDest = Currency::fromInt(1);
       },
       {},
       {"[-]", "rps", "[+]"}},
      {"CadaFalhaComSuaMensagemEOsDemaisPassosSeguem",
       [](SituacaoContinuacao& s) {
         // Switches on nearly every step so that the complete order can be read in one row, from
         // the DANFE to the bank slips. All of them fail except the return slip, which therefore
         // has a question but no error box.
         crediarioPorBoleto(s, QStringLiteral("BOLETO"));
         s.imprimirPromissoria = QStringLiteral("S");
         // With no client code and no cash, the receipt call reads with an empty field: two
         // spaces, then 0000123 0,00 50,00. The failure list has to repeat that text exactly.
         s.cartao = Currency::fromInt(50);
         s.cartoesConfirmados = true;
         s.imprimirRecibo = true;
         s.abaNFC = true;
         s.perguntarDevolucao = true;
       },
       {{"Ocorreu algum erro ao imprimir o DANFE.", ui::Button::Ok, "Atenção", ui::Icon::Warning},
        kEmail,
        {"Deseja imprimir a(s) duplicata(s)", ui::Button::Yes, "Confirmação", ui::Icon::Confirmation},
        {"Ocorreu algum erro ao imprimir as duplicatas.", ui::Button::Ok, "Atenção", ui::Icon::Warning},
        {"Ocorreu algum erro ao imprimir os comprovantes TEF.", ui::Button::Ok, "Atenção", ui::Icon::Warning},
        {"Deseja imprimir um comprovante de devolução?", ui::Button::Yes, "Confirmação", ui::Icon::Confirmation},
        {"Ocorreu algum erro ao imprimir o cupom de troca.", ui::Button::Ok, "Atenção", ui::Icon::Warning},
        {"Ocorreu algum erro ao imprimir o recibo da venda.", ui::Button::Ok, "Atenção", ui::Icon::Warning},
        {"Ocorreu algum erro ao tentar emitir o Boleto Bancário.", ui::Button::Ok, "Atenção", ui::Icon::Warning}},
       {"[-]", "danfe", "email", "[+]", "duplicatas", "tef", "devolucao 0 0   sem-credito  0,00", "troca",
        "recibo  0000123 0,00 50,00", "boletos 2027-01-16 2027-03-16"},
       {"danfe", "email", "duplicatas", "tef", "troca", "recibo  0000123 0,00 50,00", "boletos 2027-01-16 2027-03-16"}},
  };
  return c;
}

// Instantiated cases are registered as Tabela/TFrmAguardaNFeContinuar, so the plain TESTs below
// can use the same suite name without clashing with this fixture.
class TFrmAguardaNFeContinuar : public ::testing::TestWithParam<Caso> {};

TEST_P(TFrmAguardaNFeContinuar, Caso) {
  const Caso& c = GetParam();
  SituacaoContinuacao s = nfeAutorizada();
  c.montar(s);
  ui::testing::ScriptedMessageService m;
  // The script is queued before executar runs and in table order, so moving a message in a row
  // changes what is tested.
  for (const Mensagem& msg : c.mensagens)
    m.expectMessage(msg.resposta).textContains(QString::fromUtf8(msg.trecho)).caption(QString::fromUtf8(msg.caption)).icon(msg.icone);
  PassosGravados p;
  p.falhar = QSet<QString>(c.falhar.begin(), c.falhar.end());
  // The same recorder is passed as both arguments so that all calls land in one list and their
  // order can be compared. The second may be null, as a test below shows.
  EXPECT_EQ(ContinuacaoEmissao(p, &p).executar(s), c.continuou);
  EXPECT_EQ(p.chamadas, c.chamadas);
  m.verify();
}

// The row's name becomes part of the test name, so it has to be unique and made of plain letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tabela, TFrmAguardaNFeContinuar, ::testing::ValuesIn(casos()),
                         [](const auto& i) { return std::string(i.param.nome); });

// The table compares only parts of the texts. This test pins the whole message, with the reason
// for the failure after a blank line.
TEST(TFrmAguardaNFeContinuar, FalhaMostraOMotivoDaImpressora) {
  ui::testing::ScriptedMessageService m;
  m.expectMessage(ui::Button::Ok)
      .text(QStringLiteral("Ocorreu algum erro ao imprimir o DANFE. A nota fiscal já está gravada; caso haja necessidade, faça a "
                           "reimpressão.\n\nImpressora sem papel"));
  PassosGravados p;
  p.falhar = {QStringLiteral("danfe")};
  ContinuacaoEmissao(p, nullptr).executar(nfeAutorizada());
  m.verify();
}

TEST(TFrmAguardaNFeContinuar, CobrancaPorBoleto) {
  // The description must begin with BOLETO in either case, and anything may follow, as in BOLETOS.
  // A leading space, a missing last letter or swapped letters make it something else.
  for (const char* d : {"BOLETO", "boleto", "Boleto Bancário", "BOLETOS"}) EXPECT_TRUE(cobrancaPorBoleto(QString::fromUtf8(d))) << d;
  for (const char* d : {"BOLET", "", " BOLETO", "CARNÊ", "BOLEOT"}) EXPECT_FALSE(cobrancaPorBoleto(QString::fromUtf8(d))) << d;
}

}  // namespace
