#pragma once
// TfrmCadTabelaItensMontar: the items of one billing table. The table is picked at the top;
// its items are listed in the grid and edited one at a time in the panel above it. The
// table's TISS pricing domain decides which value fields are editable and which columns
// are shown (ZQFatPerfis.h).
//
// Register mode: new TfrmCadTabelaItensMontar(owner), shown by the host. Caller mode: the
// constructor with a table (> 0) shows the screen modally, fixed on that table and
// optionally on one item, and hands the saved item's code to the caller's edit:
//   TfrmCadTabelaItensMontar f(this, true, toNovo, tabela, 0, produto, valor, edtItem);

#include "ZQFatServices.h"
#include "forms/ZQControls.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQLockup.h"
#include "forms/ZQSearch.h"
#include "forms/uModeloMdiChild.h"

#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

class TfrmCadTabelaItensMontar : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  explicit TfrmCadTabelaItensMontar(QWidget* AOwner = nullptr);
  TfrmCadTabelaItensMontar(QWidget* AOwner, bool novoRegistro, TOperacaoEfetuada operacao, int tabela, int item,
                           int itemHospital, double vlItemHospital, QWidget* objetoRetorno);

  // Applies the field profile of a TISS text (empty: the neutral profile).
  void SetCD_TISS(const QString& tiss);
  bool eventFilter(QObject* watched, QEvent* e) override;
  // VL_TOTAL := VL_UNIT × NR_DIVISOR in the domains that compute it.
  void AtualizaValorTotal();
  void StatusColunasGrid(const QString& field, bool visible);
  // The table's group number (first two characters of its group).
  int GetCD_GRUPO();
  // Re-points every use of the current item to the target item (one transaction).
  bool transfereItensAntesExclusao(const TInfoItemTabelaFaturamento& alvo);
  // The same, and deletes the current item, all in one transaction.
  bool transfereEExcluiItem(const TInfoItemTabelaFaturamento& alvo);

  // The table typed in the table lookup becomes the screen's table (profile, groups, list).
  void selecionaTabela();
  // Refreshes the item list; keepPosition returns to the current row, advance moves past it.
  void AtualizaGrid(bool keepPosition, bool advance);
  bool btnGravarClick();
  bool btnExcluirClick();
  void btnImprimirClick();
  void EditaItem();
  // Whether another item of the table carries that TUSS code; Falhou when it could not be asked.
  TZQVerificacao codigoDuplicado(const QString& codigo);

  // Every item of the list, in its order, shown by the grid given (the listing's rows).
  bool GradeCompleta(TZQDBGrid& grade, QString* error = nullptr);
  // The report heading texts and table (used by the preview).
  QString NM_RELATORIO() const;

  TZQMemDataSet* memTabela;
  TZQDataSet* dsItem;
  TZQConsultaPaginada* qLista;  // the list of items, read in blocks
  TZQDataSet* dsImpressao;      // every item of the list, read for the listing
  TZQLockup* lkpTabela;
  QLineEdit* edtGrupoTabela;
  TZQDBEdtBtn* edtCdItem;
  TZQDBEdit* edtCdItemTxt;
  TZQDBEdit* edtNmCompleto;
  TZQDBEdit* edtNmReduzido;
  TZQLockup* lkpGrupo;
  TZQLockup* lkpPorte;
  TZQLockup* lkpPorteCirurgico;
  TZQLockup* lkpBrasLab;
  TZQLockup* lkpBrasMed;
  TZQLockup* lkpBrasApr;
  TZQDBCheckBox* chkTuss;
  TZQDBCheckBox* chkAtivo;
  QHash<QString, QWidget*> CamposValor;     // value fields by column
  QHash<QString, TZQDBCheckBox*> Caixas;    // classification boxes by column
  TZQComboBox* cbxStatus;
  TZQDBGrid* grdItens;
  QMenu* popGrid;
  QAction* actEditar;
  QAction* actExcluir;
  QPushButton* btnGravar;
  QPushButton* btnExcluir;
  QPushButton* btnImprimir;
  QLabel* lblStatus;
  TZQSearch* srcItem;

  int CodigoTabela() const { return FTabelaEscolhida; }
  const TInfoTabelaFaturamento& InfoTabela() const { return fInfoTabela; }
  QString TissTexto() const { return FCD_TISS; }

 private:
  void montaTela();
  void carregaCodigoDominioTiss(int cdTiss);
  void edtCdItemExit();
  void novoItem(TZQDataSet& ds);
  void itemEmEdicao(TZQDataSet& ds);
  bool checaGrupo(bool mensagens);
  bool checaGrupo5();
  bool PossoGravar();
  bool PossoExcluirCadastro();
  bool recusa(const QString& texto, QWidget* campo, const QString& caption = QStringLiteral("Dados inválidos!"));
  void fechaComRetorno(int codigo);
  void abrePorte(TZQLockup* lookup, const QString& tipo);
  bool modoChamada() const { return FCD_TABELA > 0; }
  double valor(const char* campo);

  int FCD_GRUPO = -1;
  QString FCD_TISS;
  TInfoTabelaFaturamento fInfoTabela;
  int FCD_TABELA = 0;
  int FCD_ITEM = 0;
  TOperacaoEfetuada FTP_OPERACAO = toNovo;
  bool FIS_NOVO_REGISTRO = false;
  int FCD_ITEM_HOSPITAL = 0;
  TEstInfoMatMed FINFO_MAT_MED_HOSPITAL;
  double FVL_ITEM_HOSPITAL = 0;
  QPointer<QWidget> FObjetoRetorno;
  TCabecalhoRelatorio FInfoCabecalho;
  bool FCabecalhoLido = false;
  int FTabelaEscolhida = 0;
  bool FSuspenso = false;
  QString FFiltroLista;   // the status condition of the list
  QString FBrasLabLido;  // the laboratory of the item as loaded or last resolved
};
