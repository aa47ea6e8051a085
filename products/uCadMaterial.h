#pragma once
// TfrmCadMaterial: materials, the rows of PRODUTOS with TIPOBRAS "MAT"; the base of the
// medicine form (TfrmCadMedicamento), which differs in the kind, its labels and what it
// adds. A product with a hospital reference takes group, unit, presentation and the
// standardised flag from it. With the company's reference-cost flag set a product needs a
// manufacturer, a barcode and a reference. A product with stock in any sub-stock cannot be
// deactivated. A barcode typed or scanned into the key opens the product carrying it.
//
//   auto* f = TfrmModeloCadastro::Create<TfrmCadMaterial>(owner, false, 0, toNovo, nullptr, QString("789..."));

#include "uCadastroProdutoBase.h"

#include <QCheckBox>

class TfrmCadMaterial : public TfrmCadastroProdutoBase {
  Q_OBJECT
 public:
  explicit TfrmCadMaterial(QWidget* AOwner = nullptr, const QString& BARCODE = QString());

  // The barcode of the last saved record.
  QString CODEBAR() const { return FCODEBAR; }
  // The product's stock over all sub-stocks, today (ok false: it could not be read).
  TPosicaoProduto GetPosicaoProdutoSubEstoque(int produto, bool* ok);

  void ZQDBEdtBtn1Exit() override;

  QCheckBox* chkInativos;
  TZQLockup* lkpGrupo;
  TZQLockup* lkpUnidade;
  TZQDBEdit* edtApresentacao;
  TZQDBCheckBox* chkPadronizado;
  TZQDBEdit* edtDataCadastro;
  TZQLockup* lkpFabricante;
  TZQDBEdtBtn* edtBarcode;
  TZQLockup* lkpProdutoHosp;
  TZQDBCheckBox* chkControleEspecial;
  TZQDBEdit* edtQtIceRecipiente;
  TZQLockup* lkpTipoUso;
  TZQDBMemo* mmoObservacao;
  TZQSearch* srchGrupo;
  TZQSearch* srchUnidade;
  TZQSearch* srchFabricante;
  TZQSearch* srchProdutoHosp;

 protected:
  // The medicine form's constructor: kind "MED".
  TfrmCadMaterial(QWidget* AOwner, const QString& BARCODE, const QString& tipo);

  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
  void executeBeforeSave() override;
  bool executeAfterSave() override;

  // What the medicine form changes.
  virtual QString NomeDoTipo() const { return QStringLiteral("MATERIAL"); }
  virtual QString SqlPesquisaProdutos() const;
  virtual bool ChecaCamposDoTipo() { return true; }  // between the presentation and the reference checks
  virtual void GrupoEscolhido() {}

  QString Tipo() const { return FTipo; }
  int Codigo() const;
  bool CustoReferencia() const { return FCustoReferencia; }
  // A refusal box (information icon) with the focus on the control.
  bool Recusa(const QString& texto, const QString& titulo, QWidget* campo);
  // Whether the product with that code is of this form's kind.
  bool isTipo(int codigo, bool* ok);
  void LoadDataOfItem();
  void DisableControlsOfItem(bool somenteLeitura);

 private:
  void montaTela();
  // Whether the text typed into the key is the code of a stored product.
  bool CodigoDeProduto(const QString& texto);
  // Starts a new product carrying the barcode typed or scanned into the key.
  void ComBarcode(const QString& barcode);
  void barcodeExit();
  void barcodeButtonClick();
  void fabricanteEditClick();
  void produtoHospEditClick();
  void grupoExit();
  bool grupoValido();

  QString FTipo;
  QString FCD_BARCODE;
  QString FCODEBAR;
  QString FBarcodeAceito;  // stored or confirmed: its check digit is not asked about again
  bool FdatasetWasInsert = false;
  int FpriorCode = 0;
  bool FCustoReferencia = false;
};
