#pragma once
// The module's entry: the catalogue of its classes and the functions the host resolves
// after loading the library. Loading the library registers the ten named classes in the
// class registry (in catalogue order of registration); unloading removes them.

#include <QWidget>

enum TZQTipoClasse {
  ckTela,      // a screen the host may open
  ckAuxiliar,  // a screen other screens open with data of their own (a notice, a replacement)
  ckFormBase,  // a base form other screens derive from
  ckFrame,     // an embedded frame
  ckClasse     // a plain class without a window
};

struct TZQClasseCatalogo {
  const char* Classe;
  const char* Base;
  const char* Caption;
  int Subsistema;  // 1..11, see ZQNomeSubsistema
  TZQTipoClasse Tipo;
  bool Registrada;  // put into the class registry when the module loads
  const char* Menu = nullptr;  // the menu entry when it must say more than the caption
};

using TZQCriaTela = QWidget* (*)(QWidget* owner);

extern "C" {
// Every class of the module, in catalogue order; *count receives the number of rows.
Q_DECL_EXPORT const TZQClasseCatalogo* ZQPkgCadastros_Catalogo(int* count);
// The subsystem's caption for menus.
Q_DECL_EXPORT const char* ZQPkgCadastros_NomeSubsistema(int subsistema);
// Creates the screen with its plain constructor; null when the class is not a screen or
// is not available in this build.
Q_DECL_EXPORT QWidget* ZQPkgCadastros_CriaTela(const char* classe, QWidget* owner);
}
