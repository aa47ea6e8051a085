/*
 * Looks up who holds a CNPJ and sorts the outcome into failed, no rows or rows, so callers can
 * tell a database error from a free number. Only outer spaces are removed.
 */
#include "ZQFabricantes.h"

#include "data/ZQSql.h"

namespace zq::cadastros {

namespace {
using Estado = TZQVerificacao::Estado;
const QString kOutroComCnpj =
    QStringLiteral("SELECT FIRST 1 CD_FABRICANTE FROM EST_FABRICANTE WHERE CD_FABRICANTE <> :CD AND CNPJ = :CNPJ");
// If several manufacturers share the CNPJ, the lowest code supplies the name.
const QString kDonoDoCnpj =
    QStringLiteral("SELECT FIRST 1 NM_FABRICANTE FROM EST_FABRICANTE WHERE CNPJ = :CNPJ ORDER BY CD_FABRICANTE");
}  // namespace

TZQVerificacao estExisteCnpjFabricante(TZQBaseServices& s, int cdFabricante, const QString& cnpj) {
  // Manufacturers without a CNPJ do not clash with each other, so a blank one is answered without
  // a query.
  if (cnpj.trimmed().isEmpty()) return {Estado::SemLinhas};
  zq::sql::Linhas l;
  QString erro;
  if (!zq::sql::Selecionar(s.Connection(), kOutroComCnpj,
                           {{QStringLiteral("CD"), cdFabricante}, {QStringLiteral("CNPJ"), cnpj.trimmed()}}, &l, &erro))
    return {Estado::Falhou, erro};
  return {l.rows.isEmpty() ? Estado::SemLinhas : Estado::ComLinhas};
}

TZQVerificacao estGetFabricanteCnpj(TZQBaseServices& s, const QString& cnpj, QString* nome) {
  zq::sql::Linhas l;
  QString erro;
  if (!zq::sql::Selecionar(s.Connection(), kDonoDoCnpj, {{QStringLiteral("CNPJ"), cnpj.trimmed()}}, &l, &erro))
    return {Estado::Falhou, erro};
  if (l.rows.isEmpty()) return {Estado::SemLinhas};
  // The name is optional: a null pointer asks only whether a holder exists.
  if (nome) *nome = l.rows[0][0].toString().trimmed();
  return {Estado::ComLinhas};
}

}  // namespace zq::cadastros
