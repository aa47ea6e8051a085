// The bed map: counts, filters, the single query of a refresh, opening a bed.
#include "ZQEstruturaFixture.h"
#include "data/ZQSql.h"
#include "structure/uCadLeito.h"
#include "structure/uMapaLeitos.h"

#include <QTest>

using namespace zq;
using namespace zq::test;
using namespace zq::estrutura;

namespace {

// Room 101 (sector 1): beds 1..3 available. Room 102 (sector 1): bed 1 occupied, 2
// interdicted, 3 inactive. Room 301 (sector 3): bed 1 available.
class MapaLeitos : public EstruturaTest {
 protected:
  void SetUp() override {
    EstruturaTest::SetUp();
    // Sector 3 goes in before room 301, which refers to it, and the two rooms before their beds.
    // Room 101 and its three beds are not inserted here; they come from the base fixture.
    for (const char* s : {
             "INSERT INTO SETORES (CODIGO, SETOR, INTERNAMENTO) VALUES (3, 'ALA B', 'T')",
             "INSERT INTO INT_QUARTO (CD_QUARTO, NM_QUARTO, CD_TIPO_QUARTO, CD_SETOR) VALUES (102, 'ISOLAMENTO', 1, 1)",
             "INSERT INTO INT_QUARTO (CD_QUARTO, CD_TIPO_QUARTO, CD_SETOR) VALUES (301, 1, 3)",
             "INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (102, 1, 'I')",
             "INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (102, 2, 'I')",
             "INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (102, 3, 'I')",
             "INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (301, 1, 'I')",
         })
      Exec(db(), QString::fromUtf8(s));
    for (int leito : {1, 2, 3}) Status(102, leito, "T", "01.01.2026");
    // Bed 3 gets a second status row dated a day after its first, and the later row decides: "F"
    // makes it inactive. Beds 1 and 2 keep an active status, so it is the Internamento and
    // Interdicao rows below that make them occupied and interdicted.
    Status(102, 3, "F", "02.01.2026");
    Status(301, 1, "T", "01.01.2026");
    Internamento(102, 1, "01.02.2026 10:00");
    Interdicao(102, 2, "01.02.2026");
  }
  TfrmMapaLeitos* Abre() {
    auto* f = Keep(new TfrmMapaLeitos);
    Show(f);
    Settle();
    return f;
  }
  // The order is occupied, interdicted, inactive, available, and the expected lists in the tests
  // read the same way: {1, 1, 1, 4} means four available beds, three in room 101 and one in room
  // 301.
  static QList<int> Contagens(const TfrmMapaLeitos* f) {
    return {f->Contagem(slOcupado), f->Contagem(slInterditado), f->Contagem(slInativo), f->Contagem(slDisponivel)};
  }
  // Each visible room with its tiles' beds and statuses: "102:1=0,2=1".
  static QStringList Mapa(const TfrmMapaLeitos* f) {
    // Beds are read from the tiles each room holds, so one hidden by the status filter drops out
    // of the text. The number after "=" is the status value: 0 occupied, 1 interdicted, 2
    // inactive, 3 available.
    QStringList r;
    for (const auto& q : f->QuartosVisiveis()) {
      QStringList leitos;
      for (const TTileLeito& t : q.Tiles->Tiles()) leitos << QStringLiteral("%1=%2").arg(t.Leito).arg(t.Status);
      r << QStringLiteral("%1:%2").arg(q.Quarto).arg(leitos.join(QLatin1Char(',')));
    }
    return r;
  }
};

TEST_F(MapaLeitos, CountsPerStatusForTheHospitalOrOneSectorAndFiltersByStatus) {
  auto* f = Abre();
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Contagens(f), (QList<int>{1, 1, 1, 4}));
  EXPECT_EQ(f->lblContagem->text(),
            QStringLiteral("Ocupados: 1    Interditados: 1    Inativos: 1    Disponíveis: 4    Total: 7"));
  EXPECT_EQ(Mapa(f), (QStringList{QStringLiteral("101:1=3,2=3,3=3"), QStringLiteral("102:1=0,2=1,3=2"),
                                  QStringLiteral("301:1=3")}));
  EXPECT_EQ(f->QuartosVisiveis().value(1).Titulo->text(), QStringLiteral("Quarto 102 - ISOLAMENTO"));

  // One sector: its beds and its counts only.
  f->cbxSetor->setCurrentIndex(f->cbxSetor->findData(3));
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test emits it itself to make the map take the new sector.
  Q_EMIT f->cbxSetor->activated(f->cbxSetor->currentIndex());
  EXPECT_EQ(Contagens(f), (QList<int>{0, 0, 0, 1}));
  EXPECT_EQ(Mapa(f), QStringList{QStringLiteral("301:1=3")});

  // The status filter keeps the counts and shows only the rooms with such a bed.
  f->cbxSetor->setCurrentIndex(0);
  Q_EMIT f->cbxSetor->activated(0);
  // The statuses start at entry 1 of the combo, hence the shift: slInterditado is 1 and sits at
  // entry 2.
  f->cbxStatus->setCurrentIndex(1 + slInterditado);
  Q_EMIT f->cbxStatus->activated(f->cbxStatus->currentIndex());
  EXPECT_EQ(Mapa(f), QStringList{QStringLiteral("102:2=1")});
  EXPECT_EQ(Contagens(f), (QList<int>{1, 1, 1, 4}));
  f->cbxStatus->setCurrentIndex(1 + slDisponivel);
  Q_EMIT f->cbxStatus->activated(f->cbxStatus->currentIndex());
  EXPECT_EQ(Mapa(f), (QStringList{QStringLiteral("101:1=3,2=3,3=3"), QStringLiteral("301:1=3")}));
}

TEST_F(MapaLeitos, ARefreshIsOneQueryAndOneThatFailsShowsNoOldStatuses) {
  auto* f = Abre();
  // The discharge is written behind the screen's back, so the map can learn of it only by reading
  // again. Bed 1 of room 102 then turns from occupied to available, and {1, 1, 1, 4} becomes {0,
  // 1, 1, 5}.
  Exec(db(), QStringLiteral("UPDATE INT_INTERNAMENTO SET DT_ALTA = '02.02.2026', CD_TIPO_ALTA = 1"));
  QStringList consultas;
  // The hook serves as a recorder here: returning false lets the statement run, and its text is
  // kept so that the number of queries in one Atualiza can be counted.
  sql::InjetarFalha([&consultas](const QString& q) {
    consultas << q;
    return false;
  });
  ASSERT_TRUE(f->Atualiza());
  sql::RemoverFalha();
  ASSERT_EQ(consultas.size(), 1) << consultas.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(consultas.first().contains(QLatin1String("PP_INT_GET_STATUS_ATUAL_LEITOS")));
  EXPECT_EQ(Contagens(f), (QList<int>{0, 1, 1, 5}));

  // This time the hook makes the status query fail. The map must then drop the counts and rooms of
  // the last good read, since a stale bed status would look like a current one.
  sql::InjetarFalha([](const QString& q) { return q.contains(QLatin1String("PP_INT_GET_STATUS_ATUAL_LEITOS")); });
  EXPECT_FALSE(f->Atualiza());
  sql::RemoverFalha();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível verificar os status dos leitos: ")));
  EXPECT_EQ(Contagens(f), (QList<int>{0, 0, 0, 0}));
  EXPECT_TRUE(f->QuartosVisiveis().isEmpty());
}

TEST_F(MapaLeitos, DoubleClickingATileOpensThatBedAndTheMapIsReadAgain) {
  auto* f = Abre();
  const auto quarto = f->QuartosVisiveis().value(1);
  ASSERT_EQ(quarto.Quarto, 102);
  bool aberto = false;
  // The handler has to be in place before the double click, because the bed screen opens modally
  // inside it. If no screen opened, the checks in the handler would not run at all, which is why
  // aberto is tested afterwards.
  modal.Expect([&](QWidget* w) {
    auto* leito = qobject_cast<TfrmCadLeito*>(w);
    ASSERT_TRUE(leito);
    aberto = true;
    EXPECT_EQ(leito->QuartoAtual(), 102);
    EXPECT_EQ(leito->ZQDataSet1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(leito->ZQDataSet1->FieldByName(QStringLiteral("CD_LEITO"))->AsInteger(), 3);
    // Activated there; the map shows it when the bed screen closes.
    leito->chkLeitoAtivo->setChecked(true);
    EXPECT_TRUE(leito->BitBtn1Click());
  });
  // Tiles are numbered from 0, so tile 2 is bed 3, the inactive one. Once it is activated and
  // saved, the counts go from {1, 1, 1, 4} to {1, 1, 0, 5}.
  QTest::mouseDClick(quarto.Tiles, Qt::LeftButton, {}, quarto.Tiles->RetanguloDoTile(2).center());
  EXPECT_TRUE(aberto);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(Contagens(f), (QList<int>{1, 1, 0, 5}));
}

}  // namespace
