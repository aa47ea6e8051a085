#pragma once
// TfrmCadParametroSistema: the parameters (restrictions) of the running system, for super
// users only.

#include "forms/uModeloCadastro.h"

class TfrmCadParametroSistema : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadParametroSistema(QWidget* AOwner = nullptr);

 protected:
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
};
