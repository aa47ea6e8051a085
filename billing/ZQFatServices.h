#pragma once
// Billing services: the information of a billing table and of its items, the pricing domain
// of a TISS text, a product as billed, the report heading, and the uses of an item (billed
// lines and the hospital's product configuration) with their transfer to another item.

#include "data/ZQBaseServices.h"
#include "data/zqtypes.h"

#include <QString>

// Kinds of billing tables (the ordinal is TInfoTabelaFaturamento::Tipo).
enum TTipoTabelaCobranca { tbcDiarias, tbcTaxas, tbcHonorarios, tbcProdutos, tbcSADT, tbcOutrosProcedimentos };

namespace zq::faturamento {

// The kind of a TP_TABELA text ("HON" → tbcHonorarios ...).
TTipoTabelaCobranca TipoDaTabela(const QString& tpTabela);
// TP_TABELA decoded for lists ("HON" → "HONORARIOS").
QString DescricaoTipoTabela(const QString& tpTabela);

// The table's header; Codigo 0 when there is none. *ok false when it could not be read.
TInfoTabelaFaturamento FatGetInfoTabelaFaturamento(TZQBaseServices& s, int tabela, bool* ok = nullptr);
// The item's data; CdItem 0 when there is none.
TInfoItemTabelaFaturamento FatGetInfoItemTabelaFaturamento(TZQBaseServices& s, int tabela, int item,
                                                           bool* ok = nullptr);
// The pricing domain of a TISS text (trimmed, case ignored), kept in FAT_TISS_DOMINIO;
// Dominio -1 for an empty text or one with no domain.
TFatTabelaDominioTISS FatGetDominioTISSTabelaCobranca(TZQBaseServices& s, const QString& tiss);
// A product of the stock as billed (code, name, presentation, "MAT"/"MED").
TEstInfoMatMed EstGetInfoProduto(TZQBaseServices& s, int produto);
// The hospital's name, address and documents line for report headings.
TCabecalhoRelatorio GetInfoCabecalhoRelatorio(TZQBaseServices& s);

// Billed lines plus hospital item configurations that refer to the item; *ok false (and 0)
// when they could not be counted.
int UsosDoItem(TZQBaseServices& s, int tabela, int item, bool* ok);
// The statements that re-point every use of (tabela, item) to the target item.
QStringList ComandosTransferencia(int tabela, int item, const TInfoItemTabelaFaturamento& alvo);

}  // namespace zq::faturamento
