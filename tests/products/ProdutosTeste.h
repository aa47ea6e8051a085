/*
 * Puts a known set of rows in the database before each test and gives the tests short ways to
 * change it, open a form and read results back. Set-up runs the base fixture first and then the
 * inserts, so a derived fixture can add its own rows and open its form afterwards. Flag and stock
 * helpers write straight to the tables, past the screens; tests call them before the form action
 * that depends on them. Results are read from the tables and from the dialog texts collected in
 * the base fixture.
 */
#pragma once
// The product screens' fixture: a small register of groups, units, manufacturers, sub-stocks,
// reference products and products, and helpers to give a product stock.

#include "support/ZQScreenTest.h"

#include <QDate>
#include <ostream>

// Values read in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// The type name follows the value, so a mismatch between the number 1 and the text "1" can be seen
// in the failure message.
inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString()) << " (" << v.typeName() << ")";
}

namespace zq::test {

class ProdutosTeste : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Tests rely on the odd rows here: groups 1 and 2 are not analytic, while 1.03, DZ and
    // manufacturer 2 are inactive. Product 1 is a material with a barcode, product 2 a medicine
    // without one. The literals hold accents, hence fromUtf8 below.
    for (const char* sql : {
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('1', 'MATERIAIS', 'F')",
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('1.01', 'CURATIVOS', 'T')",
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('1.02', 'SERINGAS', 'T')",
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA, FL_ATIVO) VALUES ('1.03', 'ANTIGOS', 'T', 'F')",
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('2', 'MEDICAMENTOS', 'F')",
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('2.01', 'SOLUÇÕES', 'T')",
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('2.02', 'CONTROLADOS A/B', 'T')",
             "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('2.03', 'CONTROLADOS C', 'T')",
             "INSERT INTO ESTUNIDADE (SIGLA, DESCRICAO) VALUES ('UN', 'UNIDADE')",
             "INSERT INTO ESTUNIDADE (SIGLA, DESCRICAO) VALUES ('CX', 'CAIXA')",
             "INSERT INTO ESTUNIDADE (SIGLA, DESCRICAO, FL_ATIVO) VALUES ('DZ', 'DÚZIA', 'F')",
             "INSERT INTO EST_FABRICANTE (CD_FABRICANTE, NM_FABRICANTE) VALUES (1, 'LABORATÓRIO BRASIL')",
             "INSERT INTO EST_FABRICANTE (CD_FABRICANTE, NM_FABRICANTE, FL_STATUS) VALUES (2, 'FECHADO', 'F')",
             "INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO) VALUES (1, 'FARMÁCIA')",
             "INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO) VALUES (2, 'POSTO 2')",
             "INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, CD_UNIDADE, "
             "FL_MAT_MED, DT_CADASTRO) VALUES (1, 'GAZE', '1.01', 'PACOTE', 'UN', 'MAT', '01.01.2020')",
             "INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, CD_UNIDADE, "
             "FL_MAT_MED, DT_CADASTRO) VALUES (2, 'DIPIRONA', '2.01', 'AMPOLA 2 ML', 'CX', 'MED', '01.01.2020')",
             "INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, GRUPO, UNIDADE, CONCENTRACAO, CD_BARCODE) "
             "VALUES (1, 'GAZE ESTÉRIL', 'MAT', '1.01', 'UN', 'PACOTE 10', '7891000100103')",
             "INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, GRUPO, UNIDADE, CONCENTRACAO) "
             "VALUES (2, 'DIPIRONA 500 MG', 'MED', '2.01', 'CX', 'AMPOLA')",
         })
      Exec(db(), QString::fromUtf8(sql));
  }

  // The reference-cost flag of the company, as the host reads it.
  void CustoReferencia(bool on) {
    // There is no WHERE, so each EMPRESA row takes the flag. Tests set it before they open the
    // form.
    Exec(db(), QStringLiteral("UPDATE EMPRESA SET FL_CUSTO_REFERENCIA = '%1'").arg(on ? 'T' : 'F'));
    host->zqInfoEmpresaClean();
  }
  // A configuration value of the materials configuration.
  void ConfigMateriais(const QString& chave, const QString& valor) {
    // MATCHING makes a second call with the same key replace the value instead of adding a row.
    // The two-argument arg fills both markers in one pass, so a "%1" inside the value stays as it
    // is.
    Exec(db(), QStringLiteral("UPDATE OR INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, CD_REGISTRO, DS_EXTRA, VL_CONFIG) "
                              "VALUES ('ZQMATERIAIS', '%1', 1, '', '', '%2') MATCHING (NM_TABELA, NM_CHAVE, NR_SISTEMA, "
                              "CD_REGISTRO, DS_EXTRA)")
                   .arg(chave, valor));
  }
  // An adjustment entry of `quantidade` units of the product into the sub-stock, dated `data`.
  void Entrada(int produto, int subestoque, double quantidade, const QDate& data = QDate::currentDate()) {
    // One number serves the header and its item: the first call writes 1001 as NUMERO, CODIGO and
    // CONTROL, the next 1002.
    const int n = ++FMovimentos;
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO, REG_CONFIRMADO) VALUES (%1, 'EAC', 'T')")
                   .arg(n + 1000));
    // Chained arg calls fill the lowest marker left, so their order must follow the column list. A
    // quantity of 2.5 is written with a point, whatever the locale.
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_DESTINO, QUANTIDADE, "
                              "CUSTO_NF, DATA_MOVIMENTO, TIPO_OPERACAO, REG_CONFIRMADO) VALUES (%1, %2, %3, %4, %5, 2, "
                              "'%6', 'EAC', 'T')")
                   .arg(n + 1000)
                   .arg(produto)
                   .arg(n + 1000)
                   .arg(subestoque)
                   .arg(quantidade)
                   .arg(data.toString(QStringLiteral("dd.MM.yyyy"))));
  }
  // A stored monthly balance (as reprocessing writes it).
  void Saldo(int produto, int subestoque, int ano, int mes, double quantidade) {
    // There is one row per product, sub-stock, year and month; repeating a call overwrites its
    // quantity.
    Exec(db(), QStringLiteral("UPDATE OR INSERT INTO ESTPRODUTOESTOQUE (CODPRODUTO, CODSUBESTOQUE, ANO, MES, QUANTIDADE, "
                              "CUSTOMEDIO) VALUES (%1, %2, %3, %4, %5, 2) MATCHING (CODPRODUTO, CODSUBESTOQUE, ANO, MES)")
                   .arg(produto)
                   .arg(subestoque)
                   .arg(ano)
                   .arg(mes)
                   .arg(quantidade));
  }
  // Extra arguments go to the form's constructor after a null parent. The form has been shown and
  // settled before the caller gets it, and callers hold the pointer without deleting it.
  template <class T, class... Args>
  T* Abre(Args&&... args) {
    T* form = Keep(new T(nullptr, std::forward<Args>(args)...));
    Show(form);
    Settle();
    return form;
  }
  // Gives the first row, or an empty list when nothing matches, so a comparison fails instead of
  // reading out of range.
  QVariantList Row(const QString& sql) const { return Rows(sql).value(0); }
  // An empty result is how tests assert that no message came up; two messages read as "a|b".
  QString Joined() const { return dialogs.Texts().join(QLatin1Char('|')); }

 private:
  // GoogleTest builds a new fixture object per test, so numbering starts again at 1001 each time.
  int FMovimentos = 0;
};

}  // namespace zq::test
