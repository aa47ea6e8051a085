#pragma once
// TfrmCadResponsavelFinanceiro: the people who pay for a treatment, identified by CPF
// (FIN_RESPONSAVEL_FINANCEIRO). Callers open it with a CPF: the responsible with that CPF, or
// a new one carrying it; the CPF then cannot be changed on the form.

#include "forms/uModeloCadastro.h"

class TfrmCadResponsavelFinanceiro : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadResponsavelFinanceiro(QWidget* AOwner = nullptr, const QString& cpfIn = QString());

  // Opens the form modally on the responsible with that CPF, or on a new one carrying it.
  // False (and a message) when the CPF could not be looked up; the form is then not opened.
  static bool AbrePorCpf(QWidget* AOwner, const QString& cpfIn);

  // Whether a responsible other than `id` has the CPF (its ID in *idEncontrado).
  TZQVerificacao finExisteResponsavelFinanceiro(const QString& cpf, int id = 0, int* idEncontrado = nullptr);

  TZQDBEdit* edtCpf;
  TZQDBEdit* edtEndereco;
  TZQDBEdit* edtNumero;
  TZQDBEdit* edtBairro;
  TZQLockup* lkpCidade;
  TZQDBEdit* edtTelefone;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
  void executeBeforeSave() override;

 private:
  bool Recusa(const QString& mensagem);
  QString fCpf;
};
