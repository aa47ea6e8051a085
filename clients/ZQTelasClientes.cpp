#include "ZQTelasClientes.h"

#include "uCadClientes.h"
#include "uCadClientesSimplificado.h"
#include "uCadResponsavelFinanceiro.h"
#include "uPesquisaClientesNovo.h"

namespace {
// From the menu the client search opens as a window of its own, offering to register.
QWidget* criaPesquisaClientes(QWidget* owner) {
  return new TfrmPesquisaClientesNovo(owner, nullptr, nullptr, rcTodos, sxTodos, true, QString(), tscpTodos,
                                      trcCliente);
}

const TZQFabricaTela kTelas[] = {
    {"TfrmCadClientes", CriaTelaComDono<TfrmCadClientes>},
    {"TfrmCadClientesSimplificado", CriaTelaComDono<TfrmCadClientesSimplificado>},
    {"TfrmCadResponsavelFinanceiro", CriaTelaComDono<TfrmCadResponsavelFinanceiro>},
    {"TfrmPesquisaClientesNovo", criaPesquisaClientes},
};
}  // namespace

TZQTelasDaArea TelasClientes() { return kTelas; }
