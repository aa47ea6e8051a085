#pragma once
// TfrmCadSubestoque: sub-stocks (ESTSUBESTOQUE), the places where stock is counted apart.
// A sub-stock that still holds stock cannot be deactivated: each product's latest monthly
// balance there is looked at, so a month not yet reprocessed does not hide stock.

#include "forms/uModeloCadastro.h"

class TfrmCadSubestoque : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadSubestoque(QWidget* AOwner = nullptr);

  // SemLinhas() when no product's latest balance in the sub-stock is above zero.
  TZQVerificacao SubestoqueComSaldo(int subestoque);

  TZQDBEdit* edtDataCadastro;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
};
