#include "ZQFabricas.h"

#include <QHash>
#include <functional>

namespace zq::pkg {

namespace {
using Fabrica = std::function<QWidget*(QWidget*)>;

template <class T>
Fabrica fabrica() {
  return [](QWidget* owner) -> QWidget* { return new T(owner); };
}

const QHash<QString, Fabrica>& fabricas() {
  static const QHash<QString, Fabrica> map = {
  };
  return map;
}
}  // namespace

QWidget* CriaTela(const QString& classe, QWidget* owner) {
  const auto it = fabricas().constFind(classe);
  return it == fabricas().constEnd() ? nullptr : (*it)(owner);
}

}  // namespace zq::pkg
