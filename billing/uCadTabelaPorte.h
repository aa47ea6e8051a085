#pragma once
// TfrmCadTabelaPorte: the size classes ("portes") of a billing table, with a list of the
// table's classes and the import from another table. With a table (> 0) the constructor
// shows the screen modally, fixed on that table (and on a class ID, and a kind 'A'/'C'),
// and the screen frees itself when closed: create it with new.

#include "forms/ZQControls.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQLockup.h"
#include "forms/uModeloMdiChild.h"

#include <QMenu>
#include <QPushButton>

class TfrmCadTabelaPorte : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  explicit TfrmCadTabelaPorte(QWidget* AOwner = nullptr, int TABELA = 0, int ITEM = 0, const QString& PORTE = {});

  void AtualizaGrid();
  bool btnGravarClick();
  bool btnExcluirClick();
  void btnImportarClick();
  void EditaLinha();

  TZQMemDataSet* memTabela;
  TZQDataSet* dsPorte;
  TZQDataSet* dsLista;
  TZQLockup* lkpTabela;
  TZQDBEdtBtn* edtId;
  TZQDBComboBox* cbxTipoPorte;
  TZQDBComboBox* cbxTipoValor;
  TZQDBEdit* edtCdPorte;
  TZQDBEdit* edtNmPorte;
  TZQDBEdit* edtValor;
  TZQDBCheckBox* chkAtivo;
  QPushButton* btnGravar;
  QPushButton* btnExcluir;
  QPushButton* btnImportar;
  TZQDBGrid* grdPortes;
  QMenu* popGrid;
  QAction* actEditar;
  QAction* actExcluir;

 private:
  void edtIdExit();
  void novoRegistro(TZQDataSet& ds);
  void restauraTabela(int tabela);
  int tabela() const { return lkpTabela->Found() ? lkpTabela->text().trimmed().toInt() : 0; }

  QString FTP_PORTE;
  int FCD_TABELA;
  int FCD_ITEM;
};
