#pragma once
// TfrmCadICETipoUso: use types of controlled items (EST_ICE_TIPO_USO).

#include "forms/uModeloCadastro.h"

class TfrmCadICETipoUso : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadICETipoUso(QWidget* AOwner = nullptr);
};
