#include "ZQTelasEstrutura.h"

#include "uCadItemQuarto.h"
#include "uCadLeito.h"
#include "uCadQuarto.h"
#include "uCadQuartoLeitoSequencial.h"
#include "uCadSetor.h"
#include "uCadTipoQuarto.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadItemQuarto", CriaTelaComDono<TfrmCadItemQuarto>},
    {"TfrmCadLeito", CriaTelaComDono<TfrmCadLeito>},
    {"TfrmCadQuarto", CriaTelaComDono<TfrmCadQuarto>},
    {"TfrmCadQuartoLeitoSequencial", CriaTelaComDono<TfrmCadQuartoLeitoSequencial>},
    {"TfrmCadSetor", CriaTelaComDono<TfrmCadSetor>},
    {"TfrmCadTipoQuarto", CriaTelaComDono<TfrmCadTipoQuarto>},
};
}  // namespace

TZQTelasDaArea TelasEstrutura() { return kTelas; }
