#pragma once
// TfrmImportaTabelaPorte: copies chosen size classes of another billing table into the
// destination table, all in one transaction; classes the destination holds already (same
// kind and code) are not copied again. The constructor runs the whole import modally and
// the screen frees itself when closed: create it with new.

#include "uFrameConfiguracao.h"
#include "forms/ZQLockup.h"
#include "forms/uModeloMdiChild.h"

#include <QPushButton>

class TfrmImportaTabelaPorte : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  TfrmImportaTabelaPorte(QWidget* AOwner, int CD_TABELA);

  // Lists the size classes of the source table, all selected.
  void CarregaItens();
  // Copies the selected classes; false when nothing was selected or a write failed (then
  // nothing is written).
  bool ImportaDadosPorte();
  void btnGravarClick();

  TZQMemDataSet* memTabelas;
  TZQLockup* lkpDestino;
  TZQLockup* lkpOrigem;
  TFrameConfiguracao* frmCfgItens;
  QPushButton* btnGravar;
  QPushButton* btnCancelar;

 private:
  int FDestino;
};
