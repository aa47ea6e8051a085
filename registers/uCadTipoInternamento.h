#pragma once
// TfrmCadTipoInternamento: hospitalisation types (INT_TIPO_INTERNAMENTO).

#include "uModeloCadastro.h"

class TfrmCadTipoInternamento : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadTipoInternamento(QWidget* AOwner = nullptr);
};
