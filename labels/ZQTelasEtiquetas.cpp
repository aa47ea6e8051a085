/*
 * Lists the label screens by class name, each with its creator.
 */
#include "ZQTelasEtiquetas.h"

#include "uImprimeEtiquetas.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmImprimeEtiquetas", CriaTelaComDono<TfrmImprimeEtiquetas>},
};
}  // namespace

TZQTelasDaArea TelasEtiquetas() { return kTelas; }
