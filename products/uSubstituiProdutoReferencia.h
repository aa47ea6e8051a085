#pragma once
// TfrmSubstituiProdutoReferencia: the choice of the hospital reference product that takes
// over the uses of one about to be deleted. Shown modally by the reference product form;
// hands back the chosen reference (0 when none). Only a reference that exists, is active,
// is not the one deleted and is of the same kind (material or medicine) is accepted.

#include "forms/ZQLockup.h"
#include "forms/uModeloMdiChild.h"

#include <QPushButton>

class TZQEdit;
class TZQSearch;

class TfrmSubstituiProdutoReferencia : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  TfrmSubstituiProdutoReferencia(QWidget* AOwner, int produtoExclusao);
  // Shows the form modally for that reference; the replacement chosen (0: none).
  static int Executa(QWidget* AOwner, int produtoExclusao);

  int CodigoProdutoTransferencia() const { return fCodigoProdutoTransferencia; }
  void btnConfirmarClick();
  void btnCancelarClick();

  TZQLockup* lkpExclusao;
  TZQEdit* edtGrupoExclusao;
  TZQEdit* edtUnidadeExclusao;
  TZQEdit* edtApresentacaoExclusao;
  TZQLockup* lkpInsercao;
  TZQEdit* edtGrupoInsercao;
  TZQEdit* edtUnidadeInsercao;
  TZQEdit* edtApresentacaoInsercao;
  QPushButton* btnConfirmar;
  QPushButton* btnCancelar;

 private:
  // Fills the three displays from the reference's row (group, unit, presentation).
  void carregaDados(const QString& codigo, TZQEdit* grupo, TZQEdit* unidade, TZQEdit* apresentacao);
  // Why the lower reference cannot take over ("" when it can).
  QString recusaSubstituto(int codigo);

  int FcodigoProdutoExclusao;
  int fCodigoProdutoTransferencia = 0;
  TZQSearch* FPesquisa;
};
