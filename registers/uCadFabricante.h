#pragma once
// TfrmCadFabricante: manufacturers of materials and medicines (EST_FABRICANTE). Two
// manufacturers cannot share a CNPJ.

#include "forms/uModeloCadastro.h"

class TfrmCadFabricante : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadFabricante(QWidget* AOwner = nullptr);

  TZQDBEdit* edtCNPJ;

 private:
  void CNPJExit();
};
