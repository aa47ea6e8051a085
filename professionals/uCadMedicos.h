#pragma once
// TfrmCadMedicos: the physicians and other care providers (MEDICOS): council type, number and
// state (one provider per number of a council in a state), CPF or CNPJ, the clinical staff
// and their national health card (CNS). Council type 153 is a provider without a council.

#include "forms/uModeloCadastro.h"

class TfrmCadMedicos : public TfrmModeloCadastro {
  Q_OBJECT
 public:
  explicit TfrmCadMedicos(QWidget* AOwner = nullptr);

  static constexpr int kSemConselho = 153;

  // Another provider than `codigo` holds the document / the number of that council and state.
  TZQVerificacao CPFJaCadastrado(const QString& documento, int codigo);
  TZQVerificacao ConselhoJaCadastrado(const QString& numero, int tipoConselho, const QString& uf, int codigo);

  TZQLockup* ZQLkpCD_TP_CONSELHO_TISS;
  TZQDBEdit* ZQDBEdtCRM;
  TZQLockup* ZQLkpUF_CONSELHO;
  TZQDBEdit* ZQDBEdtCPF;
  TZQDBCheckBox* chkInterno;
  TZQDBEdit* ZQDBEdtCNS_PROFISSIONAL;
  TZQDBCheckBox* chkLaboratorio;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
  bool possoExcluirCadastro() override;

 private:
  bool SemConselho() const;
  void TipoConselhoEncontrado(bool found);
  void ZQLkpCD_TP_CONSELHO_TISSExit();
  bool ZQDBEdtCRMExit();
  bool ZQDBEdtCPFExit();
  void ZQDBEdtCNS_PROFISSIONALExit();
  int Codigo() const;
};
