#pragma once
// TfrmCadQuarto: rooms (INT_QUARTO) with their type, inpatient sector and medical area. Every
// save writes the room log and re-counts the sectors involved; a room with an occupied bed
// cannot be deactivated (deactivating makes its beds inactive); a room that was used by
// stays, interdicted or still has beds cannot be deleted.

#include "ZQLockupsEstrutura.h"
#include "uCadEstrutura.h"

class TfrmCadQuarto : public TfrmCadEstrutura {
  Q_OBJECT
 public:
  explicit TfrmCadQuarto(QWidget* AOwner = nullptr);

  TZQDBEdit* edtDescricao;
  TZQMaskEdit* edtDataCadastro;  // "Data de cadastro:", the default user's back-dating
  zq::estrutura::TLockupsQuarto lookups;

  void ZQDBEdtBtn1Exit() override;
  bool BitBtn2Click() override;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
  bool executeAfterSave() override;
  void executeBeforeDelete() override;
  void executeAfterDelete() override;

 private:
  void DataSource1StateChange();
  bool CheckBoxAtivoExit();
  int Quarto() const;
  int Campo(const char* nome) const;

  bool FUsuarioPadrao = false;
  QDateTime FDataLog;      // the log's date, chosen before the write
  int FSetorLido = 0;      // the sector the room had when opened
  bool FAtivoLido = false; // the row was active when opened
};
