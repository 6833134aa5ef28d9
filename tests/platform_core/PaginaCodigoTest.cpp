/*
 * Checks conversion between Unicode text and two single-byte code pages, Windows-1252 and CP850.
 * All 256 bytes must survive the trip to text and back, known characters must land on their bytes,
 * and characters a page lacks must become a substitute.
 */
#include <gtest/gtest.h>

#include "platform/core/PaginaCodigo.h"

#include <set>

namespace {

QByteArray todosOsBytes() {
  QByteArray b;
  for (int i = 0; i < 256; ++i) b += static_cast<char>(i);
  return b;
}

TEST(PaginaCodigo, EveryByteRoundTrips) {
  for (PaginaCodigo p : {PaginaCodigo::Windows1252, PaginaCodigo::Cp850}) {
    const QString texto = decodificar(p, todosOsBytes());
    ASSERT_EQ(texto.size(), 256);
    std::set<char16_t> distintos;
    for (QChar c : texto) distintos.insert(c.unicode());
    // Distinct characters are what make the way back unambiguous; two bytes sharing one could not
    // both be restored.
    EXPECT_EQ(distintos.size(), 256u); // one character per byte, never the same twice
    EXPECT_EQ(codificar(p, texto), todosOsBytes());
    EXPECT_TRUE(cabeNaPagina(p, texto));
  }
}

TEST(PaginaCodigo, KnownCharacters) {
  EXPECT_EQ(paraWindows1252(QStringLiteral("Ação €")), QByteArray("A\xE7\xE3o \x80"));
  // Bytes 0x93 and 0x94 are the curly quotes in Windows-1252.
  EXPECT_EQ(deWindows1252(QByteArray("\x93ol\xE1\x94")), QStringLiteral("“olá”"));
  EXPECT_EQ(paraCp850(QStringLiteral("Ação ÇÃ")), QByteArray("A\x87\xC6o \x80\xC7"));
  EXPECT_EQ(deCp850(QByteArray("\x82\xA0\xB5")), QStringLiteral("éáÁ"));
}

TEST(PaginaCodigo, CharactersOutsideThePageBecomeTheSubstitute) {
  EXPECT_EQ(paraWindows1252(QStringLiteral("a\u0101b")), QByteArray("a?b"));
  EXPECT_EQ(paraCp850(QStringLiteral("5€")), QByteArray("5?"));
  // The emoji takes two UTF-16 units but must yield a single substitute.
  EXPECT_EQ(codificar(PaginaCodigo::Cp850, QStringLiteral("x😀y"), '_'), QByteArray("x_y"));
  EXPECT_FALSE(cabeNaPagina(PaginaCodigo::Cp850, QStringLiteral("€")));
}

} // namespace
