#include "ZQTelasInstituicoes.h"

#include "uCadConvenios.h"
#include "uCadHospital.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadConvenios", CriaTelaComDono<TfrmCadConvenios>},
    {"TfrmCadHospital", CriaTelaComDono<TfrmCadHospital>},
};
}  // namespace

TZQTelasDaArea TelasInstituicoes() { return kTelas; }
