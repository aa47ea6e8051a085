#pragma once
// TfrmCadEspecialidade: the fields of medicine (GLO_ESPECIALIDADES).

#include "forms/uModeloCadastro.h"

class TfrmCadEspecialidade : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadEspecialidade(QWidget* AOwner = nullptr);
};
