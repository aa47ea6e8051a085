#pragma once
// TfrmCadAreaExame: exam areas (LAU_AREA_EXAME).

#include "uModeloCadastro.h"

class TfrmCadAreaExame : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadAreaExame(QWidget* AOwner = nullptr);
};
