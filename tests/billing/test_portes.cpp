// Size classes of billing tables, their import from another table and the selection list.
#include "FaturamentoTeste.h"
#include "billing/uCadTabelaPorte.h"
#include "billing/uImportaTabelaPorte.h"
#include "data/ZQSql.h"

#include <QPointer>

using namespace zq;
using namespace zq::test;

namespace {

// Drives three pieces of the real interface against a test database: the class register, the
// import screen and the selection frame it embeds. Where a screen opens modally, the handler goes
// to modal.Expect before the screen is constructed, and the Settle that follows lets it finish.
// Results are then read back with SQL, so a test covers both what the screen shows and what it
// stores. The import tests share Importa, which fixes the route from table 2 to table 3 and leaves
// only the selection to vary.
QString S(const char* s) { return QString::fromUtf8(s); }

class Portes : public FaturamentoTeste {};

TEST_F(Portes, CalledForASurgicalClassItStartsOneOfFixedKindAndClosesOnSave) {
  // Set inside the handler and checked after Settle; otherwise a screen that never opened would
  // skip the expectations in the lambda unnoticed.
  bool viu = false;
  modal.Expect([&](QWidget* w) {
    auto* f = qobject_cast<TfrmCadTabelaPorte*>(w);
    ASSERT_TRUE(f);
    viu = true;
    EXPECT_FALSE(f->cbxTipoPorte->isEnabled());
    EXPECT_FALSE(f->chkAtivo->isEnabled());
    EXPECT_FALSE(f->lkpTabela->isEnabled());
    EXPECT_EQ(f->cbxTipoPorte->currentText(), S("Cirúrgico"));
    // Entering 0 and leaving the field starts a new record with the next identifier, here 10. The
    // kind is checked again because starting a record must not reset the one passed to the
    // constructor.
    Type(f->edtId, QStringLiteral("0"));
    Leave(f->edtId);
    EXPECT_EQ(f->edtId->Value(), QStringLiteral("10"));
    EXPECT_EQ(f->cbxTipoPorte->currentText(), S("Cirúrgico"));
    Type(f->edtCdPorte, QStringLiteral("P9"));
    Type(f->edtValor, QStringLiteral("1,5"));
    const QPointer<QWidget> viva(w);  // a modal save closes and frees the screen
    EXPECT_TRUE(f->btnGravarClick()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    Settle();
    // The QPointer turns null when the widget is destroyed, so a freed screen and a merely hidden
    // one both pass, without touching a dangling w.
    EXPECT_FALSE(viva && viva->isVisible());
  });
  new TfrmCadTabelaPorte(nullptr, 2, 0, QStringLiteral("C"));
  Settle();
  EXPECT_TRUE(viu);
  // Table 2 and kind C come from the constructor arguments, and the typed 1,5 is stored as 1.5.
  // The V was never entered by the test.
  EXPECT_EQ(Row(QStringLiteral("SELECT CD_TABELA, TP_PORTE, CD_PORTE, TP_VL_PORTE, VL_PORTE, FL_ATIVO FROM "
                               "FAT_CONF_TABELAS_PORTE WHERE ID = 10")),
            (QVariantList{2, QStringLiteral("C"), QStringLiteral("P9"), QStringLiteral("V"), 1.5, QStringLiteral("T")}));
}

TEST_F(Portes, AClassItemsReferToIsNotDeleted) {
  auto* f = Keep(new TfrmCadTabelaPorte);
  Show(f);
  EXPECT_FALSE(f->btnImportar->isEnabled());
  Type(f->lkpTabela, QStringLiteral("2"));
  Leave(f->lkpTabela);
  EXPECT_TRUE(f->btnImportar->isEnabled());
  EXPECT_EQ(f->dsLista->RecordCount(), 3);
  // A single item pointing at class 2 is what puts the 1 in the refusal message below.
  Exec(db(), QStringLiteral("UPDATE FAT_CONF_TABELAS_DET_VALOR SET CD_PORTE_CIRURGICO = 2 WHERE CD_ITEM = 3"));
  Type(f->edtId, QStringLiteral("2"));
  Leave(f->edtId);
  ASSERT_EQ(f->dsPorte->State(), TDataSetState::dsEdit);
  EXPECT_FALSE(f->btnExcluirClick());
  EXPECT_EQ(dialogs.Last().text, S("O porte é usado por [ 1 ] itens da tabela e não pode ser excluído!"));
  // The failure hits the usage check. The reference is cleared while it is active, so the second
  // refusal can only come from the check failing, not from an item in use.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("CD_PORTE_CIRURGICO =")); });
  Exec(db(), QStringLiteral("UPDATE FAT_CONF_TABELAS_DET_VALOR SET CD_PORTE_CIRURGICO = NULL"));
  EXPECT_FALSE(f->btnExcluirClick());
  EXPECT_TRUE(dialogs.Last().text.startsWith(S("Não foi possível verificar se há itens com este porte: ")));
  zq::sql::RemoverFalha();
  // Still three rows, so neither refused attempt deleted anything. With the failure lifted and no
  // item left, the same call succeeds and the list drops to two as well.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_PORTE")), 3);
  EXPECT_TRUE(f->btnExcluirClick());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_PORTE")), 2);
  EXPECT_EQ(f->dsLista->RecordCount(), 2);
}

// Runs the import screen for table 3 from table 2 with `acao` acting on it before "Gravar".
class Importacao : public FaturamentoTeste {
 protected:
  // Leaving the source field loads the list, so acao has to run after it and before the save. The
  // handler holds acao by reference and therefore must run before this method returns.
  void Importa(const std::function<void(TfrmImportaTabelaPorte*)>& acao) {
    modal.Expect([&](QWidget* w) {
      auto* f = qobject_cast<TfrmImportaTabelaPorte*>(w);
      ASSERT_TRUE(f);
      Type(f->lkpOrigem, QStringLiteral("2"));
      Leave(f->lkpOrigem);
      acao(f);
      Click(f->btnGravar);
    });
    new TfrmImportaTabelaPorte(nullptr, 3);
    Settle();
  }
  int Destino() const { return Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_PORTE WHERE CD_TABELA = 3")); }
};

TEST_F(Importacao, TheSourceListsItsClassesAllSelectedAndTheDestinationIsNeverASource) {
  modal.Expect([&](QWidget* w) {
    auto* f = qobject_cast<TfrmImportaTabelaPorte*>(w);
    // Table 3 is the destination given to the constructor, so the lookup rejects it as not found.
    Type(f->lkpOrigem, QStringLiteral("3"));
    Leave(f->lkpOrigem);
    EXPECT_EQ(dialogs.Texts(), QStringList{S("O registro informado não foi encontrado, verifique!")});
    Type(f->lkpOrigem, QStringLiteral("2"));
    Leave(f->lkpOrigem);
    ASSERT_EQ(f->frmCfgItens->cdsItens->RecordCount(), 3);
    EXPECT_EQ(f->frmCfgItens->GetTotalRegistrosSelecionados(), 3);
    // The amount is shown with a decimal comma and three places: 10.5 becomes 10,500.
    EXPECT_EQ(f->frmCfgItens->cdsItens->RowValue(0, QStringLiteral("DESCRICAO")).toString(),
              S("Porte: P1.  Tipo: A. Tipo Valor: V. Valor: 10,500."));
    Click(f->btnCancelar);
  });
  new TfrmImportaTabelaPorte(nullptr, 3);
  Settle();
  EXPECT_EQ(Destino(), 0);
}

TEST_F(Importacao, SelectedClassesAreCopiedOnceWithNewIdentifiers) {
  Importa([](TfrmImportaTabelaPorte* f) {
    // Record numbers start at 0, so 2 is the third row. Setting STATUS flips the row's current
    // state, and as rows load selected, this deselects it.
    f->frmCfgItens->cdsItens->SetRecNo(2);
    f->frmCfgItens->SetValueRegistry(QStringLiteral("STATUS"));  // P3 left out
  });
  EXPECT_EQ(dialogs.Last().text, S("Dados importados com sucesso!"));
  EXPECT_EQ(dialogs.Last().caption, S("Importação!"));
  // The CD_NM_PORTE condition is part of the check: a copy with a value there would drop out of
  // the result.
  EXPECT_EQ(Rows(QStringLiteral("SELECT TP_PORTE, CD_PORTE, TP_VL_PORTE, VL_PORTE, FL_ATIVO FROM "
                                "FAT_CONF_TABELAS_PORTE WHERE CD_TABELA = 3 AND CD_NM_PORTE IS NULL ORDER BY CD_PORTE")),
            (QList<QVariantList>{{QStringLiteral("A"), QStringLiteral("P1"), QStringLiteral("V"), 10.5, QStringLiteral("T")},
                                 {QStringLiteral("C"), QStringLiteral("P2"), QStringLiteral("C"), 3.0, QStringLiteral("T")}}));
  // No copy has an identifier below 10, so none kept a low number such as the source's class 2.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_PORTE WHERE CD_TABELA = 3 AND ID < 10")), 0);
  // Again, everything: only the class not there yet is added.
  Importa([](TfrmImportaTabelaPorte*) {});
  // Two from the first run plus P3 make 3; copying without looking for existing classes would give
  // 5.
  EXPECT_EQ(Destino(), 3);
}

TEST_F(Importacao, NothingSelectedOrAFailedWriteImportsNothing) {
  // All three rows load selected, so inverting leaves none.
  Importa([](TfrmImportaTabelaPorte* f) { Click(f->frmCfgItens->btnInverter); });
  EXPECT_EQ(dialogs.Last().text, S("Erro ao importar os dados!"));
  EXPECT_EQ(Destino(), 0);
  // Only statements quoting 'P2' fail, so those for the other classes can go through. A count of 0
  // shows that no partial import remains.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("'P2'")); });
  Importa([](TfrmImportaTabelaPorte*) {});
  EXPECT_EQ(dialogs.Last().text, S("Erro ao importar os dados!"));
  EXPECT_EQ(Destino(), 0);
}

TEST_F(Importacao, TheLimitStopsTheFourthSelectionButNotMarkAll) {
  // The frame is used on its own, without the import screen. Its items start unselected, so the
  // same STATUS call now selects: rows 0 and 1 fill the limit of 2, and row 2 is refused with the
  // message.
  TFrameConfiguracao frame;
  for (int i = 1; i <= 3; ++i) frame.ItemAdd(i, QStringLiteral("ITEM %1").arg(i), false);
  frame.SetNumberOfActiveRecords(2);
  for (int i = 0; i < 3; ++i) {
    frame.cdsItens->SetRecNo(i);
    frame.SetValueRegistry(QStringLiteral("STATUS"));
  }
  EXPECT_EQ(frame.GetTotalRegistrosSelecionados(), 2);
  EXPECT_EQ(dialogs.Texts(), QStringList{S("É permitida a seleção de no máximo 2 registro(s), desabilite um opção para poder "
                                           "selecionar outra!")});
  // Marking all takes the total to 3 despite the limit of 2. Deselecting item 2 leaves 2, and
  // deleting item 3, still selected, leaves 1. ItemUpd and ItemDel take the codes given to
  // ItemAdd, not record numbers.
  Click(frame.btnMarcar);
  EXPECT_EQ(frame.GetTotalRegistrosSelecionados(), 3);
  frame.ItemUpd(2, false);
  frame.ItemDel(3);
  EXPECT_EQ(frame.GetTotalRegistrosSelecionados(), 1);
}

}  // namespace
