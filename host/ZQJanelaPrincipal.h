#pragma once
// The main window: an MDI area and the menus built from the module's catalogue.

#include <QMainWindow>

class QMdiArea;
class TZQModulo;

class TZQJanelaPrincipal : public QMainWindow {
  Q_OBJECT
 public:
  TZQJanelaPrincipal(TZQModulo& modulo, const QString& descricaoSessao, QWidget* parent = nullptr);

  // Creates the screen by class name and shows it as an MDI child; false (after telling
  // the user) when the screen is not available.
  bool AbreTela(const QString& classe);
  QMdiArea* Area() const { return FArea; }

 private:
  void montaMenus();

  TZQModulo& FModulo;
  QMdiArea* FArea = nullptr;
};
