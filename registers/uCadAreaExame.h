/*
 * Adds only a constructor to the model form, with no state.
 */
#pragma once
// TfrmCadAreaExame: exam areas (LAU_AREA_EXAME).

#include "forms/uModeloCadastro.h"

class TfrmCadAreaExame : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadAreaExame(QWidget* AOwner = nullptr);
};
