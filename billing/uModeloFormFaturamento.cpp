/*
 * Resolves billing data through short chains of single-value queries: a stay or visit gives its
 * health plan, the plan gives its billing table, and the table gives the index name, the index
 * value and the room rates. Methods that start further up the chain call the ones below them, so
 * each step has its query in one place. Nothing is cached, and each call queries the database
 * again.
 */
#include "uModeloFormFaturamento.h"

#include <QVBoxLayout>

TfrmModeloFormFaturamento::TfrmModeloFormFaturamento(QWidget* AOwner) : TfrmModeloMdiChild(AOwner) {
  auto* v = new QVBoxLayout(this);
  pnlPrincipal = new QWidget;
  v->addWidget(pnlPrincipal, 1);
}

int TfrmModeloFormFaturamento::GetConvenioFaturaInternacao(int internacao) {
  return ResultValue(QStringLiteral("SELECT CD_CONVENIO FROM PP_INT_GET_DETALHES_INTERNACAO(%d)"), {internacao},
                     QMetaType::Int)
      .toInt();
}

// A visit finds its plan in a different source than a stay does; from the plan onwards both follow
// the same path.
int TfrmModeloFormFaturamento::GetConvenioFaturaProntoAtendimento(int atendimento) {
  return ResultValue(QStringLiteral("SELECT COD_CONV FROM QUELTRAVA_ENTIQUETAS WHERE COD_ID = %d"), {atendimento},
                     QMetaType::Int)
      .toInt();
}

int TfrmModeloFormFaturamento::GetTabelaFaturaConvenio(int convenio) {
  // One table per plan (the plan is the key of FAT_CONF_TABELAS_CONVENIOS).
  return ResultValue(QStringLiteral("SELECT CD_CONF_TABELA FROM FAT_CONF_TABELAS_CONVENIOS WHERE CD_CONF_CONVENIO = %d"),
                     {convenio}, QMetaType::Int)
      .toInt();
}

// If stay 15 belongs to plan 4 and plan 4 uses table 2, the result is 2. A stay without a plan
// passes 0 on to the second query, which still runs.
int TfrmModeloFormFaturamento::GetTabelaFaturaInternacao(int internacao) {
  return GetTabelaFaturaConvenio(GetConvenioFaturaInternacao(internacao));
}

int TfrmModeloFormFaturamento::GetTabelaFaturaProntoAtendimento(int atendimento) {
  return GetTabelaFaturaConvenio(GetConvenioFaturaProntoAtendimento(atendimento));
}

QString TfrmModeloFormFaturamento::GetDescricaoUNDTabelaTabela(int tabela) {
  return ResultValue(QStringLiteral("SELECT NM_INDICE FROM FAT_CONF_TABELAS WHERE CD_CONF_TABELA = %d"), {tabela},
                     QMetaType::QString)
      .toString();
}

QString TfrmModeloFormFaturamento::GetDescricaoUNDTabelaConvenio(int convenio) {
  return GetDescricaoUNDTabelaTabela(GetTabelaFaturaConvenio(convenio));
}

double TfrmModeloFormFaturamento::GetValorUNDTabelaTabela(int tabela) {
  return ResultValue(QStringLiteral("SELECT VL_INDICE FROM FAT_CONF_TABELAS WHERE CD_CONF_TABELA = %d"), {tabela},
                     QMetaType::Double)
      .toDouble();
}

double TfrmModeloFormFaturamento::GetValorUNDTabelaConvenio(int convenio) {
  return GetValorUNDTabelaTabela(GetTabelaFaturaConvenio(convenio));
}

// Takes a billing table, not a plan, so callers that hold a plan must first go through
// GetTabelaFaturaConvenio. A rate stored as 0 looks the same as a missing one.
double TfrmModeloFormFaturamento::GetValorDiariaConvenioAposento(int tabela, int tipoQuarto) {
  return ResultValue(QStringLiteral("SELECT VL_TP_QUARTO FROM FAT_CONF_TP_QUARTO WHERE CD_CONF_TABELA = %d AND "
                                    "CD_TP_QUARTO = %d"),
                     {tabela, tipoQuarto}, QMetaType::Double)
      .toDouble();
}
