#pragma once
// TfrmCadLeito: the beds of one room (INT_LEITO), drawn as tiles with their current status.
// A bed is activated or deactivated through the bed status services in the save's
// transaction; an interdicted bed cannot be saved, an occupied one cannot be deactivated,
// and a bed used by stays or ever interdicted cannot be deleted (its status history goes
// with it otherwise).

#include "ZQPainelLeitos.h"
#include "uCadEstrutura.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

class TfrmCadLeito : public TfrmCadEstrutura {
  Q_OBJECT
 public:
  explicit TfrmCadLeito(QWidget* AOwner = nullptr);

  TZQEdit* edtQuarto;             // room number
  QPushButton* btnQuarto;         // "Pesquisar quarto"
  TZQEdit* edtTipoQuarto;         // read-only displays of the room
  TZQEdit* edtSetor;
  TZQEdit* edtEspecialidade;
  TZQEdit* edtNmQuarto;
  TZQComboBox* cbxTipoLeito;      // "INTERNAMENTO", "OBSERVAÇÃO", "RECUPERAÇÃO"
  QCheckBox* chkLeitoAtivo;       // "Ativo": the bed's status
  TZQMaskEdit* edtDataCadastro;   // "Data de cadastro:"
  zq::estrutura::TZQPainelLeitos* Painel;
  QLabel* lblStatus;              // "Total de leitos no quarto: %d"
  QMenu* PopupMenu1;
  QAction* Excluir1;

  // Opens the room (as leaving the room number does); false when it cannot receive beds.
  bool EscolheQuarto(int quarto);
  // Opens the room's bed (as typing its number and leaving the key does).
  void AbreLeito(int leito);
  int QuartoAtual() const { return FQuarto; }
  // Reloads the tiles of the room with the current statuses.
  void AtualizaGrid();
  // The pop-up on the tiles: "Excluir" is enabled when the room has beds; the bed under the
  // pointer is selected first.
  void PopupMenu1Popup(int indice);
  void Excluir1Click();

  void ZQDBEdtBtn1Exit() override;
  bool BitBtn1Click() override;
  bool BitBtn2Click() override;

 protected:
  void ZQDataSet1NewRecord(TZQDataSet& ds) override;
  void ZQDataSet1AfterEdit(TZQDataSet& ds) override;
  void ZQDataSet1AntesDeGravar(TZQDataSet& ds) override;
  bool possoGravarCadastro() override;
  bool executeAfterSave() override;
  // In the save's transaction: a bed number handed out by Enter that another workstation has
  // taken meanwhile becomes the room's next free number.
  void executeBeforeSave() override;
  void executeBeforeDelete() override;
  void showEvent(QShowEvent* e) override;
  // Enter on an empty bed number: the room's next bed number.
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void edtQuartoExit();
  void LimpaQuarto();
  int Leito() const;

  int FQuarto = 0;
  bool FUsuarioPadrao = false;
  bool FAtivo = true;            // the box as it was at the save
  QDateTime FDataAtivacao;       // invalid: now
  int FLeitoSugerido = 0;        // the number Enter handed out for the new bed
  int FLeitoTomado = 0;          // that number, when the save had to take the next one
};
