// The inpatient-structure services on a real database: bed status at a moment from its
// history, stays and interdictions; activation, deactivation, the room log and the sectors.
#include "ZQEstruturaFixture.h"
#include "data/ZQSql.h"
#include "structure/ZQEstruturaServices.h"

using namespace zq;
using namespace zq::test;
using namespace zq::estrutura;

namespace {

// Runs the structure services against a database and checks what they return as well as the rows
// they write. Tests build a bed's past from activation rows, stays and interdictions, then ask for
// its status at a moment, both through GetStatusLeito and through the bed map procedure, which
// must agree. The remaining tests cover changes of status, the checks on past use and
// interdiction, the room log and the totals kept on a sector. The service object s is a fixture
// member, so LastError refers to the latest refusal within the same test.
class EstruturaServicos : public EstruturaTest {
 protected:
  TZQEstruturaServices s;
};

// The text must match the pattern exactly, time included; otherwise Qt returns an invalid
// QDateTime. Tests that want the status as of now pass an empty value instead.
QDateTime Em(const char* texto) { return QDateTime::fromString(QString::fromLatin1(texto), QStringLiteral("dd.MM.yyyy hh:mm")); }

TEST_F(EstruturaServicos, StatusOfABedAtAMomentFollowsItsHistory) {
  // Bed 5 of room 101 gets the rows of each case; the status is asked at each moment.
  struct Caso {
    const char* nome;
    // The history is a function taking the fixture, so the table can hold the steps of each case
    // and the loop runs them only after the previous case has been cleared.
    std::function<void(EstruturaServicos&)> historia;
    const char* momento;
    int esperado;
  };
  const Caso casos[] = {
      {"sem historico", [](EstruturaServicos&) {}, "10.03.2026 12:00", slInativo},
      {"ativado antes", [](EstruturaServicos& t) { t.Status(101, 5, "T", "01.03.2026"); }, "10.03.2026 12:00", slDisponivel},
      {"ativado depois do momento", [](EstruturaServicos& t) { t.Status(101, 5, "T", "20.03.2026"); }, "10.03.2026 12:00",
       slInativo},
      {"desativado depois de ativado",
       [](EstruturaServicos& t) {
         t.Status(101, 5, "T", "01.03.2026");
         // By 10 March the latest row is the deactivation of 5 March, so the bed is inactive.
         t.Status(101, 5, "F", "05.03.2026");
       },
       "10.03.2026 12:00", slInativo},
      {"antes da desativacao",
       [](EstruturaServicos& t) {
         t.Status(101, 5, "T", "01.03.2026");
         // Same history as the previous case, asked on 4 March: the row of 5 March is still in the
         // future and only the activation counts.
         t.Status(101, 5, "F", "05.03.2026");
       },
       "04.03.2026 12:00", slDisponivel},
      {"internado",
       [](EstruturaServicos& t) {
         t.Status(101, 5, "T", "01.03.2026");
         t.Internamento(101, 5, "09.03.2026 08:00");
       },
       "10.03.2026 12:00", slOcupado},
      {"depois da alta",
       [](EstruturaServicos& t) {
         t.Status(101, 5, "T", "01.03.2026");
         // Discharge at 09:00 and the question at 12:00 fall on the same day, so the time has to
         // be compared, not just the date.
         t.Internamento(101, 5, "09.03.2026 08:00", "10.03.2026 09:00");
       },
       "10.03.2026 12:00", slDisponivel},
      {"interditado",
       [](EstruturaServicos& t) {
         t.Status(101, 5, "T", "01.03.2026");
         // 10 March lies between the start on the 8th and the end on the 15th.
         t.Interdicao(101, 5, "08.03.2026", "15.03.2026");
       },
       "10.03.2026 12:00", slInterditado},
      {"interdicao encerrada",
       [](EstruturaServicos& t) {
         t.Status(101, 5, "T", "01.03.2026");
         t.Interdicao(101, 5, "08.03.2026", "09.03.2026");
       },
       "10.03.2026 12:00", slDisponivel},
      {"ocupado vale mais que interditado",
       [](EstruturaServicos& t) {
         t.Status(101, 5, "T", "01.03.2026");
         t.Interdicao(101, 5, "08.03.2026");
         // Both the interdiction, which has no end, and the stay are in force on the 10th; the
         // stay decides the status.
         t.Internamento(101, 5, "09.03.2026 08:00");
       },
       "10.03.2026 12:00", slOcupado},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The cases share one database, so stays, interdictions and the status rows of bed 5 are
    // emptied before each. A row left over from one case would change the answer of the next.
    Exec(db(), QStringLiteral("DELETE FROM INT_INTERNAMENTO"));
    Exec(db(), QStringLiteral("DELETE FROM INT_INTERDICAO_LEITO"));
    Exec(db(), QStringLiteral("DELETE FROM INT_STATUS_LEITOS WHERE CD_LEITO = 5"));
    // Creates bed 5 on the first pass and simply finds it on later ones, so the statement can be
    // repeated without a duplicate key.
    Exec(db(), QStringLiteral("UPDATE OR INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (101, 5, 'I')"));
    c.historia(*this);
    EXPECT_EQ(s.GetStatusLeito(101, 5, Em(c.momento)), c.esperado);
    // The bed map of the same moment agrees.
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT STATUS FROM PP_INT_GET_MAPA_LEITOS('%1') WHERE CD_QUARTO = 101 AND "
                                          "CD_LEITO = 5")
                               .arg(Em(c.momento).toString(QStringLiteral("dd.MM.yyyy hh:mm"))))
                  .toString()
                  .trimmed(),
              TextoStatusLeito(c.esperado));
  }
}

// The map reads a room's histories in one pass: each bed must get its own rows only, whatever
// its neighbours hold; sectors come in order before room numbers.
TEST_F(EstruturaServicos, TheMapGivesEveryBedOfARoomItsOwnStatusInSectorAndRoomOrder) {
  Exec(db(), QStringLiteral("INSERT INTO SETORES (CODIGO, SETOR, INTERNAMENTO) VALUES (3, 'ALA C', 'T')"));
  // Room 90 has the lowest number but belongs to the highest sector. It must come last in the map,
  // which tells sector order apart from plain room order.
  Exec(db(), QStringLiteral("INSERT INTO INT_QUARTO (CD_QUARTO, CD_TIPO_QUARTO, CD_SETOR) VALUES (90, 1, 3)"));
  Exec(db(), QStringLiteral("INSERT INTO INT_QUARTO (CD_QUARTO, CD_TIPO_QUARTO, CD_SETOR) VALUES (150, 1, 1)"));
  // Bed 7 is inserted first so that the expected order 1 to 8 cannot come from the order of
  // insertion.
  for (int leito : {7, 1, 2, 3, 4, 5, 6, 8})
    Exec(db(), QStringLiteral("INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (150, %1, 'I')").arg(leito));
  Exec(db(), QStringLiteral("INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (90, 1, 'I')"));
  Status(90, 1, "T", "01.01.2026");
  Status(150, 1, "T", "01.01.2026");  // 1: activated, then deactivated
  Status(150, 1, "F", "01.02.2026");
  // 2: never activated
  Status(150, 3, "T", "01.01.2026");  // 3: a stay that ended
  Internamento(150, 3, "01.02.2026 08:00", "05.02.2026 08:00");
  Status(150, 4, "T", "01.01.2026");  // 4: an old stay and a current one
  // The finished stay must not hide the open one that follows; bed 4 is expected as occupied.
  Internamento(150, 4, "01.01.2026 08:00", "02.01.2026 08:00");
  Internamento(150, 4, "01.03.2026 08:00");
  Status(150, 5, "T", "01.01.2026");  // 5: interdicted
  Interdicao(150, 5, "01.03.2026");
  Status(150, 6, "F", "01.01.2026");  // 6: rows at the same moment, the later key counts
  // Both rows carry the same date, so the date alone cannot decide. The activation was written
  // last and wins, making bed 6 available.
  Status(150, 6, "T", "01.01.2026");
  Status(150, 7, "T", "20.03.2026");  // 7: activated after the moment
  Status(150, 8, "T", "01.01.2026");  // 8: available; a stay of a bed that does not exist
  // Bed 9 has no row in INT_LEITO. Its open stay must neither add a line to the map nor spill over
  // to bed 8, the last one read before it.
  Internamento(150, 9, "01.03.2026 08:00");
  const QList<QVariantList> mapa = Rows(
      QStringLiteral("SELECT CD_SETOR, CD_QUARTO, CD_LEITO, STATUS_ORD FROM PP_INT_GET_MAPA_LEITOS('10.03.2026 12:00')"));
  QStringList linhas;
  for (const QVariantList& r : mapa)
    linhas << QStringLiteral("%1/%2/%3=%4").arg(r[0].toInt()).arg(r[1].toInt()).arg(r[2].toInt()).arg(r[3].toInt());
  // A line reads sector/room/bed=status, where 0 is occupied, 1 interdicted, 2 inactive and 3
  // available. So 1/150/4=0 is bed 4 of room 150 in sector 1, occupied.
  EXPECT_EQ(linhas, (QStringList{QStringLiteral("1/101/1=3"), QStringLiteral("1/101/2=3"), QStringLiteral("1/101/3=3"),
                                 QStringLiteral("1/150/1=2"), QStringLiteral("1/150/2=2"), QStringLiteral("1/150/3=3"),
                                 QStringLiteral("1/150/4=0"), QStringLiteral("1/150/5=1"), QStringLiteral("1/150/6=3"),
                                 QStringLiteral("1/150/7=2"), QStringLiteral("1/150/8=3"), QStringLiteral("3/90/1=3")}));
  // One bed asked alone gets the same answer.
  for (const auto& [leito, status] : std::initializer_list<std::pair<int, int>>{{4, slOcupado}, {6, slDisponivel}, {7, slInativo}})
    EXPECT_EQ(s.GetStatusLeito(150, leito, Em("10.03.2026 12:00")), status) << leito;
}

TEST_F(EstruturaServicos, ActivationWritesOnlyChangesAndAnOccupiedBedStaysActive) {
  // Queries again on each call, so the checks below follow the number of status rows of bed 1 as
  // it grows.
  const auto linhas = [&] {
    return Count(QStringLiteral("SELECT COUNT(*) FROM INT_STATUS_LEITOS WHERE CD_QUARTO = 101 AND CD_LEITO = 1"));
  };
  EXPECT_TRUE(s.AtivaLeito(101, 1));  // active already: nothing written
  EXPECT_EQ(linhas(), 1);
  EXPECT_TRUE(s.DesativaLeito(101, 1));
  EXPECT_EQ(s.GetStatusLeito(101, 1, {}), slInativo);
  // Deactivating an inactive bed succeeds without writing, so the count stays at 2: the original
  // activation and one deactivation.
  EXPECT_TRUE(s.DesativaLeito(101, 1));
  EXPECT_EQ(linhas(), 2);
  // Reactivating from a date before the deactivation would hide it: it takes effect now.
  EXPECT_TRUE(s.AtivaLeito(101, 1, Em("02.01.2026 00:00")));
  EXPECT_EQ(linhas(), 3);
  EXPECT_EQ(s.GetStatusLeito(101, 1, {}), slDisponivel);

  Internamento(101, 2, "01.02.2026 10:00");
  // The occupied bed is refused with a message in LastError that the bed form shows to the user
  // word for word.
  EXPECT_FALSE(s.DesativaLeito(101, 2));
  EXPECT_EQ(s.LastError(), QStringLiteral("Este leito está ocupado e não pode ser desativado, verifique!"));
  // One occupied bed blocks the whole room, and likewise the whole sector.
  EXPECT_FALSE(s.InativaLeitosDoQuarto(101));
  EXPECT_FALSE(s.InativaLeitosDoSetor(1));
  EXPECT_EQ(s.LeitosOcupadosDoSetor(1), 1);
  EXPECT_EQ(s.LeitosOcupadosDoQuarto(101), 1);
  // The only F row is the one written earlier for bed 1. Beds 1 and 3 were free and active, so the
  // refused room and sector calls changed no bed at all.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_STATUS_LEITOS WHERE FL_ATIVO = 'F'")), 1);
}

TEST_F(EstruturaServicos, ABedDeactivatedTodayIsInactiveAndTheSectorsBedsGoTogether) {
  EXPECT_TRUE(s.InativaLeitosDoSetor(1));
  // The empty moment asks for the current status, so a deactivation made just now must already
  // count.
  for (int leito : {1, 2, 3}) EXPECT_EQ(s.GetStatusLeito(101, leito, {}), slInativo) << leito;
  // One deactivation row for each of the three beds.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM INT_STATUS_LEITOS WHERE FL_ATIVO = 'F'")), 3);
}

TEST_F(EstruturaServicos, UsesAndInterdictionsOfSectorsRoomsAndBeds) {
  Exec(db(), QStringLiteral("INSERT INTO INT_QUARTO (CD_QUARTO, CD_SETOR) VALUES (102, 1)"));
  Exec(db(), QStringLiteral("INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO) VALUES (102, 1)"));
  // The last argument is the bed; -1 asks about the sector or room as a whole.
  EXPECT_TRUE(s.ItemMovimentouInternacao(tmSetor, 1, -1).SemLinhas());
  // The stay is in room 101 and the interdiction in room 102, both in sector 1. The sector
  // therefore answers yes to both checks, while each room answers yes to just one.
  Internamento(101, 2, "01.02.2026 10:00", "03.02.2026 10:00");
  Interdicao(102, 1, "01.02.2026");
  EXPECT_TRUE(s.ItemMovimentouInternacao(tmSetor, 1, -1).ComLinhas());
  EXPECT_TRUE(s.ItemMovimentouInternacao(tmQuartoLeito, 101, -1).ComLinhas());
  EXPECT_TRUE(s.ItemMovimentouInternacao(tmQuartoLeito, 101, 2).ComLinhas());
  // Room 101 was used, but by bed 2; asking for bed 1 must not pick up its neighbour's stay.
  EXPECT_TRUE(s.ItemMovimentouInternacao(tmQuartoLeito, 101, 1).SemLinhas());
  EXPECT_TRUE(s.ItemMovimentouInternacao(tmQuartoLeito, 102, -1).SemLinhas());
  EXPECT_TRUE(s.ItemJaInterditado(tmSetor, 1, -1).ComLinhas());
  EXPECT_TRUE(s.ItemJaInterditado(tmSetor, 2, -1).SemLinhas());
  EXPECT_TRUE(s.ItemJaInterditado(tmQuartoLeito, 102, -1).ComLinhas());
  EXPECT_TRUE(s.ItemJaInterditado(tmQuartoLeito, 101, 1).SemLinhas());
  bool ok = false;
  // The interdiction began on 1 February and has no end, so it is in force now. The flag ok tells
  // a real answer from a check that could not run.
  EXPECT_TRUE(s.ItemInterditadoNaData(tmQuartoLeito, {}, 102, 1, &ok).Interditado);
  EXPECT_TRUE(ok);
  // The day before the interdiction starts, the bed is not yet interdicted.
  EXPECT_FALSE(s.ItemInterditadoNaData(tmQuartoLeito, Em("31.01.2026 10:00"), 102, 1, &ok).Interditado);

  // A check that cannot run is never "no rows".
  sql::InjetarFalha([](const QString& q) { return q.contains(QLatin1String("INT_INTERNAMENTO")); });
  // Room 102 has no stays, so a working query would answer SemLinhas. Falhou is a separate
  // outcome, so a caller cannot take a database error as permission to delete.
  EXPECT_TRUE(s.ItemMovimentouInternacao(tmQuartoLeito, 102, -1).Falhou());
  sql::RemoverFalha();
}

TEST_F(EstruturaServicos, RoomLogAndSectorCounts) {
  EXPECT_TRUE(s.AtualizaQuartoLog(101, 1, 1, 1, Em("15.01.2026 00:00")));
  EXPECT_EQ(Rows(QStringLiteral("SELECT CD_TP_QUARTO, CD_ESPECIALIDADE, CD_SETOR, CAST(DT_LOG AS DATE) FROM INT_QUARTO_LOG")),
            (QList<QVariantList>{{1, 1, 1, QDate(2026, 1, 15)}}));
  // Both flags are turned off first, so finding T in them afterwards proves that the call set
  // them.
  Exec(db(), QStringLiteral("UPDATE SETORES SET INTERNAMENTO = 'F', IS_FATURAMENTO = 'F' WHERE CODIGO = 1"));
  // Recounts the sector as well as setting its flags: room 101 with its three beds gives
  // QT_QUARTOS 1 and QT_LEITOS 3.
  EXPECT_TRUE(s.AjustaSetorParaInternamento(1));
  EXPECT_EQ(Rows(QStringLiteral("SELECT QT_QUARTOS, QT_LEITOS, INTERNAMENTO, IS_FATURAMENTO FROM SETORES WHERE CODIGO = 1")),
            (QList<QVariantList>{{1, 3, QStringLiteral("T"), QStringLiteral("T")}}));
}

}  // namespace
