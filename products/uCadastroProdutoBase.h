#pragma once
// TfrmCadastroProdutoBase: a record form whose save writes other rows with its own (the
// principles of a medicine, the products of a reference, default prices) in the save's
// transaction. A hook that cannot write them returns FalhaNaGravacao(motivo): the base
// undoes the whole save keeping the typing, and the user is told why.

#include "forms/uModeloCadastro.h"

class TfrmCadastroProdutoBase : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  using TfrmModeloCadastro::TfrmModeloCadastro;
  bool BitBtn1Click() override;

 protected:
  // From executeAfterSave: the save must not stand (always false).
  bool FalhaNaGravacao(const QString& motivo);
  // After a failed save: the screen's in-memory lists as they were before it.
  virtual void RestauraListas() {}

 private:
  QString FFalha;
};
