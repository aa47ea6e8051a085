#include "ZQTelasProfissionais.h"

#include "uCadFarmaceutico.h"
#include "uCadFornecedores.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadFarmaceutico", CriaTelaComDono<TfrmCadFarmaceutico>},
    {"TfrmCadFornecedores", CriaTelaComDono<TfrmCadFornecedores>},
};
}  // namespace

TZQTelasDaArea TelasProfissionais() { return kTelas; }
