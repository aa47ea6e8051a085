#pragma once
// TfrmCadTipoQuarto: room types (INT_TIPO_QUARTO), which rooms refer to.

#include "uCadEstrutura.h"

class TfrmCadTipoQuarto : public TfrmCadEstrutura {
  Q_OBJECT
 public:
  explicit TfrmCadTipoQuarto(QWidget* AOwner = nullptr);

 protected:
  bool executeAfterSave() override;
};
