#pragma once
// TfrmCadBanco: banks (GLO_BANCO), only viewed and (de)activated here. Bank 9999 is the
// hospital's own cash and cannot be changed.

#include "forms/uModeloCadastro.h"

class TfrmCadBanco : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadBanco(QWidget* AOwner = nullptr);

  void ZQDBEdtBtn1Exit() override;

  TZQDBEdit* edtCompensacao;

 protected:
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
};
