/*
 * Provides the fixture that client tests derive from, with a small database whose identifiers are
 * fixed so tests can name rows directly. SetUp runs before each test and inserts cities,
 * professions, plans and discharge types first, then the clients, and last the rows that refer to
 * both. Cliente does the client inserts with bound values, since several columns may be NULL. The
 * printing overloads make Qt values legible in googletest messages.
 */
#pragma once
// A register to try the client screens on: the hospital, cities, health plans, professions
// and a few clients, some hospitalised.

#include "support/ZQScreenTest.h"

#include <QSqlQuery>
#include <QVariant>
#include <ostream>

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// These overloads stay in the global namespace because googletest finds them by argument-dependent
// lookup, and the Qt types live there.
inline void PrintTo(const QList<QString>& l, std::ostream* os) {
  *os << '{';
  // A list of a and b prints as { "a" "b" }, and an empty one as { }.
  for (const QString& s : l) *os << " \"" << s.toStdString() << '"';
  *os << " }";
}
// Prints NULL explicitly, since toString gives an empty string for both a null and an empty value.
inline void PrintTo(const QVariant& v, std::ostream* os) {
  *os << (v.isNull() ? std::string("NULL") : v.toString().toStdString());
}

namespace zq::test {

// Valid documents (check digits computed from the rules).
inline const QString kCpfJose = QStringLiteral("52998224725");
// SetUp gives the Livre numbers to no client, so a test can enter them without meeting a
// duplicate. Check digits of this one: the weighted sum 162 leaves 8 modulo 11, giving 11 - 8 = 3;
// the second sum, 204, leaves 6, giving 5.
inline const QString kCpfLivre = QStringLiteral("11144477735");
inline const QString kCpfLivre2 = QStringLiteral("39053344705");
inline const QString kPisLivre = QStringLiteral("12056605076");
// Weighted 15 down to 1, the digits add up to 396, which is 36 times 11, as the check requires.
inline const QString kCnsLivre = QStringLiteral("270123456780004");

class ClientesTest : public ScreenTest {
 protected:
  void SetUp() override {
    // Must come first, as everything below uses the database and host of the base fixture.
    ScreenTest::SetUp();
    Exec(db(), "INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF) VALUES (1, 'CURITIBA', '4106902', NULL, 'PR')");
    Exec(db(), "INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF) VALUES (2, 'SÃO PAULO', '3550308', NULL, 'SP')");
    Exec(db(), "INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF) VALUES (6, 'QUATRO BARRAS', '4120804', '83420000', 'PR')");
    // The inactive row. Professions and plans get one too, but for plans the column is ATIVO, not
    // FL_ATIVO.
    Exec(db(), "INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, CEP, UF, FL_ATIVO) VALUES (10, 'DESATIVADA', '9999999', NULL, 'BA', 'F')");
    // An UPDATE, so it relies on company 1 already existing; with no such row it would change
    // nothing and raise no error.
    Exec(db(), "UPDATE EMPRESA SET FORNECEDOR = 'HOSPITAL TESTE', ENDERECO = 'AVENIDA BRASIL', NR_ENDERECO = '1500', "
               "BAIRRO = 'CENTRO', UF = 'PR', CEP = '80010000', TELEFONE = '4132221000', CD_CIDADE = 1 WHERE REGISTRO = 1");
    host->zqInfoEmpresaClean();
    Exec(db(), "INSERT INTO PROFISSOES (CD_PROFISSAO, NM_PROFISSAO) VALUES (1, 'PROFESSOR')");
    Exec(db(), "INSERT INTO PROFISSOES (CD_PROFISSAO, NM_PROFISSAO, FL_ATIVO) VALUES (2, 'TELEGRAFISTA', 'F')");
    Exec(db(), "INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO) VALUES (1, 'SUS', 1)");
    Exec(db(), "INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO) VALUES (2, 'PARTICULAR', 5)");
    // The one plan flagged for card validity; the card of client 1 below carries a date, while the
    // one for plan 2731 has none.
    Exec(db(), "INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO, FL_VALIDADE_CARTEIRA) VALUES (3, 'SAÚDE TOTAL', 8, 'T')");
    Exec(db(), "INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO) VALUES (2731, 'UNIMED', 8)");
    Exec(db(), "INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO, ATIVO) VALUES (9, 'EXTINTO', 8, 'F')");
    Exec(db(), "INSERT INTO INT_TIPO_ALTA (CD_TIPO_ALTA, NM_TIPO_ALTA) VALUES (1, 'ALTA MELHORADO')");
    Exec(db(), "INSERT INTO INT_TIPO_ALTA (CD_TIPO_ALTA, NM_TIPO_ALTA, FL_OBITO) VALUES (4, 'ÓBITO', 'T')");
    // 1 José (CPF, RG, a card of plan 3), 2 João (hospitalised), 3 Maria (RG 777), 4 Ana, a legal entity 5.
    Cliente(1, "JOSÉ DA SILVA", "MASCULINO", "01.02.1980", kCpfJose, "RG", "12345", "MARIA DA SILVA");
    Cliente(2, "JOÃO DOS SANTOS", "MASCULINO", "10.10.1975", {}, "RG", "98765", "ROSA DOS SANTOS");
    Cliente(3, "MARIA SILVANA", "FEMININO", "05.05.1990", {}, "RG", "777", "JOANA SILVANA");
    // The sparse case: CPF, document and mother are all stored as NULL.
    Cliente(4, "ANA SILVA", "FEMININO", "07.07.2000", {}, "IGN", {}, {});
    Cliente(5, "SILVA COMERCIO LTDA", "MASCULINO", "01.01.2001", {}, "RG", "555", {}, "J");
    // Fills in columns that Cliente doesn't take.
    Exec(db(), "UPDATE CLIENTES SET PAI = 'PEDRO DA SILVA', ENDERECO = 'RUA XV', NUMERO = '10', BAIRRO = 'CENTRO', "
               "PRONTUARIO = '1234' WHERE REGISTRO = 1");
    Exec(db(), "INSERT INTO INT_INTERNAMENTO (CD_INTERNAMENTO, CD_PACIENTE, DT_INTERNAMENTO) VALUES (70, 2, "
               "CURRENT_TIMESTAMP)");
    Exec(db(), "INSERT INTO INT_CONVENIOS_CLIENTE (CD_CLIENTE, CD_CONVENIO, NM_TITULAR, MATRICULA, DT_VALIDADE) "
               "VALUES (1, 3, 'O MESMO', 'ST-100', '31.12.2030')");
    Exec(db(), "INSERT INTO INT_CONVENIOS_CLIENTE (CD_CLIENTE, CD_CONVENIO, NM_TITULAR, MATRICULA) "
               "VALUES (3, 2731, 'A MESMA', 'U-2731-9')");
  }

  // Puts every client in city 1 and makes them their own responsible party, which is why the name
  // is bound twice. The binds are positional and must follow the order of the placeholders.
  void Cliente(int registro, const char* nome, const char* sexo, const char* nascimento, const QString& cpf,
               const char* tipoDoc, const char* doc, const char* mae, const char* tipo = "F") {
    QSqlQuery q(db());
    q.prepare("INSERT INTO CLIENTES (REGISTRO, NOME, SEXO, NASCIMENTO, CPF_CLI, TIPODOC, CGC, MAE, TP_REGISTRO, "
              "CODCIDADE, ID_RESPONSAVEL, RESPONSAVEL, RESPONSAVEL_MORA_JUNTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, "
              "'CLIENTE', ?, 'T')");
    q.addBindValue(registro);
    q.addBindValue(QString::fromUtf8(nome));
    q.addBindValue(QString::fromLatin1(sexo));
    q.addBindValue(QDate::fromString(QString::fromLatin1(nascimento), QStringLiteral("dd.MM.yyyy")));
    // A typed null stores NULL instead of an empty string, so a missing CPF doesn't look like a
    // value.
    q.addBindValue(cpf.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cpf));
    q.addBindValue(QString::fromLatin1(tipoDoc));
    q.addBindValue(doc ? QVariant(QString::fromLatin1(doc)) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(mae ? QVariant(QString::fromUtf8(mae)) : QVariant(QMetaType(QMetaType::QString)));
    q.addBindValue(QString::fromLatin1(tipo));
    q.addBindValue(QString::fromUtf8(nome));
    // A fatal assertion leaves only this method; SetUp goes on with its next statement, with the
    // test already marked as failed.
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
  }
  // A NULL or non-numeric result reads as 0.
  int Count(const QString& sql) const { return Scalar(db(), sql).toInt(); }
};

}  // namespace zq::test
