#pragma once
// TfrmCadFeriados: holidays (GLO_FERIADO). Two holidays cannot share a date.

#include "uModeloCadastro.h"

class TfrmCadFeriados : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadFeriados(QWidget* AOwner = nullptr);

  bool BitBtn1Click() override;

 private:
  // True when another holiday has the date of the current row.
  bool DataJaCadastrada();
  void DT_FERIADOExit();
};
