#pragma once
// TfrmCadMatMedHospital: hospital reference products (EST_PRODUTOS_HOSPITAL), the hospital's
// own items under which commercial products are grouped. Saving a reference copies its
// shared data onto every product that refers to it, in the save's transaction: all of them
// follow or the save is undone. A reference still in use is deleted only after its uses
// were moved to another reference (TfrmSubstituiProdutoReferencia), in the delete's
// transaction.
//
// TP_MATMED fixes the kind of a new reference (0 material, 1 medicine, as the product forms
// pass it); -1 leaves it to the user.

#include "uCadastroProdutoBase.h"

#include <QDate>
#include <QLabel>

class TZQDBGrid;

class TfrmCadMatMedHospital : public TfrmCadastroProdutoBase {
  Q_OBJECT
 public:
  explicit TfrmCadMatMedHospital(QWidget* AOwner = nullptr, int TP_MATMED = -1);

  bool BitBtn2Click() override;
  // Reloads the list of the products that refer to the reference on the form.
  void AtualizaGridReferenciados();
  // The uses of a reference (products, barcode requisition items, minimum stock); -1 when
  // they could not be counted.
  int ContaUsos(int codigo);
  // Opens the replacement form; the chosen reference (0: none).
  virtual int EscolheSubstituto(int codigo);

  TZQLockup* lkpGrupo;
  TZQLockup* lkpUnidade;
  TZQDBEdit* edtApresentacao;
  TZQDBComboBox* cbxTipo;
  TZQDBEdit* edtDataCadastro;
  TZQDBCheckBox* chkPadronizado;
  TZQDBCheckBox* chkControleEspecial;
  TZQDBEdit* edtQtIceRecipiente;
  TZQLockup* lkpTipoUso;
  TZQDataSet* dsReferenciados;
  TZQDBGrid* grdReferenciados;
  QLabel* lblReferenciados;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
  bool possoExcluirCadastro() override;
  bool executeAfterSave() override;
  void executeBeforeDelete() override;

 private:
  int Codigo() const;
  bool Recusa(const QString& texto, QWidget* campo);
  void controleEspecialClick();
  // Moves every use of this reference to the replacement, which passes its data on to the
  // products moved; false (LastError) when a statement failed.
  bool transfereItensAntesExclusao(int substituto);

  int FTP_MATMED_DEF;
  int FSubstituto = 0;
  QDate FDataLida;  // the stored date of the reference opened
};
