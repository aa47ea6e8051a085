#pragma once
// TfrmCadPortariaMateriais: regulatory ordinances for controlled items (ESTPORTARIA).

#include "forms/uModeloCadastro.h"

class TfrmCadPortariaMateriais : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadPortariaMateriais(QWidget* AOwner = nullptr);
};
