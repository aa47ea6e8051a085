#pragma once
// TfrmCadGrupoEstoque: stock groups (ESTGRUPOS), a three-level tree told by the digits of
// the code ("1", "1.01", "1.01.01"), shown beside the record. The key is reformatted with
// its level's mask as it is typed. A group with sub-groups, or one that products or
// reference products use, cannot be deleted; a group in use cannot become synthetic.

#include "forms/uModeloCadastro.h"

#include <QTreeWidget>

class QAction;

class TfrmCadGrupoEstoque : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadGrupoEstoque(QWidget* AOwner = nullptr);

  void ZQDBEdtBtn1Exit() override;
  bool BitBtn1Click() override;
  bool BitBtn2Click() override;
  // Refills the tree from every group, in code order, the current item on `grupo` when given.
  void CarregaItemsOutline(const QString& grupo = QString());
  // The tree's pop-up items: open the selected group (true once it is open in the form) /
  // open it and delete it.
  bool Editar1Click();
  void Excluir1Click();

  TZQDBCheckBox* chkAnalitica;
  QTreeWidget* trvGrupos;
  QAction* actEditar;
  QAction* actExcluir;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
  bool possoExcluirCadastro() override;

 private:
  void ZQDBEdtBtn1Change(const QString& texto);
  QString Codigo() const;
  // The group is used by a product or reference product: ComLinhas(), Falhou() when unknown.
  TZQVerificacao GrupoEmUso(const QString& codigo);
  bool PodeExcluir(const QString& codigo);
};
