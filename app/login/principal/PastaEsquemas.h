#pragma once
// A component's schema folder must exist before the component takes it: a missing one is named in a
// box titled "A pasta não encontrada" whose text says so too (a window manager may show no title),
// and the set-up answers false.
#include <QDir>
#include <QString>

#include "platform/ui/MessageService.h"

inline bool pastaDeEsquemasExiste(const QString &pasta) {
  if (QDir(pasta).exists()) return true;
  ui::showMessage(QStringLiteral("A pasta não encontrada:\n") + QDir::toNativeSeparators(pasta),
                  QStringLiteral("A pasta não encontrada"));
  return false;
}
