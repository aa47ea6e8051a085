#pragma once
// TfrmCadPortariaMateriais: regulatory ordinances for controlled items (ESTPORTARIA).

#include "uModeloCadastro.h"

class TfrmCadPortariaMateriais : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadPortariaMateriais(QWidget* AOwner = nullptr);
};
