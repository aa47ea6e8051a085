/*
 * Pairs the class name of each screen in this area with the function that creates it, and hands
 * out that table.
 */
#include "ZQTelasProfissionais.h"

#include "uCadFarmaceutico.h"
#include "uCadFornecedores.h"
#include "uCadMedicos.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadFarmaceutico", CriaTelaComDono<TfrmCadFarmaceutico>},
    {"TfrmCadFornecedores", CriaTelaComDono<TfrmCadFornecedores>},
    {"TfrmCadMedicos", CriaTelaComDono<TfrmCadMedicos>},
};
}  // namespace

TZQTelasDaArea TelasProfissionais() { return kTelas; }
