// The sector, room, room type and bed screens driven through their controls.
#include "ZQEstruturaFixture.h"
#include "data/ZQSql.h"
#include "structure/uCadLeito.h"
#include "structure/uCadQuarto.h"
#include "structure/uCadSetor.h"
#include "structure/uCadTipoQuarto.h"

#include <QContextMenuEvent>
#include <QCoreApplication>

using namespace zq;
using namespace zq::test;
using namespace zq::estrutura;

namespace {

// Drives the registration forms for sectors, rooms, room types and beds the way a user would, then
// checks both the dialogs raised and the rows left in the database. A test opens a form, loads a
// record with Abre, edits controls and clicks BitBtn1 to save or BitBtn2 to delete. Messages
// accumulate in the fixture's dialogs object until Clear is called, so a count covers everything
// since the last Clear. Refusals are checked twice, by message text and by a query showing that
// nothing was written.
class CadEstrutura : public EstruturaTest {
 protected:
  // Gives the first row of the query. With no rows, value(0) yields an empty list, so a comparison
  // fails normally instead of reading out of range.
  QVariantList Row(const QString& sql) const { return Rows(sql).value(0); }
  // Loads a record by typing its key and leaving the field, because it is the exit that triggers
  // the search. A key with no record leaves the dataset in dsInsert, which the tests use to start
  // new records. Calling it again after a save reloads the stored values.
  void Abre(TfrmModeloCadastro* f, const QString& chave) {
    Type(f->ZQDBEdtBtn1, chave);
    Leave(f->ZQDBEdtBtn1);
  }
};

TEST_F(CadEstrutura, SectorFlagsFollowInpatientAndBillingAndOnlyOneSurgicalCentre) {
  auto* f = Open<TfrmCadSetor>();
  // Only sectors 1 and 2 exist at the start, so key 3 begins an insert.
  Abre(f, QStringLiteral("3"));
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
  Type(f->ZQDBEdit1, QStringLiteral("CENTRO CIRURGICO"));
  EXPECT_TRUE(f->DBChkINTERNAMENTO->isChecked());
  Click(f->DBChkIS_FATURAMENTO);  // unchecked: both dependent flags off and disabled
  EXPECT_FALSE(f->DBChkIS_FAT_CENTRO_CIRURGICO->isEnabled());
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // Inpatient sectors are always billed.
  EXPECT_EQ(Row(QStringLiteral("SELECT INTERNAMENTO, IS_FATURAMENTO, IS_FAT_CENTRO_CIRURGICO FROM SETORES WHERE CODIGO = 3")),
            (QVariantList{QStringLiteral("T"), QStringLiteral("T"), QStringLiteral("F")}));

  // The flag is set on sector 2 directly in the table, so the conflict has to be found by the
  // form's own check when sector 3 is saved.
  Exec(db(), QStringLiteral("UPDATE SETORES SET IS_FAT_CENTRO_CIRURGICO = 'T' WHERE CODIGO = 2"));
  Abre(f, QStringLiteral("3"));
  // The first save stored IS_FATURAMENTO as T despite the unchecked box, so on reload the
  // dependent surgical centre flag is enabled again.
  EXPECT_TRUE(f->DBChkIS_FAT_CENTRO_CIRURGICO->isEnabled());
  Click(f->DBChkIS_FAT_CENTRO_CIRURGICO);
  Click(f->BitBtn1);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("O setor: [ 2 - FARMACIA ] \r\n\r\nJá está cadastrado como CENTRO CIRÚRGICO no Hospital.\r\n\r\n"
                           "Não podem existir dois setores com esta característica, verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Setor Centro Cirúrgico já cadastrado!"));
  // The one remaining row is sector 2, which shows that the refused save did not store the flag
  // for sector 3.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SETORES WHERE IS_FAT_CENTRO_CIRURGICO = 'T'")), 1);
}

TEST_F(CadEstrutura, ASectorWithAnOccupiedBedStaysActiveAtExitAndAtSave) {
  // A stay with no discharge date keeps bed 1 occupied.
  Internamento(101, 1, "01.02.2026 10:00");
  auto* f = Open<TfrmCadSetor>();
  Abre(f, QStringLiteral("1"));
  Click(f->chkAtivo);
  // The refusal comes on leaving the check box, and the form then checks it again by itself.
  Leave(f->chkAtivo);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("Este setor não pode ser desativado, pois possui leitos ocupados, verifique!"));
  EXPECT_TRUE(f->chkAtivo->isChecked());
  // Unchecked again and saved straight away: the save asks again.
  dialogs.Clear();
  // The box is changed in code and the save handler called directly, with no Leave in between, so
  // the check made by the save is the one exercised.
  f->chkAtivo->setChecked(false);
  f->BitBtn1Click();
  // At least one dialog is required, not an exact number; what matters is that the stored flag
  // stays T.
  EXPECT_GE(dialogs.Count(), 1);
  EXPECT_EQ(Row(QStringLiteral("SELECT FL_ATIVO FROM SETORES WHERE CODIGO = 1")), QVariantList{QStringLiteral("T")});

  // With the patient discharged the sector goes inactive and takes its beds along.
  Exec(db(), QStringLiteral("UPDATE INT_INTERNAMENTO SET DT_ALTA = '02.02.2026', CD_TIPO_ALTA = 1"));
  dialogs.Clear();
  Abre(f, QStringLiteral("1"));
  Click(f->chkAtivo);
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(QStringLiteral("SELECT FL_ATIVO FROM SETORES WHERE CODIGO = 1")), QVariantList{QStringLiteral("F")});
  // All three beds of room 101, the only room of sector 1, must read INATIVO after the sector is
  // saved.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM PP_INT_GET_STATUS_ATUAL_LEITOS WHERE STATUS = 'INATIVO'")), 3);
}

TEST_F(CadEstrutura, SectorsAndRoomsInUseAreNotDeleted) {
  auto* setor = Open<TfrmCadSetor>();
  Abre(setor, QStringLiteral("1"));
  Click(setor->BitBtn2);  // rooms still there
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Este setor possui quartos cadastrados, não poderá ser excluído, verifique!"));
  // This stay has already ended, yet it still blocks deletion: past use counts, not just current
  // occupation. Its message also takes precedence over the one about existing rooms, which still
  // applies.
  Internamento(101, 2, "01.02.2026 10:00", "02.02.2026 10:00");
  Click(setor->BitBtn2);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("Este setor já foi utilizado em INTERNAMENTOS, não poderá ser excluído, verifique!"));

  auto* quarto = Open<TfrmCadQuarto>();
  Abre(quarto, QStringLiteral("101"));
  Click(quarto->BitBtn2);
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("Este quarto já foi utilizado em INTERNAMENTOS, não poderá ser excluído, verifique!"));
  // With the stay removed, the next reason for refusal shows: the room still has beds. As with
  // sectors, use in stays is reported first.
  Exec(db(), QStringLiteral("DELETE FROM INT_INTERNAMENTO"));
  Click(quarto->BitBtn2);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Este quarto possui leitos cadastrados, não poderá ser excluído, verifique!"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_QUARTO")), 1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM SETORES")), 2);
}

TEST_F(CadEstrutura, ANewRoomTakesItsNumberAsDescriptionIsLoggedAndCountsInItsSector) {
  auto* f = Open<TfrmCadQuarto>();
  Abre(f, QStringLiteral("102"));
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
  // The key typed for a new room is copied into its description.
  EXPECT_EQ(f->edtDescricao->Value(), QStringLiteral("102"));
  // Sector 2 is not an inpatient sector; type 2 is inactive.
  f->lookups.Setor->SetKey(QStringLiteral("2"));
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Setor não localizado, verifique!"));
  f->lookups.TipoQuarto->SetKey(QStringLiteral("2"));
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Este tipo de quarto enconta-se desativado, verifique!"));
  dialogs.Clear();
  f->lookups.Setor->SetKey(QStringLiteral("1"));
  f->lookups.TipoQuarto->SetKey(QStringLiteral("1"));
  f->lookups.Especialidade->SetKey(QStringLiteral("1"));
  // The description of another room is refused.
  Type(f->edtDescricao, QStringLiteral("QUARTO 101"));
  Click(f->BitBtn1);
  // Counted since the Clear above, so this is the refusal of the duplicate description alone.
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Atenção"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_QUARTO")), 1);
  Type(f->edtDescricao, QStringLiteral("102"));
  Click(f->BitBtn1);
  // The dialogs were not cleared after the refusal, so a count still at 1 means the second save
  // raised none.
  EXPECT_EQ(dialogs.Count(), 1) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(QStringLiteral("SELECT NM_QUARTO, CD_SETOR FROM INT_QUARTO WHERE CD_QUARTO = 102")),
            (QVariantList{QStringLiteral("102"), 1}));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_QUARTO_LOG WHERE CD_QUARTO = 102 AND CD_SETOR = 1")), 1);
  // Count returns the single number selected, here the stored room total of sector 1: room 101
  // plus the new 102 gives 2.
  EXPECT_EQ(Count(QStringLiteral("SELECT QT_QUARTOS FROM SETORES WHERE CODIGO = 1")), 2);

  // Its own description again is fine.
  dialogs.Clear();
  Abre(f, QStringLiteral("102"));
  // The duplicate check must leave out the record being edited, or a room could not be saved again
  // under its own name.
  Type(f->edtDescricao, QStringLiteral("102"));
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();

  // The room number takes digits only.
  Type(f->ZQDBEdtBtn1, QStringLiteral("-5"));
  EXPECT_EQ(f->ZQDBEdtBtn1->Value(), QStringLiteral("5"));
}

TEST_F(CadEstrutura, ABackDatedRoomKeepsItsDateInTheLog) {
  // The administrator (user 1) made the default user, then logged in again.
  Exec(db(), QStringLiteral("INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, CD_REGISTRO, VL_CONFIG) "
                            "VALUES ('EMPRESA', 'FL_ZQ_USER', 1, '', '1')"));
  QString erro;
  // The session starts after the setting is inserted and before the form is opened; the date field
  // is then expected to be visible.
  ASSERT_TRUE(host->IniciarSessao(1, 1, &erro)) << erro.toStdString();
  auto* f = Open<TfrmCadQuarto>();
  Abre(f, QStringLiteral("103"));
  ASSERT_TRUE(f->edtDataCadastro->isVisible());
  f->lookups.Setor->SetKey(QStringLiteral("1"));
  // The digits are typed without separators, day first: 10012025 becomes 10 January 2025. The log
  // is compared by date only, so its time of day does not matter.
  Type(f->edtDataCadastro, QStringLiteral("10012025"));
  Click(f->BitBtn1);
  EXPECT_EQ(Row(QStringLiteral("SELECT CAST(DT_LOG AS DATE) FROM INT_QUARTO_LOG WHERE CD_QUARTO = 103")),
            QVariantList{QDate(2025, 1, 10)});
}

TEST_F(CadEstrutura, DeactivatingARoomTypeDropsItsLogInTheSameSave) {
  // Gives the room type one log row, so the test can tell a kept log from a dropped one.
  Exec(db(), QStringLiteral("INSERT INTO INT_QUARTO_LOG (CD_LOG, CD_QUARTO, CD_TP_QUARTO, DT_LOG) VALUES (1, 101, 1, '01.01.2026')"));
  auto* f = Open<TfrmCadTipoQuarto>();
  Abre(f, QStringLiteral("1"));
  Click(f->chkAtivo);
  // A save that fails after the write keeps the log (and the type active).
  sql::InjetarFalha([](const QString& q) { return q.contains(QLatin1String("DELETE FROM INT_QUARTO_LOG")); });
  // The injected failure hits the log deletion, so the save stops partway. The type must still be
  // active afterwards, which holds only if both changes are undone together.
  Click(f->BitBtn1);
  // The failure is removed before the second save, which has to run the same DELETE successfully.
  sql::RemoverFalha();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_QUARTO_LOG")), 1);
  EXPECT_EQ(Row(QStringLiteral("SELECT FL_ATIVO FROM INT_TIPO_QUARTO WHERE CD_TIPO_QUARTO = 1")), QVariantList{QStringLiteral("T")});
  // The typing stays on the form; saving again completes it.
  EXPECT_FALSE(f->chkAtivo->isChecked());
  dialogs.Clear();
  Click(f->BitBtn1);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_QUARTO_LOG")), 0);
  EXPECT_EQ(Row(QStringLiteral("SELECT FL_ATIVO FROM INT_TIPO_QUARTO WHERE CD_TIPO_QUARTO = 1")), QVariantList{QStringLiteral("F")});
}

TEST_F(CadEstrutura, BedTilesShowEachStatusAndSavesChangeItThroughTheServices) {
  Internamento(101, 2, "01.02.2026 10:00");
  auto* f = Open<TfrmCadLeito>();
  Type(f->edtQuarto, QStringLiteral("101"));
  Leave(f->edtQuarto);
  ASSERT_EQ(f->QuartoAtual(), 101);
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de leitos no quarto: 3"));
  QList<int> status;
  // Tiles follow bed order, so list position 1 is bed 2, the occupied one.
  for (const TTileLeito& t : f->Painel->Tiles()->Tiles()) status << t.Status;
  EXPECT_EQ(status, (QList<int>{slDisponivel, slOcupado, slDisponivel}));

  // A bed whose type is none of I, O, R opens without a type and is not saved until one is chosen.
  Abre(f, QStringLiteral("3"));
  EXPECT_EQ(f->cbxTipoLeito->currentIndex(), -1);
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("É necessário informar o tipo do leito, verifique!"));
  f->cbxTipoLeito->hidePopup();
  // Index 1 of the combo is stored as O, as the query below confirms.
  f->cbxTipoLeito->setCurrentIndex(1);
  f->chkLeitoAtivo->setChecked(false);
  dialogs.Clear();
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(QStringLiteral("SELECT TIPO FROM INT_LEITO WHERE CD_QUARTO = 101 AND CD_LEITO = 3")),
            QVariantList{QStringLiteral("O")});
  // Position 2 is bed 3. The same save stored its type and deactivated it.
  EXPECT_EQ(f->Painel->Tiles()->Tiles().value(2).Status, slInativo);

  // The occupied bed cannot be deactivated; nothing is written.
  Abre(f, QStringLiteral("2"));
  f->chkLeitoAtivo->setChecked(false);
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Este leito está ocupado e não pode ser desativado, verifique!"));
  // Bed 2 keeps its single activation row; a deactivation would have added a second.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_STATUS_LEITOS WHERE CD_LEITO = 2")), 1);

  // A new bed is saved with its activation in the same save.
  dialogs.Clear();
  Abre(f, QStringLiteral("4"));
  ASSERT_EQ(f->ZQDataSet1->State(), TDataSetState::dsInsert);
  f->cbxTipoLeito->setCurrentIndex(0);
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de leitos no quarto: 4"));
  // A bed without status history reads as inactive, so an available tile at position 3 shows that
  // saving bed 4 also wrote its activation.
  EXPECT_EQ(f->Painel->Tiles()->Tiles().value(3).Status, slDisponivel);
}

TEST_F(CadEstrutura, ABedWhoseStatusCannotBeWrittenIsNotSavedAndAnInterdictedOneIsRefused) {
  auto* f = Open<TfrmCadLeito>();
  ASSERT_TRUE(f->EscolheQuarto(101));
  Abre(f, QStringLiteral("7"));
  f->cbxTipoLeito->setCurrentIndex(0);
  // Only the insert of the status row fails, after the form has been filled in correctly. The bed
  // itself must then be missing too, since a bed and its activation are saved as a unit.
  sql::InjetarFalha([](const QString& q) { return q.contains(QLatin1String("INSERT INTO INT_STATUS_LEITOS")); });
  Click(f->BitBtn1);
  sql::RemoverFalha();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_LEITO WHERE CD_LEITO = 7")), 0);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("O registro não foi gravado:")))
      << dialogs.Texts().join(QLatin1Char('|')).toStdString();

  Interdicao(101, 1, "01.02.2026");
  dialogs.Clear();
  Abre(f, QStringLiteral("1"));
  Type(f->ZQDBEdit1, QStringLiteral("JANELA"));
  Click(f->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("É impossível efetuar qualquer operação com um item interditado, verifique!"));
  Click(f->BitBtn2);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Este leito já foi INTERDITADO, não poderá ser excluído, verifique!"));
  // One query covers both refusals: the row still exists, so the delete did nothing, and NM_LEITO
  // is still null, so JANELA was not stored.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_LEITO WHERE CD_LEITO = 1 AND NM_LEITO IS NULL")), 1);
}

TEST_F(CadEstrutura, DeletingABedFromItsTileTakesItsHistory) {
  auto* f = Open<TfrmCadLeito>();
  ASSERT_TRUE(f->EscolheQuarto(101));
  TZQTilesLeitos* tiles = f->Painel->Tiles();
  // The pop-up selects the tile under the pointer.
  const QPoint centro = tiles->RetanguloDoTile(2).center();
  QContextMenuEvent e(QContextMenuEvent::Mouse, centro, tiles->mapToGlobal(centro));
  // sendEvent delivers the event before it returns, so the selection can be checked straight away.
  QCoreApplication::sendEvent(tiles, &e);
  f->PopupMenu1->hide();
  EXPECT_EQ(tiles->Selecionado(), 2);
  EXPECT_TRUE(f->Excluir1->isEnabled());
  // The answer is set up first because the confirmation is asked while Excluir1Click is running.
  dialogs.Answer(DlgButton::Yes);
  f->Excluir1Click();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_LEITO WHERE CD_QUARTO = 101")), 2);
  // The status rows go with the bed. Left behind, they would become the history of a later bed
  // given the same number.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_STATUS_LEITOS WHERE CD_LEITO = 3")), 0);
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de leitos no quarto: 2"));
}

}  // namespace
