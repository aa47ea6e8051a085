/*
 * Gives the billing tests a small set of known rows and short ways to read results back. SetUp
 * inserts the rows once the base fixture is ready, and the tests then drive the screens and
 * compare the tables through Row and Count. The tests rely on the exact codes, prices and number
 * of rows here, so a row added to this data can change the totals they expect. TearDown also
 * clears any injected SQL failure.
 */
#pragma once
// A small billing fixture: groups, TISS codes, four tables of different domains and kinds,
// a few items, size classes and references to items.

#include "data/ZQSql.h"
#include "support/ZQScreenTest.h"

#include <ostream>

// GoogleTest finds these printers by argument-dependent lookup, so they stand in the global
// namespace, where the Qt types are. Being inline lets several test files include them.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// The type name follows the value, so that a mismatch between 25 as a number and "25" as text can
// be told apart in the failure message.
inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString()) << ':' << v.typeName();
}

namespace zq::test {

class FaturamentoTeste : public ScreenTest {
 protected:
  // Table 1 gets one active and one inactive item and table 2 gets one, three in all. Item 1 has
  // unit value 2 and divisor 5, hence its total of 10. The sequences are moved to 9, past the
  // numbers given by hand, so new records do not collide with them.
  void SetUp() override {
    ScreenTest::SetUp();
    // Groups come first, then the tables that name them, then items and size classes, so each row
    // finds what it refers to.
    for (const char* sql : {
             "INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('03.000', 'MATERIAIS E MEDICAMENTOS', 'T')",
             "INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('03.001', 'MEDICAMENTOS', 'T')",
             "INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('03.002', 'MATERIAIS', 'T')",
             "INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('03.009', 'INATIVO', 'F')",
             "INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('04.001', 'PROCEDIMENTOS', 'T')",
             "INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('05.000', 'HONORARIOS', 'T')",
             "INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('05.001', 'CONSULTAS', 'T')",
             // 1: domain 5 with the price list (MED); 2: domain 2 (HON); 3: domain 4 (HON);
             // 4: no TISS (MAT); 5: domain 5 without the price list (MAT); 6: inactive.
             "INSERT INTO FAT_CONF_TABELAS (CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO, CD_TISS, FL_BRASINDICE) "
             "VALUES (1, 'BRASINDICE', 'MED', '03.000', 6, 'T')",
             "INSERT INTO FAT_CONF_TABELAS (CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO, CD_TISS) "
             "VALUES (2, 'AMB 92', 'HON', '05.000', 3)",
             "INSERT INTO FAT_CONF_TABELAS (CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO, CD_TISS) "
             "VALUES (3, 'AMB 99', 'HON', '05.000', 5)",
             "INSERT INTO FAT_CONF_TABELAS (CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO) "
             "VALUES (4, 'PROPRIA MATERIAIS', 'MAT', '03.000')",
             "INSERT INTO FAT_CONF_TABELAS (CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO, CD_TISS) "
             "VALUES (5, 'SIMPRO SEM LISTA', 'MAT', '03.000', 6)",
             "INSERT INTO FAT_CONF_TABELAS (CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO, FL_ATIVO) "
             "VALUES (6, 'DESATIVADA', 'MAT', '03.000', 'F')",
             "INSERT INTO FAT_CONF_TABELAS_DET_VALOR (CD_ITEM, CD_TABELA, CD_ITEM_TXT, CD_APRESENTACAO_TXT, NM_COMPLETO, "
             "NM_REDUZIDO, CD_GRUPO, VL_UNIT, NR_DIVISOR, VL_TOTAL) VALUES (1, 1, '90000001', 'AMP', 'DIPIRONA 1G', "
             "'DIPIRONA 1G', '03.001', 2, 5, 10)",
             "INSERT INTO FAT_CONF_TABELAS_DET_VALOR (CD_ITEM, CD_TABELA, CD_ITEM_TXT, CD_APRESENTACAO_TXT, NM_COMPLETO, "
             "NM_REDUZIDO, CD_GRUPO, FL_ATIVO) VALUES (2, 1, '90000002', 'FR', 'SORO 500ML', 'SORO 500ML', '03.001', 'F')",
             "INSERT INTO FAT_CONF_TABELAS_DET_VALOR (CD_ITEM, CD_TABELA, CD_ITEM_TXT, CD_APRESENTACAO_TXT, NM_COMPLETO, "
             "NM_REDUZIDO, CD_GRUPO) VALUES (3, 2, '10101012', 'UN', 'CONSULTA', 'CONSULTA', '05.001')",
             "ALTER SEQUENCE GK_FAT_CONF_TABELAS_DE_77EF0025 RESTART WITH 9",
             "INSERT INTO FAT_CONF_TABELAS_PORTE (ID, CD_TABELA, TP_PORTE, CD_PORTE, TP_VL_PORTE, VL_PORTE) "
             "VALUES (1, 2, 'A', 'P1', 'V', 10.5)",
             "INSERT INTO FAT_CONF_TABELAS_PORTE (ID, CD_TABELA, TP_PORTE, CD_PORTE, TP_VL_PORTE, VL_PORTE) "
             "VALUES (2, 2, 'C', 'P2', 'C', 3)",
             "INSERT INTO FAT_CONF_TABELAS_PORTE (ID, CD_TABELA, TP_PORTE, CD_PORTE, TP_VL_PORTE, VL_PORTE, FL_ATIVO) "
             "VALUES (3, 2, 'C', 'P3', 'U', 7.25, 'F')",
             "ALTER SEQUENCE GK_FAT_CONF_TABELAS_PORTE_ID RESTART WITH 9",
             "INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, CONCENTRACAO) VALUES (42, 'GAZE', 'MAT', 'PACOTE')",
             "INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, CONCENTRACAO) VALUES (43, 'DIPIRONA', 'MED', 'AMPOLA')",
         })
      Exec(db(), QString::fromUtf8(sql));
  }
  // A failing ASSERT leaves a test before its own RemoverFalha, so the failure is removed here
  // too, ahead of the base TearDown.
  void TearDown() override {
    zq::sql::RemoverFalha();
    ScreenTest::TearDown();
  }
  // Gives an empty list when there is no row, so the comparison fails instead of reading past the
  // end.
  QVariantList Row(const QString& sql) const { return Rows(sql).value(0); }
  int Count(const QString& sql) const { return Scalar(db(), sql).toInt(); }
};

}  // namespace zq::test
