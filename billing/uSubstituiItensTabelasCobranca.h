#pragma once
// TfrmSubstituiItensTabelasCobranca: shows an item of a billing table about to be deleted
// and takes a replacement table and item; "Confirmar" re-points every use of the item to
// the replacement and deletes it, in one transaction. The constructor takes the item first,
// then its table (both codes), shows the screen modally and the screen frees itself when
// closed: create it with new.

#include "uModeloFormFaturamento.h"
#include "data/zqtypes.h"
#include "forms/ZQControls.h"
#include "forms/ZQLockup.h"

#include <QPushButton>

class TfrmSubstituiItensTabelasCobranca : public TfrmModeloFormFaturamento {
  Q_OBJECT
 public:
  TfrmSubstituiItensTabelasCobranca(QWidget* AOwner, int itemExclusao, int tabelaItemExclusao);

  bool btnConfirmarClick();

  TZQMemDataSet* memExclusao;
  TZQMemDataSet* memTransferencia;
  TZQDBEdit* edtConvenio;
  TZQDBEdit* edtTabela;
  TZQDBEdit* edtItem;
  TZQLockup* lkpConvenioNovo;
  TZQLockup* lkpTabelaNova;
  TZQLockup* lkpItemNovo;
  QPushButton* btnConfirmar;
  QPushButton* btnCancelar;

 private:
  const TInfoItemTabelaFaturamento& getItemExclusao();
  const TInfoTabelaFaturamento& getTabelaItemExclusao();
  void carregaDadosTela();

  int fCodigoItemExclusao;
  int fCodigoTabelaItemExclusao;
  TInfoItemTabelaFaturamento fItemTransferencia;
  TInfoItemTabelaFaturamento fItemExclusao;
  TInfoTabelaFaturamento fTabelaItemExclusao;
  bool fItemLido = false;
  bool fTabelaLida = false;
};
