#pragma once
// TfrmCadTaxaSadtHospital: the hospital's own fees and SADT (H_TAXA_SADT), each for general,
// inpatient or emergency-care use.

#include "forms/uModeloCadastro.h"

class TfrmCadTaxaSadtHospital : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadTaxaSadtHospital(QWidget* AOwner = nullptr);
  TZQDBComboBox* cbxTipo;
  TZQDBComboBox* cbxUso;
  TZQDBEdit* edtDtCadastro;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
};
