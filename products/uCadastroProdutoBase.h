#pragma once
// TfrmCadastroProdutoBase: a record form whose save writes other rows with its own (the
// principles of a medicine, the products of a reference, default prices) in the save's
// transaction. A hook that cannot write them calls FalhaNaGravacao: the transaction ends
// without a commit, nothing of the save stays, the user is told why, and the form shows
// again what was typed.

#include "forms/uModeloCadastro.h"

class TfrmCadastroProdutoBase : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  using TfrmModeloCadastro::TfrmModeloCadastro;
  bool BitBtn1Click() override;

 protected:
  // Called from executeBeforeSave / executeAfterSave; does not return.
  [[noreturn]] static void FalhaNaGravacao(const QString& motivo);
  // After a failed save, before the typing goes back on top of the reopened row.
  virtual void RestauraListas() {}
};
