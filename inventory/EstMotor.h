#pragma once
// TEstMotor: the inventory engine. Every stock screen, tool and test runs the same
// operations through it: movement headers and operation types, posting and reversal,
// competences, reprocessing of balances and summaries, costs and sale prices, the
// deleted-item log and returns. It has no window: messages go to the sink it is given
// (SetMensagens), long operations report progress through callbacks and stop, between
// products, when Cancela() is called (from a callback, or from a dialog the callback lets
// run). An operation started while another runs is refused.
//
//   TEstMotor est;                       // opens the current month's competence
//   est.SetMensagens([](const QString& t) { ... });
//   est.ReprocessaEstoque(2025, 11, {}, [](int feito, int total) { ... });
//
// Argument order is year before month except in AtualizaEstoque and
// GetDTUltimoMovimentoCompetencia (month, year), as their callers expect.
//
// Guards fail closed: a check whose statement could not run refuses what it guards, with
// "Não foi possível verificar <o quê>: <motivo>" as its one message, and writes nothing.
// Reprocessing and posting take the competence's lock (TEstTravaCompetencia) and wait for
// it at most EsperaTrava() seconds.

#include "data/ZQBaseServices.h"
#include "EstCopiaMovimento.h"
#include "EstRequisicoes.h"
#include "ZQEstServices.h"
#include "ZQEstTrava.h"
#include "ZQEstTypes.h"
#include "data/ZQSql.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

// Progress of a long operation: `feito` of `total` steps done.
using TEstProgresso = std::function<void(int feito, int total)>;
// Where the engine's messages to the user go.
using TEstMensagem = std::function<void(const QString& texto)>;

// A wide reprocessing that started and did not finish (killed, cut off, cancelled).
struct TEstReprocessoPendente {
  int Ano = 0;
  int Mes = 0;
  int SubEstoque = 0;  // 0: every sub-stock
  int Produto = 0;     // 0: every product
  QDateTime Inicio;
  // "11/2025, todos os subestoques, iniciado em 05/12/2025 10:31"
  QString Descricao() const;
};

class TEstMotor : public TZQBaseServices {
 public:
  // Runs FormCreate.
  TEstMotor();
  ~TEstMotor() override;
  TEstMotor(const TEstMotor&) = delete;
  TEstMotor& operator=(const TEstMotor&) = delete;

  // Opens the current month's competence and reads the materials configuration.
  void FormCreate();

  // ---- Messages, progress, cancel -------------------------------------------------------
  void SetMensagens(TEstMensagem mensagens) { FMensagens = std::move(mensagens); }
  // Asks the running operation to stop at the next boundary between products.
  void Cancela() { FCancelar = true; }
  // The last long operation stopped on a cancel request.
  bool Cancelado() const { return FCancelado; }
  // A long operation is running (its callbacks are being called).
  bool EmExecucao() const { return FOcupado; }
  // Seconds a posting or reprocessing waits for the competence's lock (default 15).
  void SetEsperaTrava(int segundos) { FEsperaTrava = segundos; }
  int EsperaTrava() const { return FEsperaTrava; }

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
  // Rebuilds the balances the movement's items touch, in one transaction. False when it was
  // refused or a statement failed (then nothing of it is written).
  bool GravaNoEstoque(int Control);
  // Deletes the movement and what depends on it, gives barcode units and kits back and
  // rebuilds the balances. False when the movement was not deleted (refused, unknown, failed).
  bool ExcluiDoEstoque(int Control);
  // Reverses every movement that still has unconfirmed items; the number reversed.
  int ExcluiDoEstoqueRegistrosNaoConfirmados();
  // The guards answer their refusing value when they could not check (true for the
  // first, false for PossoExcluirEstaNFE, true for PedidoVinculadoAUmaNFE and
  // IsNotaDevolucao, false for the three is*) and show why.
  // Deleting the invoice would leave its own sub-stock negative at the close of the
  // invoice's competence or of a later one that holds a balance.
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
  // The wide forms. Each sub-stock is rebuilt in a transaction of its own, in the competence
  // and in every later one where it holds stored balances; a cancel request is honoured
  // between groups of products and between sub-stocks, and the sub-stock it interrupts is
  // left untouched. Product costs and the competence's stamp follow from what was rebuilt.
  // While one runs it is recorded as pending (ReprocessamentosPendentes), until it ends.
  // Every product registered by the first day of the competence, in one sub-stock.
  bool ReprocessaEstoque(int SubEstoque, int Ano, int Mes, const TEstProgresso& Produtos,
                         const QString& Progresso = {});
  // Every sub-stock registered by the first day of the competence.
  bool ReprocessaEstoque(int Ano, int Mes, const TEstProgresso& SubEstoques, const TEstProgresso& Produtos,
                         const QString& Progresso = {});
  // One product in every sub-stock, in the competence of the date.
  bool ReprocessaEstoque(int Produto, const QDate& Data, const TEstProgresso& SubEstoques = {});
  QString AtualizaEstoque(int Produto, int SubEstoque, int Mes, int Ano);
  bool SumarizaMovimento(int SubEstoque, int Produto, int Ano, int Mes);
  TPosicaoProduto GetPosicaoProdutoSubEstoque(int Produto, int SubEstoque, int Ano, int Mes);
  TPosicaoProduto GetPosicaoProdutoSubEstoque(int Produto, const QDate& Data);
  bool ReprocessaItensExcluidos(int Control);
  bool ReprocessaItensCodebarExcluidos(int Control);
  bool ReprocessaLotesEstoque(int Produto);
  // Puts each barcode unit back where its last transfer took it; units never transferred stay.
  bool ajustaInconsistenciasSubestoqueCB();

  // Wide reprocessings left unfinished, oldest first (nullopt when they could not be read).
  std::optional<QList<TEstReprocessoPendente>> ReprocessamentosPendentes();
  // Runs each of them again; a run that completes clears its record.
  bool RefazReprocessamento(const TEstReprocessoPendente& Pendente, const TEstProgresso& SubEstoques = {},
                            const TEstProgresso& Produtos = {});

  // ---- Costs and sale prices ----------------------------------------------------------
  // Empty when the cost could not be read.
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
  // Writes the item's confirmed returns and reprocesses the product in the item's own
  // sub-stock, in one transaction.
  bool AtualizaDevolucaoESTMOVIQUANTIDADE(int Item);
  QString AtualizaDevolucaoEstmoviquantidadeCB(int Item);
  double GetTotalDevolvido(int Item);

  // ---- Movement backup and restore (the _TEMP twins) -----------------------------------
  TEstCopiaMovimento& CopiaMovimento() { return FCopia; }

  // The materials configuration read by FormCreate.
  const TGloInfoZQMateriais& InfoMateriais() const { return FInfoMateriais; }

  // ---- Requisitions (EstRequisicoes.h) --------------------------------------------------
  TEstRequisicoes& Requisicoes() { return FRequisicoes; }

 private:
  friend class TEstRequisicoes;
  struct TLoteReprocesso;
  // Marks a long operation as running for its lifetime; refused while another one runs.
  class TOperacaoLonga {
   public:
    explicit TOperacaoLonga(TEstMotor& m);
    ~TOperacaoLonga();
    TOperacaoLonga(const TOperacaoLonga&) = delete;
    TOperacaoLonga& operator=(const TOperacaoLonga&) = delete;
    bool Recusada() const { return FRecusada; }

   private:
    TEstMotor& FMotor;
    bool FRecusada;
  };
  // A check's answer: the value, or why it could not be had.
  struct TResposta {
    bool valor = false;
    QString motivo;  // not empty: the check could not run
    bool falhou() const { return !motivo.isEmpty(); }
  };

  void Informa(const QString& Texto);
  // Shows the refusal of a check that could not run; always false.
  bool recusa(const QString& oque, const QString& motivo);
  // The refusal of an operation started while another runs; always false.
  bool recusaOcupado();
  bool seleciona(const QString& fmt, const QVariantList& args, zq::sql::Linhas& linhas);
  // The bodies of the public operations, which internal callers use (the public ones refuse
  // to run inside another operation).
  bool reprocessaEstoque(int produto, int subestoque, int ano, int mes, bool custo, bool venda);
  bool excluiDoEstoque(int control);
  bool excluiItensExcluidos(int control);
  bool reprocessaItensExcluidos(int control);
  bool marcaItemAlterado(int subestoque, int ano, int mes, int produto);
  bool reprocessaProduto(int produto, int subestoque, int ano, int mes, bool custo, bool venda);
  QString atualizacaoDoItem(const QVariant& codigo, const QVariant& quantidade, const QVariant& custo) const;
  QString textoSaldo(int produto, int subestoque, int mes, int ano, const TPosicaoProduto& p, bool existe) const;
  // Adds the summary row's insert to the list, after the delete of the old row when the list is empty.
  void textoSumario(int subestoque, int produto, const QSqlRecord& rec, const QVariantList& r, QStringList& lista) const;
  bool executaLista(QStringList& lista);
  // Wide reprocessing: the products of the competence, each sub-stock in one transaction
  // (the competence and the later ones with stored balances), then the product costs from
  // the closing positions and the competences' stamps.
  bool iniciaLote(TLoteReprocesso& lote, int ano, int mes, int subestoque, int produto);
  bool reprocessaSubestoque(TLoteReprocesso& lote, int subestoque, const TEstProgresso& progresso);
  bool gravaCustos(TLoteReprocesso& lote);
  bool terminaLote(TLoteReprocesso& lote, bool ok);
  bool reprocessaProdutoEmTodos(TLoteReprocesso& lote, const QDate& data, const TEstProgresso& progresso);
  // The competence's lock, held until liberaTravas(); false (with LastError) when it could not be had.
  bool trava(int ano, int mes);
  // The competence and every later one with stored balances, oldest first.
  bool travaDesde(int ano, int mes);
  void liberaTravas();
  // The guards with their failure told apart.
  TResposta notaDevolucao(int control);
  TResposta possoExcluirNota(int control);
  TResposta estoqueFicaNegativo(int control);
  TResposta pedidoVinculado(int control);
  TResposta flagAtivo(const QString& fmt, int codigo);
  bool geraLogExclusao(int control, int produto, const QString* lote);
  // Whether stock is followed per barcode unit; inside an operation the first answer read
  // holds until it ends, so one operation never mixes both ways.
  TResposta codigoBarras();
  bool controlaCodigoBarras() { return codigoBarras().valor; }
  QString textoVendaProduto(int produto, int convenio, int ano, int mes, bool automatico, const QString& metodo,
                            double percentual, double valor);

  TGloInfoZQMateriais FInfoMateriais;
  TEstMensagem FMensagens;
  int FAvisos = 0;  // messages told so far
  TEstRequisicoes FRequisicoes{*this};
  bool FOcupado = false;
  std::optional<bool> FCodigoBarras;  // read during the running operation
  bool FCancelar = false;
  bool FCancelado = false;
  int FEsperaTrava = 15;
  std::map<std::pair<int, int>, std::unique_ptr<TEstTravaCompetencia>> FTravas;
  TEstCopiaMovimento FCopia{*this};
};
