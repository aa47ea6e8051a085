/*
 * Looks for a document in the other rows of a table with one read-only query over the calling
 * screen's connection.
 */
#include "ZQProfissionais.h"

namespace zq::profissionais {

TZQVerificacao DocumentoEmOutro(TZQBaseServices& s, const QString& tabela, const QString& chave, int codigo,
                                const QString& coluna, const QString& documento, const QString& colunaNome,
                                QString* nome) {
  // Table and column names come from the screens' own constants; the document is bound.
  TZQDataSet ds;
  ds.SetConnection(s.Connection());
  ds.SetReadOnly(true);
  // Excluding :COD keeps a row from being a duplicate of itself when it is saved again. Without
  // colunaNome the key is selected: SELECT FIRST 1 CODIGO FROM FARMACEUTICO WHERE CPF = :DOC AND
  // CODIGO <> :COD.
  ds.SetCommandText(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3 = :DOC AND %4 <> :COD")
                        .arg(colunaNome.isEmpty() ? chave : colunaNome, tabela, coluna, chave));
  ds.ParamByName(QStringLiteral("DOC"))->SetValue(documento);
  ds.ParamByName(QStringLiteral("COD"))->SetValue(codigo);
  QString erro;
  if (!ds.Open(&erro)) return {TZQVerificacao::Estado::Falhou, erro};
  if (ds.IsEmpty()) return {TZQVerificacao::Estado::SemLinhas};
  if (nome) *nome = ds.Fields(0)->AsString();
  return {TZQVerificacao::Estado::ComLinhas};
}

}  // namespace zq::profissionais
