/*
 * Links the class names of the product screens to their constructors, for the module's table of
 * factories to collect through TelasProdutos.
 */
#include "ZQTelasProdutos.h"

#include "uCadEstoqueMinimoProduto.h"
#include "uCadGrupoEstoque.h"
#include "uCadKits.h"
#include "uCadMatMedHospital.h"
#include "uCadMaterial.h"
#include "uCadMedicamento.h"
#include "uCadSubestoque.h"
#include "uConsultaDadosProduto.h"

namespace {
// The names are the keys CriaTela searches and have to match kCatalogo letter by letter; a new
// product screen needs a row here to be creatable.
const TZQFabricaTela kTelas[] = {
    {"TfrmCadEstoqueMinimoProduto", CriaTelaComDono<TfrmCadEstoqueMinimoProduto>},
    {"TfrmCadGrupoEstoque", CriaTelaComDono<TfrmCadGrupoEstoque>},
    {"TfrmCadKits", CriaTelaComDono<TfrmCadKits>},
    {"TfrmCadMatMedHospital", CriaTelaComDono<TfrmCadMatMedHospital>},
    {"TfrmCadMaterial", CriaTelaComDono<TfrmCadMaterial>},
    {"TfrmCadMedicamento", CriaTelaComDono<TfrmCadMedicamento>},
    {"TfrmCadSubestoque", CriaTelaComDono<TfrmCadSubestoque>},
    {"TfrmConsultaDadosProduto", CriaTelaComDono<TfrmConsultaDadosProduto>},
};
}  // namespace

TZQTelasDaArea TelasProdutos() { return kTelas; }
