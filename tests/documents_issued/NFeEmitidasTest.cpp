// The issued-note list's rows on both databases: the period (its last day whole), the model, the
// cancelled and correction-letter marks, one number across both models, the order and the counters.
#include "documents/issued/NFeEmitidas.h"
#include "documents_issued/NotasEmitidasFixture.h"

namespace {

// One filter with everything expected from it. The filter is filled by position: first day, last
// day, model, typed number, letters only, cancelled only.
struct Caso {
  const char* nome;
  FiltroNFeEmitidas filtro;
  QStringList linhas;  // number | model | situation | emission form | cancelled
  // Compared as text, so the decimal comma and both decimals have to match.
  const char* total;
  int autorizadas;
};

const QDate kMaio1(2024, 5, 1), kMaio31(2024, 5, 31);

// May adds up to 100,00 + 20,50 + 10,00 = 130,50; note 7, with an empty key and the mark N, is in
// neither the list nor the total. The count of 4 is not the number of rows listed: four May rows
// are stored with situation 0, the correction letter among them, but three are listed. A typed
// number sets the other filters aside: NumeroNosDoisModelos asks for one day of 2020, model 65 and
// cancelled notes, yet expects all three rows of 120, the letter as a row of its own.
const Caso kCasos[] = {
    {"PeriodoSemNotas", {QDate(2020, 1, 1), QDate(2020, 1, 31), {}, {}, false, false}, {}, "0,00", 0},
    {"MaioInteiro", {kMaio1, kMaio31, {}, {}, false, false},
     {"120|55|Autorizado o Uso|Emissão normal|", "120|65|Autorizado o Uso|Contingência off-line|", "99|65|Cancelada|Emissão normal|S"},
     "130,50", 4},
    {"UltimoDiaComHora", {kMaio31, kMaio31, {}, {}, false, false}, {"99|65|Cancelada|Emissão normal|S"}, "10,00", 1},
    {"SoNFCe", {kMaio1, kMaio31, QStringLiteral("65"), {}, false, false},
     {"120|65|Autorizado o Uso|Contingência off-line|", "99|65|Cancelada|Emissão normal|S"}, "30,50", 2},
    {"SoCanceladas", {kMaio1, kMaio31, {}, {}, false, true}, {"99|65|Cancelada|Emissão normal|S"}, "10,00", 1},
    {"SoCartasDeCorrecao", {kMaio1, kMaio31, {}, {}, true, false}, {"120|55|Autorizado o Uso|Emissão normal|"}, "0,00", 2},
    {"NumeroNosDoisModelos", {QDate(2020, 1, 1), QDate(2020, 1, 1), QStringLiteral("65"), QStringLiteral("120"), false, true},
     {"120|55|Autorizado o Uso|Emissão normal|", "120|55|Autorizado o Uso|Emissão normal|", "120|65|Autorizado o Uso|Contingência off-line|"},
     "120,50", 3},
    {"Junho", {QDate(2024, 6, 1), QDate(2024, 6, 30), QStringLiteral("55"), {}, false, false}, {"1000|55|Denegada|Emissão normal|"}, "5,00", 0},
};

// Nothing is inserted on set-up, so each test calls inserirNotas before it queries.
class NFeEmitidasTest : public notasemitidas::Base {};

TEST_P(NFeEmitidasTest, ListsThePeriodsNotesWithTheirCounters) {
  inserirNotas();
  for (const Caso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    const NotasEmitidas r = Vnd_NFeEmitidas(conn(), c.filtro);
    QStringList linhas;
    // Joining each row into one string lets a single comparison check content, row count and order
    // together.
    for (const NotaEmitida& n : r.linhas)
      linhas << QStringList{n.numero, n.modelo, n.situacao, n.tipoEmissao, n.cancelado}.join(QLatin1Char('|'));
    EXPECT_EQ(linhas, c.linhas);
    EXPECT_EQ(r.valorTotal.toString(2, false), QLatin1String(c.total));
    EXPECT_EQ(r.nrAutorizadas, c.autorizadas);
  }
}

// The correction letters that go with an export: the period's (of the model chosen), or the typed
// note's; none when the list holds only cancelled notes or only the letters themselves.
TEST_P(NFeEmitidasTest, TheLettersOfAnExportAreThePeriodsOrTheTypedNotes) {
  inserirNotas();
  // The letter is dated 4 May, so a period ending on 3 May finds none, while typing 120 finds it
  // even with a period in 2020.
  const struct {
    const char* nome;
    FiltroNFeEmitidas filtro;
    int cartas;
  } casos[] = {
      {"Maio", {kMaio1, kMaio31, {}, {}, false, false}, 1},
      {"MaioNFe", {kMaio1, kMaio31, QStringLiteral("55"), {}, false, false}, 1},
      {"MaioNFCe", {kMaio1, kMaio31, QStringLiteral("65"), {}, false, false}, 0},
      {"AntesDaCarta", {kMaio1, QDate(2024, 5, 3), {}, {}, false, false}, 0},
      {"NotaDigitada", {QDate(2020, 1, 1), QDate(2020, 1, 1), {}, QStringLiteral("120"), false, false}, 1},
      {"OutraNotaDigitada", {QDate(2020, 1, 1), QDate(2020, 1, 1), {}, QStringLiteral("99"), false, false}, 0},
      {"SoCanceladas", {kMaio1, kMaio31, {}, {}, false, true}, 0},
      {"SoCartas", {kMaio1, kMaio31, {}, {}, true, false}, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::vector<NotaEmitida> cartas = cartasCorrecaoDaExportacao(conn(), c.filtro);
    // Stops the test on a wrong size, because cartas[0] below would otherwise be read from an
    // empty vector.
    ASSERT_EQ(cartas.size(), size_t(c.cartas));
    if (c.cartas) {
      EXPECT_EQ(cartas[0].chave, notasemitidas::kChave55);
      EXPECT_EQ(cartas[0].xml, "<evento/>");
    }
  }
}

TEST_P(NFeEmitidasTest, RowsCarryTheirRecipientKeyDayAndProtocol) {
  inserirNotas();
  // Model 55 has two rows in May, the note and its letter, but the list gives one.
  const NotasEmitidas r = Vnd_NFeEmitidas(conn(), {kMaio1, kMaio31, QStringLiteral("55"), {}, false, false});
  ASSERT_EQ(r.linhas.size(), 1u);
  const NotaEmitida& n = r.linhas.front();
  // Stored as Oficina João; the list returns it in capitals, the accented letter included.
  EXPECT_EQ(n.destinatario, "OFICINA JOÃO");
  EXPECT_EQ(n.chave, notasemitidas::kChave55);
  EXPECT_EQ(n.emissao, QDate(2024, 5, 2));
  // The note's own protocol; the letter under the same number and key ends in 2.
  EXPECT_EQ(n.protocolo, "128240000000001");
  EXPECT_EQ(n.cdPessoa, 2);
}

// An NF-e and an NFC-e of one number: each row's own recipient.
TEST_P(NFeEmitidasTest, TheRecipientsAddressIsThatOfTheRowsNumberAndModel) {
  inserirNotas();
  // Number 120 belongs to person 1 as model 65 and to person 2 as model 55, so a lookup by number
  // alone could return the wrong address.
  EXPECT_EQ(emailDestinatarioDaNota(conn(), QStringLiteral("120"), QStringLiteral("65")), "maria@cliente.example");
  EXPECT_EQ(emailDestinatarioDaNota(conn(), QStringLiteral("120"), QStringLiteral("55")), "joao@empresa.example");
  EXPECT_EQ(emailDestinatarioDaNota(conn(), QStringLiteral("7"), QStringLiteral("65")), "");  // no key: not issued
}

// TEST_P only registers patterns; they need the suite instantiated with its parameters to run.
QUELVAR_BOTH_DATABASES(NFeEmitidasTest);

}  // namespace
