/*
 * Pairs the class name of each institution screen with the function that creates it, in a static
 * table handed to the module.
 */
#include "ZQTelasInstituicoes.h"

#include "uCadContaBancaria.h"
#include "uCadConvenios.h"
#include "uCadHospital.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadContaBancaria", CriaTelaComDono<TfrmCadContaBancaria>},
    {"TfrmCadConvenios", CriaTelaComDono<TfrmCadConvenios>},
    {"TfrmCadHospital", CriaTelaComDono<TfrmCadHospital>},
};
}  // namespace

TZQTelasDaArea TelasInstituicoes() { return kTelas; }
