#pragma once
// Generated stock data for tests and benchmarks: a month of movements over products in
// sub-stocks, with an opening balance in the month before for each pair.

#include <QSqlDatabase>
#include <QString>

namespace zq::test {

struct TMesDeEstoque {
  int produtos = 100;
  int subestoques = 3;
  int itens = 1000;
  int ano = 2025;
  int mes = 11;  // the opening balances go into the month before
  unsigned semente = 42;
};

// Sub-stocks 1..n, products 1..n, the opening balances, and movements of ten items each:
// entries by invoice, adjustments, return invoices, exits by prescription and by
// consumption. One transaction; false (with *erro) on failure.
bool GeraMesDeEstoque(QSqlDatabase db, const TMesDeEstoque& p, QString* erro);

}  // namespace zq::test
