#pragma once
// TfrmCadFeriados: holidays (GLO_FERIADO). Two holidays cannot share a date.

#include "forms/uModeloCadastro.h"

class TfrmCadFeriados : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadFeriados(QWidget* AOwner = nullptr);

  bool BitBtn1Click() override;

 private:
  // True when no other holiday has the date of the current row; otherwise (or when that could
  // not be checked) says why and focuses the date.
  bool DataLivre();
  void DT_FERIADOExit();
};
