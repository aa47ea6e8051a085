#pragma once
// A Portuguese desktop whatever the system's language: Qt's own texts (message-box buttons,
// file and print dialogs, the context menus of edits) from Qt's translations, and numbers and
// dates in the Brazilian locale.

#include <QCoreApplication>

namespace zq::host {

// Sets pt_BR as the default locale and installs Qt's Portuguese translation into app; false
// when the translation is not installed (package qt6-translations-l10n): Qt's texts stay English.
bool InstalaPortugues(QCoreApplication& app);

}  // namespace zq::host
