/*
 * Checks the sale header's lookup tables and rules by direct calls, with no window or database.
 * The table tests hold the expected values in local arrays whose rows follow the index passed to
 * the lookup, and compare entry by entry. Where the number of entries is checked first, a new
 * entry without its expected row stops the test. The rule tests go through boundary cases of
 * documents, dates and freight, and the last one fills a recipient from a header and reads its tax
 * indicators.
 */
#include <gtest/gtest.h>

#include "sale/header/RegrasCabecalho.h"
#include "sale/header/ConsultaPrevendas.h"
#include "sale/header/TabelasCabecalho.h"

namespace {

using namespace cabecalho;

// Kinds are written as one string of letters, since juntar joins a list without a separator. Order
// therefore counts: a list of D then F matches "DF" and not "FD". The two offered columns are the
// answers of tiposOferecidos with its second argument false and true.
struct CasoNatureza {
  int natureza;
  const char* oferecidos;
  const char* oferecidosNaLista;
  const char* recusados;  // of the kinds C D F P T U I
  bool referencia;
  bool semFrete;
};

// Offering and refusing are separate rules, so one column cannot be worked out from the other.
// Nature 2 offers D and F but refuses D, while nature 4 does not offer C and still does not refuse
// it.
const CasoNatureza kNaturezas[] = {
    {0, "C", "C", "FT", false, false},           {1, "C", "C", "DFPTUI", true, false},
    {2, "DF", "CDFPTI", "CDPTUI", true, false},  {3, "CDFPTUI", "CDFPTUI", "", false, false},
    {4, "DF", "CDFPTI", "", false, false},       {5, "CDFPTUI", "CDFPTUI", "", false, false},
    {6, "CDFPTUI", "CDFPTUI", "", false, false}, {7, "I", "I", "CDFPTU", false, false},
    {8, "CDFPTUI", "CDFPTUI", "", true, true},   {9, "DF", "CDFPTI", "", false, false},
    {10, "C", "C", "", false, false},            {11, "CDFPTUI", "CDFPTUI", "", false, false},
    {12, "I", "I", "CDFPTU", false, true},
};

QString juntar(const QStringList& l) { return l.join(QString()); }

TEST(TabelasCabecalho, EachNatureOffersAndRefusesItsPersonKinds) {
  ASSERT_EQ(quantidadeDeNaturezas(), int(std::size(kNaturezas)));
  for (const CasoNatureza& c : kNaturezas) {
    SCOPED_TRACE(c.natureza);
    EXPECT_EQ(juntar(tiposOferecidos(c.natureza, false)), QLatin1String(c.oferecidos));
    EXPECT_EQ(juntar(tiposOferecidos(c.natureza, true)), QLatin1String(c.oferecidosNaLista));
    QString recusados;
    // Refused letters are collected in this fixed order, so the expected strings must keep it too:
    // nature 2 gives "CDPTUI", every kind but F.
    for (const char* k : {"C", "D", "F", "P", "T", "U", "I"})
      if (tipoRecusado(c.natureza, QLatin1String(k))) recusados += QLatin1String(k);
    EXPECT_EQ(recusados, QLatin1String(c.recusados));
    EXPECT_EQ(naturezaOperacao(c.natureza).referencia, c.referencia);
    EXPECT_EQ(naturezaOperacao(c.natureza).semFrete, c.semFrete);
  }
  EXPECT_TRUE(tiposOferecidos(-1, false).isEmpty());  // no nature, no kinds
  EXPECT_FALSE(tipoRecusado(-1, QStringLiteral("F")));
}

TEST(TabelasCabecalho, KindsFreightPresenceAndRegisterTexts) {
  // In consulta, -1 marks a type without a search, and a null primeiraData one whose first date
  // caption is absent.
  struct {
    int item;
    const char* legenda;
    bool lancamento, servico;
    const char* saida;
    int consulta;
    const char* primeiraData;
  } tipos[] = {{0, "F5 Emitir NF-e de uma NFC-e", true, false, "[F4] Cancelar", int(TTipoConsulta::cupom), "NFC-e do dia"},
               {1, "F6 Pedido (Produtos)", true, false, "[F4] Cancelar", int(TTipoConsulta::pedido), "Pedidos do dia"},
               {2, "F7 Natureza da Operação", false, false, "[F4] Sair", -1, nullptr},
               {3, "F8 Pedido (Serviços)", true, true, "[F4] Cancelar", int(TTipoConsulta::os), "O.S. do dia"},
               {4, "F9 Pré-Venda/OS (Produtos)", true, false, "[F4] Cancelar", int(TTipoConsulta::prevenda), nullptr},
               {5, "F11 Serviço", false, true, "[F4] Sair", -1, nullptr},
               {6, "F12 OS (Serviços)", true, true, "[F4] Cancelar", int(TTipoConsulta::prevendaOS), "O.S. do dia"}};
  ASSERT_EQ(quantidadeDeTipos(), 7);
  for (const auto& t : tipos) {
    EXPECT_EQ(QString::fromUtf8(tipoDeLancamento(t.item).legenda), QString::fromUtf8(t.legenda));
    EXPECT_EQ(tipoDeLancamento(t.item).campoLancamento, t.lancamento) << t.item;
    EXPECT_EQ(tipoDeLancamento(t.item).servico, t.servico) << t.item;
    EXPECT_STREQ(tipoDeLancamento(t.item).saida, t.saida);
    EXPECT_EQ(tipoDeLancamento(t.item).consulta, t.consulta) << t.item;
    // fromUtf8 turns a null pointer into a null string, so types without a date caption compare
    // equal without a separate branch.
    EXPECT_EQ(QString::fromUtf8(tipoDeLancamento(t.item).datas[0]), QString::fromUtf8(t.primeiraData)) << t.item;
  }
  const char* const rotulos[] = {"Frete Emitente", "Frete Destinat", "Frete Terceir", "Trans Própr Emit",
                                 "Trans Própr Dest", "(Sem Frete)"};
  const int modos[] = {0, 1, 2, 3, 4, 9};
  // The limit comes from the table under test, so both arrays above need an entry for each freight
  // type. Position and code part ways at the end: index 5, without freight, has code 9.
  for (int i = 0; i < quantidadeDeFretes(); ++i) {
    EXPECT_EQ(QString::fromUtf8(tipoDeFrete(i).rotulo), QString::fromUtf8(rotulos[i]));
    EXPECT_EQ(tipoDeFrete(i).modFrete, modos[i]);
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(codigoPresenca(i), i);
  // The presence list skips codes too: indexes 0 to 5 are their own codes, but the seventh entry
  // stands for 9.
  EXPECT_EQ(codigoPresenca(6), 9);
  EXPECT_EQ(legendasPresenca().value(6), QStringLiteral("9 - Operação não presencial, outros"));
  EXPECT_EQ(cadastradoComo("F"), QStringLiteral("FORNECEDOR e ou FABRICANTE"));
  EXPECT_EQ(cadastradoComo("T"), QStringLiteral("CARTÃO"));
  // An unknown kind gives an empty text.
  EXPECT_EQ(cadastradoComo("X"), QString());
}

// The document's length decides first. With 11 digits the registration "123" changes nothing; with
// 14, a blank registration or the mark 1 makes a non-contributor; with 6 digits and a
// registration, even the mark does not.
TEST(RegrasCabecalho, NonContributorIssueDateAndDocuments) {
  EXPECT_TRUE(destinatarioNaoContribuinte("52998224725", "123", 0));      // a CPF
  EXPECT_TRUE(destinatarioNaoContribuinte("11444777000161", " ", 0));     // no registration
  EXPECT_TRUE(destinatarioNaoContribuinte("11444777000161", "123", 1));   // marked
  EXPECT_FALSE(destinatarioNaoContribuinte("11444777000161", "123", 0));  // contributor
  EXPECT_FALSE(destinatarioNaoContribuinte("123456", "123", 1));          // other length with registration
  const QDate hoje(2026, 12, 17);
  // The limit is inclusive: from 17 December, 30 days back is 17 November and passes, while 16
  // November is refused.
  EXPECT_TRUE(dataDeEmissaoAceita(hoje.addDays(-30), hoje));
  EXPECT_FALSE(dataDeEmissaoAceita(hoje.addDays(-31), hoje));
  // The result is the refusal text, and empty means accepted. The three flags stand for coupon,
  // order and pre-sale; each refused case sets the other two, to show that they cannot replace the
  // one the type needs.
  EXPECT_EQ(documentosDoTipo(0, false, true, true),
            "Este tipo de lançamento só é válido quando pelo menos um cupom fiscal estiver selecionado.");
  EXPECT_EQ(documentosDoTipo(3, true, false, true),
            "Este tipo de lançamento só é válido quando pelo menos um pedido ou O.S. estiver selecionado.");
  EXPECT_EQ(documentosDoTipo(4, true, true, false),
            "Este tipo de lançamento só é válido quando pelo menos uma prevenda estiver selecionado.");
  // Type 2 needs no document at all.
  EXPECT_TRUE(documentosDoTipo(2, false, false, false).isEmpty());
  EXPECT_TRUE(documentosDoTipo(0, true, false, false).isEmpty());
}

TEST(RegrasCabecalho, DocumentsShownCheckedAndDeliveryFreightRounded) {
  // Spaces are dropped before the 14 digits get their punctuation.
  EXPECT_EQ(formatarDocumento("11 444 777 000161"), "11.444.777/0001-61");
  EXPECT_EQ(formatarDocumento("52998224725"), "529.982.247-25");
  EXPECT_EQ(formatarDocumento("1144477700016"), "1144477700016");  // 13 digits as stored
  EXPECT_TRUE(ValidaCpfCnpj("52998224725"));
  EXPECT_FALSE(ValidaCpfCnpj("52998224726"));  // last digit wrong
  EXPECT_FALSE(ValidaCpfCnpj("123"));
  EXPECT_TRUE(ValidaCpfCnpj("11444777000161"));
  EXPECT_FALSE(ValidaCpfCnpj("11444777000162"));
  // The minus sign brings this to 14 characters, so the length alone would let it through; it has
  // to fail as a non-digit.
  EXPECT_FALSE(ValidaCpfCnpj("-1444777000161"));
  // The amount is rounded to whole units: 0,40 and 0,50 both give 0, but 0,60 gives 1 and so still
  // counts as freight.
  EXPECT_TRUE(freteArredondadoZero(*Currency::fromString("0,40")));
  EXPECT_TRUE(freteArredondadoZero(*Currency::fromString("0,50")));  // half to even
  EXPECT_FALSE(freteArredondadoZero(*Currency::fromString("0,60")));
}

}  // namespace

// The recipient the header gives the note carries its indicators: a contributor is one with its state
// registration, anyone else (a person, a company without one) buys as the final consumer.
TEST(RegrasCabecalho, RecipientIndicatorsFollowTheRegistration) {
  // "ISENTO" is text in the registration field but counts as having none, so that company gets the
  // same 9 and 1 as one with the field empty.
  const struct {
    const char* documento;
    const char* ie;
    const char* indIEDest;
    int indFinal;
  } casos[] = {
      {"11444777000161", "110042490114", "1", 0},
      {"11444777000161", "", "9", 1},
      {"52998224725", "", "9", 1},
      {"11444777000161", "ISENTO", "9", 1},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.ie);
    // Header and recipient are new for each case, so no indicator can carry over from the row
    // before.
    CabecalhoNFe c;
    c.destinatario.cpfCnpj = QString::fromLatin1(k.documento);
    c.destinatario.ie = QString::fromLatin1(k.ie);
    TDestinatario2G d;
    preencherDestinatario(d, c);
    EXPECT_EQ(d._indIEDest, QLatin1String(k.indIEDest));
    EXPECT_EQ(d._indFinal, k.indFinal);
  }
}
