#pragma once
// TfrmCadFilme: imaging films (LAU_FILMES).

#include "forms/uModeloCadastro.h"

class TfrmCadFilme : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadFilme(QWidget* AOwner = nullptr);
};
