/*
 * Turns a class name into a new screen. The tables of the areas are merged into one hash, and
 * CriaTela looks the name up there and calls the constructor it finds, so a screen that is in no
 * area's table gives null.
 */
#include "ZQFabricas.h"

#include "billing/ZQTelasFaturamento.h"
#include "clients/ZQTelasClientes.h"
#include "institutions/ZQTelasInstituicoes.h"
#include "labels/ZQTelasEtiquetas.h"
#include "products/ZQTelasProdutos.h"
#include "professionals/ZQTelasProfissionais.h"
#include "registers/ZQTelasCadastros.h"
#include "structure/ZQTelasEstrutura.h"
#include "users/ZQTelasUsuarios.h"

#include <QHash>

namespace zq::pkg {

namespace {
// Every area's table of screens, one name to one constructor.
const QHash<QString, TZQFabricaTela>& fabricas() {
  // Built on the first lookup, not at load. When two areas list the same name, the later area in
  // the loop replaces the earlier.
  static const QHash<QString, TZQFabricaTela> map = [] {
    QHash<QString, TZQFabricaTela> m;
    for (const TZQTelasDaArea area : {TelasCadastrosGerais(), TelasClientes(), TelasInstituicoes(), TelasProdutos(),
                                      TelasFaturamento(), TelasEstrutura(), TelasUsuarios(), TelasProfissionais(),
                                      TelasEtiquetas()})
      for (const TZQFabricaTela& f : area) m.insert(QString::fromLatin1(f.Classe), f);
    return m;
  }();
  return map;
}
}  // namespace

QWidget* CriaTela(const QString& classe, QWidget* owner) {
  const auto it = fabricas().constFind(classe);
  return it == fabricas().constEnd() ? nullptr : it->Cria(owner);
}

}  // namespace zq::pkg
