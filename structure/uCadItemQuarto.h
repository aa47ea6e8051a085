#pragma once
// TfrmCadItemQuarto: the items a room can have, with a price (INT_ITEM_QUARTO).

#include "forms/uModeloCadastro.h"

class TfrmCadItemQuarto : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadItemQuarto(QWidget* AOwner = nullptr);

  TZQDBEdit* edtValor;
};
