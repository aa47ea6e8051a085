/*
 * Pairs the class name of each billing screen with a function that creates it under an owner
 * widget, and hands the list out through TelasFaturamento.
 */
#include "ZQTelasFaturamento.h"

#include "uCadDiagnosticoPadrao.h"
#include "uCadExames.h"
#include "uCadTabelaItensMontar.h"
#include "uCadTabelaPorte.h"
#include "uCadTaxaSadtHospital.h"
#include "uCadTaxasInternamento.h"

namespace {
QWidget* CriaPorte(QWidget* owner) { return new TfrmCadTabelaPorte(owner); }
QWidget* CriaItens(QWidget* owner) { return new TfrmCadTabelaItensMontar(owner); }

// Each text repeats the class its function creates, so renaming a screen means changing both.
const TZQFabricaTela kTelas[] = {
    {"TfrmCadDiagnosticoPadrao", CriaTelaComDono<TfrmCadDiagnosticoPadrao>},
    {"TfrmCadExames", CriaTelaComDono<TfrmCadExames>},
    {"TfrmCadTabelaItensMontar", CriaItens},
    {"TfrmCadTabelaPorte", CriaPorte},
    {"TfrmCadTaxaSadtHospital", CriaTelaComDono<TfrmCadTaxaSadtHospital>},
    {"TfrmCadTaxasInternamento", CriaTelaComDono<TfrmCadTaxasInternamento>},
};
}  // namespace

TZQTelasDaArea TelasFaturamento() { return kTelas; }
