/*
 * Turns the typed filter into one SELECT and the values to bind to it, without touching a
 * database. The RETORNO mode reads a procedure that takes no arguments and filters its rows with
 * LIKE; the other modes hand the names to the search procedure as arguments. Both share one column
 * list, one set of joins and the conditions on status, sex and record type. The key built from the
 * result lets a caller tell whether a new search differs from the last one.
 */
#include "uPesquisaClientesSQL.h"

#include "data/ZQBaseServices.h"

#include <QStringList>

namespace {

// Ends at FROM, so the row source must follow directly. NM_PACIENTE has to stay second, because
// the RETORNO statement sorts by column number.
const char* const kColunas =
    "SELECT FIRST %d P.CD_PACIENTE, P.NM_PACIENTE, P.DT_NASCIMENTO, P.SEXO, P.ENDERECO, P.BAIRRO, P.NUMERO, "
    "P.CD_INTERNAMENTO, CEP.CIDADE, CEP.UF, CLIENTES.PAI, CLIENTES.MAE, CLIENTES.CGC AS DOCUMENTO, "
    "CLIENTES.CPF_CLI AS CPF FROM ";
// Opens with the alias P that the column list uses. A client without a city stays in the list; a
// patient without a CLIENTES row does not.
const char* const kJuncoes =
    " P INNER JOIN CLIENTES ON (P.CD_PACIENTE = CLIENTES.REGISTRO)"
    " LEFT JOIN CEP ON (CLIENTES.CODCIDADE = CEP.COD)";

// A LIKE pattern that matches the typed text literally.
QString Literal(const QString& s) {
  QString out = s;
  // The backslash goes first, or the ones added below would be doubled: "5%_" becomes "5\%\_".
  out.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  out.replace(QLatin1Char('%'), QLatin1String("\\%"));
  out.replace(QLatin1Char('_'), QLatin1String("\\_"));
  return out;
}

// Blank text is bound as a NULL of string type, not as an empty string.
QVariant TextoOuNulo(const QString& s) {
  return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

}  // namespace

QString TPesquisaClientesSQL::Chave() const {
  QStringList partes{Sql.trimmed()};
  for (const auto& [nome, valor] : Params)
    partes << nome + QLatin1Char('=') + (valor.isNull() ? QStringLiteral("<NULL>") : valor.toString().trimmed());
  return partes.join(QLatin1Char('\n')).toUpper();
}

TPesquisaClientesSQL MontaPesquisaClientes(const TFiltroPesquisaClientes& filtro) {
  const QString nome = filtro.Nome.trimmed();
  const QString sobrenome = filtro.Sobrenome.trimmed();
  const QString colunas = TZQBaseServices::Format(QLatin1String(kColunas), {kMaxClientesPesquisa});
  TPesquisaClientesSQL r;
  QStringList where;
  // The patient search procedure gives its rows in name order, read from an index: without a
  // sort of its own the statement stops after the first rows. The return list is short.
  const bool retorno = filtro.TipoPesquisa == QLatin1String("RETORNO");
  if (retorno) {
    r.Sql = colunas + QStringLiteral("PP_INT_PACIENTES_RETORNO_ALTA") + QLatin1String(kJuncoes);
    if (!nome.isEmpty()) {
      where << QStringLiteral("P.NM_PACIENTE LIKE :NOME ESCAPE '\\'");
      // "ANA" becomes "ANA%", a match at the start of the name.
      r.Params.append({QStringLiteral("NOME"), Literal(nome) + QLatin1Char('%')});
    }
    if (!sobrenome.isEmpty()) {
      where << QStringLiteral("P.NM_PACIENTE LIKE :SOBRENOME ESCAPE '\\'");
      // "SILVA" becomes "%SILVA", a match at the end of the name.
      r.Params.append({QStringLiteral("SOBRENOME"), QLatin1Char('%') + Literal(sobrenome)});
    }
  } else {
    r.Sql = colunas +
            TZQBaseServices::Format(QStringLiteral("PP_INT_PESQUISA_PACIENTES(%s, :NOME, :SOBRENOME, NULL)"),
                                    {TZQBaseServices::QuotedStr(filtro.TipoPesquisa)}) +
            QLatin1String(kJuncoes);
    // Both values are added even when blank, since the text holds both placeholders.
    r.Params.append({QStringLiteral("NOME"), TextoOuNulo(nome)});
    r.Params.append({QStringLiteral("SOBRENOME"), TextoOuNulo(sobrenome)});
  }
  // tscpTodos adds no condition. A NULL FL_ATIVO satisfies neither comparison, so such a client is
  // listed only there.
  if (filtro.Status == tscpAtivo)
    where << QStringLiteral("CLIENTES.FL_ATIVO <> 'F'");
  else if (filtro.Status == tscpInativo)
    where << QStringLiteral("CLIENTES.FL_ATIVO <> 'T'");
  if (!filtro.Sexo.isEmpty())
    where << TZQBaseServices::Format(QStringLiteral("CLIENTES.SEXO = %s"), {TZQBaseServices::QuotedStr(filtro.Sexo)});
  where << TZQBaseServices::Format(QStringLiteral("P.TP_REGISTRO = %s"),
                                   {TZQBaseServices::QuotedStr(filtro.TipoRegistro == trcFornecedor ? QStringLiteral("J")
                                                                                                    : QStringLiteral("F"))});
  // The record type condition is added in each case, so the list after WHERE has at least one
  // entry.
  r.Sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  if (retorno) r.Sql += QStringLiteral(" ORDER BY 2");
  return r;
}
