/*
 * Adds only a constructor; records are handled by the base class.
 */
#pragma once
// TfrmCadProfissoes: professions (PROFISSOES).

#include "forms/uModeloCadastro.h"

class TfrmCadProfissoes : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadProfissoes(QWidget* AOwner = nullptr);
};
