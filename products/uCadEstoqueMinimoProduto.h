#pragma once
// TfrmCadEstoqueMinimoProduto: the minimum stock of every active reference product in one
// sub-stock (EST_ESTOQUE_MINIMO). The user picks a sub-stock, edits the minimum quantity and
// the active flag of any number of rows of the grid, and "Gravar" writes every changed row
// in one transaction, or none: on failure the grid stays as it was typed. While a grid is
// loaded the sub-stock stays fixed ("Cancelar" or a save frees it).
//
// The grid can be narrowed by a text (a plain substring of name, presentation, kind or unit,
// ignoring case and accents) and to the products whose current balance in the sub-stock is
// below their active minimum.

#include "forms/ZQDBGrid.h"
#include "inventory/uModeloFormMateriais.h"

#include <QIcon>

class QCheckBox;
class QPushButton;
class TZQEdit;
class TZQLockup;

class TfrmCadEstoqueMinimoProduto : public TfrmModeloFormMateriais {
  Q_OBJECT
 public:
  explicit TfrmCadEstoqueMinimoProduto(QWidget* AOwner = nullptr);
  ~TfrmCadEstoqueMinimoProduto() override;

  // Fills the grid for the sub-stock found by the lookup; false (grid empty) when the rows
  // could not be read.
  bool AtualizaGrid();
  // Writes the changed rows; true when they were written (or there were none).
  bool GravarMovimento();
  // Empties the grid, its filters and the sub-stock, and waits for a sub-stock.
  void LimparDados();
  // Applies the search text and the below-minimum filter to the grid.
  void setQueryFilter();
  void btnGravarClick();
  void btnCancelarClick();
  // Turns the "Ativo" flag of the current row.
  void AlternaAtivo();
  bool Carregado() const { return FCarregado; }

  TZQLockup* lkpSubestoque;
  TZQEdit* edtPesquisa;
  QCheckBox* chkAbaixoDoMinimo;
  TZQDBGrid* grdProdutos;
  TZQDataSet* cdsGrid;
  QPushButton* btnGravar;
  QPushButton* btnCancelar;
  QPushButton* btnFechar;

 protected:
  bool PodeFechar() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void cdsGridBeforePost(TZQDataSet& ds);
  // The balance of every reference product in the sub-stock, into the grid's rows; false
  // when it could not be read.
  bool CarregaSaldos();
  void abaixoDoMinimoClick();
  void pintaCelula(int row, const QString& field, TZQCellStyle& style) const;
  void mantemColunaEditavel(const QModelIndex& current);
  void mostraGravado(int linha);

  TZQDataSet* dsSubestoque;  // the lookup's one field
  QString FfiltroGrid;
  bool FCarregado = false;
  int FSubestoque = 0;
  int FTotalDeLinhas = 0;
  QIcon FAtivo, FInativo;
};
