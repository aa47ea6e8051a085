/*
 * Answers two questions about a manufacturer's CNPJ: whether a record other than the given one
 * holds it, and the name on the first record that does. Both trim the CNPJ, read through
 * zq::sql::Selecionar and leave a failure's text in FLastError.
 */
#include "ZQBaseServices.h"

#include "ZQSql.h"

// Base services of the code-table screens.

namespace {
const QString kOutroComCnpj =
    QStringLiteral("SELECT FIRST 1 CD_FABRICANTE FROM EST_FABRICANTE WHERE CD_FABRICANTE <> :CD AND CNPJ = :CNPJ");
const QString kDonoDoCnpj =
    QStringLiteral("SELECT FIRST 1 NM_FABRICANTE FROM EST_FABRICANTE WHERE CNPJ = :CNPJ ORDER BY CD_FABRICANTE");
}  // namespace

TZQVerificacao TZQBaseServices::estExisteCnpjFabricante(int cdFabricante, const QString& cnpj) {
  // A blank CNPJ counts as no match, without a query.
  if (cnpj.trimmed().isEmpty()) return TZQVerificacao(TZQVerificacao::Estado::SemLinhas);
  zq::sql::Linhas l;
  QString erro;
  if (!zq::sql::Selecionar(Connection(), kOutroComCnpj, {{QStringLiteral("CD"), cdFabricante}, {QStringLiteral("CNPJ"), cnpj.trimmed()}},
                           &l, &erro)) {
    FLastError = erro;
    return TZQVerificacao(TZQVerificacao::Estado::Falhou, erro);
  }
  return TZQVerificacao(l.rows.isEmpty() ? TZQVerificacao::Estado::SemLinhas : TZQVerificacao::Estado::ComLinhas);
}

QString TZQBaseServices::estGetFabricanteCnpj(const QString& cnpj, bool* ok) {
  zq::sql::Linhas l;
  QString erro;
  const bool leu = zq::sql::Selecionar(Connection(), kDonoDoCnpj, {{QStringLiteral("CNPJ"), cnpj.trimmed()}}, &l, &erro);
  if (!leu) FLastError = erro;
  if (ok) *ok = leu;
  // An empty result can mean no match, a blank name or a failed read; ok singles out the failure.
  return leu && !l.rows.isEmpty() ? l.rows[0][0].toString().trimmed() : QString();
}
