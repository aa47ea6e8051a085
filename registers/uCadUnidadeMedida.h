#pragma once
// TfrmCadUnidadeMedida: units of measure (ESTUNIDADE), keyed by their abbreviation.

#include "forms/uModeloCadastro.h"

class TfrmCadUnidadeMedida : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadUnidadeMedida(QWidget* AOwner = nullptr);

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
};
