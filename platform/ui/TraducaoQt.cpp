/*
 * Loads Qt's Brazilian Portuguese texts and installs them, which needs the application object to
 * exist first.
 */
#include "platform/ui/TraducaoQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool instalarTraducaoQt() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  // Owned by the application, because an installed translator must outlive this call.
  auto* traducao = new QTranslator(app);
  if (!traducao->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete traducao;
    return false;
  }
  return QCoreApplication::installTranslator(traducao);
}
