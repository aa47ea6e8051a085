#pragma once
// TfrmCadConvenios: the health plans the hospital bills (CONVENIOS). The operator fields
// belong to private operators ("8 - OPERADORAS PRIVADAS") only; other plans store
// placeholders in them.

#include "forms/uModeloCadastro.h"

class TfrmCadConvenios : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadConvenios(QWidget* AOwner = nullptr);

  // The operator fields are editable only for the private operators' position (7).
  void AjustaControlesPorTipoConvenio(int position);
  bool PossoGravar();
  bool BitBtn1Click() override;

  TZQComboBox* cbTipoConvenio;
  TZQDBEdit* edtRazaoSocial;
  TZQDBEdit* edtNomeFantasia;
  TZQDBEdit* edtCdOperadora;
  TZQDBEdit* edtCNPJ;
  TZQDBEdit* edtDtRegistro;
  TZQDBEdit* edtCdHospitalConvenio;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;

 private:
  QList<QWidget*> CamposOperadora() const;
};
