// Statements: Format and quoting, the single and list forms of ExecQuery, results and keys.
#include "data/ZQBaseServices.h"
#include "data/ZQSql.h"
#include "support/ZQTestSupport.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <limits>

using namespace zq::test;

namespace {
// The connection is passed by value, but a QSqlDatabase copy is a handle to the same connection.
// Firebird makes new tables and procedures usable after the commit, so the commit must come before
// the tests use them. An ASSERT here leaves just this helper, not the calling test.
void CreateItems(QSqlDatabase d) {
  ASSERT_TRUE(d.transaction());
  // The sizes matter to the failure cases: 41 characters do not fit in NOME, and 1e20 does not fit
  // in VALOR.
  Exec(d, QStringLiteral("CREATE TABLE T_ITEM (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                         "VALOR NUMERIC(15,2), DT DATE)"));
  Exec(d, QStringLiteral("CREATE PROCEDURE P_ITEM (A INTEGER) AS BEGIN "
                         "INSERT INTO T_ITEM (ID, NOME) VALUES (:A, 'proc'); END"));
  ASSERT_TRUE(d.commit());
}

class Statements : public DatabaseTest {
 protected:
  // The base SetUp has to run first because CreateItems works on the connection returned by db().
  void SetUp() override {
    DatabaseTest::SetUp();
    CreateItems(db());
  }
  int count() { return Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM T_ITEM")).toInt(); }
  TZQBaseServices svc;
};

// Statements that travel together show in the progress (one call per round trip): words in
// literals and comments do not count, RETURNING and SELECT run alone. Statements with
// subqueries take several of a request's 256 contexts: the list still runs whole, and a block
// that cannot run (a procedure with outputs, called without RETURNING_VALUES) runs statement by
// statement.
void ListOfEveryKind(QSqlDatabase db) {
  ASSERT_TRUE(db.transaction());
  Exec(db, QStringLiteral("CREATE PROCEDURE P_ITEM_OUT (A INTEGER) RETURNS (B INTEGER) AS BEGIN "
                          "INSERT INTO T_ITEM (ID, NOME) VALUES (:A, 'out'); B = :A; END"));
  ASSERT_TRUE(db.commit());
  TZQBaseServices s;
  // The service is pointed at the connection it was given, which lets the same checks run on the
  // fixture's database and on one opened through the test server.
  s.SetConnection(db);
  const QStringList kinds = {
      QStringLiteral("insert into T_ITEM (ID, NOME) values (1, 'it''s returning ?')"),
      QStringLiteral("INSERT INTO T_ITEM (ID, NOME) VALUES (2, ':NOME') -- RETURNING ID"),
      QStringLiteral("/* ? */ Execute Procedure P_ITEM 3"),
      QStringLiteral("UPDATE OR INSERT INTO T_ITEM (ID, NOME) VALUES (4, 'x') MATCHING (ID)"),
      QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (5) returning ID"),
      QStringLiteral("update T_ITEM set NOME = 'y' where ID = 5"),
      QStringLiteral("SELECT COUNT(*) FROM T_ITEM"),
  };
  QList<int> progress;
  ASSERT_TRUE(s.ExecQuery(kinds, 200, [&](int done, int) { progress << done; })) << s.LastError().toStdString();
  // The first four statements share one call. The fifth runs alone because of its RETURNING, and
  // the UPDATE after it is left by itself between that and the SELECT. A keyword scan fooled by
  // "returning" in a literal, or RETURNING in a comment, would change these numbers.
  EXPECT_EQ(progress, (QList<int>{4, 5, 6, 7}));
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT NOME FROM T_ITEM WHERE ID = 1")).toString(), QStringLiteral("it's returning ?"));
  // The colon inside the literal must be stored as text. Treating :NOME as a bind parameter would
  // lose it or make the statement fail.
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT NOME FROM T_ITEM WHERE ID = 2")).toString(), QStringLiteral(":NOME"));
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT NOME FROM T_ITEM WHERE ID = 5")).toString(), QStringLiteral("y"));

  QStringList heavy;
  // Five rows exist at this point, and 5 is the highest ID, so the hundred updates all hit that
  // row and raise its VALOR from null to 100.
  for (int i = 0; i < 100; ++i)
    heavy << QStringLiteral("UPDATE T_ITEM SET VALOR = COALESCE(VALOR, 0) + 1 WHERE ID = (SELECT MAX(ID) FROM T_ITEM)");
  for (int i = 10; i < 60; ++i) {
    // Each pair first creates row i, then finds it again with MERGE. A MERGE that did not see the
    // row just written would try to insert 'n' instead of setting 'm', so the count of 50 below
    // also proves execution order.
    heavy << QStringLiteral("UPDATE OR INSERT INTO T_ITEM (ID, VALOR) VALUES (%1, (SELECT MAX(ID) FROM T_ITEM)) MATCHING (ID)").arg(i)
          << QStringLiteral("MERGE INTO T_ITEM T USING RDB$DATABASE ON T.ID = %1 WHEN MATCHED THEN UPDATE SET NOME = 'm' "
                            "WHEN NOT MATCHED THEN INSERT (ID, NOME) VALUES (%1, 'n')").arg(i);
  }
  heavy << QStringLiteral("EXECUTE PROCEDURE P_ITEM_OUT 100") << QStringLiteral("EXECUTE PROCEDURE P_ITEM_OUT 101");
  ASSERT_TRUE(s.ExecQuery(heavy, 200)) << s.LastError().toStdString();
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT VALOR FROM T_ITEM WHERE ID = 5")).toDouble(), 100.0);
  // Each UPDATE OR INSERT saw the row before it: VALOR 5, 10, 11, ...
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT SUM(VALOR) FROM T_ITEM WHERE ID BETWEEN 10 AND 59")).toDouble(),
            5.0 + (10 + 58) * 49 / 2.0);
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM T_ITEM WHERE NOME = 'm'")).toInt(), 50);
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT COUNT(*) FROM T_ITEM WHERE NOME = 'out'")).toInt(), 2);

  // A failure deep in the heavy list rolls all of it back and names the statement.
  heavy[130] = QStringLiteral("UPDATE T_ITEM SET NOME = '%1' WHERE ID = 1").arg(QString(41, QLatin1Char('z')));
  // Index 130 is the 131st of 202 statements. By then the first hundred have added 100 to row 101,
  // now the highest ID, so an incomplete rollback would show up as a changed sum.
  const int before = Scalar(db, QStringLiteral("SELECT CAST(SUM(VALOR) AS INTEGER) FROM T_ITEM")).toInt();
  EXPECT_FALSE(s.ExecQuery(heavy, 200));
  EXPECT_TRUE(s.LastError().contains(QStringLiteral("O comando 131 de 202 falhou; nada foi gravado."))) << s.LastError().toStdString();
  EXPECT_EQ(Scalar(db, QStringLiteral("SELECT CAST(SUM(VALOR) AS INTEGER) FROM T_ITEM")).toInt(), before);
}
}  // namespace

TEST(Format, DelphiSpecifiersAndErrors) {
  using S = TZQBaseServices;
  EXPECT_EQ(S::Format(QStringLiteral("UPDATE X SET A = %d, B = '%s' WHERE C = %d;"), {5, QStringLiteral("T"), -3}),
            QStringLiteral("UPDATE X SET A = 5, B = 'T' WHERE C = -3;"));
  // A half rounds away from zero, so 2.5 becomes 3. A bare %f gets two decimals, and a negative
  // value that rounds to zero loses its sign.
  EXPECT_EQ(S::Format(QStringLiteral("%.2f|%.0f|%f|%.4f"), {2.5, 2.5, 1.0 / 3, -0.00001}),
            QStringLiteral("2.50|3|0.33|0.0000"));
  // A width pads on the left with blanks, a minus moves the padding to the right, a precision on
  // %d adds leading zeros, and %x prints upper-case hexadecimal.
  EXPECT_EQ(S::Format(QStringLiteral("100%% de %s; %5d|%-4s|%.3d|%x"), {QStringLiteral("x"), 42, QStringLiteral("ab"), 7, 255}),
            QStringLiteral("100% de x;    42|ab  |007|FF"));
  // The number before the colon selects an argument by position, counted from zero, so the two
  // values come out swapped.
  EXPECT_EQ(S::Format(QStringLiteral("%1:s-%0:s"), {QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("b-a"));
  // The smallest 64-bit integer has no positive counterpart in the same type, so formatting it by
  // negating first would overflow. Precision counts digits and not the sign: its 19 digits gain
  // one zero to make 20.
  EXPECT_EQ(S::Format(QStringLiteral("%d|%d|%.20d"), {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                                                      std::numeric_limits<qint64>::min()}),
            QStringLiteral("-9223372036854775808|9223372036854775807|-09223372036854775808"));
  // An argument's own percent signs and quotes are not read as format.
  EXPECT_EQ(S::Format(QStringLiteral("%s"), {QStringLiteral("50% %d 'x'")}), QStringLiteral("50% %d 'x'"));
  const struct {
    const char* fmt;
    QVariantList args;
  } bad[] = {{"%d", {QStringLiteral("12")}}, {"%d %d", {1}}, {"%f", {QStringLiteral("1.5")}}, {"%q", {1}},
             {"abc %", {}}, {"%s", {QDate(2024, 1, 1)}}, {"%999999999d", {1}}, {"%.99999999999s", {QStringLiteral("x")}}};
  // The cases are wrong argument types, a missing argument, an unknown letter, a lone percent sign
  // at the end, and a width and a precision beyond what is accepted. An empty result alone could
  // be legitimate output, so the error text is what marks the failure.
  for (const auto& b : bad) {
    QString error;
    EXPECT_TRUE(S::Format(QString::fromLatin1(b.fmt), b.args, &error).isEmpty()) << b.fmt;
    EXPECT_FALSE(error.isEmpty()) << b.fmt;
  }
}

TEST(Format, QuotedStrAndLiterals) {
  using S = TZQBaseServices;
  // Each apostrophe is doubled, even where the input already has two in a row: ''x'' becomes
  // ''''x'''' before the outer quotes are added. Input is taken as plain text, not as text that is
  // already escaped.
  EXPECT_EQ(S::QuotedStr(QStringLiteral("D'Ávila ''x''")), QStringLiteral("'D''Ávila ''''x'''''"));
  EXPECT_EQ(S::QuotedStr(QString()), QStringLiteral("''"));
  EXPECT_EQ(S::FormatDateDB(QDate(2024, 2, 9)), QStringLiteral("09.02.2024"));
  EXPECT_EQ(S::FormatDateTimeDB(QDateTime(QDate(2024, 12, 31), QTime(23, 5, 7))), QStringLiteral("31.12.2024 23:05:07"));
  EXPECT_EQ(S::FormataValorSQL(1234.5), QStringLiteral("1234.5"));
  // In binary floating point this sum is -0.30000000000000004, and the SQL text must not show that
  // tail.
  EXPECT_EQ(S::FormataValorSQL(-0.1 - 0.2), QStringLiteral("-0.3"));
  // The double nearest to 2.005 is slightly below it, so plain rounding of the stored value would
  // give 2.00. The expected 2.01 follows the decimal number as written.
  EXPECT_EQ(S::FormataValorSQL(2.005, 2), QStringLiteral("2.01"));
  // Large values are written in full, without an exponent.
  EXPECT_EQ(S::FormataValorSQL(1e7), QStringLiteral("10000000"));
  // Values too large to be scaled by their decimals keep their digits.
  EXPECT_EQ(S::FormataValorSQL(-1.5e308, 2).toDouble(), -1.5e308);
  // Multiplying 1.5e308 by 100 to round at two decimals would overflow to infinity, and so would
  // 1e301 times 1e8 in the next case. The value has to be printed without that scaling.
  EXPECT_TRUE(S::FormataValorSQL(-1.5e308, 2).endsWith(QLatin1String(".00")));
  EXPECT_EQ(S::Format(QStringLiteral("%.8f"), {1e301}).toDouble(), 1e301);
  // The parameter name matches in either case but must match whole: :CODIGO is left alone although
  // it starts with :COD, and the text inside quotes is not touched. The value is inserted as
  // given, without quotes.
  EXPECT_EQ(S::SQLParamParse(QStringLiteral("SELECT * FROM T WHERE A = :COD AND B = ':COD' AND C = :CODIGO OR D = :cod"),
                             QStringLiteral("COD"), QStringLiteral("12")),
            QStringLiteral("SELECT * FROM T WHERE A = 12 AND B = ':COD' AND C = :CODIGO OR D = 12"));
}

TEST_F(Statements, SingleFormRunsAndReportsFailures) {
  // The mask has no quotes around the first %s because QuotedStr supplies them, while the date
  // brings none and needs them in the mask. The percent sign inside the name must not be formatted
  // a second time.
  EXPECT_TRUE(svc.ExecQuery(QStringLiteral("INSERT INTO T_ITEM (ID, NOME, VALOR, DT) VALUES (%d, %s, %s, '%s');"),
                            {1, TZQBaseServices::QuotedStr(QStringLiteral("O'Brien 100% \"ok\" ação 中文")),
                             TZQBaseServices::FormataValorSQL(0.29), TZQBaseServices::FormatDateDB(QDate(2024, 2, 29))}))
      << svc.LastError().toStdString();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM T_ITEM WHERE ID = 1")).toString(),
            QStringLiteral("O'Brien 100% \"ok\" ação 中文"));
  // As a double, 0.29 times 100 is 28.999999999999996, so cutting it to an integer on the way to a
  // two-decimal column would store 0.28.
  EXPECT_DOUBLE_EQ(Scalar(db(), QStringLiteral("SELECT VALOR FROM T_ITEM WHERE ID = 1")).toDouble(), 0.29);

  // Too long, a date that does not exist, a number out of range, a duplicate key: false, a
  // message in Portuguese, nothing written.
  const struct {
    QString sql;
    const char* expected;
  } bad[] = {
      {QStringLiteral("INSERT INTO T_ITEM (ID, NOME) VALUES (2, '%1')").arg(QString(41, QLatin1Char('x'))), "não cabe"},
      {QStringLiteral("INSERT INTO T_ITEM (ID, DT) VALUES (2, '30.02.2024')"), "inválido"},
      {QStringLiteral("INSERT INTO T_ITEM (ID, VALOR) VALUES (2, 1e20)"), "não cabe"},
      {QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (1)"), "Já existe"},
  };
  // The first three statements use the free ID 2, so the key cannot be what refuses them; the last
  // one repeats ID 1. The count of 1 after the loop shows that no partial row stayed behind.
  for (const auto& b : bad) {
    EXPECT_FALSE(svc.ExecQuery(b.sql)) << b.sql.toStdString();
    EXPECT_TRUE(svc.LastError().contains(QString::fromUtf8(b.expected))) << svc.LastError().toStdString();
  }
  EXPECT_EQ(count(), 1);
  // Text passed to %d fails while the statement is being formatted, which is why the message
  // speaks of the format and not of the database.
  EXPECT_FALSE(svc.ExecQuery(QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (%d)"), {QStringLiteral("3")}));
  EXPECT_TRUE(svc.LastError().contains(QStringLiteral("Formato")));
}

TEST_F(Statements, ListFormIsAllOrNothing) {
  QStringList list;
  for (int i = 1; i <= 500; ++i) list << TZQBaseServices::Format(QStringLiteral("INSERT INTO T_ITEM (ID, NOME) VALUES (%d, '%s');"), {i, QStringLiteral("n")});
  QStringList broken = list;
  // Blocks hold up to 200 statements, so the 350th sits in the middle of the block from 201 to
  // 400. The reported position must be counted over the whole list, and the 200 rows of the block
  // before it must be undone too.
  broken[349] = QStringLiteral("INSERT INTO T_ITEM (ID, NOME) VALUES (10, 'duplicada')");  // inside the second block
  EXPECT_FALSE(svc.ExecQuery(broken, 200));
  EXPECT_TRUE(svc.LastError().contains(QStringLiteral("comando 350 de 500"))) << svc.LastError().toStdString();
  EXPECT_EQ(count(), 0);

  // A failure in a statement that runs alone (a SELECT in the middle) and at the very end.
  broken = list;
  // Inserting at index 100 makes the SELECT the 101st of 501 and cuts the first block short. The
  // hundred rows sent ahead of it have to disappear as well.
  broken.insert(100, QStringLiteral("SELECT * FROM TABELA_QUE_NAO_EXISTE"));
  EXPECT_FALSE(svc.ExecQuery(broken, 200));
  EXPECT_TRUE(svc.LastError().contains(QStringLiteral("comando 101 de 501")));
  broken = list;
  // The last statement fails after the 500 inserts before it have run, the point where the most
  // work has to be undone.
  broken.append(QStringLiteral("UPDATE T_ITEM SET NOME = '%1' WHERE ID = 1").arg(QString(41, QLatin1Char('y'))));
  EXPECT_FALSE(svc.ExecQuery(broken, 200));
  EXPECT_EQ(count(), 0);

  QList<int> progress;
  EXPECT_TRUE(svc.ExecQuery(list, 200, [&](int done, int) { progress << done; })) << svc.LastError().toStdString();
  EXPECT_EQ(count(), 500);
  // The callback gets the running total after each call: two full blocks of 200, then the
  // remaining 100.
  EXPECT_EQ(progress, (QList<int>{200, 400, 500}));
}

TEST_F(Statements, ListFormInsideAnOuterTransactionUndoesOnlyItself) {
  // A caller's transaction (a record form's save) with a row of its own.
  QSqlDatabase conn = db();
  ASSERT_TRUE(conn.transaction());
  Exec(conn, QStringLiteral("INSERT INTO T_ITEM (ID, NOME) VALUES (900, 'do chamador')"));
  QStringList list;
  for (int i = 1; i <= 300; ++i) list << QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (%1)").arg(i);
  // Index 250 collides with the caller's uncommitted row 900, so the list fails in its second
  // block, after the first one has run.
  list[250] = QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (900)");
  EXPECT_FALSE(svc.ExecQuery(list, 200));
  EXPECT_TRUE(svc.LastError().contains(QStringLiteral("comando 251 de 300"))) << svc.LastError().toStdString();
  // The caller's transaction must still be open and able to commit after the failed list. A full
  // rollback would lose row 900, and no rollback would leave the list's rows beside it.
  ASSERT_TRUE(conn.commit());
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM T_ITEM WHERE ID = 900")).toString(), QStringLiteral("do chamador"));

  // And a list that succeeds inside it is committed with it.
  ASSERT_TRUE(conn.transaction());
  list[250] = QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (251)");
  EXPECT_TRUE(svc.ExecQuery(list, 200)) << svc.LastError().toStdString();
  ASSERT_TRUE(conn.commit());
  // The caller's row plus the 300 of the corrected list make 301.
  EXPECT_EQ(count(), 301);
}

TEST_F(Statements, ListFormMixesBlocksAndLoneStatements) {
  // The column holds 40 characters. Nineteen of these take 38 bytes in UTF-8, so a text whose byte
  // and character lengths differ passes through a block.
  const QString longText = QString(19, QStringLiteral("ç").at(0));
  QStringList list;
  // Statements too big for one block together are split by size (300 x ~2 KB).
  const QString pad = QStringLiteral("/*%1*/").arg(QString(2000, QLatin1Char('p')));
  // Two hundred of these would already be about 400 KB, so the limit by count is not enough to
  // bound a block. The two-argument form of arg replaces both places in one pass, so a percent
  // sign in the name is not searched for markers.
  for (int i = 1; i <= 300; ++i)
    list << QStringLiteral("INSERT INTO T_ITEM (ID, NOME) VALUES (%1, %2) %3")
                .arg(i)
                .arg(TZQBaseServices::QuotedStr(QStringLiteral("a'b;c%")), pad);
  // These run in list order after the inserts and add rows 1000 to 1004, with and without
  // parentheses or a final semicolon. The two blank entries must be skipped, not sent as empty
  // statements.
  list << QStringLiteral("EXECUTE PROCEDURE P_ITEM 1000") << QStringLiteral("EXECUTE PROCEDURE P_ITEM(1001);")
       << QStringLiteral("UPDATE OR INSERT INTO T_ITEM (ID, NOME) VALUES (1002, %1) MATCHING (ID)").arg(TZQBaseServices::QuotedStr(longText))
       << QStringLiteral("MERGE INTO T_ITEM T USING RDB$DATABASE ON T.ID = 1003 WHEN NOT MATCHED THEN INSERT (ID) VALUES (1003)")
       << QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (1004) RETURNING ID") << QString() << QStringLiteral("   ")
       << QStringLiteral("DELETE FROM T_ITEM WHERE ID = 300")
       << QStringLiteral("UPDATE T_ITEM SET VALOR = 1.25 WHERE ID < 3");
  ASSERT_TRUE(svc.ExecQuery(list, 200)) << svc.LastError().toStdString();
  // The DELETE removes row 300, leaving 299, and the procedure calls, UPDATE OR INSERT, MERGE and
  // RETURNING insert add five.
  EXPECT_EQ(count(), 299 + 5);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM T_ITEM WHERE ID = 7")).toString(), QStringLiteral("a'b;c%"));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM T_ITEM WHERE ID = 1002")).toString(), longText);
  // The UPDATE reaches rows 1 and 2, so the sum is 2 x 1.25. The other rows have a null VALOR,
  // which SUM ignores.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT SUM(VALOR) FROM T_ITEM")).toDouble(), 2.5);
  // An empty list has nothing to run and counts as success.
  EXPECT_TRUE(svc.ExecQuery(QStringList{}, 200));
}

TEST_F(Statements, ListFormPacksEveryKindOfStatement) { ListOfEveryKind(db()); }

TEST(ExecQueryServer, ListFormPacksEveryKindOfStatement) {
  ZQ_REQUIRE_TEST_SERVER();
  // The temporary folder is created under the test server's own directory, and QTemporaryDir
  // replaces the X characters to make its name unique. It is deleted when the object goes out of
  // scope at the end of the test, after the connection has been closed.
  QTemporaryDir dir(QDir(TestServer()->dir).filePath(QStringLiteral("list-XXXXXX")));
  const QString target = ServerTemplateCopy(dir);
  ASSERT_FALSE(target.isEmpty());
  QString error;
  const QString name = QStringLiteral("list_server");
  ASSERT_TRUE(OpenOnTestServer(target, name, &error)) << error.toStdString();
  {
    // Passing false fetches the connection without opening it again. The inner braces end this
    // handle's life before CloseDatabase runs, since Qt expects no QSqlDatabase copies to be in
    // use when a connection is removed.
    const QSqlDatabase d = QSqlDatabase::database(name, false);
    CreateItems(d);
    ListOfEveryKind(d);
  }
  zq::CloseDatabase(name);
}

TEST_F(Statements, ResultsAndSimpleDataSets) {
  ASSERT_TRUE(svc.ExecQuery(QStringLiteral("INSERT INTO T_ITEM (ID, NOME, VALOR, DT) VALUES (5, 'cinco', 12.34, '01.03.2024')")));
  // The type argument decides how the answer is converted, and the same type supplies the empty
  // value when there is no row.
  EXPECT_EQ(svc.ResultValue(QStringLiteral("SELECT ID FROM T_ITEM WHERE NOME = %s"), {TZQBaseServices::QuotedStr(QStringLiteral("cinco"))},
                            QMetaType::Int), QVariant(5));
  EXPECT_EQ(svc.ResultValue(QStringLiteral("SELECT VALOR FROM T_ITEM WHERE ID = %d"), {5}, QMetaType::Double).toDouble(), 12.34);
  EXPECT_EQ(svc.ResultValue(QStringLiteral("SELECT DT FROM T_ITEM WHERE ID = %d"), {5}, QMetaType::QDate).toDate(), QDate(2024, 3, 1));
  // No row: the type's empty value; a failing statement too, with the reason kept.
  EXPECT_EQ(svc.ResultValue(QStringLiteral("SELECT ID FROM T_ITEM WHERE ID = %d"), {6}, QMetaType::Int), QVariant(0));
  EXPECT_EQ(svc.ResultValue(QStringLiteral("SELECT NOME FROM T_ITEM WHERE ID = %d"), {6}, QMetaType::QString), QVariant(QString()));
  // A returned 0 could be a stored value, a missing row or a failure. The flag separates the
  // failure from the other two.
  bool ok = false;
  EXPECT_EQ(svc.ResultValue(QStringLiteral("SELECT ID FROM T_ITEM WHERE ID = %d"), {6}, QMetaType::Int, &ok), QVariant(0));
  EXPECT_TRUE(ok);  // no row is an answer
  // This form names no type, so a failure has no typed empty value to return and gives an invalid
  // QVariant.
  EXPECT_FALSE(svc.ResultValue(QStringLiteral("SELECT X FROM NAO_EXISTE"), {}, &ok).isValid());
  EXPECT_FALSE(ok);  // a failure is not
  EXPECT_FALSE(svc.LastError().isEmpty());
  // The three answers of a check.
  EXPECT_TRUE(svc.ResultIsEmpty(QStringLiteral("SELECT 1 FROM T_ITEM WHERE ID = %d"), {5}).ComLinhas());
  EXPECT_TRUE(svc.ResultIsEmpty(QStringLiteral("SELECT 1 FROM T_ITEM WHERE ID = %d"), {6}).SemLinhas());
  // A plain bool would force a failed query to look like one of the two normal answers. This
  // result keeps failure apart and carries its reason.
  const TZQVerificacao falha = svc.ResultIsEmpty(QStringLiteral("SELECT 1 FROM NAO_EXISTE"));
  EXPECT_TRUE(falha.Falhou());
  EXPECT_FALSE(falha.Motivo().isEmpty());
  // An injected failure reaches the services like a real one, and only the statements it names.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QLatin1String("ID = 5")); });
  // The condition looks at the finished text, after %d has become 5. That is why the same mask
  // with 6 still reaches the database.
  EXPECT_TRUE(svc.ResultIsEmpty(QStringLiteral("SELECT 1 FROM T_ITEM WHERE ID = %d"), {5}).Falhou());
  EXPECT_TRUE(svc.ResultIsEmpty(QStringLiteral("SELECT 1 FROM T_ITEM WHERE ID = %d"), {6}).SemLinhas());
  // The injected failure stays in force until it is removed, so it has to go before the dataset
  // part below.
  zq::sql::RemoverFalha();
  EXPECT_TRUE(svc.ResultIsEmpty(QStringLiteral("SELECT 1 FROM T_ITEM WHERE ID = %d"), {5}).ComLinhas());

  auto ds = svc.createSimpleDS(QStringLiteral("SELECT ID, NOME FROM T_ITEM ORDER BY ID"));
  ASSERT_TRUE(ds->Active());
  EXPECT_EQ(ds->RecordCount(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("cinco"));
  // Edit on this dataset has no effect: the state stays at browse, and Delete reports false
  // without removing the row.
  ds->Edit();
  EXPECT_EQ(ds->State(), TDataSetState::dsBrowse);  // read-only
  EXPECT_FALSE(ds->Delete());
  // The read left no transaction open: the table can be dropped at once.
  ds.reset();
  // A failing SELECT still returns an object. It is inactive and already at its end, so a loop
  // that runs until Eof does nothing, and the reason is in LastError.
  auto bad = svc.createSimpleDS(QStringLiteral("SELECT * FROM NAO_EXISTE"));
  EXPECT_FALSE(bad->Active());
  EXPECT_TRUE(bad->Eof());
  EXPECT_FALSE(svc.LastError().isEmpty());
  // The procedure goes first because it uses the table, and Firebird refuses to drop a table
  // another object depends on.
  EXPECT_TRUE(svc.ExecQuery(QStringList{QStringLiteral("DROP PROCEDURE P_ITEM"), QStringLiteral("DROP TABLE T_ITEM")}))
      << svc.LastError().toStdString();
}

TEST_F(Statements, NewKeys) {
  Exec(db(), QStringLiteral("CREATE GENERATOR GEN_T_ITEM"));
  EXPECT_EQ(svc.GeraProximoRegistro(QStringLiteral("GEN_T_ITEM")), 1);
  // The optional number is the step: the generator goes from 1 to 11, and the new value is
  // returned.
  EXPECT_EQ(svc.GeraProximoRegistro(QStringLiteral("GEN_T_ITEM"), 10), 11);
  EXPECT_EQ(svc.GeraProximoRegistro(QStringLiteral("GEN_NAO_EXISTE")), 0);
  // Zero is the failure answer. A name containing SQL must be refused, and the inserts below would
  // fail if the table had been dropped.
  EXPECT_EQ(svc.GeraProximoRegistro(QStringLiteral("X; DROP TABLE T_ITEM")), 0);

  // By column, through the column's generator (declared by a migration): above the rows
  // already there, then one by one.
  Exec(db(), QStringLiteral("CREATE SEQUENCE GK_T_ITEM_ID"));
  ASSERT_TRUE(svc.ExecQuery(QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (41)")));
  // The sequence is new, yet row 41 exists, so the first key has to be lifted above the highest ID
  // in the table.
  EXPECT_EQ(svc.GeraProximoRegistro(QStringLiteral("T_ITEM"), QStringLiteral("ID")), 42);
  // Row 42 was not written, so the highest ID is still 41; the 43 shows that the sequence itself
  // advances. Lower-case names reach the same generator.
  EXPECT_EQ(svc.GeraProximoRegistro(QStringLiteral("t_item"), QStringLiteral("id")), 43);
  // A row written with a key typed by hand moves the sequence past it.
  ASSERT_TRUE(svc.ExecQuery(QStringLiteral("INSERT INTO T_ITEM (ID) VALUES (100)")));
  EXPECT_EQ(svc.GeraProximoRegistro(QStringLiteral("T_ITEM"), QStringLiteral("ID")), 101);

  TZQDataSet ds;
  ds.SetCommandText(QStringLiteral("SELECT * FROM T_ITEM WHERE ID = :ID"));
  // The dataset is not opened. The table is taken from its SELECT text, so the key continues the
  // same sequence after 101.
  EXPECT_EQ(svc.GeraProximoRegistro(ds, QStringLiteral("ID")), 102);
  // A column without its generator is refused with the way out; nothing is created.
  Exec(db(), QStringLiteral("CREATE TABLE T_SEM_GERADOR (ID INTEGER)"));
  EXPECT_EQ(svc.GeraProximoRegistro(QStringLiteral("T_SEM_GERADOR"), QStringLiteral("ID")), 0);
  EXPECT_EQ(svc.LastError(), QStringLiteral("O gerador GK_T_SEM_GERADOR_ID (chaves de T_SEM_GERADOR.ID) não existe no "
                                            "banco; atualize o banco com zqdb upgrade."));
  // The message names the generator expected for the table and column. This count confirms that
  // asking for a key did not create it on the way.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME STARTING 'GK_T_SEM'"))
                .toInt(),
            0);
}
