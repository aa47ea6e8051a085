#pragma once
// TfrmCadHospital: the hospital's own record, the single row 1 of EMPRESA, and its CNES
// number, kept as a configuration value. Only super users open it; "Gravar" writes the row
// and the CNES in one transaction and clears the host's cached hospital information.

#include "forms/uModeloMdiChild.h"
#include "forms/ZQFormBuilder.h"
#include "forms/ZQSearch.h"

#include <QPushButton>

class TfrmCadHospital : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  explicit TfrmCadHospital(QWidget* AOwner = nullptr);

  QString GetCNES() const;
  // Stores the trimmed text (in the caller's transaction when there is one).
  bool SetCNES(const QString& cnes, QString* erro = nullptr);
  bool PodeGravar();
  bool btnGravarClick();

  TZQDataSet* ZQDataSet1;
  TZQDBEdit* edtRazaoSocial;
  TZQLockup* lkpTpLogradouro;
  TZQDBEdit* edtEndereco;
  TZQDBEdit* edtNumero;
  TZQDBEdit* edtBairro;
  TZQLockup* lkpCidade;
  TZQDBEdit* edtIBGE;
  TZQDBEdit* edtCEP;
  TZQDBEdit* edtCNPJ;
  TZQDBEdit* edtIE;
  TZQDBEdit* edtTelefone;
  TZQDBEdit* edtFax;
  TZQDBEdit* edtCodCliente;
  TZQEdit* edtCNES;
  QPushButton* btnGravar;
  QPushButton* btnFechar;

 private:
  void ZQDataSet1AfterEdit(TZQDataSet& ds);
  bool Recusa(const QString& mensagem, QWidget* campo);
};
