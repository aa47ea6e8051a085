#pragma once
// TfrmCadContraste: exam contrast agents (LAU_CONTRASTE).

#include "forms/uModeloCadastro.h"

class TfrmCadContraste : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadContraste(QWidget* AOwner = nullptr);
};
