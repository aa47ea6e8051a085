#pragma once
// Fixture of the inventory tests: two sub-stocks, three products and the engine, whose
// messages are collected in `mensagens`, with helpers that write movements the way the movement screens do (header by
// the engine, context rows and items by hand) and read the balances back.

#include "support/ZQScreenTest.h"
#include "inventory/EstMotor.h"

#include <QDate>
#include <memory>
#include <optional>

namespace zq::test {

class EstoqueTeste : public DatabaseTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  TEstMotor& est() { return *engine; }

  // One item of a movement; returns its CODIGO.
  struct Item {
    int produto = 1;
    int origem = 0;
    int destino = 0;
    double quantidade = 0;
    double custo = 0;           // CUSTO_NF
    QDate data;
    double devolvida = 0;
    int ano = 0, mes = 0;       // competence (0: that of the date)
    int codebar = 0;
    QString lote;
  };
  static Item I(int produto, int origem, int destino, double quantidade, double custo, const QDate& data) {
    Item i;
    i.produto = produto;
    i.origem = origem;
    i.destino = destino;
    i.quantidade = quantidade;
    i.custo = custo;
    i.data = data;
    return i;
  }
  int AddItem(int control, const QString& tipo, const Item& item);
  // ESTENTRADANF row of an invoice ('E' entry, 'D' return invoice).
  void AddNota(int control, const QString& tipo, const QString& feitoDevolucao = QStringLiteral("F"),
               int controlDevolucao = 0);
  // A posted movement of one item: entries go to the destination, exits and return
  // invoices leave the origin.
  int Entrada(int produto, int sub, double quantidade, double custo, const QDate& data, TOperacao op = opENF);
  int Saida(int produto, int sub, double quantidade, const QDate& data, TOperacao op = opSPA);
  int NotaDevolucao(int produto, int sub, double quantidade, const QDate& data);
  // The two halves of an internal transfer under header trf: the exit (STR) from `de` and the
  // entry (ETR) into `para` at that cost, linked in ESTTRF and posted.
  struct Transferencia {
    int str = 0;
    int etr = 0;
  };
  Transferencia MetadesDaTransferencia(int trf, int produto, int de, int para, double quantidade, double custo,
                                       const QDate& data);

  // The stored monthly balance, or nullopt when there is no row.
  struct Saldo {
    double quantidade;
    double custo;
  };
  std::optional<Saldo> SaldoGravado(int produto, int sub, int ano, int mes);
  // ESTOQUE_ANTES and CUSTOMEDIO_ANTES of an item (NaN when NULL).
  Saldo Antes(int item);
  // Turns barcode control on or off.
  void CodigoBarras(bool ligado);
  int Count(const QString& sql);

  std::unique_ptr<ScriptedDialogs> dialogs;  // for the window's tests
  QStringList mensagens;                     // what the engine told the user
  std::unique_ptr<TEstMotor> engine;
};

}  // namespace zq::test
