#pragma once
// TfrmCadObservacaoExame: standard exam observations (LAU_EXAMES_OBSERVACAO).

#include "forms/uModeloCadastro.h"

class TfrmCadObservacaoExame : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadObservacaoExame(QWidget* AOwner = nullptr);
};
