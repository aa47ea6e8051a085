#pragma once
// The main window: an MDI area and the menus built from the module's catalogue. Closing it
// (Sistema › Sair, Ctrl+Q, the title bar) closes the screens one by one through their own
// close, so each screen with unsaved changes asks; a screen that stays open keeps the
// application open.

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
  // Closes the screens, the active one first; stops at the first that stays open and
  // returns false then.
  bool FechaTelas();
  // The "Sobre" text: version, database, schema version and connected user.
  QString TextoSobre() const;
  QMdiArea* Area() const { return FArea; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void montaMenus();

  TZQModulo& FModulo;
  QMdiArea* FArea = nullptr;
};
