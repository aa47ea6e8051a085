#pragma once
// TfrmCadExames: the report settings of an exam of the catalogue EXAME (same code): its
// area, standard observation and standard diagnosis.

#include "forms/uModeloCadastro.h"

class TfrmCadExames : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadExames(QWidget* AOwner = nullptr);
  TZQLockup* lkpArea;
  TZQLockup* lkpObservacao;
  TZQLockup* lkpDiagnostico;

 protected:
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;

 private:
  template <class TForm>
  void abreCadastro(TZQLockup* lookup);
};
