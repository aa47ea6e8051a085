// The items of billing tables: field profiles, totals, saves and their refusals, deletion
// guards, caller mode, the status filter and the listing.
#include "FaturamentoTeste.h"
#include "billing/ZQListagemItens.h"
#include "billing/uCadTabelaItensMontar.h"
#include "billing/uCadTabelaPorte.h"
#include "billing/uSubstituiItensTabelasCobranca.h"
#include "data/ZQSql.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextTable>

using namespace zq;
using namespace zq::test;

namespace {

// Exercises the item screen of the billing tables, its list, its listing for print and the screen
// that replaces one item by another, against a test database. Most tests follow one path: Abre
// shows the screen, Tabela chooses a table, Item opens or starts an item, Preenche fills it, and a
// save or deletion is then checked in the panel, in the list and by SQL. The order matters, since
// the table decides which fields are open and which items are accepted. Failing statements are
// simulated with InjetarFalha, which stays in force until RemoverFalha.
QString S(const char* s) { return QString::fromUtf8(s); }

// Holds the steps shared by the tests and the readers that turn the state of the screen into plain
// string lists, so that whole profiles can be compared at once.
class Itens : public FaturamentoTeste {
 protected:
  TfrmCadTabelaItensMontar* Abre() {
    auto* f = Keep(new TfrmCadTabelaItensMontar);
    Show(f);
    Settle();
    return f;
  }
  // Table 4 with 2,500 items, 100 to 2599: a list read in blocks.
  void ItensGrandes() {
    // The loop runs inside the database as one statement instead of 2,500 separate inserts. Code
    // and names carry the item number, so item 2500 is 'GAZE 2500' and a row can be recognised by
    // its text.
    Exec(db(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 2600) DO BEGIN "
                              "INSERT INTO FAT_CONF_TABELAS_DET_VALOR (CD_ITEM, CD_TABELA, CD_ITEM_TXT, CD_APRESENTACAO_TXT, "
                              "NM_COMPLETO, NM_REDUZIDO, CD_GRUPO) VALUES (:I, 4, :I, 'UN', 'GAZE ' || :I, 'GAZE ' || :I, "
                              "'03.001'); I = I + 1; END END"));
  }
  // Typing alone isn't enough: leaving the lookup makes the screen accept or refuse the table and
  // read its items.
  void Tabela(TfrmCadTabelaItensMontar* f, int tabela) {
    Type(f->lkpTabela, QString::number(tabela));
    Leave(f->lkpTabela);
    Settle();
  }
  // An existing code of the chosen table opens that item for editing, and 0 starts a new one. A
  // table has to be chosen first.
  void Item(TfrmCadTabelaItensMontar* f, int item) {
    Type(f->edtCdItem, QString::number(item));
    Leave(f->edtCdItem);
    Settle();
  }
  // Fills a new item with what every save needs.
  void Preenche(TfrmCadTabelaItensMontar* f, const QString& codigo, const QString& descricao, const QString& grupo) {
    // The short name is not typed here, because the screen takes it over from the full name. The
    // group is left at the end so that its check runs before the caller goes on.
    Type(f->edtCdItemTxt, codigo);
    Type(f->CamposValor.value(QStringLiteral("CD_APRESENTACAO_TXT")), QStringLiteral("UN"));
    Type(f->edtNmCompleto, descricao);
    Type(f->lkpGrupo, grupo);
    Leave(f->lkpGrupo);
  }
  // Gives the names of the value fields that accept typing. The result is sorted, so it doesn't
  // depend on the order of the container and can be compared with a list passed through Ord.
  static QStringList Editaveis(TfrmCadTabelaItensMontar* f) {
    QStringList l;
    for (auto it = f->CamposValor.cbegin(); it != f->CamposValor.cend(); ++it)
      if (!TfrmModeloMdiChild::EditSomenteLeitura(it.value())) l << it.key();
    l.sort();
    return l;
  }
  // The same idea for the check boxes, where being enabled is what counts.
  static QStringList Caixas(TfrmCadTabelaItensMontar* f) {
    QStringList l;
    for (auto it = f->Caixas.cbegin(); it != f->Caixas.cend(); ++it)
      if (it.value()->isEnabled()) l << it.key();
    l.sort();
    return l;
  }
  // Left unsorted on purpose: the order of the columns on the screen is part of what is compared.
  static QStringList Colunas(TfrmCadTabelaItensMontar* f) {
    QStringList l;
    for (const TZQGridColumn& c : f->grdItens->Columns())
      if (c.visible) l << c.field;
    return l;
  }
  // The caption belongs to a different base class than the pointer stored in CamposValor, hence
  // the dynamic_cast. campo must be a key of that map; an unknown one gives a null pointer that is
  // dereferenced here.
  static QString Rotulo(TfrmCadTabelaItensMontar* f, const char* campo) {
    return dynamic_cast<TZQCaption*>(f->CamposValor.value(QLatin1String(campo)))->LabelCaption();
  }
};

// Sorts an expected list the way Editaveis and Caixas sort theirs, so the cases can name fields in
// any order.
QStringList Ord(QStringList l) {
  l.sort();
  return l;
}

TEST_F(Itens, TheTablesDomainDecidesFieldsBoxesColumnsAndLabels) {
  struct Caso {
    int tabela;
    QStringList editaveis, caixas, colunas;
    QString rotuloCH, rotuloVlUnit;
  };
  // The three columns that stay visible in each of the five cases; a case adds its own after them.
  const QStringList base = {QStringLiteral("CD_ITEM_TXT"), QStringLiteral("CD_APRESENTACAO_TXT"), QStringLiteral("NM_REDUZIDO")};
  const QList<Caso> casos = {
      // Domain 5 with the price list: the price-list codes and A.B.F. open, the laboratory name does not.
      {1, {"ABF_CONS", "BRAS_APR", "BRAS_LAB", "BRAS_MED", "CD_APRESENTACAO_TXT", "NR_DIVISOR", "VL_UNIT"},
       {"IS_CONTROLADO", "IS_REEMBOLSAVEL"},
       base + QStringList{"VL_UNIT", "NR_DIVISOR", "VL_TOTAL", "BRAS_LAB", "BRAS_APR", "BRAS_MED"}, "CH", S("Valor Unitário")},
      // Domain 5 without it: the reverse.
      {5, {"CD_APRESENTACAO_TXT", "NM_LABORATORIO", "NR_DIVISOR", "VL_UNIT"},
       {"IS_CONTROLADO", "IS_REEMBOLSAVEL"},
       base + QStringList{"VL_UNIT", "NR_DIVISOR", "VL_TOTAL", "BRAS_LAB", "BRAS_APR", "BRAS_MED"}, "CH", S("Valor Unitário")},
      // Domain 2 on a fees table: the surgical box follows the kind.
      {2, {"CD_APRESENTACAO_TXT", "CD_PORTE", "CH", "CH_OPER", "NR_AUXILIAR", "NR_INCIDENCIA", "QT_FILME"},
       {"IS_CIRURGICO"}, base + QStringList{"CH", "QT_FILME", "CH_OPER", "NR_AUXILIAR"}, "CH", S("Valor Unitário")},
      // Domain 4 relabels three fields.
      {3, {"CD_PORTE", "CH", "CH_OPER", "NR_AUXILIAR", "NR_INCIDENCIA", "QT_FILME", "VL_UNIT"},
       {"IS_CIRURGICO"}, base + QStringList{"CH", "QT_FILME", "VL_UNIT", "VL_TOTAL", "CH_OPER", "NR_AUXILIAR"}, "Valor",
       "Vlr Anestesista"},
      // No TISS code: everything read-only, the standard labels back.
      {4, {}, {}, base, "CH", S("Valor Unitário")},
  };
  // One form goes through the cases in sequence, so a field, box or label left over from the
  // previous table would show up. Table 4 comes last, after the table that changes the labels, and
  // must bring the standard ones back.
  auto* f = Abre();
  // Before a table is chosen no value field accepts typing.
  EXPECT_TRUE(Editaveis(f).isEmpty());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tabela);
    Tabela(f, c.tabela);
    EXPECT_EQ(Editaveis(f), Ord(c.editaveis));
    EXPECT_EQ(Caixas(f), Ord(c.caixas));
    EXPECT_EQ(Colunas(f), c.colunas);
    EXPECT_EQ(Rotulo(f, "CH"), c.rotuloCH);
    EXPECT_EQ(Rotulo(f, "VL_UNIT"), c.rotuloVlUnit);
  }
  EXPECT_EQ(Rotulo(f, "CH_OPER"), QStringLiteral("CH Oper."));
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Itens, ChoosingATableListsItsActiveItemsAndTheFilterChangesTheList) {
  auto* f = Abre();
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de registros na tabela: 0."));
  Tabela(f, 1);
  // Table 1 holds an active and an inactive item. The screen starts with the active ones, so the
  // total is 1; index 2 of the filter shows both, and index 1 the inactive SORO 500ML alone.
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de registros na tabela: 1."));
  EXPECT_EQ(f->edtGrupoTabela->text(), QStringLiteral("03.000 - MATERIAIS E MEDICAMENTOS"));
  f->cbxStatus->setCurrentIndex(2);
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de registros na tabela: 2."));
  // Changing the filter puts the current row on the first item of the new list.
  EXPECT_EQ(f->grdItens->currentIndex().row(), 0);
  f->cbxStatus->setCurrentIndex(1);
  EXPECT_EQ(f->grdItens->CellText(0, QStringLiteral("NM_REDUZIDO")), QStringLiteral("SORO 500ML"));

  // An empty table: nothing to edit or delete from the pop-up.
  Tabela(f, 4);
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de registros na tabela: 0."));
  // The signal is sent by hand, which makes the screen update its two actions without a menu being
  // opened.
  emit f->popGrid->aboutToShow();
  EXPECT_FALSE(f->actEditar->isEnabled());
  EXPECT_FALSE(f->actExcluir->isEnabled());

  // Inactive and unknown tables are refused with their messages.
  Type(f->lkpTabela, QStringLiteral("6"));
  // Table 6 is inactive and 99 does not exist. Both messages are compared together at the end, in
  // the order in which the fields were left.
  Leave(f->lkpTabela);
  Type(f->lkpTabela, QStringLiteral("99"));
  Leave(f->lkpTabela);
  EXPECT_EQ(dialogs.Texts(), (QStringList{S("O registro informado encontra-se desativado, verifique!"),
                                          S("O registro informado não foi encontrado, verifique!")}));
}

TEST_F(Itens, ABigTableIsListedInBlocksAndASaveKeepsThePlaceInTheList) {
  ItensGrandes();
  auto* f = Abre();
  Tabela(f, 4);
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de registros na tabela: 2500."));
  // The label counts the items in the table, while the grid holds at most MaxLinhas rows at a
  // time; the two numbers are independent.
  EXPECT_LE(f->grdItens->model()->rowCount(), f->qLista->MaxLinhas());
  EXPECT_EQ(f->grdItens->CurrentValue(QStringLiteral("CD_ITEM")).toInt(), 100);
  // Ctrl+End has to bring in the last block. Ending on 2599 also shows that the order is numeric:
  // sorted as text, 999 would come last.
  QTest::keyClick(f->grdItens, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(f->grdItens->CurrentValue(QStringLiteral("CD_ITEM")).toInt(), 2599);

  // Saved from the middle of the end block: the list comes back on the next item.
  const int linha = f->qLista->LinhaDaChave(2500);
  // LinhaDaChave finds a row only among those loaded at the moment and gives -1 otherwise, so the
  // row is checked before it is used as an index.
  ASSERT_GE(linha, 0);
  f->grdItens->setCurrentIndex(f->grdItens->model()->index(linha, 0));
  Item(f, 2500);
  ASSERT_EQ(f->dsItem->State(), TDataSetState::dsEdit);
  Type(f->edtNmCompleto, QStringLiteral("GAZE ESTERIL"));
  // Leaving the full name carries it over to the short name, which is what the list shows and the
  // last check reads.
  Leave(f->edtNmCompleto);
  EXPECT_TRUE(f->btnGravarClick()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(f->grdItens->CurrentValue(QStringLiteral("CD_ITEM")).toInt(), 2501);
  // The row is asked for again because the save read the list anew; the number from before need
  // not point to the same item.
  const int salvo = f->qLista->LinhaDaChave(2500);
  ASSERT_GE(salvo, 0);
  EXPECT_EQ(f->grdItens->CellText(salvo, QStringLiteral("NM_REDUZIDO")), QStringLiteral("GAZE ESTERIL"));
}

// The item picked in a big list stays in the panel while the list is only scrolled, and a
// deleted item leaves the list where it was.
TEST_F(Itens, ScrollingOrDeletingInABigListKeepsTheItemAndThePlace) {
  ItensGrandes();
  auto* f = Abre();
  Tabela(f, 4);
  Focus(f->grdItens);
  // Codes start at 100, so row 2 is item 102.
  f->grdItens->setCurrentIndex(f->grdItens->model()->index(2, 0));
  Settle();
  ASSERT_EQ(f->dsItem->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger(), 102);
  QScrollBar* barra = f->grdItens->verticalScrollBar();
  // Reaching the end of the scroll bar loads further rows, which can move the maximum, so it is
  // read anew in each round. Eight rounds are enough for the block with item 102 to be dropped.
  for (int i = 0; i < 8; ++i) {
    barra->setValue(barra->maximum());
    Settle();
  }
  ASSERT_EQ(f->qLista->LinhaDaChave(102), -1);  // scrolled far past it
  // The row of 102 has left the grid, yet the panel must keep the item: only a choice by the user
  // changes it, not the exchange of blocks.
  EXPECT_EQ(f->dsItem->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger(), 102);

  // Item 2500 deleted from the middle of the list: the list stays around it.
  QTest::keyClick(f->grdItens, Qt::Key_End, Qt::ControlModifier);
  const int linha = f->qLista->LinhaDaChave(2500);
  ASSERT_GE(linha, 0);
  f->grdItens->setCurrentIndex(f->grdItens->model()->index(linha, 0));
  // Choosing the row brings its item into the panel. Deletion works on the panel, so the check
  // below makes sure that it holds 2500 before the button is pressed.
  Settle();
  ASSERT_EQ(f->dsItem->FieldByName(QStringLiteral("CD_ITEM"))->AsInteger(), 2500);
  EXPECT_TRUE(f->btnExcluirClick()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_GE(f->qLista->LinhaDaChave(2501), 0);
  // The neighbour takes the place of the deleted item; a jump to the top would give 100 here.
  EXPECT_EQ(f->grdItens->CurrentValue(QStringLiteral("CD_ITEM")).toInt(), 2501);
}

// The listing prints the rows in the order the list shows them, ties included.
TEST_F(Itens, TheListingFollowsTheListsDescendingOrderAmongTies) {
  Exec(db(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 106) DO BEGIN "
                            "INSERT INTO FAT_CONF_TABELAS_DET_VALOR (CD_ITEM, CD_TABELA, CD_ITEM_TXT, CD_APRESENTACAO_TXT, "
                            "NM_COMPLETO, NM_REDUZIDO, CD_GRUPO) VALUES (:I, 4, :I, 'UN', 'GAZE', IIF(:I < 103, 'GAZE', 'ALGODAO'), "
                            "'03.001'); I = I + 1; END END"));
  // Items 100 to 102 share the short name GAZE and 103 to 105 share ALGODAO, so sorting by that
  // column leaves two groups of ties.
  auto* f = Abre();
  Tabela(f, 4);
  f->grdItens->SortBy(QStringLiteral("NM_REDUZIDO"));
  // Sorting by the same column a second time turns the order round to descending.
  f->grdItens->SortBy(QStringLiteral("NM_REDUZIDO"));
  ASSERT_TRUE(f->grdItens->SortDescending());
  QList<int> lista, listagem;
  for (int i = 0; i < f->grdItens->model()->rowCount(); ++i) lista << f->grdItens->RowValue(i, QStringLiteral("CD_ITEM")).toInt();
  // A separate grid receives the complete list for printing. It is filled by its own reading, so
  // the order has to be checked and can't be taken from the visible grid.
  TZQDBGrid impressao;
  QString erro;
  ASSERT_TRUE(f->GradeCompleta(impressao, &erro)) << erro.toStdString();
  for (int i = 0; i < impressao.model()->rowCount(); ++i) listagem << impressao.RowValue(i, QStringLiteral("CD_ITEM")).toInt();
  // GAZE comes before ALGODAO in descending order, and within equal names the code descends too:
  // 102, 101, 100, then 105, 104, 103.
  EXPECT_EQ(lista, (QList<int>{102, 101, 100, 105, 104, 103}));
  EXPECT_EQ(listagem, lista);
}

TEST_F(Itens, CodeZeroStartsTheNextItemAndTheSaveWritesItAsTyped) {
  auto* f = Abre();
  Tabela(f, 1);
  // 0 is not stored as a code: the screen replaces it with the next free number, 10 here.
  Item(f, 0);
  ASSERT_EQ(f->dsItem->State(), TDataSetState::dsInsert);
  EXPECT_EQ(f->edtCdItem->Value(), QStringLiteral("10"));
  // The apostrophe, percent sign, quotation marks and accents would show any step that treats the
  // text as part of a statement or a pattern, or changes its encoding.
  const QString descricao = S("SOLUÇÃO D'ÁGUA 50% \"ESPECIAL\"");
  Preenche(f, QStringLiteral("90000003"), descricao, QStringLiteral("03.001"));
  // Preenche typed the full name only, so this value was copied by the screen.
  EXPECT_EQ(f->edtNmReduzido->Value(), descricao);
  Type(f->CamposValor.value(QStringLiteral("VL_UNIT")), QStringLiteral("2,50"));
  Type(f->CamposValor.value(QStringLiteral("NR_DIVISOR")), QStringLiteral("10"));
  // Leaving the divisor works out the total: 2.50 times 10 gives the 25.0 read from VL_TOTAL
  // below.
  Leave(f->CamposValor.value(QStringLiteral("NR_DIVISOR")));
  EXPECT_TRUE(f->btnGravarClick()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Row(QStringLiteral("SELECT CD_TABELA, NM_COMPLETO, NM_REDUZIDO, VL_TOTAL, FL_ATIVO, IS_CD_TUSS FROM "
                               "FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = 10")),
            (QVariantList{1, descricao, descricao, 25.0, QStringLiteral("T"), QStringLiteral("T")}));
  EXPECT_EQ(f->lblStatus->text(), QStringLiteral("Total de registros na tabela: 2."));
  // After a successful save the panel is ready for another new item and does not stay on the one
  // just written.
  EXPECT_EQ(f->dsItem->State(), TDataSetState::dsInsert);
  // Listed as typed.
  const int linha = f->qLista->LinhaDaChave(10);
  ASSERT_GE(linha, 0);
  EXPECT_EQ(f->grdItens->CellText(linha, QStringLiteral("NM_REDUZIDO")), descricao);
}

TEST_F(Itens, TotalsFollowTheDomainAndGroupFiveTakesOneKindOfValue) {
  auto* f = Abre();
  Tabela(f, 2);  // domain 2: no computed total
  Item(f, 3);
  Type(f->CamposValor.value(QStringLiteral("CH")), QStringLiteral("3"));
  Leave(f->CamposValor.value(QStringLiteral("CH")));
  // With domain 2 the CH typed above does not lead to a total, and no message appears because no
  // other kind of value is set yet.
  EXPECT_EQ(f->dsItem->FieldByName(QStringLiteral("VL_TOTAL"))->AsFloat(), 0.0);
  EXPECT_EQ(dialogs.Count(), 0);

  // Group 05 with a unit value already set: the CH is refused on exit and again at save.
  Exec(db(), QStringLiteral("UPDATE FAT_CONF_TABELAS_DET_VALOR SET VL_UNIT = 1 WHERE CD_ITEM = 3"));
  // The unit value was written straight to the table, so the item is opened again for the panel to
  // see it. The CH typed before was never saved.
  Item(f, 3);
  Type(f->CamposValor.value(QStringLiteral("CH")), QStringLiteral("3"));
  Leave(f->CamposValor.value(QStringLiteral("CH")));
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(S("Para os itens do grupo 5, somente pode-se configurar:")));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Valor do item!"));
  // The refusal on exit returns to the field that caused it.
  EXPECT_EQ(Focused(), f->CamposValor.value(QStringLiteral("CH")));
  // The save repeats the check on its own, which brings the second message and keeps the 3 out of
  // the table.
  EXPECT_FALSE(f->btnGravarClick());
  EXPECT_EQ(dialogs.Count(), 2);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CH FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = 3")).toDouble(), 0.0);
}

TEST_F(Itens, TheSaveRefusesBadInputNamingTheFieldAndWritesNothing) {
  struct Caso {
    const char* nome;
    // Spoils one field of an item that is otherwise complete, so the message that follows can only
    // come from that field.
    std::function<void(TfrmCadTabelaItensMontar*)> estraga;
    // Empty when the exact wording doesn't matter; then the message only has to contain the label
    // of the field.
    QString mensagem;
  };
  const QList<Caso> casos = {
      {"código TUSS vazio", [](auto* f) { Type(f->edtCdItemTxt, QString()); },
       S("O código é obrigatório para itens com código TUSS, verifique!")},
      {"TUSS repetido na tabela", [](auto* f) { Type(f->edtCdItemTxt, QStringLiteral("90000001")); },
       S("Já existe um item cadastrado nesta tabela com este código, impossível continuar.")},
      {"sem apresentação", [](auto* f) { Type(f->CamposValor.value(QStringLiteral("CD_APRESENTACAO_TXT")), QString()); },
       S("A apresentação é obrigatória, verifique!")},
      {"grupo inativo", [](auto* f) { Type(f->lkpGrupo, QStringLiteral("03.009")); },
       S("Este registro encontra-se inativo, verifique!")},
      {"grupo fora da faixa", [](auto* f) { Type(f->lkpGrupo, QStringLiteral("04.001")); },
       S("Faixa de grupo inválida, o grupo deste item deve pertencer à:\r\n\r\n03.000 - MATERIAIS E MEDICAMENTOS\r\n\r\nVerifique!")},
      {"valor que não é número", [](auto* f) { Type(f->CamposValor.value(QStringLiteral("VL_UNIT")), QStringLiteral("12,3,4")); },
       QString()},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new form for each case, so the input refused in one case cannot affect the next.
    auto* f = Abre();
    Tabela(f, 1);
    Item(f, 0);
    Preenche(f, QStringLiteral("90000009"), QStringLiteral("ITEM"), QStringLiteral("03.001"));
    // Filling the item may leave messages of its own, and the first one after this point is what
    // the case is compared with.
    dialogs.Clear();
    c.estraga(f);
    // The spoiled field is not left explicitly, so the save has to find the error without relying
    // on the check on exit.
    EXPECT_FALSE(f->btnGravarClick());
    ASSERT_GE(dialogs.Count(), 1);
    if (!c.mensagem.isEmpty()) EXPECT_EQ(dialogs.Messages().first().text, c.mensagem);
    else EXPECT_TRUE(dialogs.Messages().first().text.contains(S("Valor Unitário"))) << dialogs.Messages().first().text.toStdString();
    // Three items exist before any case runs; a higher number would mean that a refused item was
    // written.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR")), 3);
    EXPECT_EQ(f->dsItem->State(), TDataSetState::dsInsert);  // the panel keeps the typing
    f->close();
    Settle();
  }
}

TEST_F(Itens, TussCodesRepeatOnlyWithoutTheFlagOrInAnotherTable) {
  struct Caso {
    int tabela;
    bool tuss;
    // The expected outcome. The code is refused only for the same table with the flag set; without
    // the flag, or in table 5, it may repeat.
    bool grava;
  };
  // "90000001" exists in table 1 (a TUSS item).
  for (const Caso& c : {Caso{1, true, false}, Caso{1, false, true}, Caso{5, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.tabela << " " << c.tuss);
    auto* f = Abre();
    Tabela(f, c.tabela);
    Item(f, 0);
    Preenche(f, QStringLiteral("90000001"), QStringLiteral("OUTRO"), QStringLiteral("03.001"));
    // A new item starts with the TUSS box checked, so one click clears it.
    if (!c.tuss) Click(f->chkTuss);
    dialogs.Clear();
    EXPECT_EQ(f->btnGravarClick(), c.grava) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
    f->close();
    Settle();
  }
  // The existing item plus the two cases that are saved make 3.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM_TXT = '90000001'")), 3);
}

TEST_F(Itens, AnotherTablesItemNumberIsRefused) {
  auto* f = Abre();
  Tabela(f, 2);
  Item(f, 1);  // item 1 belongs to table 1
  EXPECT_EQ(dialogs.Texts(), QStringList{S("Este código se refere a outra tabela, verifique!")});
  EXPECT_EQ(dialogs.Last().caption, S("Item inválido!"));
  // The refused number does not open the other table's item: the panel falls back to a new record
  // with an empty code.
  EXPECT_EQ(f->dsItem->State(), TDataSetState::dsInsert);
  EXPECT_TRUE(f->edtCdItem->Value().isEmpty());
  // The focus is checked only after Settle, since its return to the code field may still be
  // pending when Item ends.
  Settle();
  EXPECT_EQ(Focused(), f->edtCdItem);
}

TEST_F(Itens, AnItemInUseIsNotDeletedAlsoWhenTheCheckFails) {
  Exec(db(), QStringLiteral("INSERT INTO FAT_FATURAMENTO_ITENS (ID, CD_TABELA, CD_ITEM, CD_ITEM_TABELA) VALUES (1, 1, 77, 1)"));
  // One use in the billed items and one in the hospital's own configuration: the message must add
  // up both tables, hence the 2.
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_ITENS_HOSPITAL (ID, CD_PRODUTO, CD_TABELA, CD_ITEM_TABELA) VALUES (1, 43, 1, 1)"));
  auto* f = Abre();
  Tabela(f, 1);
  Item(f, 1);
  EXPECT_FALSE(f->btnExcluirClick());
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, S("O item a ser excluído possui [ 2 ] itens em movimento.\r\n\r\nO item não pode ser excluído!"));
  EXPECT_EQ(dialogs.Last().caption, S("Exclusão de item de tabela de faturamento!"));
  EXPECT_EQ(dialogs.Last().icon, DlgIcon::Question);

  Exec(db(), QStringLiteral("DELETE FROM FAT_FATURAMENTO_ITENS"));
  Exec(db(), QStringLiteral("DELETE FROM FAT_CONF_ITENS_HOSPITAL"));
  // The uses have just been removed, so nothing but the failing check can prevent the deletion
  // now. An unanswered check must count as a refusal and not as zero uses.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("FROM FAT_CONF_ITENS_HOSPITAL")); });
  EXPECT_FALSE(f->btnExcluirClick());
  EXPECT_TRUE(dialogs.Last().text.startsWith(S("Não foi possível verificar os usos do item: ")));
  // The failure has to end here, or the deletion expected to succeed below would be stopped as
  // well.
  zq::sql::RemoverFalha();
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = 1")), 1);

  // With the check working again and no uses left, the same item is deleted, which shows that the
  // two refusals came from the uses and from the failed check.
  EXPECT_TRUE(f->btnExcluirClick());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = 1")), 0);
}

TEST_F(Itens, CallerModeStartsAProductsItemAndReturnsItsCode) {
  struct Caso {
    int produto;
    const char* codigo;
    const char* grupo;
  };
  for (const Caso& c : {Caso{42, "0000042", "03.002"}, Caso{43, "0000043", "03.001"}}) {
    SCOPED_TRACE(c.produto);
    TZQEdit retorno;
    int codigo = 0;
    // Must be in place before the constructor call below, because in caller mode the form opens
    // modally by itself. The lambda works on retorno, codigo and c by reference; they live until
    // the end of the round, after the window has closed.
    modal.Expect([&](QWidget* w) {
      auto* f = qobject_cast<TfrmCadTabelaItensMontar*>(w);
      ASSERT_TRUE(f);
      // Table and item code are fixed by the caller, so both fields are locked.
      EXPECT_FALSE(f->lkpTabela->isEnabled());
      EXPECT_FALSE(f->edtCdItem->isEnabled());
      // The product number is padded with zeros to seven digits: 42 becomes 0000042.
      EXPECT_EQ(f->edtCdItemTxt->Value(), QLatin1String(c.codigo));
      EXPECT_EQ(f->lkpGrupo->text(), QLatin1String(c.grupo));
      // Read before the save, while the form still shows the new item; afterwards it is compared
      // with what the caller got back.
      codigo = f->edtCdItem->Value().toInt();
      Click(f->btnGravar);
    });
    // Asks for a new item in table 4 for the product with a unit value of 3.5. The row read at the
    // end must contain that table and value, and retorno the code.
    new TfrmCadTabelaItensMontar(nullptr, true, toNovo, 4, 0, c.produto, 3.5, &retorno);
    Settle();
    EXPECT_GT(codigo, 0);
    EXPECT_EQ(retorno.text(), QString::number(codigo));
    EXPECT_EQ(Row(QStringLiteral("SELECT CD_TABELA, CD_ITEM_TXT, CD_GRUPO, VL_UNIT FROM FAT_CONF_TABELAS_DET_VALOR "
                                 "WHERE CD_ITEM = %1").arg(codigo)),
              (QVariantList{4, QLatin1String(c.codigo), QLatin1String(c.grupo), 3.5}));
  }
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(Itens, TheListingLaysOutOneRowPerItemAndOneColumnPerVisibleColumn) {
  Exec(db(), QStringLiteral("UPDATE EMPRESA SET FORNECEDOR = 'HOSPITAL SÃO LUCAS', CGC = '11222333000181' WHERE REGISTRO = 1"));
  auto* f = Abre();
  Tabela(f, 1);
  // Index 2 includes the inactive item, so the listing has two items and, with the heading, the
  // three table rows expected below.
  f->cbxStatus->setCurrentIndex(2);
  TZQListagemItens::Cabecalho c;
  c.titulo = QStringLiteral("LISTAGEM DE ITENS DE TABELAS DO FATURAMENTO");
  c.empresa = QStringLiteral("EMPRESA");
  c.tabela = QStringLiteral("Tabela: 1-BRASINDICE");
  c.grupo = QStringLiteral("Grupo: 03.000-MATERIAIS E MEDICAMENTOS");
  c.relatorio = f->NM_RELATORIO();
  TZQDBGrid todos;
  // Fills the grid with the list as filtered at this moment, so the filter has to be set before.
  ASSERT_TRUE(f->GradeCompleta(todos));
  TZQListagemItens l = TZQListagemItens::DaGrade(todos, c);
  // The pages are laid out here; their number and contents are asked for afterwards.
  ASSERT_TRUE(l.Prepara());
  ASSERT_EQ(l.Paginas(), 1);
  auto doc = l.Pagina(0);
  const QString texto = doc->toPlainText();
  for (const QString& t : {c.titulo, c.tabela, c.grupo, QStringLiteral("Página 1 de 1"), QStringLiteral("CadTabelaItensMontar")})
    EXPECT_TRUE(texto.contains(t)) << t.toStdString();
  QTextTable* tabela = nullptr;
  // The header texts are part of the same document, so the first table among the frames directly
  // below the root is taken as the item table.
  for (QTextFrame* fr : doc->rootFrame()->childFrames())
    if ((tabela = qobject_cast<QTextTable*>(fr))) break;
  ASSERT_TRUE(tabela);
  ASSERT_EQ(tabela->rows(), 3);
  // The three basic columns plus the six that table 1 adds, the same columns the grid shows for
  // it.
  ASSERT_EQ(tabela->columns(), 9);
  // Returns the text of a cell by selecting from its first to its last cursor position. Row 0 is
  // the heading, so items start at row 1.
  auto cel = [&](int r, int col) {
    QTextTableCell x = tabela->cellAt(r, col);
    QTextCursor a = x.firstCursorPosition();
    a.setPosition(x.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return a.selectedText();
  };
  EXPECT_EQ(cel(0, 0), S("Códig"));
  EXPECT_EQ(cel(0, 3), QStringLiteral("Vlr. Unit."));
  EXPECT_EQ(cel(0, 8), QStringLiteral("Bras. Med."));
  EXPECT_EQ(cel(1, 0), QStringLiteral("90000001"));
  EXPECT_EQ(cel(1, 2), QStringLiteral("DIPIRONA 1G"));
  // Column 5 is the total: unit value 2 times divisor 5, printed with three decimals and a comma.
  EXPECT_EQ(cel(1, 5), QStringLiteral("10,000"));
  EXPECT_EQ(cel(2, 2), QStringLiteral("SORO 500ML"));

  // The print button shows the pages in a print preview.
  int paginas = -1;
  // paginas begins at -1, so the test also fails if the preview never opens or has no preview
  // widget.
  modal.Expect([&](QWidget* w) {
    auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->windowTitle(), c.titulo);
    if (auto* p = preview->findChild<QPrintPreviewWidget*>()) {
      // The pages are generated before they are counted; the result must agree with the single
      // page prepared above.
      p->updatePreview();
      paginas = p->pageCount();
    }
  });
  f->btnImprimirClick();
  EXPECT_EQ(paginas, 1);

  // Many rows make several pages, every row on one of them, also when long texts wrap.
  const auto muitas = TZQListagemItens(c, {QStringLiteral("A"), QStringLiteral("B")}, 500, [](int r, int col) {
    // Rows 36, 73 and so on up to 480 get a text of 720 characters in the second column. These 13
    // rows wrap, so the page breaks can't be worked out from a fixed row height.
    return r % 37 == 36 && col == 1 ? QStringLiteral("TEXTO LONGO ").repeated(60) : QStringLiteral("%1-%2").arg(r).arg(col);
  });
  TZQListagemItens m = muitas;
  ASSERT_TRUE(m.Prepara());
  ASSERT_GT(m.Paginas(), 1);
  int linhas = 0;
  for (int p = 0; p < m.Paginas(); ++p) {
    auto d = m.Pagina(p);
    // A page that took one row too many would grow beyond the paper and be caught here.
    EXPECT_LE(d->size().height(), TZQListagemItens::TamanhoPagina().height());
    for (QTextFrame* fr : d->rootFrame()->childFrames())
      if (auto* t = qobject_cast<QTextTable*>(fr)) linhas += t->rows() - 1;
  }
  // The heading is repeated on the pages and is subtracted for each table above; what remains must
  // add up to the 500 rows given.
  EXPECT_EQ(linhas, 500);
}

TEST_F(Itens, TheReplacementMovesEveryUseAndDeletesTheItemInOneTransaction) {
  // Item 3 of table 2: the codes given the other way round would name nothing.
  Exec(db(), QStringLiteral("INSERT INTO FAT_FATURAMENTO_ITENS (ID, CD_TABELA, CD_ITEM, CD_ITEM_TABELA) VALUES (1, 2, 77, 3)"));
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_ITENS_HOSPITAL (ID, CD_PRODUTO, CD_TABELA, CD_ITEM_TABELA) VALUES (1, 43, 2, 3)"));
  // The replacement item, with code, presentation and group of its own, so that the billed row
  // shows below which values were taken over.
  Exec(db(), QStringLiteral("INSERT INTO FAT_CONF_TABELAS_DET_VALOR (CD_ITEM, CD_TABELA, CD_ITEM_TXT, CD_APRESENTACAO_TXT, "
                            "NM_COMPLETO, CD_GRUPO) VALUES (5, 5, '7000', 'CX', 'DIPIRONA CX', '03.001')"));
  // Runs the whole replacement once; falha decides whether its DELETE fails. The inner lambda
  // refers to falha by reference, so the window has to open and close before roda returns.
  auto roda = [&](bool falha) {
    modal.Expect([&](QWidget* w) {
      auto* s = qobject_cast<TfrmSubstituiItensTabelasCobranca*>(w);
      ASSERT_TRUE(s);
      EXPECT_EQ(s->edtTabela->Value(), QStringLiteral("2 - AMB 92"));
      EXPECT_EQ(s->edtItem->Value(), QStringLiteral("3 - CONSULTA - apr.: UN"));
      EXPECT_TRUE(s->edtConvenio->Value().isEmpty());
      Type(s->lkpTabelaNova, QStringLiteral("5"));
      Leave(s->lkpTabelaNova);
      Type(s->lkpItemNovo, QStringLiteral("5"));
      Leave(s->lkpItemNovo);
      // Set only after both lookups are filled and limited to the DELETE, so the statements that
      // move the uses can still succeed.
      if (falha) zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("DELETE FROM FAT_CONF_TABELAS_DET_VALOR")); });
      EXPECT_EQ(s->btnConfirmarClick(), !falha);
      // Removed inside the window, so the checks by SQL and the second run work with a healthy
      // database.
      zq::sql::RemoverFalha();
    });
    new TfrmSubstituiItensTabelasCobranca(nullptr, 3, 2);  // the item, then its table
    Settle();
  };
  roda(true);
  // The uses point to item 3 of table 2 again: a failed deletion must undo the moves made in the
  // same transaction.
  EXPECT_EQ(Row(QStringLiteral("SELECT CD_TABELA, CD_ITEM_TABELA FROM FAT_FATURAMENTO_ITENS")), (QVariantList{2, 3}));
  EXPECT_EQ(Row(QStringLiteral("SELECT CD_TABELA, CD_ITEM_TABELA FROM FAT_CONF_ITENS_HOSPITAL")), (QVariantList{2, 3}));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = 3")), 1);
  roda(false);
  // On success the billed row gets more than the new key 5 and 5: its code, presentation and group
  // come from the new item too.
  EXPECT_EQ(Row(QStringLiteral("SELECT CD_TABELA, CD_ITEM_TABELA, CD_ITEM_TXT, APRESENTACAO, CD_GRUPO FROM FAT_FATURAMENTO_ITENS")),
            (QVariantList{5, 5, QStringLiteral("7000"), QStringLiteral("CX"), QStringLiteral("03.001")}));
  EXPECT_EQ(Row(QStringLiteral("SELECT CD_TABELA, CD_ITEM_TABELA FROM FAT_CONF_ITENS_HOSPITAL")), (QVariantList{5, 5}));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = 3")), 0);
}

TEST_F(Itens, EnterInTheListAndLeavingItGoToTheItemCode) {
  auto* f = Abre();
  Tabela(f, 1);
  Focus(f->grdItens);
  // Enter in the list does not stay there or go to the next control; it leads to the item code.
  PressEnter(f->grdItens);
  Settle();
  EXPECT_EQ(Focused(), f->edtCdItem);
  Focus(f->grdItens);
  // Even when the focus is sent to another field, leaving the list ends at the item code.
  Focus(f->edtNmCompleto);
  Settle();
  EXPECT_EQ(Focused(), f->edtCdItem);
}

TEST_F(Itens, ThePriceListFillsLaboratoryAndDivisorAndAnotherLaboratoryClearsItemAndPresentation) {
  // Laboratory L1 offers item M1 in presentation A20. The numeric 20 in the presentation is the
  // divisor the screen is expected to take over.
  for (const char* sql : {"INSERT INTO FAT_BR_LABORATORIO VALUES ('L1', 'LAB UM')",
                          "INSERT INTO FAT_BR_LABORATORIO VALUES ('L2', 'LAB DOIS')",
                          "INSERT INTO FAT_BR_ITEM VALUES ('M1', 'DIPIRONA')",
                          "INSERT INTO FAT_BR_APRESENTACAO VALUES ('A20', 'CX 20 AMP', 20, '123')",
                          "INSERT INTO FAT_BR_LAB_ITEM_APR VALUES ('L1', 'M1', 'A20')"})
    Exec(db(), QString::fromUtf8(sql));
  // A second laboratory with an item and presentation of its own, so a search that ignored the
  // chosen laboratory would find too much.
  for (const char* sql : {"INSERT INTO FAT_BR_ITEM VALUES ('M2', 'DIAZEPAM')",
                          "INSERT INTO FAT_BR_APRESENTACAO VALUES ('A10', 'CX 10 AMP', 10, '124')",
                          "INSERT INTO FAT_BR_LAB_ITEM_APR VALUES ('L2', 'M2', 'A10')"})
    Exec(db(), QString::fromUtf8(sql));
  auto* f = Abre();
  Tabela(f, 1);
  Item(f, 1);  // VL_UNIT 2, NR_DIVISOR 5, VL_TOTAL 10
  Type(f->lkpBrasLab, QStringLiteral("L1"));
  Leave(f->lkpBrasLab);
  // Leaving the laboratory fills in its name, although that field is closed to typing for this
  // table.
  EXPECT_EQ(f->dsItem->FieldByName(QStringLiteral("NM_LABORATORIO"))->AsString(), QStringLiteral("LAB UM"));
  // The item and presentation searches list what the laboratory (and item) offer, typed text
  // compared without accents.
  const auto lista = [](TZQLockup* l, const QString& texto, const QString& coluna) {
    // Runs the search behind a lookup without opening its window and returns the first column of
    // the rows. OnBeforeSearch is called by hand, since it prepares the search for the current
    // laboratory and item. The lambda returns a value, which rules out ASSERT, so a missing search
    // is reported by EXPECT and ends in an empty list.
    TZQSearch* s = l->Search();
    EXPECT_NE(s, nullptr);
    if (!s) return QStringList();
    if (s->OnBeforeSearch) s->OnBeforeSearch(*s);
    TZQSearch::Rows rows;
    QString erro;
    EXPECT_TRUE(s->Search(texto, coluna, &rows, &erro)) << erro.toStdString();
    QStringList out;
    for (const QVariantList& r : rows.rows) out << r.value(0).toString();
    return out;
  };
  // "di" begins both DIPIRONA and DIAZEPAM; M2 must be absent because L1 does not offer it.
  EXPECT_EQ(lista(f->lkpBrasMed, QStringLiteral("di"), QStringLiteral("NM_BR_ITEM")), QStringList{QStringLiteral("M1")});
  Type(f->lkpBrasMed, QStringLiteral("M1"));
  Leave(f->lkpBrasMed);
  EXPECT_EQ(lista(f->lkpBrasApr, QStringLiteral("cx"), QStringLiteral("NM_BR_APRESENTACAO")),
            QStringList{QStringLiteral("A20")});
  Type(f->lkpBrasApr, QStringLiteral("A20"));
  Leave(f->lkpBrasApr);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The divisor was 5 and now comes from presentation A20.
  EXPECT_EQ(f->dsItem->FieldByName(QStringLiteral("NR_DIVISOR"))->AsFloat(), 20.0);
  ASSERT_TRUE(f->btnGravarClick()) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The total follows the new divisor: 2 times 20 is 40.
  EXPECT_EQ(Row(QStringLiteral("SELECT BRAS_LAB, BRAS_MED, BRAS_APR, NR_DIVISOR, VL_TOTAL FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = 1")),
            (QVariantList{QStringLiteral("L1"), QStringLiteral("M1"), QStringLiteral("A20"), 20.0, 40.0}));

  // The save moved the panel on, so the item is opened again before its laboratory is changed.
  Item(f, 1);
  Type(f->lkpBrasLab, QStringLiteral("L2"));
  Leave(f->lkpBrasLab);
  // M1 and A20 belong to L1, so they must not survive the change to L2; the save below stores the
  // item without them.
  EXPECT_TRUE(f->lkpBrasMed->text().isEmpty());
  EXPECT_TRUE(f->lkpBrasApr->text().isEmpty());
  ASSERT_TRUE(f->btnGravarClick());
  EXPECT_EQ(Row(QStringLiteral("SELECT BRAS_LAB, BRAS_MED, BRAS_APR FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM = 1")),
            (QVariantList{QStringLiteral("L2"), QString(), QString()}));
}

TEST_F(Itens, TheSizeClassEditButtonOpensItsScreenOnTheItemsClassAndKind) {
  // Done before the item is opened, since the panel reads the class together with the item.
  Exec(db(), QStringLiteral("UPDATE FAT_CONF_TABELAS_DET_VALOR SET CD_PORTE = 1 WHERE CD_ITEM = 3"));
  auto* f = Abre();
  Tabela(f, 2);
  Item(f, 3);
  EXPECT_EQ(f->lkpPorte->Display()->text(), S("P1 - Anestésico - Valor"));
  // Set inside the window and checked at the end; without it the test would pass even if the
  // screen never opened.
  bool viu = false;
  modal.Expect([&](QWidget* w) {
    auto* p = qobject_cast<TfrmCadTabelaPorte*>(w);
    ASSERT_TRUE(p);
    viu = true;
    EXPECT_EQ(p->edtId->Value(), QStringLiteral("1"));
    // The screen is tied to the class of the item, so neither its number nor its kind can be
    // changed from here.
    EXPECT_FALSE(p->edtId->isEnabled());
    EXPECT_FALSE(p->cbxTipoPorte->isEnabled());
    EXPECT_EQ(p->cbxTipoPorte->currentText(), S("Anestésico"));
  });
  f->lkpPorte->ClickButtonEdit();
  Settle();
  EXPECT_TRUE(viu);
  // Coming back must leave the class shown as it was, since nothing was changed in the screen.
  EXPECT_EQ(f->lkpPorte->Display()->text(), S("P1 - Anestésico - Valor"));
}

TEST_F(Itens, AFailedWriteLeavesTheItemInThePanel) {
  auto* f = Abre();
  Tabela(f, 1);
  Item(f, 0);
  Preenche(f, QStringLiteral("90000005"), QStringLiteral("NOVO"), QStringLiteral("03.001"));
  // Only the INSERT fails, so the checks before it pass and the save breaks off at the write
  // itself.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("INSERT INTO FAT_CONF_TABELAS_DET_VALOR")); });
  EXPECT_FALSE(f->btnGravarClick());
  zq::sql::RemoverFalha();
  EXPECT_EQ(dialogs.Count(), 1);
  // Still an insert with the typed values: a failed write must not reset the panel as a successful
  // one does.
  EXPECT_EQ(f->dsItem->State(), TDataSetState::dsInsert);
  EXPECT_EQ(f->edtNmCompleto->Value(), QStringLiteral("NOVO"));
  EXPECT_EQ(f->edtCdItemTxt->Value(), QStringLiteral("90000005"));
  // Saved again without retyping. The count of 1 shows that the first attempt left no row behind
  // and the second wrote exactly one.
  EXPECT_TRUE(f->btnGravarClick());
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_ITEM_TXT = '90000005'")), 1);
}

}  // namespace
