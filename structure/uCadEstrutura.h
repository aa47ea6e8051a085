#pragma once
// TfrmCadEstrutura: the record form of the structure screens. Their saves go on after the
// row is written (bed status, room log, sector settings, beds made inactive); all of it is
// one transaction with the row: a step that fails calls RecusaAposGravar, executeAfterSave
// refuses, the base undoes the whole save keeping the typing, and the reason is shown.

#include "ZQEstruturaServices.h"
#include "forms/uModeloCadastro.h"

#include <initializer_list>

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

  // A deletion guard: a check, and the message when it finds rows.
  struct TGuardaExclusao {
    TZQVerificacao v;
    QString mensagem;
  };
  // True when no guard found rows; otherwise the first one's message (or "Não foi possível
  // verificar <oque>" when it could not run), the focus on the key, and false.
  bool ExclusaoPermitida(const QString& oque, std::initializer_list<TGuardaExclusao> guardas);
  bool RecusadoAposGravar() const { return !FRecusa.isEmpty(); }

 private:
  zq::estrutura::TZQEstruturaServices FEstrutura;
  QString FRecusa;
};
