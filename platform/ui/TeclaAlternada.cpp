/*
 * Finds out whether a toggle key is on from the brightness files of the keyboard LEDs. The key
 * code becomes an LED name, the matching folders are listed, and the first lit one settles the
 * answer.
 */
#include "platform/ui/TeclaAlternada.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace {

QString nomeDoLed(int teclaVirtual) {
  switch (teclaVirtual) {
    case TeclaVirtual::CapsLock: return QStringLiteral("capslock");
    case TeclaVirtual::NumLock: return QStringLiteral("numlock");
    case TeclaVirtual::ScrollLock: return QStringLiteral("scrolllock");
    default: return {};
  }
}

}  // namespace

bool TeclaAlternadaLigada(int teclaVirtual, const QString &pastaLeds) {
  const QString led = nomeDoLed(teclaVirtual);
  if (led.isEmpty()) return false;
  const QDir pasta(pastaLeds);
  // Caps Lock looks for "*::capslock", which matches a name such as "input3::capslock". Entries of
  // /sys/class/leds are links to folders, which QDir::Dirs also lists.
  const QStringList nomes = pasta.entryList({QStringLiteral("*::") + led}, QDir::Dirs | QDir::NoDotAndDotDot);
  // Any keyboard with the LED lit: the X server and the console drive every keyboard's LEDs together.
  for (const QString &nome : nomes) {
    QFile f(pasta.filePath(nome + QStringLiteral("/brightness")));
    if (!f.open(QIODevice::ReadOnly)) continue;
    bool ok = false;
    const int brilho = f.read(16).trimmed().toInt(&ok);
    // Content "1\n" is read as 1 and counts as lit; text that is no number moves on to the next
    // LED.
    if (ok && brilho > 0) return true;
  }
  return false;
}

bool TeclaAlternadaLigada(int teclaVirtual) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
  return TeclaAlternadaLigada(teclaVirtual, QStringLiteral("/sys/class/leds"));
}
