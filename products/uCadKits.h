#pragma once
// TfrmCadKits: kits (ESTKIT), named sets of products with a whole quantity each (the contents
// of a surgical pack). The items (ESTKIT_ITENS) are kept in a list on the form while the kit
// is edited: adding, changing and removing an item only changes the list, and the list is
// written in the save's transaction with the kit, or nothing is. A kit without items is not
// saved; deleting a kit deletes its items (the database cascades the delete).

#include "uCadastroProdutoBase.h"

#include <QLabel>
#include <QList>

class QAction;
class TZQDBGrid;

class TfrmCadKits : public TfrmCadastroProdutoBase {
  Q_OBJECT
 public:
  explicit TfrmCadKits(QWidget* AOwner = nullptr);

  ~TfrmCadKits() override;

  bool BitBtn1Click() override;
  bool HaAlteracoes() const override;

  // One product of the kit as the form holds it.
  struct TItemKit {
    int produto = 0;
    QString nome;
    int quantidade = 0;
    int quantidadeLida = 0;  // as stored when the kit was opened
    bool gravado = false;    // stored when the kit was opened
    bool excluido = false;   // stored, and to be deleted on save
  };
  // Every item, removed ones included (first added first).
  const QList<TItemKit>& Itens() const { return FItens; }
  // The items the kit will have once saved.
  int TotalDeItens() const;

  // Leaving the quantity: the product of the entry row joins the list with that quantity.
  void ZQDBEdit2Exit();
  // The entry row into the list; false when its product or quantity was refused (the user
  // was told). Saving also refuses a product typed without a quantity.
  bool AdicionaEntrada(bool gravando);
  // "Excluir" of the item list: the current item leaves the kit on the next save.
  void Excluir1Click();

  TZQLockup* lkpProduto;
  TZQDBEdit* edtQuantidade;
  TZQDBGrid* grdItens;
  QAction* actExcluirItem;
  QLabel* lblTotal;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  bool executeAfterSave() override;
  void RestauraListas() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int Codigo() const;
  bool CarregaItens(int kit);
  bool SalvaItens(QString* erro);
  void LimpaItens();
  void LimpaEntrada();
  void MostraItens();

  TZQDataSet* dsEntrada;  // the entry row: product and quantity
  TZQDataSet* cdsItens;   // the items as the grid shows them
  QList<TItemKit> FItens;
  QList<TItemKit> FItensAntesDeGravar;
};
