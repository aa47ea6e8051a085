// Lookups and searches against a real table, GLO_ESPECIALIDADES, as the rooms screen uses it.
#include "forms/ZQFormBuilder.h"
#include "support/ZQScreenTest.h"
#include "forms/ZQSearch.h"
#include "forms/ZQSqlClauses.h"
#include "forms/uModeloMdiChild.h"

#include <QLabel>
#include <QTableWidget>
#include <QTest>

using namespace zq;
using namespace zq::test;

namespace {

// A small form with an in-memory record, a specialty lookup and its search. The lookup's callbacks
// are logged in finds and inactive, so a test can tell what a lookup did, and how many times,
// besides what it displays.
class RoomLike : public TfrmModeloMdiChild {
 public:
  RoomLike() {
    rows.CreateDataSet({{QStringLiteral("CD_QUARTO"), QMetaType::Int},
                        {QStringLiteral("CD_ESPECIALIDADE"), QMetaType::Int}});
    // The bound controls need a current record to write to; the tests read the typed key back from
    // it.
    rows.Append();
    TZQFormBuilder b(this, &rows);
    quarto = b.Edit(QStringLiteral("CD_QUARTO"), QStringLiteral("Quarto:"), 6);
    // The parameter bears the name of the key field, and the SELECT leaves out the active flag on
    // purpose: a test checks that the lookup adds it to the statement.
    especialidade = b.Lockup(QStringLiteral("CD_ESPECIALIDADE"), QStringLiteral("Especialidade:"),
                             QStringLiteral("SELECT NM_ESPECIALIDADE FROM GLO_ESPECIALIDADES "
                                            "WHERE CD_ESPECIALIDADE = :CD_ESPECIALIDADE"),
                             QStringLiteral("NM_ESPECIALIDADE"));
    especialidade->ActiveRecordField = QStringLiteral("FL_ATIVO");
    // Two pairs of text and caption, in this order: first for a key with no row, then for a row
    // that exists but is inactive.
    especialidade->SetMessages({QStringLiteral("Especialidade não localizada, verifique!"), QStringLiteral("Atenção"),
                                QStringLiteral("Esta especialidade encontra-se desativada, verifique!"),
                                QStringLiteral("Atenção"), DlgIcon::Warning});
    search.Setup(QStringLiteral("SELECT * FROM GLO_ESPECIALIDADES"),
                 {QStringLiteral("CD_ESPECIALIDADE"), QStringLiteral("NM_ESPECIALIDADE")},
                 {QStringLiteral("Código"), QStringLiteral("Especialidade")}, QStringLiteral("NM_ESPECIALIDADE"),
                 QStringLiteral("CD_ESPECIALIDADE"));
    // Keeps rows with the flag off out of the list: "cirurgia" fits codes 2 and 3, but just 2 is
    // offered.
    search.doDisplayOnlyActive = true;
    especialidade->SetSearch(&search);
    especialidade->OnAfterFind = [this](TZQLockup&, bool found, const QVariantMap&) { finds << found; };
    especialidade->OnNotActive = [this](TZQLockup&) { ++inactive; };
    // Bound to no field; it is there to receive the focus when the lookup lets it go.
    nome = b.Linha().Edit({}, QStringLiteral("Outro:"));
  }
  TZQMemDataSet rows;
  TZQSearch search;
  TZQDBEdit* quarto;
  TZQLockup* especialidade;
  TZQDBEdit* nome;
  // One entry per OnAfterFind call, in order. Comparing it with a one-element list therefore also
  // proves that the lookup ran once and not twice.
  QList<bool> finds;
  int inactive = 0;
};

class Lookups : public ScreenTest {
 protected:
  // Each row serves a case: 1 is a plain hit, 2 and 3 share their first word but 3 is inactive,
  // and 4 holds a quote and a percent sign. The doubled quote is SQL's escape, so the stored name
  // is D'ÁVILA 100%.
  void SetUp() override {
    ScreenTest::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (1, 'CARDIOLOGIA', 'T')"));
    Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (2, 'CIRURGIA GERAL', 'T')"));
    Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (3, 'CIRURGIA PLÁSTICA', 'F')"));
    Exec(db(), QStringLiteral("INSERT INTO GLO_ESPECIALIDADES VALUES (4, 'D''ÁVILA 100%', 'T')"));
    form = Keep(new RoomLike);
    Show(form);
  }
  RoomLike* form = nullptr;
};

TEST_F(Lookups, AFoundKeyShowsItsRowAndLetsTheFocusGo) {
  Type(form->especialidade, QStringLiteral("1"));
  Leave(form->especialidade);
  EXPECT_EQ(dialogs.Count(), 0);
  EXPECT_EQ(form->especialidade->Display()->text(), QStringLiteral("CARDIOLOGIA"));
  EXPECT_EQ(form->especialidade->GetResultValue(0).toString(), QStringLiteral("CARDIOLOGIA"));
  // Result columns are also found by name whatever the case: the SELECT has it in capitals.
  EXPECT_EQ(form->especialidade->GetResultValue(QStringLiteral("nm_especialidade")).toString(),
            QStringLiteral("CARDIOLOGIA"));
  EXPECT_EQ(form->rows.FieldByName(QStringLiteral("CD_ESPECIALIDADE"))->AsInteger(), 1);
  EXPECT_EQ(form->finds, QList<bool>{true});
  EXPECT_EQ(Focused(), form->nome);
}

TEST_F(Lookups, AKeyNotFoundIsRefusedAndKeepsTheFocus) {
  Type(form->especialidade, QStringLiteral("99"));
  Leave(form->especialidade);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Especialidade não localizada, verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Atenção"));
  EXPECT_EQ(dialogs.Last().icon, DlgIcon::Warning);
  EXPECT_EQ(Focused(), form->especialidade);
  // The name display must be blank after a miss, or the refused key would appear beside a
  // description that is not its own.
  EXPECT_TRUE(form->especialidade->Display()->text().isEmpty());
  EXPECT_EQ(form->finds, QList<bool>{false});
}

TEST_F(Lookups, AnInactiveRowIsRefusedAndKeepsTheFocus) {
  Type(form->especialidade, QStringLiteral("3"));
  Leave(form->especialidade);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Esta especialidade encontra-se desativada, verifique!"));
  EXPECT_EQ(form->inactive, 1);
  // The row is in the table, yet an inactive one counts as not found.
  EXPECT_FALSE(form->especialidade->Found());
  EXPECT_EQ(Focused(), form->especialidade);
  EXPECT_TRUE(form->especialidade->GetStatement().contains(QStringLiteral("FL_ATIVO")));

  // A "SELECT *" lookup reads the flag among its own columns.
  form->especialidade->CommandText =
      QStringLiteral("SELECT * FROM GLO_ESPECIALIDADES WHERE CD_ESPECIALIDADE = :CD_ESPECIALIDADE");
  // Called directly, with "3" still in the edit, so the refusal is counted again: inactive goes
  // from 1 to 2 without the focus moving.
  EXPECT_FALSE(form->especialidade->FindRecord());
  EXPECT_EQ(form->inactive, 2);
  form->especialidade->setText(QStringLiteral("1"));
  EXPECT_TRUE(form->especialidade->FindRecord());
}

TEST_F(Lookups, F6AndEnterOnAnEmptyKeyOpenTheSearchOfActiveRows) {
  int listed = 0;
  // The search is modal and blocks the key press that opens it, so the answer has to be arranged
  // beforehand: type the text, take row 0, and report in listed how many rows were shown. A row of
  // -1 cancels instead.
  PickInSearch(QStringLiteral("cirurgia"), 0, &listed);
  Focus(form->especialidade);
  PressF6(form->especialidade);
  EXPECT_EQ(listed, 1);  // the inactive plastic surgery is not listed
  EXPECT_EQ(form->especialidade->text(), QStringLiteral("2"));
  EXPECT_EQ(form->especialidade->Display()->text(), QStringLiteral("CIRURGIA GERAL"));
  // The picked key reaches the edit, the name display and the dataset with no further step by the
  // test.
  EXPECT_EQ(form->rows.FieldByName(QStringLiteral("CD_ESPECIALIDADE"))->AsInteger(), 2);

  // Emptied, Enter presses the button too; a cancelled search changes nothing.
  Type(form->especialidade, QString());
  PickInSearch(QString(), -1);
  PressEnter(form->especialidade);
  // One search opened by F6 and one by Enter.
  EXPECT_EQ(modal.Shown().size(), 2);
  EXPECT_EQ(Focused(), form->especialidade);
}

TEST_F(Lookups, TypedTextIsBoundSoQuotesAndPercentSignsMatchLiterally) {
  TZQSearch::Rows rows;
  QString error;
  // With no column given, the search uses the text column from Setup. The lower-case text must
  // find D'ÁVILA 100%, and its quote must not end an SQL string.
  ASSERT_TRUE(form->search.Search(QStringLiteral("d'ávila 100%"), {}, &rows, &error)) << error.toStdString();
  ASSERT_EQ(rows.rows.size(), 1);
  EXPECT_EQ(rows.rows[0][0].toInt(), 4);
  // Taken as a wildcard, "%" would match every row. Taken literally it matches none, not even code
  // 4, whose percent sign is at the end: the text is compared with the start of the name.
  ASSERT_TRUE(form->search.Search(QStringLiteral("%"), {}, &rows, &error)) << error.toStdString();
  EXPECT_TRUE(rows.rows.isEmpty());
  // The typed text must not appear in the statement itself, since it travels as a parameter.
  EXPECT_FALSE(form->search.Statement(QStringLiteral("x'"), {}).contains(QStringLiteral("x'")));
}

TEST_F(Lookups, ASearchNotStartedOpenStaysEmptyUntilTheUserTypes) {
  form->search.StartOpened = false;
  // Points the search at another edit, which receives the chosen key when Show returns true.
  form->search.SetControl(form->quarto);
  // Registered before Show, because Show does not return until the dialog is closed; the typing
  // and the choice happen inside this callback.
  modal.Expect([](QWidget* w) {
    auto* dlg = qobject_cast<TZQSearchDialog*>(w);
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->RowCount(), 0);
    QTest::keyClicks(dlg->TextEdit(), QStringLiteral("C"));
    // "C" fits three names, but CIRURGIA PLÁSTICA is inactive, so CARDIOLOGIA and CIRURGIA GERAL
    // remain. Down then moves to the second, which is why the result is 2.
    EXPECT_EQ(dlg->RowCount(), 2);
    EXPECT_EQ(dlg->Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Especialidade"));
    QTest::keyClick(dlg->TextEdit(), Qt::Key_Down);
    QTest::keyClick(dlg->TextEdit(), Qt::Key_Return);
  });
  EXPECT_TRUE(form->search.Show());
  EXPECT_EQ(form->search.ResultValue().toInt(), 2);
  EXPECT_EQ(form->quarto->text(), QStringLiteral("2"));
}

TEST_F(Lookups, SearchParametersAreBound) {
  TZQSearch s;
  s.Setup(QStringLiteral("SELECT CD_ESPECIALIDADE, NM_ESPECIALIDADE FROM GLO_ESPECIALIDADES "
                         "WHERE CD_ESPECIALIDADE > :MINIMO ORDER BY CD_ESPECIALIDADE"),
          {}, {}, QStringLiteral("NM_ESPECIALIDADE"), QStringLiteral("CD_ESPECIALIDADE"));
  // Parameter names come out of the SQL text without the colon, and SetParam takes them in that
  // form.
  EXPECT_EQ(s.GetParams(), QStringList{QStringLiteral("MINIMO")});
  s.SetParam(QStringLiteral("MINIMO"), 2);
  TZQSearch::Rows rows;
  QString error;
  // Empty text filters nothing, so the statement's own condition decides: codes above 2 are 3 and
  // 4. The inactive 3 is listed because this search was not told to show active rows only.
  ASSERT_TRUE(s.Search({}, {}, &rows, &error)) << error.toStdString();
  ASSERT_EQ(rows.rows.size(), 2);
  EXPECT_EQ(rows.rows[0][0].toInt(), 3);
}

// A big list: 5,000 names with an index on the accent-free expression, as the searches over
// products, billing items and clients have them.
class BigSearch : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Exec(db(), QStringLiteral("CREATE TABLE ZQ_NOMES (CD INTEGER NOT NULL PRIMARY KEY, NM VARCHAR(60))"));
    // Firebird uses an expression index only when the query has the same expression, so the search
    // must compare with this very collation.
    Exec(db(), QStringLiteral("CREATE INDEX IX_ZQ_NOMES_NM ON ZQ_NOMES COMPUTED BY (NM COLLATE UNICODE_CI_AI)"));
    // The loop runs on the server as one statement instead of 5,000 separate inserts, giving NOME
    // 1 to NOME 5000.
    Exec(db(), QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 5000) DO BEGIN "
                              "INSERT INTO ZQ_NOMES VALUES (:I, 'NOME ' || :I); I = I + 1; END END"));
    // Codes past 5000 stay clear of the generated ones. The two names differ in case and accent
    // but both begin with "jose" once those are ignored.
    Exec(db(), QStringLiteral("INSERT INTO ZQ_NOMES VALUES (9001, 'JOSÉ DA SILVA')"));
    Exec(db(), QStringLiteral("INSERT INTO ZQ_NOMES VALUES (9002, 'Josefa Antunes')"));
    search.Setup(QStringLiteral("SELECT CD, NM FROM ZQ_NOMES"), {QStringLiteral("CD"), QStringLiteral("NM")},
                 {QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("NM"), QStringLiteral("CD"));
  }
  // Rows this connection has read by walking a table rather than through an index.
  qlonglong leiturasSequenciais() {
    // The counter is a running total for the connection, so it means something only as the
    // difference between two readings.
    return Scalar(db(), QStringLiteral("SELECT R.MON$RECORD_SEQ_READS FROM MON$ATTACHMENTS A JOIN MON$RECORD_STATS R "
                                       "ON R.MON$STAT_ID = A.MON$STAT_ID WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
        .toLongLong();
  }
  TZQSearch search;
};

TEST_F(BigSearch, TextColumnsAreSearchedThroughTheirIndexAndListsAreCapped) {
  struct Caso {
    QString texto, coluna;
    QList<int> primeiros;  // codes of the first rows, in order
    int linhas;
    // limitado says the list was cut at the cap; indexado says the search must not walk the table.
    bool limitado, indexado;
  };
  // "nome 1" fits 1, 10-19, 100-199 and 1000-1999, so 1 + 10 + 100 + 1000 = 1,111, cut to 200 and
  // sorted as text. "12" fits 12, 120-129 and 1200-1299, so 111 rows, sorted as numbers: as text,
  // 1200 would come before 121.
  const QList<Caso> casos{
      {QStringLiteral("jose"), QStringLiteral("NM"), {9001, 9002}, 2, false, true},  // accents and case ignored
      {QStringLiteral("nome 1"), {}, {1, 10, 100, 1000, 1001}, 200, true, true},     // 1,111 match: capped, in order
      {QStringLiteral("12"), QStringLiteral("CD"), {12, 120, 121}, 111, false, false},  // a number, compared as text
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    const qlonglong antes = leiturasSequenciais();
    TZQSearch::Rows rows;
    QString error;
    ASSERT_TRUE(search.Search(c.texto, c.coluna, &rows, &error)) << error.toStdString();
    const qlonglong lidas = leiturasSequenciais() - antes;
    EXPECT_EQ(rows.rows.size(), c.linhas);
    EXPECT_EQ(rows.limitado, c.limitado);
    // Bounded by both lists, as the size check above does not stop the test and a short result
    // must not be read past its end.
    for (int i = 0; i < c.primeiros.size() && i < rows.rows.size(); ++i) EXPECT_EQ(rows.rows[i][0].toInt(), c.primeiros[i]);
    if (c.indexado) {
      // The table has 5,002 rows, and even a walk that stopped at the cap of 200 would exceed this
      // limit.
      EXPECT_LT(lidas, 100) << "rows read by a table walk";
    }
  }
}

TEST_F(BigSearch, ACappedListSaysSoUntilTheTextNarrowsIt) {
  modal.Expect([this](QWidget* w) {
    auto* dlg = qobject_cast<TZQSearchDialog*>(w);
    ASSERT_NE(dlg, nullptr);
    // Looks the notice up by its exact text on each call. isVisibleTo asks whether the label
    // itself is hidden within the dialog; a missing label counts as not visible.
    const auto avisoVisivel = [dlg] {
      for (QLabel* l : dlg->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Mostrando os primeiros 200 registros. Digite mais letras para restringir a pesquisa."))
          return l->isVisibleTo(dlg);
      return false;
    };
    EXPECT_EQ(dlg->RowCount(), 200);
    EXPECT_TRUE(avisoVisivel());
    // Two names begin with JOS, well under the cap, so the notice must go. Return then takes the
    // first row, 9001.
    QTest::keyClicks(dlg->TextEdit(), QStringLiteral("JOS"));
    EXPECT_EQ(dlg->RowCount(), 2);
    EXPECT_FALSE(avisoVisivel());
    QTest::keyClick(dlg->TextEdit(), Qt::Key_Return);
  });
  EXPECT_TRUE(search.Show());
  EXPECT_EQ(search.ResultValue().toInt(), 9001);
}

TEST(SqlClauses, ConditionsGoIntoTheTopLevelWhere) {
  using zq::sql::AddWhereCondition;
  EXPECT_EQ(AddWhereCondition(QStringLiteral("SELECT * FROM T"), QStringLiteral("A = 1")),
            QStringLiteral("SELECT * FROM T WHERE A = 1"));
  // The old condition needs its parentheses: AND binds tighter than OR, so without them rows with
  // B = 2 would get past A = 1. The new condition also has to land before ORDER BY.
  EXPECT_EQ(AddWhereCondition(QStringLiteral("SELECT * FROM T WHERE B = 2 OR C = 3 ORDER BY 1"), QStringLiteral("A = 1")),
            QStringLiteral("SELECT * FROM T WHERE (B = 2 OR C = 3) AND A = 1 ORDER BY 1"));
  // The WHERE of the subquery and the word inside the quoted string must not be mistaken for the
  // outer clause.
  EXPECT_EQ(AddWhereCondition(QStringLiteral("SELECT X FROM T WHERE Y IN (SELECT Y FROM U WHERE Z = 'where') "),
                              QStringLiteral("A = 1")),
            QStringLiteral("SELECT X FROM T WHERE (Y IN (SELECT Y FROM U WHERE Z = 'where')) AND A = 1"));
  // The column goes before the outer FROM, not the one inside the parentheses; a plain "*" already
  // brings it, so that statement stays as it is.
  EXPECT_EQ(zq::sql::AddSelectColumn(QStringLiteral("SELECT A, (SELECT B FROM U) FROM T"), QStringLiteral("C")),
            QStringLiteral("SELECT A, (SELECT B FROM U), C FROM T"));
  EXPECT_EQ(zq::sql::AddSelectColumn(QStringLiteral("SELECT * FROM T"), QStringLiteral("C")),
            QStringLiteral("SELECT * FROM T"));
  EXPECT_TRUE(zq::sql::HasOrderBy(QStringLiteral("SELECT * FROM T ORDER BY A")));
  EXPECT_FALSE(zq::sql::HasOrderBy(QStringLiteral("SELECT * FROM (SELECT * FROM T ORDER BY A)")));
  EXPECT_TRUE(zq::sql::HasRowLimit(QStringLiteral("SELECT FIRST 5 * FROM T")));
  EXPECT_TRUE(zq::sql::HasRowLimit(QStringLiteral("SELECT * FROM T ORDER BY A ROWS 10")));
  // FIRST_NOME is a column name that merely begins with the keyword, and FIRST 1 limits the inner
  // query, not this one.
  EXPECT_FALSE(zq::sql::HasRowLimit(QStringLiteral("SELECT FIRST_NOME FROM (SELECT FIRST 1 * FROM T)")));
  // Firebird wants FIRST before DISTINCT; 0 is a valid limit and yields no rows.
  EXPECT_EQ(zq::sql::AddFirst(QStringLiteral("select distinct A from T"), 0), QStringLiteral("select FIRST 0 distinct A from T"));
}

}  // namespace
