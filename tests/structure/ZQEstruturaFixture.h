/*
 * Builds one small hospital before a test runs and offers helpers that add dated history to it.
 * SetUp runs the base screen setup first, then inserts the rows in the order they refer to one
 * another, and ends with an active status row per bed. The helpers write straight to the tables by
 * SQL, past the screens and services, so a test can set up a state that the tested code then has
 * to judge. Their arguments are pasted into the SQL text, so they must hold no quotes, and dates
 * go day first.
 */
#pragma once
// Rows every structure test starts from: sector 1 (inpatient), sector 2 (not inpatient),
// room types 1 (active) and 2 (inactive), medical area 1, room 101 of sector 1 with beds 1..3,
// and a patient for stays.

#include "support/ZQScreenTest.h"

namespace zq::test {

class EstruturaTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Room 101 points at sector 1, type 1 and area 1, so those rows go in before it and the beds
    // after it. Bed 3 gets type 'X' on purpose: the bed screen test needs a type it does not
    // offer.
    for (const char* s : {
             "INSERT INTO SETORES (CODIGO, SETOR, INTERNAMENTO) VALUES (1, 'ALA A', 'T')",
             "INSERT INTO SETORES (CODIGO, SETOR, INTERNAMENTO, IS_FATURAMENTO) VALUES (2, 'FARMACIA', 'F', 'F')",
             "INSERT INTO INT_TIPO_QUARTO VALUES (1, 'ENFERMARIA', 'T')",
             "INSERT INTO INT_TIPO_QUARTO VALUES (2, 'SUITE ANTIGA', 'F')",
             "INSERT INTO GLO_ESPECIALIDADES VALUES (1, 'CLINICA', 'T')",
             "INSERT INTO INT_QUARTO (CD_QUARTO, NM_QUARTO, CD_TIPO_QUARTO, CD_SETOR, CD_ESPECIALIDADE) "
             "VALUES (101, 'QUARTO 101', 1, 1, 1)",
             "INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (101, 1, 'I')",
             "INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (101, 2, 'I')",
             "INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (101, 3, 'X')",
             "INSERT INTO CLIENTES (REGISTRO, NOME) VALUES (1, 'PACIENTE')",
         })
      Exec(db(), QString::fromUtf8(s));
    // A bed without a status row counts as inactive, so the beds need these rows to start out
    // available.
    for (int leito : {1, 2, 3}) Status(101, leito, "T", "01.01.2026");
  }

 public:
  void Status(int quarto, int leito, const char* ativo, const char* quando) {
    Exec(db(), QStringLiteral("INSERT INTO INT_STATUS_LEITOS (CD_STATUS, CD_QUARTO, CD_LEITO, FL_ATIVO, DT_STATUS) "
                              "VALUES (GEN_ID(GEN_INT_STATUS_LEITOS, 1), %1, %2, '%3', '%4')")
                   .arg(quarto).arg(leito).arg(QLatin1String(ativo), QLatin1String(quando)));
  }
  // A stay in the bed from `desde`, discharged at `ate` (null: still there).
  void Internamento(int quarto, int leito, const char* desde, const char* ate = nullptr) {
    // Static, so the numbers go on across tests in the same run: the first stay is 1001, the next
    // 1002.
    static int n = 0;
    // Stays may be added several times in one test; the NOT EXISTS keeps the discharge type from
    // being inserted twice.
    Exec(db(), QStringLiteral("INSERT INTO INT_TIPO_ALTA (CD_TIPO_ALTA, NM_TIPO_ALTA) SELECT 1, 'ALTA' FROM RDB$DATABASE "
                              "WHERE NOT EXISTS (SELECT 1 FROM INT_TIPO_ALTA WHERE CD_TIPO_ALTA = 1)"));
    // Discharge date and discharge type go together: both set, or both NULL for a patient still in
    // the bed.
    Exec(db(), QStringLiteral("INSERT INTO INT_INTERNAMENTO (CD_INTERNAMENTO, CD_PACIENTE, DT_INTERNAMENTO, DT_ALTA, "
                              "CD_TIPO_ALTA, CD_QUARTO, CD_LEITO) VALUES (%1, 1, '%2', %3, %4, %5, %6)")
                   .arg(++n + 1000)
                   .arg(QLatin1String(desde), ate ? QStringLiteral("'%1'").arg(QLatin1String(ate)) : QStringLiteral("NULL"),
                        ate ? QStringLiteral("1") : QStringLiteral("NULL"))
                   .arg(quarto)
                   .arg(leito));
  }
  // Without `ate` the end is NULL and the interdiction stays open from `desde` onwards.
  void Interdicao(int quarto, int leito, const char* desde, const char* ate = nullptr) {
    Exec(db(), QStringLiteral("INSERT INTO INT_INTERDICAO_LEITO (CD_INTERDICAO, CD_QUARTO, CD_LEITO, DT_INICIO, DT_FIM) "
                              "VALUES (GEN_ID(GEN_INT_INTERDICAO_LEITO, 1), %1, %2, '%3', %4)")
                   .arg(quarto)
                   .arg(leito)
                   .arg(QLatin1String(desde), ate ? QStringLiteral("'%1'").arg(QLatin1String(ate)) : QStringLiteral("NULL")));
  }
  // Also reads a single numeric column, not just COUNT(*). A null value comes back as 0.
  int Count(const QString& sql) const { return Scalar(db(), sql).toInt(); }
};

}  // namespace zq::test
