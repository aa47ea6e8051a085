// Competences: at most two open, the open periods and the dates they accept.

#include "EstoqueTeste.h"

using namespace zq::test;

namespace {
QString abertas(const QSqlDatabase& db) {
  return Scalar(db, QStringLiteral("SELECT LIST(ANO || '/' || MES, ' ') FROM (SELECT ANO, MES FROM ESTCOMPETENCIA "
                                   "WHERE FL_ATIVO = 'T' ORDER BY ANO, MES)"))
      .toString();
}
}  // namespace

TEST_F(EstoqueTeste, CriarOFormularioAbreOMesCorrente) {
  const QDate hoje = QDate::currentDate();
  EXPECT_TRUE(est().ExisteCompetencia(hoje.year(), hoje.month()));
  EXPECT_EQ(est().CountCompetenciasAbertas(), 1);
  // A month closed by hand is opened again by the next stock screen.
  EXPECT_TRUE(est().FechaCompetencia());
  EXPECT_EQ(est().CountCompetenciasAbertas(), 0);
  TEstMotor outro;
  EXPECT_EQ(est().CountCompetenciasAbertas(), 1);
}

TEST_F(EstoqueTeste, NoMaximoDuasAbertasFechandoAMaisAntiga) {
  Exec(db(), QStringLiteral("DELETE FROM ESTCOMPETENCIA"));
  est().AbreCompetencia(2025, 11);
  est().AbreCompetencia(2025, 12);
  EXPECT_EQ(abertas(db()), QStringLiteral("2025/11 2025/12"));
  // Opening an older month inserts it and closes it again at once.
  est().AbreCompetencia(2025, 10);
  EXPECT_TRUE(est().ExisteCompetencia(2025, 10));
  EXPECT_EQ(abertas(db()), QStringLiteral("2025/11 2025/12"));
  // A new month closes the oldest.
  est().AbreCompetencia(2026, 1);
  EXPECT_EQ(abertas(db()), QStringLiteral("2025/12 2026/1"));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTCOMPETENCIA")), 4);
  // Closing a month that has no row changes nothing and reports the statement's success.
  EXPECT_TRUE(est().FechaCompetencia(1999, 1));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTCOMPETENCIA")), 4);
}

TEST_F(EstoqueTeste, PeriodosAbertosEDatasValidas) {
  Exec(db(), QStringLiteral("DELETE FROM ESTCOMPETENCIA"));
  Exec(db(), QStringLiteral("INSERT INTO ESTCOMPETENCIA (ANO, MES, FL_ATIVO) VALUES (2025, 9, 'T')"));
  // One open month: both periods are that month.
  TCompetenciasAbertas c = est().GetCompetenciasAbertas();
  EXPECT_EQ(c.Inicio1, QDate(2025, 9, 1));
  EXPECT_EQ(c.Fim1, QDate(2025, 9, 30));
  EXPECT_EQ(c.Inicio2, c.Inicio1);
  EXPECT_EQ(c.Fim2, c.Fim1);
  // The periods come in text order of year and month: September above December.
  Exec(db(), QStringLiteral("INSERT INTO ESTCOMPETENCIA (ANO, MES, FL_ATIVO) VALUES (2025, 12, 'T')"));
  c = est().GetCompetenciasAbertas();
  EXPECT_EQ(c.Inicio1, QDate(2025, 9, 1));
  EXPECT_EQ(c.Inicio2, QDate(2025, 12, 1));
  EXPECT_EQ(c.Fim2, QDate(2025, 12, 31));

  Exec(db(), QStringLiteral("UPDATE ESTCOMPETENCIA SET MES = 11 WHERE MES = 9"));
  const struct {
    QDateTime quando;
    bool valida;
  } casos[] = {
      {QDateTime(QDate(2025, 11, 30), QTime(23, 59)), true},
      {QDateTime(QDate(2025, 11, 1), QTime(0, 0)), true},
      {QDateTime(QDate(2025, 12, 31), QTime(12, 0)), true},
      {QDateTime(QDate(2026, 1, 1), QTime(0, 0)), false},
      {QDateTime(QDate(2025, 10, 31), QTime(23, 59)), false},
  };
  for (const auto& caso : casos)
    EXPECT_EQ(est().DataValidaParaOLancamento(caso.quando), caso.valida) << caso.quando.toString().toStdString();
  // No open competence: no date is valid.
  Exec(db(), QStringLiteral("UPDATE ESTCOMPETENCIA SET FL_ATIVO = 'F'"));
  EXPECT_FALSE(est().DataValidaParaOLancamento(QDateTime(QDate(2025, 11, 30), QTime(1, 0))));
}

TEST_F(EstoqueTeste, CarimboDaCompetencia) {
  Exec(db(), QStringLiteral("INSERT INTO ESTCOMPETENCIA (ANO, MES, FL_ATIVO) VALUES (2025, 11, 'T')"));
  const int nf = est().EstGetNovoMovimentoByOperacao(opEAC);
  AddItem(nf, QStringLiteral("EAC"), I(1, 0, 1, 1, 1, QDate(2025, 11, 3)));
  AddItem(nf, QStringLiteral("EAC"), I(2, 0, 1, 1, 1, QDate(2025, 11, 17)));
  // Month before year.
  EXPECT_EQ(est().GetDTUltimoMovimentoCompetencia(11, 2025), QDate(2025, 11, 17));
  EXPECT_FALSE(est().GetDTUltimoMovimentoCompetencia(12, 2025).isValid());
  EXPECT_TRUE(est().SetaDadosCompetencia(2025, 11, true));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT DT_ULTIMA_MOVIMENTACAO FROM ESTCOMPETENCIA WHERE MES = 11")).toDate(),
            QDate(2025, 11, 17));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT IS_REPROCESSADO FROM ESTCOMPETENCIA WHERE MES = 11")).toString(),
            QStringLiteral("T"));
  // Reprocessing stamps 'F'.
  ASSERT_TRUE(est().ReprocessaEstoque(1, 1, 2025, 11, false, false));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT IS_REPROCESSADO FROM ESTCOMPETENCIA WHERE MES = 11")).toString(),
            QStringLiteral("F"));
}
