/*
 * Sets up the units of measure screen and makes sure that ACEITA_FRACAO, whether a unit accepts
 * fractions, is never saved empty from it. New rows start with "T", and a last step before saving
 * fills a blank with "F".
 */
#include "uCadUnidadeMedida.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM ESTUNIDADE WHERE SIGLA = :SIGLA");
const QString kPesquisa = QStringLiteral("SELECT SIGLA, DESCRICAO, ACEITA_FRACAO FROM ESTUNIDADE");
}  // namespace

TfrmCadUnidadeMedida::TfrmCadUnidadeMedida(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de unidades de medida"));
  DeclaraCadastro(kSelect, QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO"), true);
  SetCampoAtivo(QStringLiteral("FL_ATIVO"));
  Campos().Check(QStringLiteral("ACEITA_FRACAO"), QStringLiteral("Aceita fração"));
  ZQSearch1->Setup(kPesquisa, {QStringLiteral("SIGLA"), QStringLiteral("DESCRICAO"), QStringLiteral("ACEITA_FRACAO")},
                   {QStringLiteral("Sigla"), QStringLiteral("Unidade"), QStringLiteral("Fração")},
                   QStringLiteral("DESCRICAO"), QStringLiteral("SIGLA"));
}

void TfrmCadUnidadeMedida::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  // Set after the base class has prepared the new row, so the box starts ticked.
  ds.FieldByName(QStringLiteral("ACEITA_FRACAO"))->SetAsString(QStringLiteral("T"));
}

void TfrmCadUnidadeMedida::ZQDataSet1AntesDeGravar(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1AntesDeGravar(ds);
  TZQField* fracao = ds.FieldByName(QStringLiteral("ACEITA_FRACAO"));
  // Reached by a row loaded with the column null, for example; a "T" or "F" already there is kept.
  if (fracao->AsString().isEmpty()) fracao->SetAsString(QStringLiteral("F"));
}
