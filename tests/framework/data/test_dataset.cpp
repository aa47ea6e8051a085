// Datasets: states, events, typed reads, generated writes, and in-memory lists.
#include "data/ZQDataSet.h"
#include "data/ZQSql.h"
#include "support/ZQTestSupport.h"

#include <QSignalSpy>

using namespace zq::test;

namespace {
// Runs datasets against a real table, T_CLI, which holds one row, ID 1. A test sets the ID
// parameter, opens, changes fields through FieldByName and posts, then reads the table back with
// plain SQL through `col`, so the dataset does not vouch for itself. DataSetConcorrente builds on
// this with a second connection to the same database and a record of the UPDATE statements, to
// check what is written and when a save is refused. The in-memory lists are tested for sorting,
// filtering, searching and staying apart from the database.
class DataSet : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // The columns cover the cases the dataset must handle: a CHAR, two numeric scales, a date, a
    // default, a text BLOB, and DOBRO, which the database computes and nobody may write.
    Exec(db(), QStringLiteral("CREATE TABLE T_CLI (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30) NOT NULL, "
                              "UF CHAR(2), VALOR NUMERIC(15,2), QTD NUMERIC(18,4), DT DATE, "
                              "FL_ATIVO VARCHAR(1) DEFAULT 'T' NOT NULL, OBS BLOB SUB_TYPE TEXT, DOBRO COMPUTED BY (ID * 2))"));
    // FL_ATIVO and OBS are left out, so the row gets 'T' from the default and a null OBS.
    Exec(db(), QStringLiteral("INSERT INTO T_CLI (ID, NOME, UF, VALOR, QTD, DT) VALUES (1, 'Ana', 'PR', 10.5, 1.2345, '15.01.2024')"));
    // DESCRICAO comes from the join, which gives the result a column that T_CLI lacks and that a
    // generated write has to skip.
    ds.SetCommandText(QStringLiteral(
        "SELECT T.*, U.DESCRICAO FROM T_CLI T LEFT JOIN CEP_UF U ON U.UF = T.UF WHERE T.ID = :ID"));
  }
  // `c` is pasted into the SELECT as it is, so an expression such as COUNT(*) or CHAR_LENGTH(OBS)
  // works as well as a column name. It must come from the test itself, never from data.
  QVariant col(const QString& c, int id) {
    return Scalar(db(), QStringLiteral("SELECT %1 FROM T_CLI WHERE ID = %2").arg(c).arg(id));
  }
  TZQDataSet ds;
};
}  // namespace

TEST_F(DataSet, DerivesTableKeyAndParameters) {
  EXPECT_EQ(ds.TableName(), QStringLiteral("T_CLI"));
  EXPECT_EQ(ds.KeyFields(), QStringList{QStringLiteral("ID")});
  EXPECT_EQ(ds.ParamNames(), QStringList{QStringLiteral("ID")});
  TZQDataSet other;
  // The subquery has its own FROM and WHERE, and neither may be mistaken for the outer ones: the
  // table is FAT_ITEM, not Y, and Z is no key. Its :A is still a parameter, listed first because
  // it appears first.
  other.SetCommandText(QStringLiteral("SELECT (SELECT MAX(X) FROM Y WHERE Z = :A) AS M, C.* FROM FAT_ITEM C "
                                      "WHERE C.CD_ITEM = :CD_ITEM AND CD_TABELA = :CD_TABELA ORDER BY 1"));
  EXPECT_EQ(other.TableName(), QStringLiteral("FAT_ITEM"));
  EXPECT_EQ(other.KeyFields(), (QStringList{QStringLiteral("CD_ITEM"), QStringLiteral("CD_TABELA")}));
  EXPECT_EQ(other.ParamNames(), (QStringList{QStringLiteral("A"), QStringLiteral("CD_ITEM"), QStringLiteral("CD_TABELA")}));
  // Without a key in the WHERE, the primary key of the table.
  TZQDataSet all;
  all.SetCommandText(QStringLiteral("SELECT * FROM T_CLI ORDER BY NOME"));
  EXPECT_EQ(all.KeyFields(), QStringList{QStringLiteral("ID")});
}

TEST_F(DataSet, OpensByKeyWithTypedReads) {
  ds.ParamByName(QStringLiteral("ID"))->SetAsInteger(1);
  int afterOpen = 0;
  // Adds the record count rather than 1, so a total of 1 shows both that the event fired once and
  // that the row was already loaded.
  ds.OnAfterOpen = [&](TZQDataSet& d) { afterOpen += d.RecordCount(); };
  ASSERT_TRUE(ds.Open()) << ds.LastError().toStdString();
  EXPECT_EQ(afterOpen, 1);
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("uf"))->AsString(), QStringLiteral("PR"));  // CHAR trimmed
  EXPECT_EQ(ds.FieldByName(QStringLiteral("DESCRICAO"))->AsString(), QStringLiteral("PARANÁ"));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("VALOR"))->AsFloat(), 10.5);
  // The text follows the scale of the column: 10.5 in a NUMERIC(15,2) reads as 10.50.
  EXPECT_EQ(ds.FieldByName(QStringLiteral("VALOR"))->AsString(), QStringLiteral("10.50"));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("QTD"))->AsFloat(), 1.2345);
  EXPECT_EQ(ds.FieldByName(QStringLiteral("DT"))->AsDate(), QDate(2024, 1, 15));
  EXPECT_EQ(ds.FieldByName(QStringLiteral("DT"))->AsString(), QStringLiteral("15/01/2024"));
  EXPECT_TRUE(ds.FieldByName(QStringLiteral("FL_ATIVO"))->AsBoolean());
  EXPECT_EQ(ds.FieldByName(QStringLiteral("DOBRO"))->AsInteger(), 2);
  // An unknown name gives a null pointer, so a misspelt field must not be used without a check.
  EXPECT_EQ(ds.FieldByName(QStringLiteral("NAO_EXISTE")), nullptr);
  // No transaction stays open after the read: the table can be altered right away.
  QSqlDatabase d = db();
  // In Firebird a table change takes effect at commit, so a table still in use would show up there
  // rather than in the ALTER itself.
  ASSERT_TRUE(d.transaction());
  Exec(d, QStringLiteral("ALTER TABLE T_CLI ADD EXTRA INTEGER"));
  EXPECT_TRUE(d.commit()) << d.lastError().text().toStdString();

  // Opened again with another key and no Close in between. Finding no row is a success: Open
  // returns true, and RecNo is -1.
  ds.ParamByName(QStringLiteral("ID"))->SetAsInteger(99);
  ASSERT_TRUE(ds.Open());
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_TRUE(ds.Eof());
  EXPECT_EQ(ds.RecNo(), -1);
}

// A placeholder written in lower case is found by its name in any case.
TEST_F(DataSet, ParametersAreFoundInAnyCase) {
  TZQDataSet minusculo;
  minusculo.SetConnection(db());
  minusculo.SetCommandText(QStringLiteral("SELECT NOME FROM T_CLI WHERE ID = :id AND NOME = :Nome"));
  // Checked before use, because the lines below dereference the result.
  ASSERT_NE(minusculo.ParamByName(QStringLiteral("ID")), nullptr);
  ASSERT_NE(minusculo.ParamByName(QStringLiteral("nome")), nullptr);
  minusculo.ParamByName(QStringLiteral("ID"))->SetAsInteger(1);
  minusculo.ParamByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Ana"));
  ASSERT_TRUE(minusculo.Open()) << minusculo.LastError().toStdString();
  EXPECT_EQ(minusculo.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Ana"));
}

TEST_F(DataSet, InsertWritesOnlyTableColumnsAndReadsDefaultsBack) {
  std::vector<std::string> events;
  // The key is set here rather than after Append, which shows that a value given in this event
  // survives into the insert.
  ds.OnNewRecord = [&](TZQDataSet& d) {
    events.push_back("NewRecord");
    d.FieldByName(QStringLiteral("ID"))->SetAsInteger(2);
  };
  ds.OnBeforePost = [&](TZQDataSet&) { events.push_back("BeforePost"); };
  // Runs after BeforePost and before any SQL, so it is the last place to change the row. The value
  // set on the joined column must not reach the INSERT.
  ds.OnAntesDeGravar = [&](TZQDataSet& d) {
    events.push_back("AntesDeGravar");
    EXPECT_EQ(col(QStringLiteral("COUNT(*)"), 2).toInt(), 0);  // nothing written yet
    d.FieldByName(QStringLiteral("DESCRICAO"))->SetAsString(QStringLiteral("not a column of T_CLI"));
  };
  ds.OnAfterPost = [&](TZQDataSet&) { events.push_back("AfterPost"); };
  ds.OnStateChange = [&](TZQDataSet& d) { events.push_back("State" + std::to_string(static_cast<int>(d.State()))); };
  ds.ParamByName(QStringLiteral("ID"))->SetAsInteger(2);
  ASSERT_TRUE(ds.Open());
  // Opening raises events too; clearing them leaves only those of Append and Post to compare.
  events.clear();
  ds.Append();
  EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  // The quote, the percent sign and the Chinese characters would expose text pasted into SQL, used
  // as a format, or lost in a character set conversion.
  const QString text = QStringLiteral("Zé d'Ávila 100% 中文");
  ds.FieldByName(QStringLiteral("NOME"))->SetAsString(text);
  ds.FieldByName(QStringLiteral("VALOR"))->SetAsFloat(0.29);   // the driver truncates scaled integers
  // Text is converted to the type of the column: a decimal comma here, and day/month/year on the
  // next line, where 29 February exists because 2024 is a leap year.
  ds.FieldByName(QStringLiteral("QTD"))->SetValue(QStringLiteral("2,5"));
  ds.FieldByName(QStringLiteral("DT"))->SetValue(QStringLiteral("29/02/2024"));
  ds.FieldByName(QStringLiteral("OBS"))->SetAsString(QString(20000, QLatin1Char('o')));
  ASSERT_TRUE(ds.Post()) << ds.LastError().toStdString();
  // The state changes before NewRecord on the way in and before AfterPost on the way out, so an
  // AfterPost handler already sees the dataset browsing.
  EXPECT_EQ(events, (std::vector<std::string>{"State2", "NewRecord", "BeforePost", "AntesDeGravar", "State1", "AfterPost"}));
  EXPECT_EQ(ds.State(), TDataSetState::dsBrowse);
  EXPECT_EQ(col(QStringLiteral("NOME"), 2).toString(), text);
  EXPECT_EQ(col(QStringLiteral("VALOR"), 2).toDouble(), 0.29);
  EXPECT_EQ(col(QStringLiteral("QTD"), 2).toDouble(), 2.5);
  EXPECT_EQ(col(QStringLiteral("DT"), 2).toDate(), QDate(2024, 2, 29));
  EXPECT_EQ(col(QStringLiteral("CHAR_LENGTH(OBS)"), 2).toInt(), 20000);
  // The column default and the computed column come back into the row.
  EXPECT_EQ(ds.FieldByName(QStringLiteral("FL_ATIVO"))->AsString(), QStringLiteral("T"));
  // 2 * 2 = 4, a value the test never set, so it can only come from reading the row back after the
  // insert.
  EXPECT_EQ(ds.FieldByName(QStringLiteral("DOBRO"))->AsInteger(), 4);
  EXPECT_EQ(ds.RecordCount(), 1);
}

TEST_F(DataSet, EditUpdatesByKeyAndDeleteRemovesTheRow) {
  ds.ParamByName(QStringLiteral("ID"))->SetAsInteger(1);
  ASSERT_TRUE(ds.Open());
  int afterEdit = 0;
  ds.OnAfterEdit = [&](TZQDataSet&) { ++afterEdit; };
  ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Ana Maria"));  // enters edit by itself
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  EXPECT_EQ(afterEdit, 1);
  EXPECT_TRUE(ds.Modified());
  // The UPDATE must look for the old key, 1, while writing the new one, 7.
  ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(7);  // the key itself may change
  ASSERT_TRUE(ds.Post()) << ds.LastError().toStdString();
  EXPECT_EQ(col(QStringLiteral("NOME"), 7).toString(), QStringLiteral("Ana Maria"));
  EXPECT_EQ(col(QStringLiteral("VALOR"), 7).toDouble(), 10.5);
  // An invalid value means no row was found: the record moved from 1 to 7 and was not copied.
  EXPECT_FALSE(col(QStringLiteral("ID"), 1).isValid());

  ds.Edit();
  ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("cancelado"));
  ds.Cancel();
  EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Ana Maria"));

  // The row vanished meanwhile (another workstation): the post fails and says so.
  ds.Edit();
  // Moving the row to key 8 makes it vanish for the dataset, which still looks for 7, and lets the
  // test bring it back later.
  Exec(db(), QStringLiteral("UPDATE T_CLI SET ID = 8 WHERE ID = 7"));
  ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("x"));
  EXPECT_FALSE(ds.Post());
  EXPECT_TRUE(ds.Conflito());
  EXPECT_TRUE(ds.LastError().contains(QStringLiteral("outra estação de trabalho")));
  // A failed post stays in edit, so the typed values are kept until Cancel drops them.
  EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
  ds.Cancel();
  // Delete also fails when no row has its key; once the row is back at 7, the same call succeeds
  // below.
  EXPECT_FALSE(ds.Delete());
  Exec(db(), QStringLiteral("UPDATE T_CLI SET ID = 7 WHERE ID = 8"));
  int afterDelete = 0;
  ds.OnAfterDelete = [&](TZQDataSet&) { ++afterDelete; };
  ASSERT_TRUE(ds.Delete()) << ds.LastError().toStdString();
  EXPECT_EQ(afterDelete, 1);
  EXPECT_TRUE(ds.IsEmpty());
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM T_CLI")).toInt(), 0);
}

TEST_F(DataSet, RefusedOrFailedPostWritesNothingAndKeepsTheState) {
  ds.ParamByName(QStringLiteral("ID"))->SetAsInteger(3);
  ASSERT_TRUE(ds.Open());
  bool refuse = true;
  // Abort in this event makes Post return false with the dataset still inserting, so the user can
  // correct the record and try again.
  ds.OnAntesDeGravar = [&](TZQDataSet& d) {
    if (refuse) d.Abort();
  };
  ds.Append();
  ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(3);
  ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("ok"));
  EXPECT_FALSE(ds.Post());
  EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  refuse = false;
  // Each entry spoils one field of a good record: 31 characters for a VARCHAR(30), 1e15 with 16
  // integer digits where NUMERIC(15,2) leaves 13, a day that February lacks, and the ID already
  // used by Ana.
  const struct {
    const char* field;
    QVariant value;
    const char* message;
  } bad[] = {{"NOME", QString(31, QLatin1Char('n')), "no máximo 30 caracteres"},
             {"VALOR", 1e15, "não cabe"},
             {"DT", QStringLiteral("31/02/2024"), "inválido"},
             {"ID", 1, "Já existe"}};
  for (const auto& b : bad) {
    // The same pending insert serves all the cases, so the fields are set back to good values
    // first; a bad value left from the previous pass would hide the one under test.
    ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(3);
    ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("ok"));
    ds.FieldByName(QStringLiteral("VALOR"))->Clear();
    ds.FieldByName(QStringLiteral("DT"))->Clear();
    ds.FieldByName(QString::fromLatin1(b.field))->SetValue(b.value);
    EXPECT_FALSE(ds.Post()) << b.field;
    EXPECT_TRUE(ds.LastError().contains(QString::fromUtf8(b.message))) << ds.LastError().toStdString();
    EXPECT_EQ(ds.State(), TDataSetState::dsInsert);
  }
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM T_CLI")).toInt(), 1);
  // The last case left ID at 1. With 3 restored the same record posts, so the refusals did no
  // lasting harm to it.
  ds.FieldByName(QStringLiteral("DT"))->Clear();
  ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(3);
  EXPECT_TRUE(ds.Post()) << ds.LastError().toStdString();
}

// A second workstation on the same file, and the statements the dataset runs.
class DataSetConcorrente : public DataSet {
 protected:
  // The base SetUp must run first, as it creates the table and the row. The new values are awkward
  // to compare: 0.29 has no exact double, QTD uses all four decimals, and OBS has 9000 characters.
  void SetUp() override {
    DataSet::SetUp();
    Exec(db(), QStringLiteral("UPDATE T_CLI SET VALOR = 0.29, QTD = 1234.5678, OBS = '%1' WHERE ID = 1")
                   .arg(QString(9000, QLatin1Char('a'))));
    zq::ConnectionTarget t;
    t.path = dbPath;
    QString error;
    ASSERT_TRUE(zq::OpenDatabase(t, zq::DbCredentials{}, QStringLiteral("outra"), &error)) << error.toStdString();
    // The failure hook serves as a recorder here: it returns false, so no statement fails, and it
    // notes those that update T_CLI.
    zq::sql::InjetarFalha([this](const QString& sql) {
      if (sql.startsWith(QLatin1String("UPDATE T_CLI"))) updates << sql;
      return false;
    });
  }
  void TearDown() override {
    // Removed first, because the hook captures this fixture and must not outlive it.
    zq::sql::RemoverFalha();
    zq::CloseDatabase(QStringLiteral("outra"));
    DataSet::TearDown();
  }
  // The false tells Qt not to open the connection, which SetUp has already done.
  QSqlDatabase outra() const { return QSqlDatabase::database(QStringLiteral("outra"), false); }
  // Reads row 1 afresh and enters edit; the comma operator calls Edit and then yields the state
  // check as the result.
  bool abre() {
    ds.ParamByName(QStringLiteral("ID"))->SetAsInteger(1);
    return ds.Open() && (ds.Edit(), ds.State() == TDataSetState::dsEdit);
  }
  QStringList updates;
};

TEST_F(DataSetConcorrente, AnEditWritesOnlyWhatChangedAndNothingWithoutAChange) {
  // Untouched, or set back to what it was: nothing is written.
  ASSERT_TRUE(abre());
  ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("outro"));
  // Back to the value that was read, so Post succeeds without sending an UPDATE.
  ds.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("Ana"));
  ASSERT_TRUE(ds.Post()) << ds.LastError().toStdString();
  EXPECT_TRUE(updates.isEmpty()) << updates.join(QLatin1Char('\n')).toStdString();

  // One column changed: only it is set, over a row holding a NUMERIC read as a double, a
  // NUMERIC(18,4) and a long text BLOB, all compared as stored (no false conflict).
  ASSERT_TRUE(abre());
  ds.FieldByName(QStringLiteral("FL_ATIVO"))->SetAsString(QStringLiteral("F"));
  ASSERT_TRUE(ds.Post()) << ds.LastError().toStdString();
  ASSERT_EQ(updates.size(), 1);
  // WHERE directly after the first assignment proves that no second column was set.
  EXPECT_TRUE(updates[0].startsWith(QLatin1String("UPDATE T_CLI SET FL_ATIVO = ? WHERE"))) << updates[0].toStdString();
  EXPECT_EQ(col(QStringLiteral("FL_ATIVO"), 1).toString(), QStringLiteral("F"));
  EXPECT_EQ(col(QStringLiteral("NOME"), 1).toString(), QStringLiteral("Ana"));
}

TEST_F(DataSetConcorrente, AChangeByAnotherWorkstationIsNeverOverwritten) {
  // Each column the other workstation may change meanwhile, the text BLOB and the numbers too.
  const struct {
    const char* coluna;
    // SQL text pasted into the UPDATE, which is why strings carry their own quotes. The numeric
    // changes are small on purpose: 1234.5678 to 1234.5679 differs only in the last stored digit,
    // and a rounded comparison would miss it.
    const char* novo;
  } casos[] = {{"NOME", "'Beatriz'"}, {"OBS", "'b'"}, {"VALOR", "0.3"}, {"QTD", "1234.5679"}, {"DT", "NULL"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.coluna);
    ASSERT_TRUE(abre());
    // Runs after `abre` has read the row and before Post, the window in which another user's save
    // can be lost.
    Exec(outra(), QStringLiteral("UPDATE T_CLI SET %1 = %2 WHERE ID = 1").arg(QLatin1String(c.coluna), QLatin1String(c.novo)));
    // The other workstation never touches this column, yet the post must be refused, since the row
    // is no longer the one that was read.
    ds.FieldByName(QStringLiteral("FL_ATIVO"))->SetAsString(QStringLiteral("F"));
    EXPECT_FALSE(ds.Post());
    EXPECT_TRUE(ds.Conflito());
    EXPECT_EQ(ds.State(), TDataSetState::dsEdit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("FL_ATIVO"))->AsString(), QStringLiteral("F"));  // the typing stays
    EXPECT_EQ(col(QStringLiteral("FL_ATIVO"), 1).toString(), QStringLiteral("T"));
    ds.Cancel();
    // The changes of earlier passes stay in the table, so each pass must open again and start from
    // the row as it now is.
    ds.Close();
  }
  // The name written in the first pass has survived all the later refused posts.
  EXPECT_EQ(col(QStringLiteral("NOME"), 1).toString(), QStringLiteral("Beatriz"));
  // Read again, the row saves.
  ASSERT_TRUE(abre());
  ds.FieldByName(QStringLiteral("FL_ATIVO"))->SetAsString(QStringLiteral("F"));
  EXPECT_TRUE(ds.Post()) << ds.LastError().toStdString();
  // A successful post leaves no conflict flag behind from the earlier refusals.
  EXPECT_FALSE(ds.Conflito());
}

TEST(MemDataSet, FilterSortLocateAndStatusColumn) {
  TZQMemDataSet cds({{QStringLiteral("CD_CONVENIO"), QMetaType::Int},
                     {QStringLiteral("NM_CONVENIO"), QMetaType::QString},
                     {QStringLiteral("DT_VALIDADE"), QMetaType::QDate},
                     {QStringLiteral("FL_STATUS"), QMetaType::QString}});
  QSignalSpy rows(&cds, &TZQDataSet::rowsChanged);
  // A list built from its columns is active at once, without Open.
  ASSERT_TRUE(cds.Active());
  ASSERT_TRUE(cds.AppendRecord({30, QStringLiteral("Unimed"), QDate(2025, 1, 1), QStringLiteral("V")}));
  // The accent, the missing date and the 'I' status are used by the sort and search steps below.
  ASSERT_TRUE(cds.AppendRecord({4, QStringLiteral("Águia"), QVariant(), QStringLiteral("I")}));
  ASSERT_TRUE(cds.AppendRecord({200, QStringLiteral("bradesco"), QDate(2024, 6, 1), QStringLiteral("E")}));
  EXPECT_EQ(cds.RecordCount(), 3);
  EXPECT_GE(rows.count(), 3);

  // The order ignores case and accents: Águia, bradesco, Unimed. By character code, Unimed would
  // come first and Águia last.
  cds.SetIndexFieldNames(QStringLiteral("NM_CONVENIO"));
  EXPECT_EQ(cds.RowValue(0, QStringLiteral("NM_CONVENIO")).toString(), QStringLiteral("Águia"));
  EXPECT_EQ(cds.RowValue(1, QStringLiteral("NM_CONVENIO")).toString(), QStringLiteral("bradesco"));
  // The second argument asks for descending order. The codes compare as numbers, 200, 30, 4; as
  // text, 4 would come first.
  cds.SetIndexFieldNames(QStringLiteral("CD_CONVENIO"), true);
  EXPECT_EQ(cds.RowValue(0, 0).toInt(), 200);
  EXPECT_EQ(cds.RowValue(2, 0).toInt(), 4);
  cds.SetIndexFieldNames(QStringLiteral("DT_VALIDADE"));
  // In ascending order the missing date comes before the real ones.
  EXPECT_TRUE(cds.RowValue(0, QStringLiteral("DT_VALIDADE")).isNull());

  // Rows marked deleted stay in the list but not in the grid.
  cds.SetFilter([](const TZQRecordView& r) { return r.AsString(QStringLiteral("FL_STATUS")) != QLatin1String("E"); });
  EXPECT_EQ(cds.RecordCount(), 2);
  // Locate searches only the rows the filter lets through, so the hidden 200 is not found.
  EXPECT_FALSE(cds.Locate(QStringLiteral("CD_CONVENIO"), {200}));
  // The last argument makes the search ignore case, so UNIMED finds Unimed.
  ASSERT_TRUE(cds.Locate(QStringLiteral("NM_CONVENIO"), {QStringLiteral("UNIMED")}, true));
  cds.Edit();
  cds.FieldByName(QStringLiteral("FL_STATUS"))->SetAsString(QStringLiteral("E"));
  ASSERT_TRUE(cds.Post());
  // Posting the 'E' status takes the row out of view at once, with no need to set the filter
  // again.
  EXPECT_EQ(cds.RecordCount(), 1);
  cds.SetFilter(nullptr);
  // Without the filter all three rows are back: the filter hid them and removed none.
  EXPECT_EQ(cds.RecordCount(), 3);
  // Several fields are separated by semicolons and matched with the values in the same order.
  ASSERT_TRUE(cds.Locate(QStringLiteral("CD_CONVENIO;FL_STATUS"), {4, QStringLiteral("I")}));
  ASSERT_TRUE(cds.Delete());
  EXPECT_EQ(cds.RecordCount(), 2);
  int n = 0;
  for (cds.First(); !cds.Eof(); cds.Next()) ++n;
  EXPECT_EQ(n, 2);
  cds.EmptyDataSet();
  EXPECT_TRUE(cds.IsEmpty());
}

TEST_F(DataSet, CopyIntoMemory) {
  TZQDataSet all;
  all.SetCommandText(QStringLiteral("SELECT ID, NOME FROM T_CLI"));
  ASSERT_TRUE(all.Open());
  TZQMemDataSet mem;
  // `mem` was declared without columns; CopyFrom supplies them together with the rows of the open
  // source.
  mem.CopyFrom(all);
  EXPECT_EQ(mem.RecordCount(), 1);
  mem.Edit();
  mem.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("só na memória"));
  ASSERT_TRUE(mem.Post());
  // The edit was posted to the list alone, so the table still says Ana.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM T_CLI WHERE ID = 1")).toString(), QStringLiteral("Ana"));
}
