#pragma once
// TfrmCadFabricante: manufacturers of materials and medicines (EST_FABRICANTE). Two
// manufacturers cannot share a CNPJ: checked when the CNPJ is left and again on "Gravar".

#include "forms/uModeloCadastro.h"

class TfrmCadFabricante : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadFabricante(QWidget* AOwner = nullptr);

  TZQDBEdit* edtCNPJ;

 private:
  // False (one message, the CNPJ focused) when another manufacturer has the CNPJ or the
  // check could not run.
  bool CNPJLivre();
};
