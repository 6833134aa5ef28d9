#pragma once
// State of the keyboard's toggle keys (Caps Lock, Num Lock, Scroll Lock), asked by their Windows
// virtual-key codes as the screens did (0x14, 0x90, 0x91).
#include <QString>

namespace TeclaVirtual {
inline constexpr int CapsLock = 0x14;
inline constexpr int NumLock = 0x90;
inline constexpr int ScrollLock = 0x91;
}  // namespace TeclaVirtual

// True when that toggle key is on. Qt gives no lock state, so it reads the keyboard LEDs the kernel
// shows under /sys/class/leds; false for any other key, when no keyboard LED is there, and under the
// offscreen platform (no keyboard of its own).
bool TeclaAlternadaLigada(int teclaVirtual);

// The same over a given LED folder (one subfolder per LED, "<device>::capslock" with a "brightness" file).
bool TeclaAlternadaLigada(int teclaVirtual, const QString &pastaLeds);
