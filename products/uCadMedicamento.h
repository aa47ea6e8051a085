#pragma once
// TfrmCadMedicamento: medicines, the rows of PRODUTOS with TIPOBRAS "MED". Besides the
// material form's fields: the controlled-substance list code (only in the configured A/B
// and C controlled groups, and only that group's codes), the common-name (DCB) code and the
// active principles, kept in a list written in the save's transaction.

#include "uCadMaterial.h"

class TfrmCadMedicamento : public TfrmCadMaterial {
  Q_OBJECT
 public:
  explicit TfrmCadMedicamento(QWidget* AOwner = nullptr, const QString& BARCODE = QString());

  bool BitBtn1Click() override;
  bool HaAlteracoes() const override;
  // "+": adds the principle of the lookup to the list.
  void btnAddPrincAtivoClick();
  // "Excluir" of the list: the principle of the current row is removed on the next save.
  void Excluir1Click();
  // The principles as they stand on the form: code, name and status ("V" read, "N" added,
  // "D" to delete).
  struct TPrincipio {
    int codigo = 0;
    QString nome;
    QString status;
    bool operator==(const TPrincipio&) const = default;
  };
  const QList<TPrincipio>& Principios() const { return FPrincipios; }

  TZQLockup* lkpPortaria;
  TZQLockup* lkpDCB;
  TZQLockup* lkpPrincipio;
  QPushButton* btnAddPrincAtivo;
  TZQDBGrid* grdPrincipios;
  QAction* actExcluirPrincipio;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool executeAfterSave() override;
  QString NomeDoTipo() const override { return QStringLiteral("MEDICAMENTO"); }
  QString SqlPesquisaProdutos() const override;
  bool ChecaCamposDoTipo() override;
  void GrupoEscolhido() override;
  void RestauraListas() override;

 private:
  // The codes the group admits ("" when it is not a controlled group).
  QString CodigosDaPortaria() const;
  void CarregaPrincipioAtivo();
  bool GravaPrincipioAtivo();
  void MostraPrincipios();

  TGloInfoZQMateriais FInfoMateriais;
  TZQDataSet* dsPrincipioAux;   // the principle lookup's one field, never posted
  TZQDataSet* cdsPrincipios;    // the list as the grid shows it (rows not marked "D")
  TZQSearch* srchPortaria;
  QList<TPrincipio> FPrincipios;
  QList<TPrincipio> FPrincipiosAntesDeGravar;
};
