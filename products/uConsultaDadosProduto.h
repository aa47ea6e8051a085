#pragma once
// TfrmConsultaDadosProduto: the read-only consultation of one product: its data, active
// principles and prices per health plan; its stock per sub-stock, last purchases, last entry
// and exit, consumption (the last five months and a chart of the last twelve) and all its
// entries. Used freely (the user types or searches a product) or opened by another screen for
// one product with VisualizarProduto, which locks the choice of product.
//
// The screen only reads. Every query is keyed on the product shown; a query that fails is
// told once per consultation and its grid stays empty, never read as "no rows".

#include "forms/ZQDBGrid.h"
#include "forms/ZQLockup.h"
#include "inventory/uModeloFormMateriais.h"

#include <QList>
#include <QPushButton>

class QBarSet;
class QChartView;
class QLabel;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTreeView;
class TZQDBEdit;
class TZQDBMemo;
class TZQSearch;

class TfrmConsultaDadosProduto : public TfrmModeloFormMateriais {
  Q_OBJECT
 public:
  explicit TfrmConsultaDadosProduto(QWidget* AOwner = nullptr);

  // Shows that product and locks the product selection.
  // Invokable by name, for stock screens that reach this one through the class registry.
  Q_INVOKABLE void VisualizarProduto(int Produto);

  // Reads every query again for the product shown.
  void Consultar();
  // Locked: the top panel (product and "Consultar") is disabled.
  void SetFoiChamado(bool chamado);
  bool FoiChamado() const { return FFoiChamado; }
  int ProdutoPesquisado() const { return FProdutoPesquisado; }

  // The text shown for a movement's operation code (any code gets one).
  static QString TextoOperacao(const QString& codigo);
  // Average consumption per 30 days of the consumption rows: (consumed ÷ days) × 30, 0 when
  // no day is counted.
  static double ConsumoMedio30Dias(double consumo, int dias);

  // ---- Controls ------------------------------------------------------------------------
  TZQLockup* ZQLkpCODIGO;
  QPushButton* btnConsultar;
  QTabWidget* pgcConsulta;
  QTabWidget* pgcEstoque;
  // Product data.
  TZQDBEdit* edtCustoUnitario;
  TZQLockup* lkpUnidade;
  TZQLockup* lkpPortaria;
  TZQLockup* lkpGrupo;
  TZQDBEdit* edtConcentracao;
  TZQDBMemo* mmoObservacao;
  QRadioButton* rbAtivoSim;
  QRadioButton* rbAtivoNao;
  TZQDBGrid* grdPrincipios;
  TZQDBGrid* ZQDBGrdValoresProdutos;
  // Stock.
  TZQDBGrid* grdEstoque;
  QLabel* lblSaldoQuantidade;
  QLabel* lblSaldoValor;
  TZQDBGrid* grdUltimasCompras;
  QLabel* lblUltimaEntrada;
  QLabel* lblUltimaSaida;
  TZQDBGrid* grdConsumo;
  QLabel* lblConsumoMedio;
  QChartView* chtConsumo;
  QTreeView* grdEntradas;

  // ---- Datasets (read by the grids and the tests) --------------------------------------
  TZQDataSet* ZQDsDetalhesProduto;
  TZQDataSet* ZQDsValoresProdutos;
  TZQDataSet* ZQDsPrincipios;
  TZQDataSet* ZQDsEstoque;
  TZQDataSet* ZQDataSetUltimasCompras;
  TZQDataSet* ZQDsUltimaEntrada;
  TZQDataSet* ZQDsUltimaSaida;
  TZQDataSet* ZQDsConsumo;
  TZQDataSet* ZQDsConsumoAnual;
  TZQDataSet* ZQDsEntradas;
  // The chart's bars: one per month of the last twelve, oldest first.
  QBarSet* ConsumoAnual() const { return FBarras; }

 private:
  // The product and competence parameters of a query dataset.
  void BeforeOpenDefault(TZQDataSet& ds);
  void ZQLkpCODIGOAfterFind(bool found);
  void ZQDsDetalhesProdutoAfterOpen();
  void MostraSaldoTotal();
  void MostraMovimentacoes();
  void MostraConsumo();
  void MostraEntradas();
  void MostraGrafico();
  void RadioGroupAtivoClick();
  void TabSheet2Show();

  int FProdutoPesquisado = 0;
  bool FFoiChamado = false;
  bool FConsultando = false;
  quint16 FCompetenciaMes;
  quint16 FCompetenciaAno;
  QWidget* FPainelTopo;
  TZQSearch* FPesquisa;
  QList<TZQDataSet*> FConsultas;
  QStandardItemModel* FEntradas;
  QBarSet* FBarras = nullptr;
};
