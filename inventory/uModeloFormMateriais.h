#pragma once
// TfrmModeloFormMateriais: the base form of every stock screen. The inventory engine itself is
// TEstMotor (EstMotor.h); this form owns one, forwards every operation to it and shows its
// messages through the dialog service. The wide reprocessings feed the gauges a screen gives
// and show a modal progress dialog with a Cancel button: the window repaints, no other
// window takes input, and Cancel stops the work between products.
//
// Argument order is year before month except in AtualizaEstoque and
// GetDTUltimoMovimentoCompetencia (month, year), as their callers expect.

#include "EstMotor.h"
#include "forms/uModeloMdiChild.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QProgressBar;

class TfrmModeloFormMateriais : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  // The engine opens the current month's competence and reads the materials configuration.
  explicit TfrmModeloFormMateriais(QWidget* AOwner = nullptr);
  ~TfrmModeloFormMateriais() override;

  void FormCreate(QObject* Sender = nullptr);
  TEstMotor& Motor() { return FMotor; }

  // Wide reprocessings left unfinished: asks whether to run each again and runs it with the
  // progress dialog. For the host's start, after login.
  static void OfereceReprocessamentosPendentes(QWidget* parent = nullptr);

  // ---- Operation types and movement headers -------------------------------------------
  TStrOperacao GetTPOperacao(TOperacao Operacao, const TStrOperacao& Atual = {}) const;
  TOperacao GetTPOperacao(const QString& Codigo) const;
  bool IsEntrada(TOperacao Operacao) const;
  bool IsSaida(TOperacao Operacao) const;
  bool IsTransferenciaInterna(TOperacao Operacao) const;
  bool IsRequisicao(TOperacao Operacao) const;
  bool IsEntrada(const QString& Operacao) const;
  bool IsSaida(const QString& Operacao) const;
  bool IsTransferenciaInterna(const QString& Operacao) const;
  bool IsRequisicao(const QString& Operacao) const;
  int GeraProximoControl();
  int EstGetNovoMovimentoByOperacao(TOperacao Operacao);
  TOperacao GetOperacaoDoControl(int Control);
  int GetUsuarioDoControl(int Control);
  int getAcertoEstoque(int Control, TOperacaoEfetuada Operacao);
  int getAcertoEstoqueItens(int Control, int Produto);
  QList<int> getAcertoEstoqueItensList(int Control);

  // ---- Posting and reversal -----------------------------------------------------------
  bool GravaNoEstoque(int Control);
  bool ExcluiDoEstoque(int Control);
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
  bool ReprocessaEstoque(int Produto, int SubEstoque, int Ano, int Mes, bool AtualizaCusto, bool AtualizaVenda, const QString& Progresso = {});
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
  QString AjustaValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo, int Ano, int Mes, double Percentual, double Valor);
  QString AjustaValorVendaProduto(int CD_PRODUTO, int CD_CONVENIO, int ANO, int MES, bool AtualizaValorAutomatico);
  QString AjustaValorVendaProduto(int CD_PRODUTO, int ANO, int MES, bool AtualizaValorAutomatico);
  QString AjustaValorVendaProduto(int ANO, int MES, bool AtualizaValorAutomatico);
  double CalcValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo, double Percentual, int Ano, int Mes);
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

  // ---- Movement backup and restore (TEstCopiaMovimento) ---------------------------------
  bool CopiaESTENTRADANF(int Control);
  bool CopiaESTMOVIMENTOS(int Control);
  bool CopiaESTMOVIQUANTIDADE(int Control);
  bool VoltaESTENTRADANF(int Control);
  bool VoltaESTMOVIMENTOS(int Control);
  bool VoltaESTMOVIQUANTIDADE(int Control);
  bool DeletaESTENTRADANF(int Control);
  bool DeletaESTENTRADANF_TEMP(int Control);
  bool DeletaESTMOVIMENTOS(int Control);
  bool DeletaESTMOVIMENTOS_TEMP(int Control);
  bool DeletaESTMOVIQUANTIDADE(int Control);
  bool DeletaESTMOVIQUANTIDADE_TEMP(int Control);
  // ---- Requisitions (EstRequisicoes.h) --------------------------------------------------
  bool IsProdutoIrregularRequisicao(int Requisicao, int Produto);
  bool IsRequisicaoComItensIrregulares(int Requisicao);
  bool IsRequisicaoTodosItensIrregulares(int Requisicao);
  TZQIntList GetProdutosIrregularesRequisicao(int Requisicao);
  TZQIntList GetProdutosRegularesRequisicao(int Requisicao);
  bool IsProdutoJustificadoRequisicao(int Requisicao, int Produto);
  bool IsRequisicaoTodosItensJustificados(int Requisicao);
  bool ExcluiMensagensRequisicao(int Requisicao);
  bool isRequisicaoAtendida(int Requisicao);
  bool SetaStatusRequisicao(int Requisicao);
  bool CarregaItensRequisicaoParaOMovimento(int Movimento, int Requisicao, bool CarregaTodos);
  bool GravaItemAtendidoRequisicao(int Requisicao, int Produto, int Item);
  bool ConfirmaItemAtendidoRequisicao(int Requisicao);
  bool ConfirmaItemRequisicaoComoAtendido(int Requisicao);
  bool ExcluiItemAtendidoRequisicao(int Requisicao);
  bool ExcluiItemAtendidoRequisicaoConfirmado(int Item);
  bool ExcluiItemAtendidoRequisicaoConfirmadoByControlMovimento(int Movimento);
  int GetControlRequisicaoByControlMovimento(int Movimento);
  bool ZeraQuantidadeAtendidaItensRequisicao(int Requisicao);
  bool IsControlOfAtendimentoRequisicao(int Movimento);
  bool LimpaItensNaoConfirmados(int Requisicao);
  bool IsMedicamentoPadronizado(int Produto);

  // ---- Screens of other areas ---------------------------------------------------------
  // The label printing screen filled with the lots of a stock entry, and the product
  // consultation of one product: each created by its class name (ZQClassRegistry), as a
  // normal window centred on the screen, shown modally and freed. A screen this build does
  // not have gets "Esta tela ainda não está disponível nesta versão.".
  void CarregaTelaEtiquetasEntradas(int Control);
  void ConsultarProduto(int CD_PRODUTO);

  // The wide forms, with the screens' gauges (nil allowed) and the progress dialog.
  bool ReprocessaEstoque(int SubEstoque, int Ano, int Mes, QProgressBar* GaugeProdutos, const QString& Progresso = {});
  bool ReprocessaEstoque(int Ano, int Mes, QProgressBar* GaugeSubEstoques, QProgressBar* GaugeProdutos,
                         const QString& Progresso = {});
  bool ReprocessaEstoque(int Produto, const QDate& Data);

 protected:
  // Shows an information message (through the dialog service).
  virtual void Informa(const QString& Texto);

  TGloInfoZQMateriais FInfoMateriais;

 private:
  TEstMotor FMotor;
};
