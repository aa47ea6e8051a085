/*
 * Adds only a constructor, which hands its settings to the base class.
 */
#pragma once
// TfrmCadTipoAltas: discharge reasons (INT_TIPO_ALTA).

#include "forms/uModeloCadastro.h"

class TfrmCadTipoAltas : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadTipoAltas(QWidget* AOwner = nullptr);
};
