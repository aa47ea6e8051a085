#pragma once
// The field profile of a billing table: which value fields of an item are editable (and
// under which label), which classification boxes are enabled and which grid columns are
// shown, decided by the TISS pricing domain, the price-list flag and the table kind.

#include "ZQFatServices.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace zq::faturamento {

struct TPerfilCampos {
  QStringList editaveis;            // value fields that take typing
  QHash<QString, QString> rotulos;  // every value field's label
  QStringList caixas;               // classification boxes enabled
  QStringList colunas;              // grid columns shown besides code, presentation, description
};

// The value fields a profile decides on, in the order of their standard labels.
const QStringList& CamposDeValor();
// The standard label of a value field.
QString RotuloPadrao(const QString& campo);
// The six classification boxes.
const QStringList& CaixasDeClassificacao();

// The profile of a table. comTiss false: the table has no TISS text (the neutral profile;
// only the surgical box follows the table kind).
TPerfilCampos PerfilDaTabela(bool comTiss, int dominio, bool listaPrecos, TTipoTabelaCobranca tipo);

// True when the domain computes VL_TOTAL as VL_UNIT × NR_DIVISOR.
bool DominioCalculaTotal(int dominio);

}  // namespace zq::faturamento
