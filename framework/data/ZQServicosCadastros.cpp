#include "ZQBaseServices.h"

#include <QSqlQuery>

// Base services of the code-table screens.

bool TZQBaseServices::estExisteCnpjFabricante(int cdFabricante, const QString& cnpj) {
  if (cnpj.trimmed().isEmpty()) return false;
  QSqlQuery q(Connection());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT FIRST 1 CD_FABRICANTE FROM EST_FABRICANTE WHERE CD_FABRICANTE <> :CD AND CNPJ = :CNPJ"));
  q.bindValue(QStringLiteral(":CD"), cdFabricante);
  q.bindValue(QStringLiteral(":CNPJ"), cnpj.trimmed());
  return q.exec() && q.next();
}

QString TZQBaseServices::estGetFabricanteCnpj(const QString& cnpj) {
  QSqlQuery q(Connection());
  q.setForwardOnly(true);
  q.prepare(QStringLiteral("SELECT FIRST 1 NM_FABRICANTE FROM EST_FABRICANTE WHERE CNPJ = :CNPJ ORDER BY CD_FABRICANTE"));
  q.bindValue(QStringLiteral(":CNPJ"), cnpj.trimmed());
  return q.exec() && q.next() ? q.value(0).toString().trimmed() : QString();
}
