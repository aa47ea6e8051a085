#include "ZQTelasProdutos.h"

#include "uCadGrupoEstoque.h"
#include "uCadMatMedHospital.h"
#include "uCadMaterial.h"
#include "uCadMedicamento.h"
#include "uCadSubestoque.h"
#include "uConsultaDadosProduto.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadGrupoEstoque", CriaTelaComDono<TfrmCadGrupoEstoque>},
    {"TfrmCadMatMedHospital", CriaTelaComDono<TfrmCadMatMedHospital>},
    {"TfrmCadMaterial", CriaTelaComDono<TfrmCadMaterial>},
    {"TfrmCadMedicamento", CriaTelaComDono<TfrmCadMedicamento>},
    {"TfrmCadSubestoque", CriaTelaComDono<TfrmCadSubestoque>},
    {"TfrmConsultaDadosProduto", CriaTelaComDono<TfrmConsultaDadosProduto>},
};
}  // namespace

TZQTelasDaArea TelasProdutos() { return kTelas; }
