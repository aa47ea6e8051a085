// A grid over a big table read in blocks: the order the database keeps (NULLs and ties
// included) block by block in both directions, the jump to the end, sorting in SQL, rows
// changed by another workstation between blocks, and the bound on the rows held.
#include "data/ZQConsultaPaginada.h"
#include "data/ZQSql.h"
#include "forms/ZQDBGrid.h"
#include "support/ZQScreenTest.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

using namespace zq::test;

namespace {

class GradePaginada : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // 200 rows: names repeat every 13 (many ties) and a name is NULL every 11; values repeat
    // every 7 with two decimals and are NULL every 5.
    Exec(db(), QStringLiteral("CREATE TABLE T_PAG (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30), "
                              "VALOR NUMERIC(15,2))"));
    Exec(db(), QStringLiteral(
                   "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 200) DO BEGIN "
                   "INSERT INTO T_PAG (ID, NOME, VALOR) VALUES (:I, IIF(MOD(:I, 11) = 0, NULL, 'N' || MOD(:I * 7, 13)), "
                   "IIF(MOD(:I, 5) = 0, NULL, MOD(:I, 7) * 1.15)); I = I + 1; END END"));
    q.SetConnection(db());
    q.Setup(QStringLiteral("ID, NOME, VALOR"), QStringLiteral("T_PAG"), {}, QStringLiteral("ID"));
  }

  // Every id in the order (column, then id; NULL below every value), computed here.
  QList<int> Esperado(const QString& campo, bool desc) {
    struct L {
      int id;
      QVariant v;
    };
    QList<L> ls;
    for (const QVariantList& r : Rows(QStringLiteral("SELECT ID, %1 FROM T_PAG").arg(campo.isEmpty() ? QStringLiteral("ID") : campo)))
      ls.append({r[0].toInt(), r[1]});
    std::sort(ls.begin(), ls.end(), [](const L& a, const L& b) {
      if (a.v.isNull() != b.v.isNull()) return a.v.isNull();
      if (!a.v.isNull() && a.v != b.v) return QVariant::compare(a.v, b.v) == QPartialOrdering::Less;
      return a.id < b.id;
    });
    QList<int> ids;
    for (const L& l : ls) ids << l.id;
    if (desc) std::reverse(ids.begin(), ids.end());
    return ids;
  }
  void TearDown() override {
    q.SetConnection({});
    ScreenTest::TearDown();
  }
  QList<int> Ids() const {
    QList<int> ids;
    for (int i = 0; i < q.Linhas(); ++i) ids << q.Valor(i, QStringLiteral("ID")).toInt();
    return ids;
  }

  TZQConsultaPaginada q;
};

TEST_F(GradePaginada, EveryOrderReadsTheSameBlockByBlockForwardAndBackFromTheEnd) {
  q.TamanhoBloco = 7;  // ties and NULL runs cross the blocks
  q.MaxBlocos = 1000;
  const struct {
    const char* campo;
    bool desc;
  } casos[] = {{"", false}, {"ID", true}, {"NOME", false}, {"NOME", true}, {"VALOR", false}, {"VALOR", true}};
  for (const auto& c : casos) {
    const QString campo = QString::fromLatin1(c.campo);
    SCOPED_TRACE(campo.toStdString() + (c.desc ? " desc" : " asc"));
    const QList<int> esperado = Esperado(campo, c.desc);
    QString erro;
    ASSERT_TRUE(q.SetOrdem(campo, c.desc, &erro)) << erro.toStdString();
    EXPECT_TRUE(q.NoInicio());
    QList<QVariantList> bloco;
    int leituras = 0;
    while (!q.NoFim() && ++leituras < 100) {
      ASSERT_TRUE(q.LeBloco(true, &bloco, &erro)) << erro.toStdString();
      q.Anexa(bloco);
    }
    EXPECT_EQ(Ids(), esperado);

    // From the end, through the reverse order, and back to the start.
    ASSERT_TRUE(q.Ultimo(&erro)) << erro.toStdString();
    EXPECT_TRUE(q.NoFim());
    EXPECT_FALSE(q.NoInicio());
    EXPECT_EQ(Ids(), esperado.mid(esperado.size() - 7));
    leituras = 0;
    while (!q.NoInicio() && ++leituras < 100) {
      ASSERT_TRUE(q.LeBloco(false, &bloco, &erro)) << erro.toStdString();
      q.Antepoe(bloco);
    }
    EXPECT_EQ(Ids(), esperado);

    // Opened at one row: the block before it and the rows from it on.
    const int alvo = esperado[100];
    ASSERT_TRUE(q.AbreEm(alvo, &erro)) << erro.toStdString();
    EXPECT_EQ(Ids(), esperado.mid(93, 14));
  }
}

TEST_F(GradePaginada, RowsChangedByAnotherWorkstationBetweenBlocksNeitherRepeatNorHideOthers) {
  q.TamanhoBloco = 10;
  q.MaxBlocos = 100;
  ASSERT_TRUE(q.SetOrdem(QStringLiteral("NOME"), false));
  const QList<int> antes = Ids();
  const QList<int> esperado = Esperado(QStringLiteral("NOME"), false);
  ASSERT_EQ(antes, esperado.mid(0, 10));
  {
    QSqlDatabase outra = QSqlDatabase::cloneDatabase(db(), QStringLiteral("outra"));
    ASSERT_TRUE(outra.open()) << outra.lastError().text().toStdString();
    // One row already shown deleted, one not yet shown renamed to sort last, one changed in place.
    Exec(outra, QStringLiteral("DELETE FROM T_PAG WHERE ID = %1").arg(antes[3]));
    Exec(outra, QStringLiteral("UPDATE T_PAG SET NOME = 'ZZZ' WHERE ID = %1").arg(esperado[18]));
    Exec(outra, QStringLiteral("UPDATE T_PAG SET VALOR = 99.99 WHERE ID = %1").arg(esperado[12]));
    outra.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("outra"));
  QList<QVariantList> bloco;
  ASSERT_TRUE(q.LeBloco(true, &bloco));
  QList<int> ids;
  for (const QVariantList& r : bloco) ids << r[0].toInt();
  QList<int> seguintes = esperado.mid(10, 11);
  seguintes.removeOne(esperado[18]);  // now sorts at the end
  EXPECT_EQ(ids, seguintes);
  EXPECT_EQ(bloco[2][2].toDouble(), 99.99);
}

TEST_F(GradePaginada, TheGridScrollsThroughEveryRowHoldingABoundedWindowAndSortsInSql) {
  q.TamanhoBloco = 10;
  q.MaxBlocos = 3;
  TZQDBGrid grid;
  grid.SetConsulta(&q);
  grid.SetColumns({ColunaDaGrade(QStringLiteral("ID"), QStringLiteral("Código")),
                   ColunaDaGrade(QStringLiteral("NOME"), QStringLiteral("Nome")),
                   ColunaDaGrade(QStringLiteral("VALOR"), QStringLiteral("Valor"), 0, Qt::AlignRight, QStringLiteral("#,0.00"))});
  grid.resize(400, 200);
  Show(&grid);
  ASSERT_TRUE(q.Abre());
  QAbstractItemModel* m = grid.model();
  ASSERT_EQ(m->rowCount(), 10);
  EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("1,15"));
  EXPECT_EQ(grid.CurrentValue(QStringLiteral("ID")).toInt(), 1);

  // Down to the end and up again with the keyboard: every row once, in order, never more than
  // three blocks held.
  const QList<int> todos = Esperado({}, false);
  QList<int> vistos{grid.CurrentValue(QStringLiteral("ID")).toInt()};
  int maximo = 0;
  for (int i = 0; i < 250 && !(q.NoFim() && grid.currentIndex().row() == m->rowCount() - 1); ++i) {
    QTest::keyClick(&grid, Qt::Key_Down);
    vistos << grid.CurrentValue(QStringLiteral("ID")).toInt();
    maximo = qMax(maximo, m->rowCount());
  }
  EXPECT_EQ(vistos, todos);
  EXPECT_LE(maximo, 30);
  EXPECT_FALSE(q.NoInicio());
  QList<int> subindo{grid.CurrentValue(QStringLiteral("ID")).toInt()};
  for (int i = 0; i < 250 && !(q.NoInicio() && grid.currentIndex().row() == 0); ++i) {
    QTest::keyClick(&grid, Qt::Key_Up);
    subindo.prepend(grid.CurrentValue(QStringLiteral("ID")).toInt());
  }
  EXPECT_EQ(subindo, todos);

  // Ctrl+End: the last row of the order, read through the reverse order.
  QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid.CurrentValue(QStringLiteral("ID")).toInt(), 200);
  EXPECT_EQ(m->rowCount(), 10);
  QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid.CurrentValue(QStringLiteral("ID")).toInt(), 1);

  // A title click sorts in SQL; again, the other way.
  emit grid.horizontalHeader()->sectionClicked(1);
  EXPECT_EQ(grid.CurrentValue(QStringLiteral("ID")).toInt(), Esperado(QStringLiteral("NOME"), false).first());
  emit grid.horizontalHeader()->sectionClicked(1);
  EXPECT_TRUE(grid.SortDescending());
  EXPECT_EQ(grid.CurrentValue(QStringLiteral("ID")).toInt(), Esperado(QStringLiteral("NOME"), true).first());
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(GradePaginada, ABlockThatCannotBeReadIsSaidOnceAndTheRowsShownStay) {
  q.TamanhoBloco = 10;
  TZQDBGrid grid;
  grid.SetConsulta(&q);
  ASSERT_TRUE(q.Abre());
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QLatin1String("T_PAG")); });
  QAbstractItemModel* m = grid.model();
  ASSERT_TRUE(m->canFetchMore({}));
  m->fetchMore({});
  EXPECT_FALSE(m->canFetchMore({}));
  m->fetchMore({});
  zq::sql::RemoverFalha();
  EXPECT_EQ(m->rowCount(), 10);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Texts().first().startsWith(QStringLiteral("Não foi possível ler as linhas seguintes:")));
  // A sort that cannot run says so and leaves nothing shown as if it were sorted.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QLatin1String("T_PAG")); });
  grid.SortBy(QStringLiteral("NOME"));
  zq::sql::RemoverFalha();
  EXPECT_EQ(m->rowCount(), 0);
  EXPECT_EQ(dialogs.Count(), 2);
}


// Sort values that travel back to the database as the anchor of the next block: a DOUBLE
// PRECISION column (the billing grid's value columns), a TIMESTAMP with a fraction finer
// than the milliseconds the client keeps, and a case- and accent-insensitive text. Runs of
// ties are longer than a block of 4, so blocks end inside them.
TEST_F(GradePaginada, AnchorValuesOfDoubleTimestampAndInsensitiveTextColumnsNeitherRepeatNorSkipTies) {
  Exec(db(), QStringLiteral("CREATE TABLE T_TIPOS (ID INTEGER NOT NULL PRIMARY KEY, D DOUBLE PRECISION, T TIMESTAMP, "
                            "N VARCHAR(20) CHARACTER SET UTF8 COLLATE UNICODE_CI_AI)"));
  const double valores[] = {7887.23, 8357.65, 7215.4, 8599.47, 9364.41, 8461.97, 7705.23, 8602.9, 12.34, 1234.56};
  for (int i = 1; i <= 100; ++i) {
    QSqlQuery ins(db());
    ASSERT_TRUE(ins.prepare(QStringLiteral("INSERT INTO T_TIPOS (ID, D, T, N) VALUES (?, ?, "
                                           "DATEADD(%1 MILLISECOND TO TIMESTAMP '2024-03-01 10:00:00.1234'), ?)").arg(i % 10)));
    ins.addBindValue(i);
    ins.addBindValue(valores[i % 10]);
    // Equal to the collation, different to the eye: case, accents and trailing spaces.
    const QStringList nomes = {QStringLiteral("JOSE"), QString::fromUtf8("José"), QStringLiteral("jose  "),
                               QString::fromUtf8("ÁGUA"), QStringLiteral("agua")};
    ins.addBindValue(nomes[i % 5]);
    ASSERT_TRUE(ins.exec()) << ins.lastError().text().toStdString();
  }
  TZQConsultaPaginada t;
  t.SetConnection(db());
  t.Setup(QStringLiteral("ID, D, T, N"), QStringLiteral("T_TIPOS"), {}, QStringLiteral("ID"));
  t.TamanhoBloco = 4;
  t.MaxBlocos = 1000;
  for (const char* campo : {"D", "T", "N"})
    for (const bool desc : {false, true}) {
      SCOPED_TRACE(std::string(campo) + (desc ? " desc" : " asc"));
      QList<int> esperado;
      for (const QVariantList& r : Rows(QStringLiteral("SELECT ID FROM T_TIPOS ORDER BY %1%2, ID%2")
                                            .arg(QLatin1String(campo), desc ? QStringLiteral(" DESC") : QString())))
        esperado << r[0].toInt();
      QString erro;
      ASSERT_TRUE(t.SetOrdem(QLatin1String(campo), desc, &erro)) << erro.toStdString();
      QList<QVariantList> bloco;
      for (int n = 0; !t.NoFim() && n < 200; ++n) {
        ASSERT_TRUE(t.LeBloco(true, &bloco, &erro)) << erro.toStdString();
        t.Anexa(bloco);
      }
      QList<int> ids;
      for (int i = 0; i < t.Linhas(); ++i) ids << t.Valor(i, QStringLiteral("ID")).toInt();
      EXPECT_EQ(ids.size(), 100);
      EXPECT_EQ(ids, esperado);
    }
  t.SetConnection({});
}

// The row a window was to open at is gone (deleted, or no longer within the filter): it opens
// where that row was, at the next row of the order, not at the start.
TEST_F(GradePaginada, OpenedAtARowThatIsGoneItStartsAtTheNextRowOfTheOrder) {
  q.TamanhoBloco = 10;
  ASSERT_TRUE(q.SetOrdem(QStringLiteral("NOME"), false));
  const QList<int> esperado = Esperado(QStringLiteral("NOME"), false);
  QString erro;
  ASSERT_TRUE(q.AbreEm(esperado[150], &erro)) << erro.toStdString();
  const QVariantList estava = q.Linha(q.LinhaDaChave(esperado[150]));
  Exec(db(), QStringLiteral("DELETE FROM T_PAG WHERE ID = %1").arg(esperado[150]));
  ASSERT_TRUE(q.AbreEm(esperado[150], &erro, estava)) << erro.toStdString();
  EXPECT_EQ(q.ChaveDoLugar().toInt(), esperado[151]);
  const int lugar = q.LinhaDaChave(esperado[151]);
  ASSERT_GE(lugar, 1);
  EXPECT_EQ(q.Valor(lugar - 1, QStringLiteral("ID")).toInt(), esperado[149]);
  EXPECT_FALSE(q.NoInicio());
  // Without its row the window can only start at the first block.
  ASSERT_TRUE(q.AbreEm(esperado[150], &erro)) << erro.toStdString();
  EXPECT_TRUE(q.NoInicio());
}

// Scrolling the list (wheel, scroll bar) without moving the cursor: once the current row is
// dropped from the rows held, the grid reports another row as current, which a screen takes
// as the user picking it.
TEST_F(GradePaginada, ScrollingAwayFromTheCurrentRowDoesNotMakeAnotherRowCurrent) {
  q.TamanhoBloco = 10;
  q.MaxBlocos = 3;
  TZQDBGrid grid;
  grid.SetConsulta(&q);
  grid.SetColumns({ColunaDaGrade(QStringLiteral("ID"), QStringLiteral("Código")),
                   ColunaDaGrade(QStringLiteral("NOME"), QStringLiteral("Nome"))});
  grid.resize(400, 200);
  Show(&grid);
  ASSERT_TRUE(q.Abre());
  grid.setCurrentIndex(grid.model()->index(2, 0));
  ASSERT_EQ(grid.CurrentValue(QStringLiteral("ID")).toInt(), 3);
  QList<int> trocas;
  grid.OnCurrentRowChange = [&](int row) { trocas << grid.RowValue(row, QStringLiteral("ID")).toInt(); };
  QScrollBar* barra = grid.verticalScrollBar();
  for (int i = 0; i < 6; ++i) {
    barra->setValue(barra->maximum());
    Settle();
  }
  ASSERT_FALSE(q.NoInicio());  // the first rows were dropped
  EXPECT_EQ(trocas, QList<int>{});
  EXPECT_EQ(grid.CurrentValue(QStringLiteral("ID")).toInt(), 3);
}

}  // namespace
