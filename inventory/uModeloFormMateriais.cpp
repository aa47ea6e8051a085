/*
 * Gives stock screens one base form that reaches the stock engine FMotor without talking to it
 * directly. Most methods pass their arguments straight to FMotor, or to the parts it returns from
 * CopiaMovimento() and Requisicoes(), and hand back the result unchanged. The wide reprocessings
 * add a modal progress dialog: the engine calls back at each step, the callback moves the gauges,
 * lets events run and turns a click on Cancel into FMotor.Cancela(). Messages raised by the engine
 * come back through a callback set in the constructor and appear as dialogs over the form. The
 * last methods open screens of other areas by class name, load one record into them and show them
 * modally.
 */
#include "uModeloFormMateriais.h"

#include "data/ZQSql.h"
#include "forms/ZQClassRegistry.h"
#include "forms/ZQDialogs.h"
#include "forms/ZQModal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QProgressBar>
#include <QProgressDialog>

namespace {

// The modal progress dialog of a wide reprocessing, with the screen's gauges; Cancel (also
// one clicked before the work began) asks the engine to stop at its next step.
class TAndamento {
 public:
  // The range 0 to 1 is a placeholder until the first step reports a real total. The object must
  // stay alive for as long as the engine may call back, which the callers ensure by making it a
  // local that encloses the engine call.
  TAndamento(TEstMotor& motor, QWidget* parent, const QString& texto)
      : FMotor(motor), FDialogo(texto, QStringLiteral("Cancelar"), 0, 1, parent) {
    FDialogo.setWindowTitle(QStringLiteral("Reprocessamento do estoque"));
    // The callbacks run the event loop in the middle of the engine's work. Without application
    // modality, a click delivered there could start a second reprocessing on the same engine or
    // close the form under the running one.
    FDialogo.setWindowModality(Qt::ApplicationModal);
    // By default QProgressDialog waits a few seconds before it appears; zero makes it visible from
    // the start, so Cancel is available at once.
    FDialogo.setMinimumDuration(0);
    // With auto-close and auto-reset left on, the dialog would hide itself and return to its start
    // as soon as the value reached the maximum, although the engine may still have work to do
    // after its last counted step. It closes when this object is destroyed instead.
    FDialogo.setAutoClose(false);
    FDialogo.setAutoReset(false);
    FDialogo.show();
  }
  // A callback that drives the gauge (and the dialog, when principal).
  TEstProgresso Passo(QProgressBar* gauge, bool principal) {
    // The callback holds this object and the gauge by plain pointer, so both must outlive the
    // engine call. The gauge may be null, in which case only the dialog moves, or nothing visible
    // at all when principal is false.
    return [this, gauge, principal](int feito, int total) {
      if (gauge) {
        // The gauge counts from 1, and QProgressBar ignores a value outside its range, so a step
        // of 0 is raised to 1. With 0 of 50 done the range is 1 to 50 and the value 1. With a
        // total of 0 the range becomes 1 to 1 and the bar shows full; a maximum of 0 would pull
        // the minimum down to 0 as well and turn the bar into a busy indicator.
        gauge->setMinimum(1);
        gauge->setMaximum(std::max(1, total));
        gauge->setValue(std::max(1, feito));
        gauge->repaint();
      }
      if (principal) {
        // The dialog, unlike the gauge, counts from 0: 30 of 120 shows 25%. The floor of 1 on the
        // maximum avoids the range 0 to 0, which Qt draws as an endless busy indicator.
        FDialogo.setMaximum(std::max(1, total));
        FDialogo.setValue(feito);
      }
      // Paints and lets Cancel be clicked; the dialog keeps input from every other window.
      QCoreApplication::processEvents();
      // Tested in every callback, principal or not, so a click during the products of one
      // sub-stock is acted on at the next product step and need not wait for the next sub-stock.
      // The flag stays set after the click, and later steps simply repeat the request.
      if (FDialogo.wasCanceled()) FMotor.Cancela();
    };
  }

 private:
  // Held by reference: the engine must be declared before this object and live longer than it.
  TEstMotor& FMotor;
  // Held by value, so the dialog disappears when the object goes out of scope, whichever way the
  // engine call ended.
  QProgressDialog FDialogo;
};

// Puts a gauge back to its start before the engine reports anything, so it does not show the end
// of an earlier run. The maximum is left as it was until the first step sets it. Null is accepted,
// since the gauges are optional.
void iniciaGauge(QProgressBar* gauge) {
  if (!gauge) return;
  gauge->setMinimum(1);
  gauge->setValue(1);
}

}  // namespace

// The message callback captures this form, so the engine must not send messages once the form is
// gone. It is installed before anything else is asked of the engine, so that messages from the
// calls that follow have somewhere to go.
TfrmModeloFormMateriais::TfrmModeloFormMateriais(QWidget* AOwner) : TfrmModeloMdiChild(AOwner) {
  FMotor.SetMensagens([this](const QString& texto) { Informa(texto); });
  FInfoMateriais = FMotor.InfoMateriais();
}

TfrmModeloFormMateriais::~TfrmModeloFormMateriais() = default;

// The order matters: FInfoMateriais was first taken in the constructor, before the engine's own
// FormCreate ran, and is read again here so that the form holds what the engine answers
// afterwards.
void TfrmModeloFormMateriais::FormCreate(QObject*) {
  FMotor.FormCreate();
  FInfoMateriais = FMotor.InfoMateriais();
}

void TfrmModeloFormMateriais::Informa(const QString& Texto) { zq::MsgInformation(Texto, this); }

// Reprocesses one sub-stock for one month. There is a single level of progress, so the product
// gauge and the dialog advance together. Sub-stock 3 in April 2025 is announced as "Reprocessando
// o subestoque 3 em 04/2025...".
bool TfrmModeloFormMateriais::ReprocessaEstoque(int SubEstoque, int Ano, int Mes, QProgressBar* GaugeProdutos,
                                                const QString& Progresso) {
  iniciaGauge(GaugeProdutos);
  TAndamento andamento(FMotor, this, QStringLiteral("Reprocessando o subestoque %1 em %2/%3...")
                                         .arg(SubEstoque)
                                         .arg(Mes, 2, 10, QLatin1Char('0'))
                                         .arg(Ano));
  return FMotor.ReprocessaEstoque(SubEstoque, Ano, Mes, andamento.Passo(GaugeProdutos, true), Progresso);
}

// Reprocesses a whole month with two levels of progress. Only the sub-stock callback is principal:
// if the product callback drove the dialog too, its bar would jump between the two counts and
// start again with each sub-stock.
bool TfrmModeloFormMateriais::ReprocessaEstoque(int Ano, int Mes, QProgressBar* GaugeSubEstoques,
                                                QProgressBar* GaugeProdutos, const QString& Progresso) {
  iniciaGauge(GaugeSubEstoques);
  iniciaGauge(GaugeProdutos);
  TAndamento andamento(FMotor, this,
                       QStringLiteral("Reprocessando o estoque de %1/%2...").arg(Mes, 2, 10, QLatin1Char('0')).arg(Ano));
  return FMotor.ReprocessaEstoque(Ano, Mes, andamento.Passo(GaugeSubEstoques, true),
                                  andamento.Passo(GaugeProdutos, false), Progresso);
}

// Reprocesses one product from a date given instead of a year and month. There is no gauge to
// move, so the null pointer leaves the dialog as the only display.
bool TfrmModeloFormMateriais::ReprocessaEstoque(int Produto, const QDate& Data) {
  TAndamento andamento(FMotor, this, QStringLiteral("Reprocessando o produto %1...").arg(Produto));
  return FMotor.ReprocessaEstoque(Produto, Data, andamento.Passo(nullptr, true));
}

// Asks about each interrupted reprocessing in turn and redoes the accepted ones. It uses nothing
// of the form, only an engine of its own and the given parent. Refusing one moves on to the next,
// and nothing is recorded here about the refusal.
void TfrmModeloFormMateriais::OfereceReprocessamentosPendentes(QWidget* parent) {
  TEstMotor motor;
  motor.SetMensagens([parent](const QString& texto) { zq::MsgInformation(texto, parent); });
  const auto pendentes = motor.ReprocessamentosPendentes();
  // Without a list the method ends with no message; an empty list has the same effect, as the loop
  // then has nothing to ask.
  if (!pendentes) return;
  for (const TEstReprocessoPendente& p : *pendentes) {
    if (!zq::MsgConfirmation(QStringLiteral("Um reprocessamento do estoque foi interrompido antes do fim (%1): "
                                            "saldos, custos e resumos dessa competência podem estar incompletos.\r\n"
                                            "Deseja reprocessá-lo agora?")
                                 .arg(p.Descricao()),
                             zq::DlgButton::Yes, parent))
      continue;
    // A new dialog for each item, so a click on Cancel in one does not leave the next dialog
    // already cancelled. It is destroyed at the end of the iteration, before the next question
    // appears.
    TAndamento andamento(motor, parent, QStringLiteral("Reprocessando %1...").arg(p.Descricao()));
    // The first callback always drives the dialog; the second does so only when the record names a
    // sub-stock. For SubEstoque 2 both move it; for SubEstoque 0 the second just lets events run
    // and watches for Cancel, so the inner count does not disturb the outer one. A false result
    // after a cancel is what the user asked for and raises no message; any other failure shows the
    // engine's last error.
    if (!motor.RefazReprocessamento(p, andamento.Passo(nullptr, true), andamento.Passo(nullptr, p.SubEstoque > 0)) &&
        !motor.Cancelado())
      zq::MsgInformation(QStringLiteral("O reprocessamento não foi concluído: %1").arg(motor.LastError()), parent);
  }
}

//  Operation types and movement headers
TStrOperacao TfrmModeloFormMateriais::GetTPOperacao(TOperacao Operacao, const TStrOperacao& Atual) const { return FMotor.GetTPOperacao(Operacao, Atual); }
TOperacao TfrmModeloFormMateriais::GetTPOperacao(const QString& Codigo) const { return FMotor.GetTPOperacao(Codigo); }
bool TfrmModeloFormMateriais::IsEntrada(TOperacao Operacao) const { return FMotor.IsEntrada(Operacao); }
bool TfrmModeloFormMateriais::IsSaida(TOperacao Operacao) const { return FMotor.IsSaida(Operacao); }
bool TfrmModeloFormMateriais::IsTransferenciaInterna(TOperacao Operacao) const { return FMotor.IsTransferenciaInterna(Operacao); }
bool TfrmModeloFormMateriais::IsRequisicao(TOperacao Operacao) const { return FMotor.IsRequisicao(Operacao); }
bool TfrmModeloFormMateriais::IsEntrada(const QString& Operacao) const { return FMotor.IsEntrada(Operacao); }
bool TfrmModeloFormMateriais::IsSaida(const QString& Operacao) const { return FMotor.IsSaida(Operacao); }
bool TfrmModeloFormMateriais::IsTransferenciaInterna(const QString& Operacao) const { return FMotor.IsTransferenciaInterna(Operacao); }
bool TfrmModeloFormMateriais::IsRequisicao(const QString& Operacao) const { return FMotor.IsRequisicao(Operacao); }
int TfrmModeloFormMateriais::GeraProximoControl() { return FMotor.GeraProximoControl(); }
int TfrmModeloFormMateriais::EstGetNovoMovimentoByOperacao(TOperacao Operacao) { return FMotor.EstGetNovoMovimentoByOperacao(Operacao); }
TOperacao TfrmModeloFormMateriais::GetOperacaoDoControl(int Control) { return FMotor.GetOperacaoDoControl(Control); }
int TfrmModeloFormMateriais::GetUsuarioDoControl(int Control) { return FMotor.GetUsuarioDoControl(Control); }
int TfrmModeloFormMateriais::getAcertoEstoque(int Control, TOperacaoEfetuada Operacao) { return FMotor.getAcertoEstoque(Control, Operacao); }
int TfrmModeloFormMateriais::getAcertoEstoqueItens(int Control, int Produto) { return FMotor.getAcertoEstoqueItens(Control, Produto); }
QList<int> TfrmModeloFormMateriais::getAcertoEstoqueItensList(int Control) { return FMotor.getAcertoEstoqueItensList(Control); }

//  Posting and reversal
bool TfrmModeloFormMateriais::GravaNoEstoque(int Control) { return FMotor.GravaNoEstoque(Control); }
bool TfrmModeloFormMateriais::ExcluiDoEstoque(int Control) { return FMotor.ExcluiDoEstoque(Control); }
int TfrmModeloFormMateriais::ExcluiDoEstoqueRegistrosNaoConfirmados() { return FMotor.ExcluiDoEstoqueRegistrosNaoConfirmados(); }
bool TfrmModeloFormMateriais::EstoqueVaiFicarNegativo(int Control) { return FMotor.EstoqueVaiFicarNegativo(Control); }
bool TfrmModeloFormMateriais::PossoExcluirEstaNFE(int Control) { return FMotor.PossoExcluirEstaNFE(Control); }
bool TfrmModeloFormMateriais::PedidoVinculadoAUmaNFE(int Control) { return FMotor.PedidoVinculadoAUmaNFE(Control); }
bool TfrmModeloFormMateriais::IsNotaDevolucao(int Control) { return FMotor.IsNotaDevolucao(Control); }
// The product comes last here, after the month, whereas GetPosicaoProdutoSubEstoque takes it
// first. The parameters are all int, so a call in the wrong order compiles without complaint.
bool TfrmModeloFormMateriais::ItemAlteradoCompetencia(int SubEstoque, int Ano, int Mes, int Produto) { return FMotor.ItemAlteradoCompetencia(SubEstoque, Ano, Mes, Produto); }
void TfrmModeloFormMateriais::GetControlsDaTransfInterna(int Control, int& ControlEntrada, int& ControlSaida) { FMotor.GetControlsDaTransfInterna(Control, ControlEntrada, ControlSaida); }
// Differs from the method above by one word of its name, yet calls a separate engine method; the
// two are not aliases here. Both give their answer through the two reference parameters.
void TfrmModeloFormMateriais::GetControlsOfTransfInterna(int Control, int& ControlEntrada, int& ControlSaida) { FMotor.GetControlsOfTransfInterna(Control, ControlEntrada, ControlSaida); }
bool TfrmModeloFormMateriais::isProdutoAtivo(int Produto) { return FMotor.isProdutoAtivo(Produto); }
bool TfrmModeloFormMateriais::isSubestoqueAtivo(int SubEstoque) { return FMotor.isSubestoqueAtivo(SubEstoque); }
bool TfrmModeloFormMateriais::isSubestoqueZerado(int Produto) { return FMotor.isSubestoqueZerado(Produto); }
bool TfrmModeloFormMateriais::QuantidadeValidaParaUnidadeMedida(int Produto, double Quantidade) { return FMotor.QuantidadeValidaParaUnidadeMedida(Produto, Quantidade); }

//  Competences
void TfrmModeloFormMateriais::AbreCompetencia(int Ano, int Mes) { FMotor.AbreCompetencia(Ano, Mes); }
void TfrmModeloFormMateriais::AbreCompetencia() { FMotor.AbreCompetencia(); }
// Not the same operation as AbreCompetencia: it calls its own engine method and reports success,
// whereas AbreCompetencia returns nothing to test.
bool TfrmModeloFormMateriais::AbrirNovaCompetencia(int Ano, int Mes) { return FMotor.AbrirNovaCompetencia(Ano, Mes); }
bool TfrmModeloFormMateriais::FechaCompetencia(int Ano, int Mes) { return FMotor.FechaCompetencia(Ano, Mes); }
bool TfrmModeloFormMateriais::FechaCompetencia() { return FMotor.FechaCompetencia(); }
bool TfrmModeloFormMateriais::ExisteCompetencia(int Ano, int Mes) { return FMotor.ExisteCompetencia(Ano, Mes); }
int TfrmModeloFormMateriais::CountCompetenciasAbertas() { return FMotor.CountCompetenciasAbertas(); }
void TfrmModeloFormMateriais::ChecaNumeroDeCompetenciasAbertas() { FMotor.ChecaNumeroDeCompetenciasAbertas(); }
TCompetenciasAbertas TfrmModeloFormMateriais::GetCompetenciasAbertas() { return FMotor.GetCompetenciasAbertas(); }
bool TfrmModeloFormMateriais::DataValidaParaOLancamento(const QDateTime& Data) { return FMotor.DataValidaParaOLancamento(Data); }
bool TfrmModeloFormMateriais::SetaDadosCompetencia(int Ano, int Mes, bool Reprocessado) { return FMotor.SetaDadosCompetencia(Ano, Mes, Reprocessado); }
// The month comes before the year, the reverse of most competence methods of this form: November
// 2025 is passed as (11, 2025). Both are int, so the compiler does not catch a swap.
QDate TfrmModeloFormMateriais::GetDTUltimoMovimentoCompetencia(int Mes, int Ano) { return FMotor.GetDTUltimoMovimentoCompetencia(Mes, Ano); }

//  Reprocessing
bool TfrmModeloFormMateriais::ReprocessaEstoque(int Produto, int SubEstoque, int Ano, int Mes, bool AtualizaCusto, bool AtualizaVenda, const QString& Progresso) { return FMotor.ReprocessaEstoque(Produto, SubEstoque, Ano, Mes, AtualizaCusto, AtualizaVenda, Progresso); }
// Here too the month precedes the year, unlike the ReprocessaEstoque overloads. The result is a
// text, not a success flag.
QString TfrmModeloFormMateriais::AtualizaEstoque(int Produto, int SubEstoque, int Mes, int Ano) { return FMotor.AtualizaEstoque(Produto, SubEstoque, Mes, Ano); }
// The sub-stock comes before the product, the reverse of AtualizaEstoque just above.
bool TfrmModeloFormMateriais::SumarizaMovimento(int SubEstoque, int Produto, int Ano, int Mes) { return FMotor.SumarizaMovimento(SubEstoque, Produto, Ano, Mes); }
TPosicaoProduto TfrmModeloFormMateriais::GetPosicaoProdutoSubEstoque(int Produto, int SubEstoque, int Ano, int Mes) { return FMotor.GetPosicaoProdutoSubEstoque(Produto, SubEstoque, Ano, Mes); }
TPosicaoProduto TfrmModeloFormMateriais::GetPosicaoProdutoSubEstoque(int Produto, const QDate& Data) { return FMotor.GetPosicaoProdutoSubEstoque(Produto, Data); }
bool TfrmModeloFormMateriais::ReprocessaItensExcluidos(int Control) { return FMotor.ReprocessaItensExcluidos(Control); }
bool TfrmModeloFormMateriais::ReprocessaItensCodebarExcluidos(int Control) { return FMotor.ReprocessaItensCodebarExcluidos(Control); }
bool TfrmModeloFormMateriais::ReprocessaLotesEstoque(int Produto) { return FMotor.ReprocessaLotesEstoque(Produto); }
bool TfrmModeloFormMateriais::ajustaInconsistenciasSubestoqueCB() { return FMotor.ajustaInconsistenciasSubestoqueCB(); }

//  Costs and sale prices
QString TfrmModeloFormMateriais::AtualizaPrecoUnitarioMedioDoProduto(int Produto, int Ano, int Mes) { return FMotor.AtualizaPrecoUnitarioMedioDoProduto(Produto, Ano, Mes); }
double TfrmModeloFormMateriais::GetPrecoUnitarioMedioDoProduto(int Produto, int Ano, int Mes) { return FMotor.GetPrecoUnitarioMedioDoProduto(Produto, Ano, Mes); }
double TfrmModeloFormMateriais::CBGetPrecoUnitarioMedioDoProduto(int Produto) { return FMotor.CBGetPrecoUnitarioMedioDoProduto(Produto); }
double TfrmModeloFormMateriais::GetPrecoUnitarioUltimaCompraNotaFiscalDoProduto(int Produto) { return FMotor.GetPrecoUnitarioUltimaCompraNotaFiscalDoProduto(Produto); }
double TfrmModeloFormMateriais::GetValorTerceiroProduto(int CD_PRODUTO) { return FMotor.GetValorTerceiroProduto(CD_PRODUTO); }
int TfrmModeloFormMateriais::GetConvenioCobrancaTerceiro() const { return FMotor.GetConvenioCobrancaTerceiro(); }
int TfrmModeloFormMateriais::GetConvenioTransacao(int Control) { return FMotor.GetConvenioTransacao(Control); }
bool TfrmModeloFormMateriais::GravaPrecoDeVendaEstmoviquantidade(int Control) { return FMotor.GravaPrecoDeVendaEstmoviquantidade(Control); }
bool TfrmModeloFormMateriais::ProdutoComPreco(int CD_PRODUTO, int CD_CONVENIO) { return FMotor.ProdutoComPreco(CD_PRODUTO, CD_CONVENIO); }
TTipoCalculoVendaProdutoStr TfrmModeloFormMateriais::TipoCalculoVendaProduto(TTipoCalculoVendaProduto TIPO_CALCULO) { return FMotor.TipoCalculoVendaProduto(TIPO_CALCULO); }
TTipoCalculoVendaProdutoStr TfrmModeloFormMateriais::TipoCalculoVendaProduto(int TIPO_CALCULO) { return FMotor.TipoCalculoVendaProduto(TIPO_CALCULO); }
QString TfrmModeloFormMateriais::AjustaValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo, int Ano, int Mes, double Percentual, double Valor) { return FMotor.AjustaValorVendaProduto(Produto, Convenio, Metodo, Ano, Mes, Percentual, Valor); }
// This overload and the next two are told apart by the number of leading integers: (10, 2, 2025,
// 11, true) is product 10 for plan 2, (10, 2025, 11, true) is product 10 with no plan given, and
// (2025, 11, true) names neither. Leaving out one argument therefore does not fail to compile as
// one might expect; it can select a wider overload in which the remaining numbers mean something
// else.
QString TfrmModeloFormMateriais::AjustaValorVendaProduto(int CD_PRODUTO, int CD_CONVENIO, int ANO, int MES, bool AtualizaValorAutomatico) { return FMotor.AjustaValorVendaProduto(CD_PRODUTO, CD_CONVENIO, ANO, MES, AtualizaValorAutomatico); }
QString TfrmModeloFormMateriais::AjustaValorVendaProduto(int CD_PRODUTO, int ANO, int MES, bool AtualizaValorAutomatico) { return FMotor.AjustaValorVendaProduto(CD_PRODUTO, ANO, MES, AtualizaValorAutomatico); }
QString TfrmModeloFormMateriais::AjustaValorVendaProduto(int ANO, int MES, bool AtualizaValorAutomatico) { return FMotor.AjustaValorVendaProduto(ANO, MES, AtualizaValorAutomatico); }
// The percentage stands before the year and month, while the AjustaValorVendaProduto overload that
// takes a method has it after them. int and double convert into each other implicitly, so
// arguments copied from one call to the other still compile in the wrong order.
double TfrmModeloFormMateriais::CalcValorVendaProduto(int Produto, int Convenio, TTipoCalculoVendaProduto Metodo, double Percentual, int Ano, int Mes) { return FMotor.CalcValorVendaProduto(Produto, Convenio, Metodo, Percentual, Ano, Mes); }
double TfrmModeloFormMateriais::CalculaVlrTotalItem(double Valor, double PercAcrescimo, double PercDesconto) const { return FMotor.CalculaVlrTotalItem(Valor, PercAcrescimo, PercDesconto); }

//  Deleted-item log and returns
bool TfrmModeloFormMateriais::GeraLogExclusaoDeItens(int Control, int Produto) { return FMotor.GeraLogExclusaoDeItens(Control, Produto); }
bool TfrmModeloFormMateriais::GeraLogExclusaoDeItensCodebar(int Control, int Produto, const QString& Lote) { return FMotor.GeraLogExclusaoDeItensCodebar(Control, Produto, Lote); }
bool TfrmModeloFormMateriais::ExcluiItemEstMoviquantidade(int Item) { return FMotor.ExcluiItemEstMoviquantidade(Item); }
bool TfrmModeloFormMateriais::ExcluiItemsExcluidos(int Control) { return FMotor.ExcluiItemsExcluidos(Control); }
bool TfrmModeloFormMateriais::DevolveItem(int Item, double Quantidade) { return FMotor.DevolveItem(Item, Quantidade); }
bool TfrmModeloFormMateriais::AtualizaDevolucaoESTMOVIQUANTIDADE(int Item) { return FMotor.AtualizaDevolucaoESTMOVIQUANTIDADE(Item); }
// Returns a text where AtualizaDevolucaoESTMOVIQUANTIDADE returns a flag, so the two cannot be
// exchanged in a condition.
QString TfrmModeloFormMateriais::AtualizaDevolucaoEstmoviquantidadeCB(int Item) { return FMotor.AtualizaDevolucaoEstmoviquantidadeCB(Item); }
double TfrmModeloFormMateriais::GetTotalDevolvido(int Item) { return FMotor.GetTotalDevolvido(Item); }

// The Copia, Volta and Deleta methods act on one table per call, through the engine's
// CopiaMovimento() part. Nothing here joins the calls into one operation or checks their order:
// the caller must test each result before going on, above all before a Deleta that follows a Copia
// or a Volta.
bool TfrmModeloFormMateriais::CopiaESTENTRADANF(int Control) { return FMotor.CopiaMovimento().CopiaESTENTRADANF(Control); }
bool TfrmModeloFormMateriais::CopiaESTMOVIMENTOS(int Control) { return FMotor.CopiaMovimento().CopiaESTMOVIMENTOS(Control); }
bool TfrmModeloFormMateriais::CopiaESTMOVIQUANTIDADE(int Control) { return FMotor.CopiaMovimento().CopiaESTMOVIQUANTIDADE(Control); }
bool TfrmModeloFormMateriais::VoltaESTENTRADANF(int Control) { return FMotor.CopiaMovimento().VoltaESTENTRADANF(Control); }
bool TfrmModeloFormMateriais::VoltaESTMOVIMENTOS(int Control) { return FMotor.CopiaMovimento().VoltaESTMOVIMENTOS(Control); }
bool TfrmModeloFormMateriais::VoltaESTMOVIQUANTIDADE(int Control) { return FMotor.CopiaMovimento().VoltaESTMOVIQUANTIDADE(Control); }
bool TfrmModeloFormMateriais::DeletaESTENTRADANF(int Control) { return FMotor.CopiaMovimento().DeletaESTENTRADANF(Control); }
// The suffix _TEMP is all that separates this call from the one above it, and each reaches a
// different method. The same holds for the other two tables, so check the suffix when copying a
// line.
bool TfrmModeloFormMateriais::DeletaESTENTRADANF_TEMP(int Control) { return FMotor.CopiaMovimento().DeletaESTENTRADANF_TEMP(Control); }
bool TfrmModeloFormMateriais::DeletaESTMOVIMENTOS(int Control) { return FMotor.CopiaMovimento().DeletaESTMOVIMENTOS(Control); }
bool TfrmModeloFormMateriais::DeletaESTMOVIMENTOS_TEMP(int Control) { return FMotor.CopiaMovimento().DeletaESTMOVIMENTOS_TEMP(Control); }
bool TfrmModeloFormMateriais::DeletaESTMOVIQUANTIDADE(int Control) { return FMotor.CopiaMovimento().DeletaESTMOVIQUANTIDADE(Control); }
bool TfrmModeloFormMateriais::DeletaESTMOVIQUANTIDADE_TEMP(int Control) { return FMotor.CopiaMovimento().DeletaESTMOVIQUANTIDADE_TEMP(Control); }
// Requisitions
bool TfrmModeloFormMateriais::IsProdutoIrregularRequisicao(int Requisicao, int Produto) { return FMotor.Requisicoes().IsProdutoIrregularRequisicao(Requisicao, Produto); }
bool TfrmModeloFormMateriais::IsRequisicaoComItensIrregulares(int Requisicao) { return FMotor.Requisicoes().IsRequisicaoComItensIrregulares(Requisicao); }
bool TfrmModeloFormMateriais::IsRequisicaoTodosItensIrregulares(int Requisicao) { return FMotor.Requisicoes().IsRequisicaoTodosItensIrregulares(Requisicao); }
TZQIntList TfrmModeloFormMateriais::GetProdutosIrregularesRequisicao(int Requisicao) { return FMotor.Requisicoes().GetProdutosIrregularesRequisicao(Requisicao); }
TZQIntList TfrmModeloFormMateriais::GetProdutosRegularesRequisicao(int Requisicao) { return FMotor.Requisicoes().GetProdutosRegularesRequisicao(Requisicao); }
bool TfrmModeloFormMateriais::IsProdutoJustificadoRequisicao(int Requisicao, int Produto) { return FMotor.Requisicoes().IsProdutoJustificadoRequisicao(Requisicao, Produto); }
bool TfrmModeloFormMateriais::IsRequisicaoTodosItensJustificados(int Requisicao) { return FMotor.Requisicoes().IsRequisicaoTodosItensJustificados(Requisicao); }
bool TfrmModeloFormMateriais::ExcluiMensagensRequisicao(int Requisicao) { return FMotor.Requisicoes().ExcluiMensagensRequisicao(Requisicao); }
bool TfrmModeloFormMateriais::isRequisicaoAtendida(int Requisicao) { return FMotor.Requisicoes().isRequisicaoAtendida(Requisicao); }
bool TfrmModeloFormMateriais::SetaStatusRequisicao(int Requisicao) { return FMotor.Requisicoes().SetaStatusRequisicao(Requisicao); }
// The movement comes first and the requisition second; GravaItemAtendidoRequisicao, next, starts
// with the requisition. Both numbers are int, so a swap goes unnoticed by the compiler.
bool TfrmModeloFormMateriais::CarregaItensRequisicaoParaOMovimento(int Movimento, int Requisicao, bool CarregaTodos) { return FMotor.Requisicoes().CarregaItensRequisicaoParaOMovimento(Movimento, Requisicao, CarregaTodos); }
bool TfrmModeloFormMateriais::GravaItemAtendidoRequisicao(int Requisicao, int Produto, int Item) { return FMotor.Requisicoes().GravaItemAtendidoRequisicao(Requisicao, Produto, Item); }
bool TfrmModeloFormMateriais::ConfirmaItemAtendidoRequisicao(int Requisicao) { return FMotor.Requisicoes().ConfirmaItemAtendidoRequisicao(Requisicao); }
// Close in name to ConfirmaItemAtendidoRequisicao and with the same parameter, but it calls a
// different method of the requisitions part.
bool TfrmModeloFormMateriais::ConfirmaItemRequisicaoComoAtendido(int Requisicao) { return FMotor.Requisicoes().ConfirmaItemRequisicaoComoAtendido(Requisicao); }
bool TfrmModeloFormMateriais::ExcluiItemAtendidoRequisicao(int Requisicao) { return FMotor.Requisicoes().ExcluiItemAtendidoRequisicao(Requisicao); }
// Takes an item number, whereas ExcluiItemAtendidoRequisicao above takes a requisition and the
// variant below a movement. All three are plain int, so only the parameter name shows which key is
// expected.
bool TfrmModeloFormMateriais::ExcluiItemAtendidoRequisicaoConfirmado(int Item) { return FMotor.Requisicoes().ExcluiItemAtendidoRequisicaoConfirmado(Item); }
bool TfrmModeloFormMateriais::ExcluiItemAtendidoRequisicaoConfirmadoByControlMovimento(int Movimento) { return FMotor.Requisicoes().ExcluiItemAtendidoRequisicaoConfirmadoByControlMovimento(Movimento); }
int TfrmModeloFormMateriais::GetControlRequisicaoByControlMovimento(int Movimento) { return FMotor.Requisicoes().GetControlRequisicaoByControlMovimento(Movimento); }
bool TfrmModeloFormMateriais::ZeraQuantidadeAtendidaItensRequisicao(int Requisicao) { return FMotor.Requisicoes().ZeraQuantidadeAtendidaItensRequisicao(Requisicao); }
bool TfrmModeloFormMateriais::IsControlOfAtendimentoRequisicao(int Movimento) { return FMotor.Requisicoes().IsControlOfAtendimentoRequisicao(Movimento); }
bool TfrmModeloFormMateriais::LimpaItensNaoConfirmados(int Requisicao) { return FMotor.Requisicoes().LimpaItensNaoConfirmados(Requisicao); }
bool TfrmModeloFormMateriais::IsMedicamentoPadronizado(int Produto) { return FMotor.Requisicoes().IsMedicamentoPadronizado(Produto); }

// Screens of other areas

namespace {
// Creates the screen by class name and shows it modally as a normal window, after `carrega`
// (an invokable method taking one integer) filled it; frees it afterwards in every case.
void abreTelaModal(const char* classe, QWidget* dono, const char* carrega, int argumento) {
  // The class is looked up by name at run time, so this unit needs no header of the screen. The
  // QPointer turns null if the screen is destroyed while it is open, for instance along with its
  // owner.
  QPointer<QWidget> tela = zq::ClassRegistry::instance().CreateForm(QString::fromLatin1(classe), dono);
  // Runs on every way out of the function, including the early return. Because the QPointer is
  // read only at that moment, a screen already destroyed gives null, and deleting null does
  // nothing.
  const auto libera = qScopeGuard([&tela] { delete tela.data(); });
  // The null test must come first. invokeMethod returns false when the class has no invokable
  // method of that name taking one int; true means only that the call was made, not that the
  // record was found. On the same thread the call runs at once, so the data is loaded before the
  // screen is shown.
  if (!tela || !QMetaObject::invokeMethod(tela, carrega, Q_ARG(int, argumento))) {
    qCWarning(lcZqEstoque) << classe << "não disponível para" << carrega;
    zq::MsgTelaNaoDisponivel(dono);
    return;
  }
  // A widget created with a parent is drawn inside it; this flag makes it a window of its own
  // while the owner stays its parent.
  tela->setWindowFlags(Qt::Window);
  tela->hide();
  // Uses the owner's screen, or the primary one when there is no owner or it has no screen. If
  // there is no primary screen either, the window keeps its position and is still shown.
  if (const QScreen* screen = dono && dono->screen() ? dono->screen() : QGuiApplication::primaryScreen()) {
    // Centres the window in the area left free by taskbars. On a free area of 1920 by 1040 at the
    // origin, a frame of 800 by 600 gets its top left corner at (560, 220).
    QRect r = tela->frameGeometry();
    r.moveCenter(screen->availableGeometry().center());
    tela->move(r.topLeft());
  }
  // The guard deletes the screen as soon as this function returns, so nothing may keep using the
  // screen after the modal run ends.
  zq::RunModal(tela);
}
}  // namespace

// Both names are plain strings resolved at run time: renaming the class or its LoadData method
// still compiles, but the user then gets the message that the screen is not available.
void TfrmModeloFormMateriais::CarregaTelaEtiquetasEntradas(int Control) {
  abreTelaModal("TfrmImprimeEtiquetas", this, "LoadData", Control);
}

void TfrmModeloFormMateriais::ConsultarProduto(int CD_PRODUTO) {
  abreTelaModal("TfrmConsultaDadosProduto", this, "VisualizarProduto", CD_PRODUTO);
}
