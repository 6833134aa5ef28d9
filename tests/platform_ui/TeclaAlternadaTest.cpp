/*
 * Checks how the state of a toggle key is read from keyboard LED files. The tests build a
 * temporary tree with one "device::key" directory for each LED, holding a brightness file, and
 * pass its path in; the last test leaves the path out.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ui/TeclaAlternada.h"
#include "platform_ui/TestApp.h"

namespace {

// Opening with WriteOnly truncates, so calling this again for the same LED replaces its value.
void led(const QTemporaryDir &dir, const QString &nome, const QByteArray &brilho) {
  ASSERT_TRUE(QDir(dir.path()).mkpath(nome));
  QFile f(dir.filePath(nome + QStringLiteral("/brightness")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(brilho);
}

TEST(TeclaAlternada, ReadsTheLedOfEachToggleKey) {
  QTemporaryDir dir;
  led(dir, QStringLiteral("input3::capslock"), "1\n");
  led(dir, QStringLiteral("input3::numlock"), "0\n");
  led(dir, QStringLiteral("input3::scrolllock"), "0\n");
  led(dir, QStringLiteral("input7::numlock"), "0\n");
  EXPECT_TRUE(TeclaAlternadaLigada(TeclaVirtual::CapsLock, dir.path()));
  EXPECT_FALSE(TeclaAlternadaLigada(TeclaVirtual::NumLock, dir.path()));
  EXPECT_FALSE(TeclaAlternadaLigada(TeclaVirtual::ScrollLock, dir.path()));
  // One lit keyboard is enough, though input3 still reads 0. Any non-zero number counts as lit,
  // with or without a line end.
  led(dir, QStringLiteral("input7::numlock"), "255");  // a second keyboard with it lit
  EXPECT_TRUE(TeclaAlternadaLigada(TeclaVirtual::NumLock, dir.path()));
}

TEST(TeclaAlternada, OtherKeysMissingLedsAndBadFilesAreOff) {
  QTemporaryDir dir;
  // Text that is not a number reads as off rather than as an error.
  led(dir, QStringLiteral("input3::capslock"), "lit");
  led(dir, QStringLiteral("input3::kana"), "1");
  EXPECT_FALSE(TeclaAlternadaLigada(TeclaVirtual::CapsLock, dir.path()));
  EXPECT_FALSE(TeclaAlternadaLigada(TeclaVirtual::NumLock, dir.path()));
  EXPECT_FALSE(TeclaAlternadaLigada(0x41, dir.path()));
  EXPECT_FALSE(TeclaAlternadaLigada(TeclaVirtual::CapsLock, dir.filePath(QStringLiteral("nada"))));
}

TEST(TeclaAlternada, OffscreenHasNoKeyboard) {
  testsupport::testApp();
  EXPECT_FALSE(TeclaAlternadaLigada(TeclaVirtual::CapsLock));
  EXPECT_FALSE(TeclaAlternadaLigada(TeclaVirtual::NumLock));
}

}  // namespace
