#pragma once
// TEstRequisicoes: requisitions in the inventory engine. A requisition (EST_REQUISICAO, its
// lines EST_REQUISICAO_ITEM) asks the supplying sub-stock — always that of the connected
// user — for products. A serving movement gets one exit item per line
// (CarregaItensRequisicaoParaOMovimento), each linked to its line unconfirmed; confirming
// (ConfirmaItemAtendidoRequisicao) marks the lines served and sets the requisition's status.
//
//   TEstMotor est;
//   const int movimento = est.EstGetNovoMovimentoByOperacao(opSTR);
//   if (est.Requisicoes().CarregaItensRequisicaoParaOMovimento(movimento, requisicao, false) &&
//       est.GravaNoEstoque(movimento))
//     est.Requisicoes().ConfirmaItemAtendidoRequisicao(requisicao);
//
// A line is irregular when it is not served yet and asks more than the balance of its product
// in the supplying sub-stock at the close of the current month; a served line is never
// irregular. An irregular product is justified by one or more rows of EST_REQUISICAO_MOTIVO.
// Status: 'T' served (some confirmed link) without irregular lines, 'P' served with irregular
// lines, 'F' not served.
//
// Every operation that writes runs in one transaction: on failure nothing of it is written and
// the reason goes to the engine's messages. Checks fail closed: a check that could not run
// tells why and answers the value that lets nothing through (irregular, not justified, not
// served).

#include "data/ZQIntList.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TEstMotor;

class TEstRequisicoes {
 public:
  explicit TEstRequisicoes(TEstMotor& motor) : FMotor(motor) {}
  TEstRequisicoes(const TEstRequisicoes&) = delete;
  TEstRequisicoes& operator=(const TEstRequisicoes&) = delete;

  // ---- Irregular products and their justification ------------------------------------
  bool IsProdutoIrregularRequisicao(int Requisicao, int Produto);
  bool IsRequisicaoComItensIrregulares(int Requisicao);
  // True also for a requisition without lines.
  bool IsRequisicaoTodosItensIrregulares(int Requisicao);
  // The products of the lines, in product order (empty when they could not be read).
  TZQIntList GetProdutosIrregularesRequisicao(int Requisicao);
  TZQIntList GetProdutosRegularesRequisicao(int Requisicao);
  bool IsProdutoJustificadoRequisicao(int Requisicao, int Produto);
  bool IsRequisicaoTodosItensJustificados(int Requisicao);
  bool ExcluiMensagensRequisicao(int Requisicao);

  // ---- Status -------------------------------------------------------------------------
  bool isRequisicaoAtendida(int Requisicao);
  bool SetaStatusRequisicao(int Requisicao);

  // ---- Serving ------------------------------------------------------------------------
  // Replaces what an earlier loading left unconfirmed (LimpaItensNaoConfirmados), then
  // inserts into the movement one item per line not served yet, of the movement's operation,
  // leaving the user's sub-stock, each linked to its line; without CarregaTodos the irregular
  // lines stay out. False, with nothing written, when the user has no sub-stock, the movement
  // or the requisition does not exist, or a statement failed.
  bool CarregaItensRequisicaoParaOMovimento(int Movimento, int Requisicao, bool CarregaTodos);
  // Links a movement item to the requisition's line of the product (unconfirmed).
  bool GravaItemAtendidoRequisicao(int Requisicao, int Produto, int Item);
  // Confirms the links, marks the lines served with the quantity of their items and sets the
  // status. Refused, with nothing written, when a line would be served above what it asks.
  bool ConfirmaItemAtendidoRequisicao(int Requisicao);
  // Brings the lines in line with the confirmed links: a line with one is served ('T', the
  // quantity of its confirmed items), a line without one is not ('F', 0).
  bool ConfirmaItemRequisicaoComoAtendido(int Requisicao);
  // Deletes the unconfirmed links.
  bool ExcluiItemAtendidoRequisicao(int Requisicao);
  // Deletes the confirmed link of a movement item; its line and the status follow.
  bool ExcluiItemAtendidoRequisicaoConfirmado(int Item);
  // The same for every item of a movement, in every requisition they served.
  bool ExcluiItemAtendidoRequisicaoConfirmadoByControlMovimento(int Movimento);
  // The requisition a movement serves (through its first linked item); 0 when none.
  int GetControlRequisicaoByControlMovimento(int Movimento);
  bool ZeraQuantidadeAtendidaItensRequisicao(int Requisicao);
  // Some item of the movement serves a requisition line.
  bool IsControlOfAtendimentoRequisicao(int Movimento);
  // Removes the unconfirmed links of the requisition and the unconfirmed items they point to
  // (rebuilding the balances those items touched); a movement other than MovimentoAtual that
  // is left without items is reversed whole. Confirmed links and earlier serving stay. The
  // lines and the status follow.
  bool LimpaItensNaoConfirmados(int Requisicao, int MovimentoAtual = 0);

  // False only for a medicine marked as not standardised.
  bool IsMedicamentoPadronizado(int Produto);

 private:
  struct TLinha {
    int produto = 0;
    double requisitado = 0;
    bool atendido = false;
    bool irregular = false;
  };
  // The lines of the requisition (one product, or all with 0) judged in the user's sub-stock
  // and the current month; nullopt (the reason told) when they could not be read.
  std::optional<QList<TLinha>> linhas(int requisicao, int produto = 0);
  std::optional<TZQIntList> produtos(int requisicao, bool irregulares);
  // What clearing an unconfirmed loading removes: read, and its competences locked, before
  // the transaction that removes it begins.
  struct TLimpeza {
    struct TSaldo {
      int produto, subestoque, ano, mes;
      QString chave() const { return QStringLiteral("%1/%2/%3/%4").arg(produto).arg(subestoque).arg(ano).arg(mes); }
    };
    QStringList itens;  // the deletes of the unconfirmed items
    QList<TSaldo> saldos;
    QSet<int> movimentos;
  };
  std::optional<TLimpeza> preparaLimpeza(int requisicao);
  // The bodies, inside the caller's transaction.
  bool limpa(const TLimpeza& limpeza, int requisicao, int manter);
  bool atualizaLinhas(int requisicao);
  bool atualizaStatus(int requisicao);
  bool excluiConfirmados(const QString& requisicoesAtendidas, const QString& exclui, int codigo);
  bool recusa(const QString& oque);
  // Runs a writing operation; a failure no message told yet is told as
  // "Não foi possível <acao>: <motivo>".
  bool executa(const QString& acao, const std::function<bool()>& corpo);
  void informa(const QString& texto);

  TEstMotor& FMotor;
};
