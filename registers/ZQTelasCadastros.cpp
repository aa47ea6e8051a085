/*
 * Gathers the screens of this area into one table of names and factory functions and hands it out
 * through a single function. No screen is built here; a form comes into being only when its
 * factory is called.
 */
#include "ZQTelasCadastros.h"

#include "uCadAreaExame.h"
#include "uCadBanco.h"
#include "uCadCidades.h"
#include "uCadContraste.h"
#include "uCadEmpresaEmprestimo.h"
#include "uCadEspecialidade.h"
#include "uCadFabricante.h"
#include "uCadFeriados.h"
#include "uCadFilme.h"
#include "uCadICETipoUso.h"
#include "uCadMensagens.h"
#include "uCadObservacaoExame.h"
#include "uCadParametroSistema.h"
#include "uCadPortariaMateriais.h"
#include "uCadProfissoes.h"
#include "uCadTipoAltas.h"
#include "uCadTipoInternamento.h"
#include "uCadUnidadeMedida.h"

namespace {
// The name is plain text that the compiler does not compare with the class beside it, so a typing
// error builds and shows up only when the screen is asked for. A new screen needs its header above
// and a row here.
const TZQFabricaTela kTelas[] = {
    {"TfrmCadAreaExame", CriaTelaComDono<TfrmCadAreaExame>},
    {"TfrmCadBanco", CriaTelaComDono<TfrmCadBanco>},
    {"TfrmCadCidades", CriaTelaComDono<TfrmCadCidades>},
    {"TfrmCadContraste", CriaTelaComDono<TfrmCadContraste>},
    {"TfrmCadEmpresaEmprestimo", CriaTelaComDono<TfrmCadEmpresaEmprestimo>},
    {"TfrmCadEspecialidade", CriaTelaComDono<TfrmCadEspecialidade>},
    {"TfrmCadFabricante", CriaTelaComDono<TfrmCadFabricante>},
    {"TfrmCadFeriados", CriaTelaComDono<TfrmCadFeriados>},
    {"TfrmCadFilme", CriaTelaComDono<TfrmCadFilme>},
    {"TfrmCadICETipoUso", CriaTelaComDono<TfrmCadICETipoUso>},
    {"TfrmCadMensagens", CriaTelaComDono<TfrmCadMensagens>},
    {"TfrmCadObservacaoExame", CriaTelaComDono<TfrmCadObservacaoExame>},
    {"TfrmCadParametroSistema", CriaTelaComDono<TfrmCadParametroSistema>},
    {"TfrmCadPortariaMateriais", CriaTelaComDono<TfrmCadPortariaMateriais>},
    {"TfrmCadProfissoes", CriaTelaComDono<TfrmCadProfissoes>},
    {"TfrmCadTipoAltas", CriaTelaComDono<TfrmCadTipoAltas>},
    {"TfrmCadTipoInternamento", CriaTelaComDono<TfrmCadTipoInternamento>},
    {"TfrmCadUnidadeMedida", CriaTelaComDono<TfrmCadUnidadeMedida>},
};
}  // namespace

// The table has static storage, so the result stays usable even where it merely refers to the
// array.
TZQTelasDaArea TelasCadastrosGerais() { return kTelas; }
