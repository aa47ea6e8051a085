#pragma once
// TfrmCadTaxasInternamento: inpatient fees (INT_TAXAS_INTERNAMENTO) with their value and
// health plan.

#include "forms/uModeloCadastro.h"

class TfrmCadTaxasInternamento : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadTaxasInternamento(QWidget* AOwner = nullptr);
  TZQDBEdit* edtValor;
  TZQLockup* lkpConvenio;
};
