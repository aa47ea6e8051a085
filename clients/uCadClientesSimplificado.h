#pragma once
// TfrmCadClientesSimplificado: quick registration of a client (CLIENTES) with a dozen fields.
// Every column the full client form needs and this one does not show gets a default, so that
// a client registered here is complete for the rest of the suite. Duplicate CPFs and
// documents give the same notice as the full form, and the key button opens the client search.

#include "data/zqtypes.h"
#include "forms/uModeloCadastro.h"

class TfrmCadClientesSimplificado : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadClientesSimplificado(QWidget* AOwner = nullptr);

  // Fills the columns this form does not show, only where they are empty.
  virtual void DefineDadosPreechidosAutomaticamente();
  TStatusPaciente getStatusCliente();
  void ZQDBEdtBtn1ButtonClick() override;

  TZQDBComboBox* cbxTipoRegistro;
  TZQDBEdit* edtNascimento;
  TZQDBComboBox* cbxSexo;
  TZQDBComboBox* cbxTipoDoc;
  TZQDBEdit* edtDocumento;
  TZQDBEdit* edtCPF;
  TZQLockup* lkpTipoLogradouro;
  TZQDBEdit* edtEndereco;
  TZQLockup* lkpCidade;
  TZQDBEdit* edtMae;
  TZQDBEdit* edtTelefone;
  TZQDBEdit* edtTelefone2;
  TZQEdit* edtDataAtualizacao;
  TZQEdit* edtUsuario;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;

 private:
  QString Texto(const QString& field) const;
  void SetValor(const QString& field, const QVariant& value);
  bool Caixa(const QString& mensagem, const QString& titulo, QWidget* campo);
  bool Informa(const QString& mensagem, QWidget* campo);
  // The duplicate check of the CPF or the document; false when it refused (notice shown).
  bool DocumentoLivre(bool cpf, const QString& aviso, bool comTipo);
  void CPFExit();
  void DocumentoExit();

  TUserInfo FCadUserInfo;
  TStatusPaciente fStatusCliente = spNenhum;
};
