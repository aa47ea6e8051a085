#include "ZQTelasInstituicoes.h"

#include "uCadConvenios.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadConvenios", CriaTelaComDono<TfrmCadConvenios>},
};
}  // namespace

TZQTelasDaArea TelasInstituicoes() { return kTelas; }
