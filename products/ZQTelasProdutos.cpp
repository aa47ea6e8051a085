#include "ZQTelasProdutos.h"

#include "uCadGrupoEstoque.h"
#include "uCadSubestoque.h"

namespace {
const TZQFabricaTela kTelas[] = {
    {"TfrmCadGrupoEstoque", CriaTelaComDono<TfrmCadGrupoEstoque>},
    {"TfrmCadSubestoque", CriaTelaComDono<TfrmCadSubestoque>},
};
}  // namespace

TZQTelasDaArea TelasProdutos() { return kTelas; }
