#pragma once
// TfrmCadSetor: the hospital's sectors (SETORES): inpatient and billing flags, at most one
// surgical centre, no deactivation while a bed of it is occupied (deactivating makes its beds
// inactive), no deletion once used by stays, interdicted or holding rooms.

#include "uCadEstrutura.h"

class TfrmCadSetor : public TfrmCadEstrutura {
  Q_OBJECT
 public:
  explicit TfrmCadSetor(QWidget* AOwner = nullptr);

  TZQDBCheckBox* DBChkINTERNAMENTO;
  TZQDBCheckBox* DBChkIS_FATURAMENTO;
  TZQDBCheckBox* DBChkIS_FAT_GRUPO_SALA;
  TZQDBCheckBox* DBChkIS_FAT_CENTRO_CIRURGICO;

  bool BitBtn2Click() override;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
  bool executeAfterSave() override;

 private:
  bool CheckBoxAtivoExit();
  void DBChkIS_FATURAMENTOClick(bool limpa);
  // -1 when the beds could not be counted.
  int SetorTemLeitoOcupado(int setor);
  QString getFCdNmSetorCC(bool* ok);
  int Setor() const;

  QString fCdNmSetorCC;
  bool FAtivoLido = false;  // the row was active when opened
};
