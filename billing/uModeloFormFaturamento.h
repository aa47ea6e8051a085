#pragma once
// TfrmModeloFormFaturamento: the base of the billing screens: one client-aligned panel and
// the queries that resolve, for an inpatient stay, an emergency-care visit or a health
// plan, the billing table, its index unit and its values. A query that finds nothing (or
// cannot run) gives 0 or an empty text; LastError tells a failure.

#include "forms/uModeloMdiChild.h"

#include <QWidget>

class TfrmModeloFormFaturamento : public TfrmModeloMdiChild {
  Q_OBJECT
 public:
  explicit TfrmModeloFormFaturamento(QWidget* AOwner = nullptr);

  int GetConvenioFaturaInternacao(int internacao);
  int GetConvenioFaturaProntoAtendimento(int atendimento);
  int GetTabelaFaturaConvenio(int convenio);
  int GetTabelaFaturaInternacao(int internacao);
  int GetTabelaFaturaProntoAtendimento(int atendimento);
  QString GetDescricaoUNDTabelaTabela(int tabela);
  QString GetDescricaoUNDTabelaConvenio(int convenio);
  double GetValorUNDTabelaTabela(int tabela);
  double GetValorUNDTabelaConvenio(int convenio);
  double GetValorDiariaConvenioAposento(int tabela, int tipoQuarto);
  // For derived screens; the base changes nothing.
  virtual void ReloadDiariasInt(int, int, int) {}
  virtual void ReloadMatMedInt(int, int) {}

  QWidget* pnlPrincipal;
};
