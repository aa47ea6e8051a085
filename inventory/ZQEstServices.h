#pragma once
// The inventory base services: operation codes, stock positions, sale prices, the main
// sub-stock and the earliest date of a table. Each works through the statement services of
// the given TZQBaseServices (its connection); the arithmetic of positions and costs lives in
// the database procedures PP_EST_*.

#include "data/ZQBaseServices.h"
#include "ZQEstTypes.h"

#include <QDate>
#include <QList>
#include <QString>

// The operation of a code ("SPA", "ENF", ...), compared as given; opDesconhecida when no
// operation has that code.
TOperacao estGetTpOperacao(const QString& codigo);

// A product's position at the close of a competence in one sub-stock (0: over all
// sub-stocks), or at the close of the competence a date falls in, over all sub-stocks.
// A product or sub-stock that does not exist stands at zero. When the position could not be
// read, *ok (when given) is false and the position is zero.
TPosicaoProduto EstGetPosicaoProdutoSubEstoque(TZQBaseServices& s, int produto, int subestoque, int ano, int mes,
                                               bool* ok = nullptr);
TPosicaoProduto EstGetPosicaoProdutoSubEstoque(TZQBaseServices& s, int produto, const QDate& data, bool* ok = nullptr);

// The sale price a method gives a product for a plan (methods 1 to 5; 0 and unknown
// methods give the row's current price):
//   1 fixed price: the product's PRECO_VENDA when above 0, else the row's price unchanged
//   2 percentage over the highest purchase unit cost up to the end of the competence
//   3 percentage over the average cost of the competence (PP_EST_CALC_CUSTO_PRODUTO)
//   4 percentage over the last purchase unit cost (PP_EST_CALC_CUSTO_ULT_COM)
//   5 percentage over the product's PRECO_VENDA
// A percentage p gives base * (1 + p / 100), rounded to the cent, halves away from zero.
double EstCalcValorVendaProduto(TZQBaseServices& s, int produto, int convenio, TTipoCalculoVendaProduto metodo,
                                double percentual, int ano, int mes);
// The statement that writes that price into the product's row for the plan, given the
// row's percentage and current price; empty for method 0 or an unknown method, and when a
// value the price rests on could not be read.
QString EstAjustaValorVendaProduto(TZQBaseServices& s, int produto, int convenio, TTipoCalculoVendaProduto metodo,
                                   int ano, int mes, double percentual, double valor);
// True when the product has a price above 0 for the plan.
bool EstProdutoComPreco(TZQBaseServices& s, int produto, int convenio);
// The method and its name; a value outside 0 to 5 reads as 0 ("INDEFINIDO").
TTipoCalculoVendaProdutoStr EstTipoCalculoVendaProduto(TTipoCalculoVendaProduto tipo);
TTipoCalculoVendaProdutoStr EstTipoCalculoVendaProduto(int tipo);
// Rounds a price to the cent, halves away from zero.
double EstArredondaPreco(double valor);

// The main sub-stock: the configured one (GLO_CONFIG_SYSTEM, ZQMATERIAIS /
// CD_SUBESTOQUE_PRINCIPAL), else the lowest active sub-stock; 0 when there is none.
int GetSubestoquePrincipal(TZQBaseServices& s);
// The earliest value of a date column; an invalid date when the table is empty or the
// names are not plain identifiers.
QDate GetFirstDateFromTable(TZQBaseServices& s, const QString& tabela, const QString& coluna);

// Stock adjustments (EAC and SAC movements). For an existing record, the given number when
// it names an adjustment movement, else 0; for a new record 0 (the screen creates the header).
int estGetAcertoEstoque(TZQBaseServices& s, int control, TOperacaoEfetuada operacao);
// The item of a product in an adjustment movement; 0 when it has none.
int estGetAcertoEstoqueItens(TZQBaseServices& s, int control, int produto);
// The items of an adjustment movement, in item order.
QList<int> estGetAcertoEstoqueItensList(TZQBaseServices& s, int control);
