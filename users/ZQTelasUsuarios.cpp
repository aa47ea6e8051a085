/*
 * Lists the user form under its class name, paired with its creator function, for the module to
 * pick up.
 */
#include "ZQTelasUsuarios.h"

#include "uCadUsuarios.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadUsuarios", CriaTelaComDono<TfrmCadUsuarios>},
};
}  // namespace

TZQTelasDaArea TelasUsuarios() { return kTelas; }
