#pragma once
// TfrmCadEstrutura: the record form of the structure screens. Their saves go on after the
// row is written (bed status, room log, sector settings, beds made inactive); all of it is
// one transaction with the row: a step that fails calls RecusaAposGravar, executeAfterSave
// refuses, the base undoes the whole save keeping the typing, and the reason is shown.

#include "ZQEstruturaServices.h"
#include "forms/uModeloCadastro.h"

class TfrmCadEstrutura : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadEstrutura(QWidget* AOwner = nullptr);
  bool BitBtn1Click() override;

  zq::estrutura::TZQEstruturaServices& Estrutura();

 protected:
  // From executeAfterSave / ZQDataSet1AfterPost: the save must not stand (always false).
  bool RecusaAposGravar(const QString& motivo);
  bool executeAfterSave() override;
  bool RecusadoAposGravar() const { return !FRecusa.isEmpty(); }

 private:
  zq::estrutura::TZQEstruturaServices FEstrutura;
  QString FRecusa;
};
