#pragma once
// Loads the module library and gives the host its catalogue and screens. Each instance
// holds one load of the library; the library goes away when the last one unloads.

#include "package/ZQPkgCadastros.h"

#include <QList>
#include <QString>

class TZQModulo {
 public:
  // The library beside the running executable unless a path is given.
  explicit TZQModulo(QString path = {});
  ~TZQModulo();

  bool Carregar(QString* error);
  void Descarregar();
  bool Carregado() const { return FCatalogo != nullptr; }

  QList<TZQClasseCatalogo> Catalogo() const;
  QString NomeSubsistema(int subsistema) const;
  QWidget* CriaTela(const QString& classe, QWidget* owner) const;

  static QString CaminhoPadrao();

 private:
  QString FPath;
  void* FHandle = nullptr;  // the operating system counts loads of one library
  decltype(&ZQPkgCadastros_Catalogo) FCatalogo = nullptr;
  decltype(&ZQPkgCadastros_NomeSubsistema) FNomeSubsistema = nullptr;
  decltype(&ZQPkgCadastros_CriaTela) FCriaTela = nullptr;
};
