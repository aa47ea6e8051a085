#pragma once
// Services of the product registers: reference products, barcodes, default sale prices,
// stock on hand over all sub-stocks, and the stock-group code levels. Each works through the
// statement services of the given TZQBaseServices (its connection, its transaction).

#include "data/ZQBaseServices.h"

#include <QString>

namespace zq::produtos {

// The reference product's group, unit, presentation and standardised flag; *ok false when
// it could not be read (no row reads as Codigo 0).
TEstInfoProdutosHospital EstGetDadosProdutoHospital(TZQBaseServices& s, int cdProdutoHosp, bool* ok = nullptr);

// A new temporary barcode for the product: 13 digits of the restricted-circulation range
// ("2" first) with a valid check digit, never held by another product; empty on failure.
QString EstGeraCodeBarTemp(TZQBaseServices& s, int produto);

// ComLinhas() when a product other than `produto` has that barcode (compared trimmed).
TZQVerificacao EstBarCodeFabExiste(TZQBaseServices& s, int produto, const QString& barcode);

// The product carrying that barcode: ComLinhas() with *produto, SemLinhas(), Falhou().
TZQVerificacao EstProdutoPorBarCode(TZQBaseServices& s, const QString& barcode, int* produto);

// Creates the product's price row for every active health plan that has none yet, from the
// product's own method, percentage and price. False (LastError) when it failed.
bool EstAjustaValorVendaProdutoDefault(TZQBaseServices& s, int produto);

// The product's position in one sub-stock at the current point of a competence: the
// position after its last item of that month, else the opening of the month.
TPosicaoProduto GetPosicaoProdutoSubEstoque(TZQBaseServices& s, int produto, int subestoque, int ano, int mes,
                                            bool* ok = nullptr);
// The product's stock on hand over all sub-stocks, today. *ok false when any part of it
// could not be read (the position is then zero and must not be trusted).
TPosicaoProduto GetPosicaoProdutoSubEstoque(TZQBaseServices& s, int produto, bool* ok = nullptr);

// The quantity of that position over all sub-stocks, read from the stored balances and the
// sums of the items since (PP_EST_QUANTIDADE_SUBESTOQUES) instead of a walk through every
// item: what the deactivation check needs. *ok false when it could not be read.
double EstQuantidadeEmEstoque(TZQBaseServices& s, int produto, bool* ok = nullptr);

// True when the barcode is a GTIN (8, 12, 13 or 14 digits) whose check digit is wrong.
bool GtinComDigitoErrado(const QString& barcode);

// Stock-group codes: the level told by the number of digits (1 root, 2, 3), the typing
// mask of that level ("" for a root) and a code's digits laid into its mask ("101" ->
// "1.01"; 1 digit and 8 or more are left bare).
int NivelGrupo(const QString& codigo);
QString MascaraGrupo(const QString& codigo);
QString FormataCodigoGrupo(const QString& codigo);

}  // namespace zq::produtos
