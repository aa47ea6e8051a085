#include "ZQFabricas.h"

#include "uCadAreaExame.h"
#include "uCadBanco.h"
#include "uCadCidades.h"
#include "uCadClientes.h"
#include "uCadContraste.h"
#include "uCadConvenios.h"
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
#include "uPesquisaClientesNovo.h"

#include <QHash>
#include <functional>

namespace zq::pkg {

namespace {
using Fabrica = std::function<QWidget*(QWidget*)>;

template <class T>
Fabrica fabrica() {
  return [](QWidget* owner) -> QWidget* { return new T(owner); };
}

const QHash<QString, Fabrica>& fabricas() {
  static const QHash<QString, Fabrica> map = {
      {QStringLiteral("TfrmCadAreaExame"), fabrica<TfrmCadAreaExame>()},
      {QStringLiteral("TfrmCadBanco"), fabrica<TfrmCadBanco>()},
      {QStringLiteral("TfrmCadCidades"), fabrica<TfrmCadCidades>()},
      {QStringLiteral("TfrmCadClientes"), fabrica<TfrmCadClientes>()},
      {QStringLiteral("TfrmCadContraste"), fabrica<TfrmCadContraste>()},
      {QStringLiteral("TfrmCadConvenios"), fabrica<TfrmCadConvenios>()},
      {QStringLiteral("TfrmCadEmpresaEmprestimo"), fabrica<TfrmCadEmpresaEmprestimo>()},
      {QStringLiteral("TfrmCadEspecialidade"), fabrica<TfrmCadEspecialidade>()},
      {QStringLiteral("TfrmCadFabricante"), fabrica<TfrmCadFabricante>()},
      {QStringLiteral("TfrmCadFeriados"), fabrica<TfrmCadFeriados>()},
      {QStringLiteral("TfrmCadFilme"), fabrica<TfrmCadFilme>()},
      {QStringLiteral("TfrmCadICETipoUso"), fabrica<TfrmCadICETipoUso>()},
      {QStringLiteral("TfrmCadMensagens"), fabrica<TfrmCadMensagens>()},
      {QStringLiteral("TfrmCadObservacaoExame"), fabrica<TfrmCadObservacaoExame>()},
      {QStringLiteral("TfrmCadParametroSistema"), fabrica<TfrmCadParametroSistema>()},
      {QStringLiteral("TfrmCadPortariaMateriais"), fabrica<TfrmCadPortariaMateriais>()},
      {QStringLiteral("TfrmCadProfissoes"), fabrica<TfrmCadProfissoes>()},
      {QStringLiteral("TfrmCadTipoAltas"), fabrica<TfrmCadTipoAltas>()},
      {QStringLiteral("TfrmCadTipoInternamento"), fabrica<TfrmCadTipoInternamento>()},
      {QStringLiteral("TfrmCadUnidadeMedida"), fabrica<TfrmCadUnidadeMedida>()},
      // From the menu the client search opens as a window of its own, offering to register.
      {QStringLiteral("TfrmPesquisaClientesNovo"),
       [](QWidget* owner) -> QWidget* {
         return new TfrmPesquisaClientesNovo(owner, nullptr, nullptr, rcTodos, sxTodos, true, QString(), tscpTodos,
                                             trcCliente);
       }},
  };
  return map;
}
}  // namespace

QWidget* CriaTela(const QString& classe, QWidget* owner) {
  const auto it = fabricas().constFind(classe);
  return it == fabricas().constEnd() ? nullptr : (*it)(owner);
}

}  // namespace zq::pkg
