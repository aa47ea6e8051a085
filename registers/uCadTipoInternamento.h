/*
 * Adds only a constructor; loading, searching and saving stay with the base class.
 */
#pragma once
// TfrmCadTipoInternamento: hospitalisation types (INT_TIPO_INTERNAMENTO).

#include "forms/uModeloCadastro.h"

class TfrmCadTipoInternamento : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadTipoInternamento(QWidget* AOwner = nullptr);
};
