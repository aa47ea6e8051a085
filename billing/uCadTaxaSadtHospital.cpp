/*
 * Fits the generic record form to the hospital fee table H_TAXA_SADT. The constructor hands the
 * base form the query, key and name field, adds two combos and a date, and sets up the search; the
 * new-record handler supplies the starting values.
 */
#include "uCadTaxaSadtHospital.h"

namespace {
const QString kSelect = QStringLiteral("SELECT * FROM H_TAXA_SADT WHERE CD_TAXA_SADT = :CD_TAXA_SADT");
// Labels for the search list only. Other codes fall to the ELSE branch, so a kind other than 'S'
// shows as Taxa and a use other than 'I' or 'P' as Geral.
const QString kPesquisa = QStringLiteral(
    "SELECT CD_TAXA_SADT, NM_TAXA_SADT, CASE TP_TAXA_SADT WHEN 'S' THEN 'SADT' ELSE 'Taxa' END AS TIPO, "
    "CASE TP_USO_TAXA_SADT WHEN 'I' THEN 'Internamento' WHEN 'P' THEN 'P. Atend.' ELSE 'Geral' END AS USO, "
    "DT_CADASTRO, FL_STATUS FROM H_TAXA_SADT");
}  // namespace

TfrmCadTaxaSadtHospital::TfrmCadTaxaSadtHospital(QWidget* AOwner) : TfrmModeloCadastro(AOwner) {
  setWindowTitle(QStringLiteral("Cadastro de taxas e sadt do hospital"));
  DeclaraCadastro(kSelect, QStringLiteral("CD_TAXA_SADT"), QStringLiteral("NM_TAXA_SADT"));
  SetCampoAtivo(QStringLiteral("FL_STATUS"));
  ZQDBEdit1->SetLabelCaption(QString::fromUtf8("Descrição da taxa:"));
  ZQDBEdit1->Required = true;
  cbxTipo = Campos().Combo(QStringLiteral("TP_TAXA_SADT"), QStringLiteral(" Tipo: "), {QStringLiteral("Taxa"), QStringLiteral("SADT")},
                           {QStringLiteral("T"), QStringLiteral("S")}, 10);
  cbxUso = Campos().Combo(QStringLiteral("TP_USO_TAXA_SADT"), QStringLiteral(" Tipo de Uso: "),
                          {QStringLiteral("Geral"), QStringLiteral("Internamento"), QStringLiteral("Pronto Atendimento")},
                          {QStringLiteral("G"), QStringLiteral("I"), QStringLiteral("P")}, 18);
  edtDtCadastro = Campos().Data(QStringLiteral("DT_CADASTRO"), QStringLiteral("Data de cadastro:"));
  // The date is filled in by ZQDataSet1NewRecord and is only shown here.
  SetEditSomenteLeitura(edtDtCadastro);
  ZQSearch1->Setup(kPesquisa,
                   {QStringLiteral("CD_TAXA_SADT"), QStringLiteral("NM_TAXA_SADT"), QStringLiteral("TIPO"), QStringLiteral("USO"),
                    QStringLiteral("DT_CADASTRO"), QStringLiteral("FL_STATUS")},
                   {QString::fromUtf8("Código"), QStringLiteral("Taxa"), QStringLiteral("Tipo"), QStringLiteral("Tipo de Uso"),
                    QStringLiteral("Dt. Cadastro"), QStringLiteral("Status")},
                   QStringLiteral("NM_TAXA_SADT"), QStringLiteral("CD_TAXA_SADT"));
}

// The base handler runs first, so the values set here are the ones that stand. A new fee starts
// dated today, with use 'G' and kind 'T'; both letters must be among the codes the combos offer.
void TfrmCadTaxaSadtHospital::ZQDataSet1NewRecord(TZQDataSet& ds) {
  TfrmModeloCadastro::ZQDataSet1NewRecord(ds);
  ds.FieldByName(QStringLiteral("DT_CADASTRO"))->SetAsDate(QDate::currentDate());
  ds.FieldByName(QStringLiteral("TP_USO_TAXA_SADT"))->SetValue(QStringLiteral("G"));
  ds.FieldByName(QStringLiteral("TP_TAXA_SADT"))->SetValue(QStringLiteral("T"));
}
