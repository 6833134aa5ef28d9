// Journey: a counter sale becomes an authorised NFC-e, on either back-end. The shop's A1 certificate
// sits in its certificates folder and its homologation addresses lead to the authority double on
// loopback, which asks for the client certificate; the CSC is the shop's. From the first start through the login
// (the certificate's password typed when asked), one item rung up, paid in cash, confirmed: the note
// is signed, sent, authorised and saved, and the authority's store, the sale's rows and the issued
// XML agree.
#include "journeys/LojaJornada.h"

namespace {

using namespace jornada;

class EmissaoNFCeJornada : public LojaJornada {};

TEST_P(EmissaoNFCeJornada, CounterSaleIsAuthorisedAndSavedThroughTheNFeComponent) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("Deseja imprimir o DANFE?"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

TEST_P(EmissaoNFCeJornada, CounterSaleIsAuthorisedAndSavedThroughTheClosedComponent) {
  const QString janela = entrarNaLoja(1);
  ASSERT_FALSE(janela.isEmpty());
  venderNoBalcao(janela);
  conferirNota(QStringLiteral("65"), 1);
}

// An NF-e on its own tab: the header with a customer found by name, one item, paid in cash.
TEST_P(EmissaoNFCeJornada, NFeToACustomerIsAuthorisedAndSaved) {
  const QString janela = entrarNaLoja(2);
  ASSERT_FALSE(janela.isEmpty());
  Programa &p = *m_programa;
  if (p.esperarJanela(janela)[QStringLiteral("foco")].toString() != QStringLiteral("EdtCodigo")) p.tecla(janela, QStringLiteral("F10"));
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  destinatarioDeExemplo(p, janela);
  ASSERT_TRUE(focoEm(p, janela, QStringLiteral("EdtCodigo")));
  p.teclas(janela, QStringLiteral("1"));
  p.tecla(janela, QStringLiteral("Return"));
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtDescricao"), QStringLiteral("ARROZ TIPO 1 5KG (EXEMPLO)")));
  ASSERT_EQ(tabularAte(p, janela, QStringLiteral("EdtQtd"))[QStringLiteral("foco")].toString(), QStringLiteral("EdtQtd"));
  p.tecla(janela, QStringLiteral("Tab"));  // leaving the quantity adds the line
  ASSERT_TRUE(p.esperarTexto(janela, QStringLiteral("EdtTotal"), QStringLiteral("27,90")));
  // A note of this kind creates no receivables ("Gerar Financeiro" unticked): no payment window.
  p.tecla(janela, QStringLiteral("F2"));
  ASSERT_FALSE(principalPronta(p, true).isEmpty()) << m_avisos.join(QStringLiteral(" | ")).toStdString();
  conferirNota(QStringLiteral("55"), 1);
  EXPECT_TRUE(m_avisos.contains(QStringLiteral("prévia: DANFe"))) << m_avisos.join(QStringLiteral(" | ")).toStdString();
}

} // namespace

QUELVAR_BOTH_DATABASES(EmissaoNFCeJornada);
