/*
 * Keeps screen constructors in a list scanned by exact, case-sensitive name; creation tries that
 * list before the module's factory.
 */
#include "ZQClassRegistry.h"

namespace zq {

ClassRegistry& ClassRegistry::instance() {
  // Built on the first call, so even registrations made during static initialisation find it
  // ready.
  static ClassRegistry registry;
  return registry;
}

bool ClassRegistry::RegisterClass(const QString& className, FormFactory factory) {
  if (IsRegistered(className)) return false;
  FEntries.push_back({className, std::move(factory)});
  return true;
}

void ClassRegistry::UnRegisterClass(const QString& className) {
  FEntries.removeIf([&](const Entry& e) { return e.name == className; });
}

bool ClassRegistry::IsRegistered(const QString& className) const {
  for (const Entry& e : FEntries)
    if (e.name == className) return true;
  return false;
}

FormFactory ClassRegistry::FindClass(const QString& className) const {
  for (const Entry& e : FEntries)
    if (e.name == className) return e.factory;
  return {};
}

QWidget* ClassRegistry::CreateForm(const QString& className, QWidget* owner) const {
  // A name registered with an empty factory tests false here and also falls through to FModule.
  if (const FormFactory factory = FindClass(className)) return factory(owner);
  return FModule ? FModule(className, owner) : nullptr;
}

QStringList ClassRegistry::RegisteredNames() const {
  QStringList names;
  for (const Entry& e : FEntries) names << e.name;
  return names;
}

}  // namespace zq
