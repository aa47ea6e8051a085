#pragma once
// TfrmCadFarmaceutico: the pharmacists responsible for the pharmacy (FARMACEUTICO), each with
// a valid CPF and a CRF that no other pharmacist holds.

#include "forms/uModeloCadastro.h"

class TfrmCadFarmaceutico : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadFarmaceutico(QWidget* AOwner = nullptr);

  // Another pharmacist than `codigo` holds the digits; Falhou() when it could not be asked.
  TZQVerificacao CPFFarmaceuticoDuplicado(int codigo, const QString& documento);
  TZQVerificacao CRFDuplicado(int codigo, const QString& numero);

  TZQDBEdit* ZQDBEdit10;  // CPF
  TZQDBEdit* ZQDBEdit9;   // CRF

 protected:
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;

 private:
  bool ZQDBEdit10Exit();
  bool ZQDBEdit9Exit();
  int Codigo();
};
