/*
 * Checks the markup interpreter by round trip: tagged text is interpreted in one of three
 * dialects, encoded as ESC/POS and decoded again, and the tests look at the lines, cuts, drawer
 * pulses and QR codes that come out. A table covers the dialects, and separate tests cover
 * alignment and fonts. Another checks the function that makes outside text harmless before it is
 * placed in markup.
 */
#include "platform/posprinter/Marcacao.h"

#include <gtest/gtest.h>

#include "platform/posprinter/Codificador.h"
#include "testsupport/impressora/DecodificadorEscPos.h"

using namespace posprinter;
using testsupport::decodificarEscPos;
using testsupport::TipoEvento;

namespace {

// One input and all that the decoder should find in it; cortes, gavetas and qrcodes are compared
// even when zero or empty, so a stray command also fails the case.
struct CasoMarcacao {
  const char* nome;
  DialetoMarcacao dialeto;
  const char* texto;
  QStringList linhas;
  int cortes, gavetas;
  QStringList qrcodes;
};

class MarcacaoTest : public ::testing::TestWithParam<CasoMarcacao> {};

TEST_P(MarcacaoTest, decodificaComoEscrito) {
  const CasoMarcacao& c = GetParam();
  const auto r = decodificarEscPos(codificar(ConjuntoComandos::EscPos, interpretarMarcacao(c.dialeto, QString::fromUtf8(c.texto))));
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty());
  EXPECT_EQ(r.linhas(), c.linhas);
  EXPECT_EQ(r.contar(TipoEvento::Corte), c.cortes);
  EXPECT_EQ(r.contar(TipoEvento::Gaveta), c.gavetas);
  EXPECT_EQ(r.qrcodes(), c.qrcodes);
}

// In "componente" the upper-case <CE> works like <ce>, and </lf> adds the empty line between A and
// B. An unknown tag or a lone "<" is printed as it stands. In "controleDescartado" the literal is
// split after \x1b because the b that follows is a hex digit and would be read as part of the
// escape. The names become gtest test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, MarcacaoTest,
    ::testing::Values(
        CasoMarcacao{"componente", DialetoMarcacao::Componente, "<CE>A</CE>\n</lf>B</pular_linhas></corte_parcial>",
                     {"A", "", "B"}, 1, 0, {}},
        CasoMarcacao{"tagDesconhecidaImpressaComoTexto", DialetoMarcacao::Componente, "<x>y</x> a<b\n", {"<x>y</x> a<b"}, 0, 0, {}},
        CasoMarcacao{"paginaEBarras", DialetoMarcacao::Componente,
                     "<mp><mp_direcao>0</mp_direcao><mp_topo>10</mp_topo><mp_esquerda>0</mp_esquerda>"
                     "<mp_largura>560</mp_largura><mp_altura>300</mp_altura><mp_espaco>30</mp_espaco></mp_configurar>"
                     "texto\n</mp><barra_mostrar>0</barra_mostrar><barra_largura>2</barra_largura><barra_altura>40</barra_altura>",
                     {"texto"}, 0, 0, {}},
        CasoMarcacao{"daruma", DialetoMarcacao::Daruma,
                     "<sn>1</sn><b>X</b><l></l><sl>02</sl><qrcode>Q1<correcao>Q</correcao><lmodulo>3</lmodulo></qrcode><gui></gui><g></g>",
                     {"X"}, 1, 1, {"Q1"}},
        CasoMarcacao{"epsonComLf", DialetoMarcacao::Epson, "<ce>A</ce>\nB\r\n<gui></gui>", {"A", "B"}, 1, 0, {}},
        CasoMarcacao{"controleDescartado", DialetoMarcacao::Componente, "a\x1b" "b\x07\n", {"ab"}, 0, 0, {}}),
    [](const auto& i) { return std::string(i.param.nome); });

// Only the angle brackets and the control characters go, so "<gui></gui>" becomes "gui/gui" and
// the line feed vanishes, joining "V" and "fim". Accents and "&" stay.
TEST(Marcacao, valorSeguroTiraTagsEControles) {
  EXPECT_EQ(valorSeguroMarcacao(QStringLiteral("<gui></gui>Obs\x1b\x1dV\nfim")), QStringLiteral("gui/guiObsVfim"));
  EXPECT_EQ(valorSeguroMarcacao(QStringLiteral("Açaí & Cia")), QStringLiteral("Açaí & Cia"));
}

// The closing tag comes before the line feed, yet the line is still centred when it is printed;
// the next line must start at the left again.
TEST(Marcacao, centralizacaoValeParaALinhaInteira) {
  const auto r = decodificarEscPos(codificar(ConjuntoComandos::EscPos,
                                             interpretarMarcacao(DialetoMarcacao::Componente, "<ce>meio</ce>\nesquerda\n")));
  const auto l = r.linhasComMarcas();
  ASSERT_EQ(l.size(), 2u);
  EXPECT_TRUE(l[0].centralizada);
  EXPECT_FALSE(l[1].centralizada);
}

}  // namespace

namespace {

// The receipt component's own tags: "</ce>" and "</ae>" align from there on, "</fn>" ends every
// font change, "<e>" widens, "</logo>" prints the stored logo, "</corte>" cuts as set.
TEST(Marcacao, alinhamentoEFontesDoDanfce) {
  // Six lines result: an empty one after the logo, then Titulo, segue centrado, esquerda, Total
  // and normal. The second <c> is never closed, so only </fn> ends it before the last line, while
  // the centring set by the </ce> just before it remains.
  const auto r = decodificarEscPos(codificar(
      ConjuntoComandos::EscPos,
      interpretarMarcacao(DialetoMarcacao::Componente,
                          "</zera></ce></logo>\n<c><n>Titulo</n>\nsegue centrado\n</ae><c>esquerda\n<e>Total</e>\n</ce></fn>normal\n</corte>")));
  EXPECT_TRUE(r.comandosDesconhecidos.isEmpty());
  const auto l = r.linhasComMarcas();
  ASSERT_EQ(l.size(), 6u);
  EXPECT_EQ(l[0].texto, "");
  EXPECT_TRUE(l[1].centralizada && l[1].negrito && l[1].condensada);
  EXPECT_TRUE(l[2].centralizada);
  EXPECT_FALSE(l[3].centralizada);
  EXPECT_TRUE(l[4].larga);
  EXPECT_TRUE(l[5].centralizada);
  EXPECT_FALSE(l[5].condensada || l[5].negrito || l[5].larga);
  EXPECT_EQ(r.contar(TipoEvento::Logo), 1);
  EXPECT_EQ(r.contar(TipoEvento::Corte), 1);
}

}  // namespace
