#pragma once
// TfrmCadCidades: the cities (CEP) every address points to: IBGE code, state and, for a
// city with a single postal code, its CEP (stored as digits, shown formatted).

#include "forms/uModeloCadastro.h"

class TfrmCadCidades : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadCidades(QWidget* AOwner = nullptr);

  // ComLinhas() when a city other than `codigo` has that IBGE code; Falhou() when the
  // statement could not run.
  TZQVerificacao CodIBGEJaCadastrado(int codigo, const QString& ibge);
  bool BitBtn1Click() override;

  TZQDBEdit* edtIBGE;
  TZQDBEdit* edtCEP;
  TZQDBEdit* edtOrgaoEmissor;
  TZQDBComboBox* cbUF;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;

 private:
  int Codigo() const;
  // False (one message, the IBGE code focused) when another city has the code or the check
  // could not run.
  bool IBGELivre();
  void CEPExit();
};
