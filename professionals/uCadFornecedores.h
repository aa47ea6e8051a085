#pragma once
// TfrmCadFornecedores: the suppliers whose invoices enter stock (FORNECED), identified by a
// valid CNPJ or CPF that no other supplier holds.

#include "forms/uModeloCadastro.h"

class TfrmCadFornecedores : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadFornecedores(QWidget* AOwner = nullptr);

  // Another supplier than `registro` holds the document (its name in *nome).
  TZQVerificacao existeCNPJFornecedor(int registro, const QString& documento, QString* nome);

  TZQDBComboBox* cbTipoRegistro;
  TZQDBEdit* edtEndereco;
  TZQDBEdit* edtNumero;
  TZQLockup* ZQLkpCOD_CIDADE;
  TZQDBEdit* edtCEP;
  TZQDBEdit* ZQDBEdtCGC;
  TZQDBEdit* ZQDBEdtINSCEST;
  TZQDBEdit* edtTelefone;
  TZQDBEdit* edtEmail;
  TZQDBEdit* edtInternet;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool possoExcluirCadastro() override;

 private:
  bool ZQDBEdtCGCExit();
  bool CEPExit();
};
