/*
 * Pairs the class name of each structure screen with the function that creates it, and hands out
 * the whole table.
 */
#include "ZQTelasEstrutura.h"

#include "uCadItemQuarto.h"
#include "uCadLeito.h"
#include "uCadQuarto.h"
#include "uCadQuartoLeitoSequencial.h"
#include "uCadSetor.h"
#include "uCadTipoQuarto.h"
#include "uMapaLeitos.h"

namespace {
// Each name is written by hand beside its type, so renaming a screen class means changing both
// halves of its row.
const TZQFabricaTela kTelas[] = {
    {"TfrmCadItemQuarto", CriaTelaComDono<TfrmCadItemQuarto>},
    {"TfrmCadLeito", CriaTelaComDono<TfrmCadLeito>},
    {"TfrmCadQuarto", CriaTelaComDono<TfrmCadQuarto>},
    {"TfrmCadQuartoLeitoSequencial", CriaTelaComDono<TfrmCadQuartoLeitoSequencial>},
    {"TfrmCadSetor", CriaTelaComDono<TfrmCadSetor>},
    {"TfrmCadTipoQuarto", CriaTelaComDono<TfrmCadTipoQuarto>},
    {"TfrmMapaLeitos", CriaTelaComDono<TfrmMapaLeitos>},
};
}  // namespace

TZQTelasDaArea TelasEstrutura() { return kTelas; }
