#pragma once
// TfrmModeloFormMateriais: the inventory engine, base form of every stock screen. Its
// operations work on the database only (no data-aware control), so tools and tests call
// them without showing the window: movement headers and operation types, posting and
// reversal, competences, reprocessing of balances and summaries, costs and sale prices,
// the deleted-item log and returns.
//
// Argument order is year before month except in AtualizaEstoque and
// GetDTUltimoMovimentoCompetencia (month, year), as their callers expect.

#include "ZQEstServices.h"
#include "ZQEstTypes.h"
#include "data/ZQSql.h"
#include "forms/uModeloMdiChild.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

class QProgressBar;

class TfrmModeloFormMateriais : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  // Runs FormCreate: opens the current month's competence and reads the materials configuration.
  explicit TfrmModeloFormMateriais(QWidget* AOwner = nullptr);
  ~TfrmModeloFormMateriais() override;

  void FormCreate(QObject* Sender = nullptr);

  // ---- Operation types and movement headers -------------------------------------------
  // Description and code of an operation; an ordinal outside the catalogue gives Atual back.
  TStrOperacao GetTPOperacao(TOperacao Operacao, const TStrOperacao& Atual = {}) const;
  TOperacao GetTPOperacao(const QString& Codigo) const;
  bool IsEntrada(TOperacao Operacao) const;
  bool IsSaida(TOperacao Operacao) const;
  bool IsTransferenciaInterna(TOperacao Operacao) const;
  bool IsRequisicao(TOperacao Operacao) const;
  // The text forms upper-case and trim the code first.
  bool IsEntrada(const QString& Operacao) const;
  bool IsSaida(const QString& Operacao) const;
  bool IsTransferenciaInterna(const QString& Operacao) const;
  bool IsRequisicao(const QString& Operacao) const;

  int GeraProximoControl();
  // Creates an unconfirmed movement header and returns its number (also when the insert failed).
  int EstGetNovoMovimentoByOperacao(TOperacao Operacao);
  TOperacao GetOperacaoDoControl(int Control);
  int GetUsuarioDoControl(int Control);
  int getAcertoEstoque(int Control, TOperacaoEfetuada Operacao);
  int getAcertoEstoqueItens(int Control, int Produto);
  QList<int> getAcertoEstoqueItensList(int Control);

  // ---- Posting and reversal -----------------------------------------------------------
  // Rebuilds the balances the movement's items touch. False when a statement failed.
  bool GravaNoEstoque(int Control);
  // Deletes the movement and what depends on it, gives barcode units and kits back and
  // rebuilds the balances. False when the movement was not deleted (refused, unknown, failed).
  bool ExcluiDoEstoque(int Control);
  // Reverses every movement that still has unconfirmed items; the number reversed.
  int ExcluiDoEstoqueRegistrosNaoConfirmados();
  bool EstoqueVaiFicarNegativo(int Control);
  bool PossoExcluirEstaNFE(int Control);
  bool PedidoVinculadoAUmaNFE(int Control);
  bool IsNotaDevolucao(int Control);
  bool ItemAlteradoCompetencia(int SubEstoque, int Ano, int Mes, int Produto);
  void GetControlsDaTransfInterna(int Control, int& ControlEntrada, int& ControlSaida);
  void GetControlsOfTransfInterna(int Control, int& ControlEntrada, int& ControlSaida);
  bool isProdutoAtivo(int Produto);
  bool isSubestoqueAtivo(int SubEstoque);
  bool isSubestoqueZerado(int Produto);
  bool QuantidadeValidaParaUnidadeMedida(int Produto, double Quantidade);

  // ---- Competences --------------------------------------------------------------------
  void AbreCompetencia(int Ano, int Mes);
  void AbreCompetencia();
  bool AbrirNovaCompetencia(int Ano, int Mes);
  bool FechaCompetencia(int Ano, int Mes);
  bool FechaCompetencia();
  bool ExisteCompetencia(int Ano, int Mes);
  int CountCompetenciasAbertas();
  void ChecaNumeroDeCompetenciasAbertas();
  TCompetenciasAbertas GetCompetenciasAbertas();
  bool DataValidaParaOLancamento(const QDateTime& Data);
  bool SetaDadosCompetencia(int Ano, int Mes, bool Reprocessado);
  QDate GetDTUltimoMovimentoCompetencia(int Mes, int Ano);

  // ---- Reprocessing -------------------------------------------------------------------
  // One product in one sub-stock and competence, then every later competence that already has
  // a stored balance of it there, oldest first, all in one transaction. Nothing happens for a
  // product or sub-stock that does not exist. False when a statement failed.
  bool ReprocessaEstoque(int Produto, int SubEstoque, int Ano, int Mes, bool AtualizaCusto, bool AtualizaVenda,
                         const QString& Progresso = {});
  // Every product registered by the first day of the competence, in one sub-stock.
  bool ReprocessaEstoque(int SubEstoque, int Ano, int Mes, QProgressBar* GaugeProdutos, const QString& Progresso = {});
  // Every sub-stock registered by the first day of the competence.
  bool ReprocessaEstoque(int Ano, int Mes, QProgressBar* GaugeSubEstoques, QProgressBar* GaugeProdutos,
                         const QString& Progresso = {});
  // One product in every sub-stock, in the competence of the date.
  bool ReprocessaEstoque(int Produto, const QDate& Data);
  QString AtualizaEstoque(int Produto, int SubEstoque, int Mes, int Ano);
  bool SumarizaMovimento(int SubEstoque, int Produto, int Ano, int Mes);
  TPosicaoProduto GetPosicaoProdutoSubEstoque(int Produto, int SubEstoque, int Ano, int Mes);
  TPosicaoProduto GetPosicaoProdutoSubEstoque(int Produto, const QDate& Data);
  bool ReprocessaItensExcluidos(int Control);
  bool ReprocessaItensCodebarExcluidos(int Control);
  bool ReprocessaLotesEstoque(int Produto);
  bool ajustaInconsistenciasSubestoqueCB();

  // ---- Costs and sale prices ----------------------------------------------------------
  QString AtualizaPrecoUnitarioMedioDoProduto(int Produto, int Ano, int Mes);
  double GetPrecoUnitarioMedioDoProduto(int Produto, int Ano, int Mes);
  double CBGetPrecoUnitarioMedioDoProduto(int Produto);
  double GetPrecoUnitarioUltimaCompraNotaFiscalDoProduto(int Produto);
  double GetValorTerceiroProduto(int CD_PRODUTO);
  int GetConvenioCobrancaTerceiro() const;
  int GetConvenioTransacao(int Control);
  bool GravaPrecoDeVendaEstmoviquantidade(int Control);
  bool ProdutoComPreco(int CD_PRODUTO, int CD_CONVENIO);
  TTipoCalculoVendaProdutoStr TipoCalculoVendaProduto(TTipoCalculoVendaProduto TIPO_CALCULO);
  TTipoCalculoVendaProdutoStr TipoCalculoVendaProduto(int TIPO_CALCULO);
  QString AjustaValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo, int Ano, int Mes,
                                  double Percentual, double Valor);
  QString AjustaValorVendaProduto(int CD_PRODUTO, int CD_CONVENIO, int ANO, int MES, bool AtualizaValorAutomatico);
  QString AjustaValorVendaProduto(int CD_PRODUTO, int ANO, int MES, bool AtualizaValorAutomatico);
  QString AjustaValorVendaProduto(int ANO, int MES, bool AtualizaValorAutomatico);
  double CalcValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo, double Percentual, int Ano,
                               int Mes);
  double CalculaVlrTotalItem(double Valor, double PercAcrescimo, double PercDesconto) const;

  // ---- Deleted-item log and returns ---------------------------------------------------
  bool GeraLogExclusaoDeItens(int Control, int Produto);
  bool GeraLogExclusaoDeItensCodebar(int Control, int Produto, const QString& Lote);
  bool ExcluiItemEstMoviquantidade(int Item);
  bool ExcluiItemsExcluidos(int Control);
  bool DevolveItem(int Item, double Quantidade);
  bool AtualizaDevolucaoESTMOVIQUANTIDADE(int Item);
  QString AtualizaDevolucaoEstmoviquantidadeCB(int Item);
  double GetTotalDevolvido(int Item);

 protected:
  // Shows an information message (through the dialog service).
  virtual void Informa(const QString& Texto);

  TGloInfoZQMateriais FInfoMateriais;

 private:
  struct TLoteReprocesso;
  bool seleciona(const QString& fmt, const QVariantList& args, zq::sql::Linhas& linhas);
  bool reprocessaProduto(int produto, int subestoque, int ano, int mes, bool custo, bool venda);
  QString atualizacaoDoItem(const QVariant& codigo, const QVariant& quantidade, const QVariant& custo) const;
  QString textoSaldo(int produto, int subestoque, int mes, int ano, const TPosicaoProduto& p, bool existe) const;
  // Adds the summary row's insert to the list, after the delete of the old row when the list is empty.
  void textoSumario(int subestoque, int produto, const QSqlRecord& rec, const QVariantList& r, QStringList& lista) const;
  bool executaLista(QStringList& lista);
  // Wide reprocessing: the products of the competence, each sub-stock in one call per group of
  // products, then the product costs from the closing positions and the competence's stamp.
  bool iniciaLote(TLoteReprocesso& lote, int ano, int mes);
  bool reprocessaSubestoque(TLoteReprocesso& lote, int subestoque, QProgressBar* gauge);
  bool gravaCustos(TLoteReprocesso& lote);
  bool terminaLote(TLoteReprocesso& lote, bool ok);
  bool geraLogExclusao(int control, int produto, const QString* lote);
  bool controlaCodigoBarras();
  QString textoVendaProduto(int produto, int convenio, int ano, int mes, bool automatico, const QString& metodo,
                            double percentual, double valor);
};
