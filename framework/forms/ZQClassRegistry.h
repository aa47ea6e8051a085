#pragma once
// The class registry: screen classes registered by name so that the host can find and
// create them later.

#include <QString>
#include <QStringList>
#include <functional>
#include <span>

class QWidget;

// A screen an area of the module offers: its class name and its plain constructor. Each area
// keeps a table of these beside its screens; the module looks screens up in the tables.
struct TZQFabricaTela {
  const char* Classe;
  QWidget* (*Cria)(QWidget* owner);
};
using TZQTelasDaArea = std::span<const TZQFabricaTela>;

// The plain constructor of a screen class, for the tables.
template <class T>
QWidget* CriaTelaComDono(QWidget* owner) {
  return new T(owner);
}

namespace zq {

// Creates a screen with the plain constructor (owner only).
using FormFactory = std::function<QWidget*(QWidget* owner)>;

class ClassRegistry {
 public:
  static ClassRegistry& instance();

  // False (and nothing changes) when the name is registered already.
  bool RegisterClass(const QString& className, FormFactory factory);
  void UnRegisterClass(const QString& className);
  bool IsRegistered(const QString& className) const;
  // Null when the name is not registered.
  FormFactory FindClass(const QString& className) const;
  QStringList RegisteredNames() const;  // in registration order

  // Creates a screen of the class with its owner: the registered constructor, else the
  // module's (SetModuleFactory, for the screens it builds without registering them by name).
  // Null when neither knows the class.
  QWidget* CreateForm(const QString& className, QWidget* owner) const;
  using ModuleFactory = std::function<QWidget*(const QString& className, QWidget* owner)>;
  void SetModuleFactory(ModuleFactory factory) { FModule = std::move(factory); }

 private:
  struct Entry {
    QString name;
    FormFactory factory;
  };
  QList<Entry> FEntries;
  ModuleFactory FModule;
};

}  // namespace zq
