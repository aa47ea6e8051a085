/*
 * Leaves the whole behaviour to the base class, adding only a constructor.
 */
#pragma once
// TfrmCadMensagens: standard messages (EST_ADICIONAL).

#include "forms/uModeloCadastro.h"

class TfrmCadMensagens : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadMensagens(QWidget* AOwner = nullptr);
};
