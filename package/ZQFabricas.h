#pragma once
// Creation of the module's screens by class name.

#include <QString>

class QWidget;

namespace zq::pkg {
// The screen created with its plain constructor; null when it is not built in this module.
QWidget* CriaTela(const QString& classe, QWidget* owner);
}
