/*
 * Makes Brazilian Portuguese the default locale before looking for Qt's translation, so numbers
 * and dates follow it even when the translation cannot be loaded.
 */
#include "ZQPortugues.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zq::host {

bool InstalaPortugues(QCoreApplication& app) {
  const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
  QLocale::setDefault(brasil);
  auto* qt = new QTranslator(&app);
  if (!qt->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  return app.installTranslator(qt);
}

}  // namespace zq::host
