#pragma once
// TfrmCadMensagens: standard messages (EST_ADICIONAL).

#include "uModeloCadastro.h"

class TfrmCadMensagens : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadMensagens(QWidget* AOwner = nullptr);
};
