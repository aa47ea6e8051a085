#pragma once
// TfrmCadEmpresaEmprestimo: companies that lend or borrow materials and medicines
// (EST_EMPRESA_EMPRESTIMO), each in a city.

#include "forms/uModeloCadastro.h"

class TfrmCadEmpresaEmprestimo : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadEmpresaEmprestimo(QWidget* AOwner = nullptr);

  TZQLockup* lkpCidade;
  TZQSearch* ZQSearchCidade;
};
