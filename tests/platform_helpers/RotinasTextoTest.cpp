/*
 * Pins the text helpers with input and expected output: accent removal, space reduction, XML
 * escaping, character filters, padding, field extraction and name capitalisation. Tables hold
 * UTF-8 literals that U decodes, so the comparison is between characters and not bytes, and a
 * failing row prints its input.
 */
#include <gtest/gtest.h>

#include "platform/helpers/RotinasTexto.h"

namespace {

struct Par {
  const char *entrada;
  const char *saida;
};

QString U(const char *s) { return QString::fromUtf8(s); }

// The characters &, < and > become one space apiece, so the length is kept; letters outside the
// replaced set, such as Å or Ý, pass through.
TEST(RotinasTexto, RetiraAcento) {
  const Par casos[] = {
      {"Ação & Cia <b>", "Acao   Cia  b "},
      {"ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ", "AAAAACEEEEIIIINOOOOOUUUU"},
      {"àáâãäçèéêëìíîïñòóôõöùúûü", "aaaaaceeeeiiiinooooouuuu"},
      {"ÅÆØÝýÿß€ŠĀ", "ÅÆØÝýÿß€ŠĀ"},
  };
  for (const auto &c : casos) EXPECT_EQ(RetiraAcento(U(c.entrada)), U(c.saida)) << c.entrada;
}

// A single pass turns pairs of spaces into one, then the ends are bare: three spaces leave two,
// four leave two, two leave one. Tabs are not touched.
TEST(RotinasTexto, TiraEspacoDuplo) {
  const Par casos[] = {
      {"a   b", "a  b"}, {"a  b", "a b"},  {"a    b", "a  b"}, {"  a b  ", "a b"},
      {"", ""},        {"   ", ""},       {"a\t\tb", "a\t\tb"},
  };
  for (const auto &c : casos) EXPECT_EQ(TiraEspacoDuplo(U(c.entrada)), U(c.saida)) << c.entrada;
}

// Input counts as raw text, so an entity already in it is escaped too. The ampersand must not be
// replaced after the others, or "<" would end as "&amp;lt;".
TEST(RotinasTexto, EscaparTextoXMLEscapesOnce) {
  const Par casos[] = {
      {"<", "&lt;"},
      {">", "&gt;"},
      {"a & b", "a &amp; b"},
      {"\"x\"", "&quot;x&quot;"},
      {"<a href=\"1\">&amp;</a>", "&lt;a href=&quot;1&quot;&gt;&amp;amp;&lt;/a&gt;"},
      {"Ação", "Ação"},
  };
  for (const auto &c : casos) EXPECT_EQ(EscaparTextoXML(U(c.entrada)), U(c.saida)) << c.entrada;
}

TEST(RotinasTexto, Filters) {
  // Removal repeats until nothing is left to remove: "aabbxab" gives "abx", and that gives "x".
  EXPECT_EQ(RemoverTrecho("aabbxab", "ab"), "x");
  EXPECT_EQ(RemoverTrecho("abc", ""), "abc");
  EXPECT_EQ(ManterSomenteDigitos("123.456.789-09 ²"), "12345678909");
  EXPECT_EQ(ManterDigitosEVirgula("R$ 1.234,56"), "1234,56");
  EXPECT_EQ(FiltrarNumeroDecimal("R$ 1.234,56 kg"), "1.234,56");
  EXPECT_EQ(TrocarPontoPorVirgula("1.234.5"), "1,234,5");
  EXPECT_EQ(TrocarPontoPorVirgula(" "), " ");
  // The last argument picks the side: 1 pads on the right, 0 on the left. Longer text is not cut.
  EXPECT_EQ(CompletarComEspacos("ab", 5, 1), "ab   ");
  EXPECT_EQ(CompletarComEspacos("ab", 5, 0), "   ab");
  EXPECT_EQ(CompletarComEspacos("abcdef", 5, 1), "abcdef");
}

// Fields count from 1 and come back trimmed. A separator that is absent leaves the whole text as
// field 1, so the empty result for "||" shows that its length is refused, not that it was not
// found.
TEST(RotinasTexto, ExtrairCampoSeparado) {
  struct Caso {
    const char *texto, *sep;
    int n;
    const char *esperado;
  } casos[] = {
      {"a|b|c", "|", 3, "c"}, {"a|b|c", "|", 4, ""},   {"a|b|c", "||", 1, ""}, {"a|b|c", "|", 0, ""},
      {" a | b ", "|", 2, "b"}, {"a||c", "|", 2, ""}, {"abc", "|", 1, "abc"}, {"a|b", "", 1, ""},
  };
  for (const auto &c : casos) EXPECT_EQ(ExtrairCampoSeparado(c.texto, c.sep, c.n), U(c.esperado)) << c.texto << c.n;
}

TEST(RotinasTexto, TextoAntesDoSeparador) {
  EXPECT_EQ(TextoAntesDoSeparador(" 12 - Caixa ", "-"), "12");
  EXPECT_EQ(TextoAntesDoSeparador(" sem separador ", "-"), "sem separador");
  EXPECT_EQ(TextoAntesDoSeparador("a-b", "--"), "");
  EXPECT_EQ(TextoAntesDoSeparador("", "-"), "");
}

TEST(RotinasTexto, CapitalizarNome) {
  const Par casos[] = {
      {"joão da silva", "João da Silva"},
      {"JOÃO DA SILVA", "João Da Silva"}, // an upper-case "D" is no lower-case "d"
      {"maria d'ávila", "Maria d'Ávila"},
      {"JOANA D'ARC", "Joana d'Arc"},
      {"ÉDSON  ARANTES", "Édson  Arantes"},
      {"", ""},
  };
  for (const auto &c : casos) EXPECT_EQ(CapitalizarNome(U(c.entrada)), U(c.saida)) << c.entrada;
}

} // namespace
