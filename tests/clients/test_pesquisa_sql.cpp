// The patient search procedures and the search statement, through SQL on a real database.

#include "clients/ZQClientesServices.h"
#include "data/ZQDataSet.h"
#include "support/ZQTestSupport.h"
#include "clients/uPesquisaClientesSQL.h"

#include <QSqlQuery>
#include <QStringList>

using namespace zq::test;

namespace {

// Checks the client search on two levels: the stored procedures called directly, and the statement
// built by MontaPesquisaClientes run through a dataset. SetUp inserts seven clients and six stays,
// chosen so that each mode and filter has rows to take and rows to leave, and the expected lists
// are the codes of those rows. The procedure helper sorts by code, while pesquisa keeps the
// statement's own order, so only the latter can show sorting. The last tests use the same database
// for the client services and finish with plain date and number helpers.
class PesquisaSqlTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    Exec(db(), "INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (1, 'CURITIBA', '4106902', 'PR')");
    Exec(db(), "INSERT INTO INT_TIPO_ALTA (CD_TIPO_ALTA, NM_TIPO_ALTA) VALUES (1, 'ALTA MELHORADO')");
    Exec(db(), "INSERT INTO INT_TIPO_ALTA (CD_TIPO_ALTA, NM_TIPO_ALTA, FL_OBITO) VALUES (4, 'ÓBITO', 'T')");
    cliente(1, "José da Silva", "MASCULINO");
    cliente(2, "JOÃO DOS SANTOS", "MASCULINO");
    cliente(3, "MARIA SILVANA", "FEMININO");
    cliente(4, "JOSEFA D'ÁVILA SILVA", "FEMININO");
    cliente(5, "SILVA SOUZA", "MASCULINO");
    // Clients 6 and 7 get no stay. One is inactive and the other a legal entity, which the
    // procedure still returns and the statement filters out.
    cliente(6, "JOSÉ INATIVO SILVA", "MASCULINO", "F");
    cliente(7, "JOSÉ EMPRESA SILVA LTDA", "MASCULINO", "T", "J");
    // 2: in hospital; 3: discharged 10 days ago; 4: died; 5: discharged 40 days ago;
    // 1: discharged 5 days ago but admitted again and discharged once more today.
    stay(1, 2, "CURRENT_TIMESTAMP - 2", "NULL", "NULL");
    // In Firebird a number subtracted from a timestamp is a number of days.
    stay(2, 3, "CURRENT_TIMESTAMP - 20", "CURRENT_TIMESTAMP - 10", "1");
    stay(3, 4, "CURRENT_TIMESTAMP - 20", "CURRENT_TIMESTAMP - 10", "4");
    stay(4, 5, "CURRENT_TIMESTAMP - 50", "CURRENT_TIMESTAMP - 40", "1");
    stay(5, 1, "CURRENT_TIMESTAMP - 9", "CURRENT_TIMESTAMP - 5", "1");
    // This stay starts after stay 5 ended, so it is client 1's latest and he is listed as 1/6.
    stay(6, 1, "CURRENT_TIMESTAMP - 3", "CURRENT_TIMESTAMP - 1", "1");
  }

  // By default a client is active and a natural person; the tests of status and kind override the
  // last two arguments.
  void cliente(int registro, const char* nome, const char* sexo, const char* ativo = "T", const char* tipo = "F") {
    QSqlQuery q(db());
    q.prepare("INSERT INTO CLIENTES (REGISTRO, NOME, SEXO, FL_ATIVO, TP_REGISTRO, CODCIDADE, NASCIMENTO) "
              "VALUES (?, ?, ?, ?, ?, 1, '01.02.1980')");
    q.addBindValue(registro);
    q.addBindValue(QString::fromUtf8(nome));
    q.addBindValue(QString::fromLatin1(sexo));
    q.addBindValue(QString::fromLatin1(ativo));
    q.addBindValue(QString::fromLatin1(tipo));
    ASSERT_TRUE(q.exec());
  }
  void stay(int cd, int paciente, const char* entrada, const char* alta, const char* tipoAlta) {
    // The dates are SQL expressions and NULL is a keyword, so they are placed in the text: as
    // bound values they would be plain strings.
    Exec(db(), QStringLiteral("INSERT INTO INT_INTERNAMENTO (CD_INTERNAMENTO, CD_PACIENTE, DT_INTERNAMENTO, DT_ALTA, "
                              "CD_TIPO_ALTA) VALUES (%1, %2, %3, %4, %5)")
                   .arg(cd)
                   .arg(paciente)
                   .arg(QLatin1String(entrada), QLatin1String(alta), QLatin1String(tipoAlta)));
  }

  // Codes (and stays) the procedure returns, in code order: "1", "2/1" ...
  QStringList procedure(const QString& tipo, const QVariant& nome, const QVariant& sobrenome) {
    QSqlQuery q(db());
    q.prepare("SELECT CD_PACIENTE, CD_INTERNAMENTO FROM PP_INT_PESQUISA_PACIENTES(?, ?, ?, NULL) ORDER BY 1");
    q.addBindValue(tipo);
    q.addBindValue(nome);
    q.addBindValue(sobrenome);
    EXPECT_TRUE(q.exec());
    return rows(q);
  }
  static QStringList rows(QSqlQuery& q) {
    QStringList out;
    // A client without a stay is written as the code alone, "6", and one with a stay as "1/6".
    while (q.next())
      out << (q.value(1).isNull() ? q.value(0).toString() : q.value(0).toString() + "/" + q.value(1).toString());
    return out;
  }

  // Codes the screen's statement lists, in its order.
  QStringList pesquisa(const TFiltroPesquisaClientes& f) {
    const TPesquisaClientesSQL s = MontaPesquisaClientes(f);
    TZQDataSet ds;
    ds.SetConnection(db());
    ds.SetCommandText(s.Sql);
    // The parameters come with the statement as name and value pairs, and each must be set before
    // Open.
    for (const auto& [nome, valor] : s.Params) ds.ParamByName(nome)->SetValue(valor);
    QString erro;
    EXPECT_TRUE(ds.Open(&erro)) << erro.toStdString();
    QStringList out;
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("CD_PACIENTE")->AsString();
    return out;
  }
  static TFiltroPesquisaClientes filtro(const char* tipo, const char* nome, const char* sobrenome) {
    TFiltroPesquisaClientes f;
    f.TipoPesquisa = QString::fromLatin1(tipo);
    f.Nome = QString::fromUtf8(nome);
    f.Sobrenome = QString::fromUtf8(sobrenome);
    // Every status is let through, so a test that wants a status filter sets it on the returned
    // value.
    f.Status = tscpTodos;
    return f;
  }
  // A null of string type, which is bound as SQL NULL and so differs from the empty string that
  // some tests pass.
  const QVariant null = QVariant(QMetaType(QMetaType::QString));
};

TEST_F(PesquisaSqlTest, NameIsAPrefixIgnoringCaseAndAccents) {
  // The procedure looks at the name only: JOSE is also the start of JOSEFA, and clients 6 and 7
  // come back despite their status and kind.
  EXPECT_EQ(procedure("TODOS", "JOSE", null), QStringList({"1/6", "4/3", "6", "7"}));
  EXPECT_EQ(procedure("TODOS", "joao", null), QStringList({"2/1"}));
  EXPECT_EQ(procedure("TODOS", "  josé da  ", null), QStringList({"1/6"})) << "trimmed, then a prefix";
  EXPECT_EQ(procedure("TODOS", "SILVA", null), QStringList({"5/4"})) << "a prefix of the name, not a word inside it";
}

TEST_F(PesquisaSqlTest, SurnameIsTheWholeLastWord) {
  // Client 5 has SILVA as first word, client 3 ends in SILVANA and client 7 in LTDA, so none of
  // them match.
  EXPECT_EQ(procedure("TODOS", null, "silva"), QStringList({"1/6", "4/3", "6"}));
  EXPECT_EQ(procedure("TODOS", null, "SILV"), QStringList()) << "the complete word only";
  // D'ÁVILA is in client 4's name but is not its last word.
  EXPECT_EQ(procedure("TODOS", null, "d'avila"), QStringList());
  EXPECT_EQ(procedure("TODOS", null, "SANTOS"), QStringList({"2/1"}));
  EXPECT_EQ(procedure("TODOS", "jose", "silva"), QStringList({"1/6", "4/3", "6"}));
  EXPECT_EQ(procedure("TODOS", "josefa", "SÍLVA"), QStringList({"4/3"}));
  EXPECT_EQ(procedure("TODOS", "", "  "), procedure("TODOS", null, null)) << "blank filters nothing";
  EXPECT_EQ(procedure("TODOS", null, null).size(), 7);
}

TEST_F(PesquisaSqlTest, SurnameFollowsRenames) {
  // The surname search must follow an UPDATE of the name as well: client 1 is found by the new
  // last word and no longer by SILVA.
  Exec(db(), "UPDATE CLIENTES SET NOME = 'JOSÉ DA SILVA BRAGA' WHERE REGISTRO = 1");
  EXPECT_EQ(procedure("TODOS", null, "braga"), QStringList({"1/6"}));
  EXPECT_EQ(procedure("TODOS", null, "silva"), QStringList({"4/3", "6"}));
}

TEST_F(PesquisaSqlTest, ModesSelectByTheLatestStay) {
  EXPECT_EQ(procedure("INTERNADOS", null, null), QStringList({"2/1"}));
  EXPECT_EQ(procedure("FALECIDOS", null, null), QStringList({"4/3"}));
  // Clients 6 and 7 were never admitted and still count as released; only client 2, in hospital,
  // and client 4, deceased, are missing.
  EXPECT_EQ(procedure("LIBERADOS", null, null), QStringList({"1/6", "3/2", "5/4", "6", "7"}));
  EXPECT_EQ(procedure("liberados ", "MARIA", null), QStringList({"3/2"}));
  // An unknown or empty mode returns nothing rather than everyone.
  EXPECT_EQ(procedure("AMBULATORIO", null, null), QStringList());
  EXPECT_EQ(procedure("", null, null), QStringList());
  // Discharged in the last 30 days, not by death, not admitted again since.
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec("SELECT CD_PACIENTE, CD_INTERNAMENTO FROM PP_INT_PACIENTES_RETORNO_ALTA ORDER BY 1"));
  // Client 3 left 10 days ago and is inside the window, client 5 left 40 days ago and is outside
  // it.
  EXPECT_EQ(rows(q), QStringList({"1/6", "3/2"}));
}

TEST_F(PesquisaSqlTest, StatementFiltersStatusSexAndKind) {
  auto f = filtro("TODOS", "jose", "");
  // The space after JOSÉ sorts before the F of JOSEFA, and DA before INATIVO, which gives 1, 6, 4.
  EXPECT_EQ(pesquisa(f), QStringList({"1", "6", "4"})) << "ordered by name ignoring case; legal entities left out";
  f.Status = tscpAtivo;
  EXPECT_EQ(pesquisa(f), QStringList({"1", "4"}));
  f.Status = tscpInativo;
  EXPECT_EQ(pesquisa(f), QStringList({"6"}));
  f.Status = tscpTodos;
  f.Sexo = "FEMININO";
  EXPECT_EQ(pesquisa(f), QStringList({"4"}));
  f.Sexo.clear();
  // This kind selects client 7, the only one stored as J.
  f.TipoRegistro = trcFornecedor;
  EXPECT_EQ(pesquisa(f), QStringList({"7"}));
  EXPECT_EQ(pesquisa(filtro("INTERNADOS", "", "santos")), QStringList({"2"}));
  EXPECT_EQ(pesquisa(filtro("FALECIDOS", "JOSEFA", "")), QStringList({"4"}));
}

TEST_F(PesquisaSqlTest, ReturnSearchMatchesStartAndEndOfTheName) {
  EXPECT_EQ(pesquisa(filtro("RETORNO", "", "")), QStringList({"1", "3"}));
  // Client 4 also starts with JOSE, but her last stay ended in death, so she is not up for return.
  EXPECT_EQ(pesquisa(filtro("RETORNO", "jose", "")), QStringList({"1"}));
  EXPECT_EQ(pesquisa(filtro("RETORNO", "", "SILVANA")), QStringList({"3"}));
  // The end of the name must be the whole surname: MARIA SILVANA does not end in SILVA.
  EXPECT_EQ(pesquisa(filtro("RETORNO", "maria", "silva")), QStringList());
  // As a wildcard, % would list clients 1 and 3 again, and _OSE below would match José.
  EXPECT_EQ(pesquisa(filtro("RETORNO", "%", "")), QStringList()) << "typed wildcards are literal";
  EXPECT_EQ(pesquisa(filtro("RETORNO", "_OSE", "")), QStringList());
}

TEST_F(PesquisaSqlTest, QuotesInNamesAreData) {
  EXPECT_EQ(procedure("TODOS", "JOSEFA D'AVILA", null), QStringList({"4/3"}));
  EXPECT_EQ(pesquisa(filtro("TODOS", "josefa d'ávila", "silva")), QStringList({"4"}));
  EXPECT_EQ(pesquisa(filtro("TODOS", "' OR 1=1 --", "")), QStringList());
}

// The name and the surname are each served by an index: a search reads no client sequentially.
TEST_F(PesquisaSqlTest, SearchesReadClientsThroughIndexes) {
  // Adds 3000 clients, numbered 100 to 3099, so that a full scan would stand out in the read
  // counters.
  Exec(db(), "EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 3100) DO BEGIN "
             "INSERT INTO CLIENTES (REGISTRO, NOME, SEXO) VALUES (:I, 'PACIENTE ' || :I || ' TESTE', 'FEMININO'); "
             "I = I + 1; END END");
  auto seqReads = [&] {
    // The counters cover this connection only and keep growing, so the checks compare differences
    // instead of totals.
    return Scalar(db(), "SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS), 0) FROM MON$ATTACHMENTS A "
                        "JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = A.MON$STAT_ID "
                        "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                        "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = 'CLIENTES'")
        .toLongLong();
  };
  const qint64 before = seqReads();
  EXPECT_EQ(pesquisa(filtro("TODOS", "josé", "")).size(), 3);  // 7 is a legal entity
  EXPECT_EQ(pesquisa(filtro("TODOS", "", "silva")).size(), 3);
  EXPECT_EQ(pesquisa(filtro("TODOS", "joao", "santos")).size(), 1);
  // The numbers starting with 12 are 120 to 129 and 1200 to 1299, which makes 10 + 100 = 110.
  EXPECT_EQ(pesquisa(filtro("TODOS", "paciente 12", "")).size(), 110);
  EXPECT_EQ(seqReads() - before, 0);
  // CONTAINING cannot use an index, so this count reads all 3007 clients in sequence and proves
  // that the counter moves.
  Scalar(db(), "SELECT COUNT(*) FROM CLIENTES WHERE NOME CONTAINING 'SILVA'");
  EXPECT_GT(seqReads() - before, 3000) << "the check above would see a scan";
}

// A long list stops at its first rows, in name order.
TEST_F(PesquisaSqlTest, LongListsStopAtTheFirstRowsInNameOrder) {
  Exec(db(), "EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 1300) DO BEGIN "
             "INSERT INTO CLIENTES (REGISTRO, NOME, SEXO) VALUES (:I, IIF(MOD(:I, 2) = 0, 'Ana ', 'ANA ') || (2000 - :I) "
             "|| ' SILVA', 'FEMININO'); I = I + 1; END END");
  // The three filters search by name, by surname and by both, and must all stop at the same rows.
  for (const auto& f : {filtro("TODOS", "ana", ""), filtro("TODOS", "", "silva"), filtro("TODOS", "ANA", "SILVA")}) {
    const QStringList codes = pesquisa(f);
    ASSERT_EQ(codes.size(), kMaxClientesPesquisa);
    // Numbers sort as text, so 1000 comes before 701. ANA 1000 is client 1000, and the 500th name,
    // ANA 1499, is client 501.
    EXPECT_EQ(codes.first(), "1000") << "ANA 1000 SILVA sorts first";
    EXPECT_EQ(codes.last(), "501") << "ANA 1499 SILVA is the 500th";
  }
}

// The client base services over the same register.
TEST_F(PesquisaSqlTest, ClientServicesReadSituationCitiesAndPlans) {
  using namespace zq::clientes;
  TZQBaseServices s;
  // The situation follows the stays from SetUp: client 2 has no discharge, client 4 was discharged
  // with the death type and client 3 with an ordinary one.
  EXPECT_EQ(GetStatusPaciente(s, 2), spInternado);
  EXPECT_EQ(GetStatusPaciente(s, 4), spFalecido);
  EXPECT_EQ(GetStatusPaciente(s, 3), spLiberado);
  EXPECT_EQ(GetStatusPaciente(s, 6), spNenhum) << "never admitted";
  EXPECT_EQ(GetStatusPaciente(s, 999), spNenhum);
  EXPECT_EQ(GetUFCidade(s, 1), "PR");
  EXPECT_EQ(GetUFCidade(s, 99), "");
  // This changes an existing company row; without row 1 the UPDATE would touch nothing and the
  // next check would fail.
  Exec(db(), "UPDATE EMPRESA SET CD_CIDADE = 1 WHERE REGISTRO = 1");
  EXPECT_EQ(GetCodCidadeEmpresa(s), 1);
  Exec(db(), "INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO, FL_VALIDADE_CARTEIRA, ATIVO) VALUES (3, 'SAÚDE', 8, 'T', 'F')");
  Exec(db(), "INSERT INTO CONVENIOS (COD, CONVENIO, TP_CONVENIO) VALUES (1, 'SUS', 1)");
  const TConvenioInfo info = GetConvenioInfo(s, 3);
  EXPECT_EQ(info.Codigo, 3);
  EXPECT_EQ(info.Nome, "SAÚDE");
  EXPECT_TRUE(info.UsaValidadeCartao);
  EXPECT_FALSE(info.Ativo);
  // A plan that does not exist is told apart by its code, which comes back as 0.
  EXPECT_EQ(GetConvenioInfo(s, 77).Codigo, 0);
  // Outer spaces, the hyphen and the slash are accepted for an ordinary plan, while a quote or 31
  // digits are refused.
  EXPECT_TRUE(MatriculaConvenioValida(s, 3, " ST-100/2 "));
  EXPECT_FALSE(MatriculaConvenioValida(s, 3, "ST'100"));
  EXPECT_FALSE(MatriculaConvenioValida(s, 3, QString(31, QLatin1Char('9'))));
  EXPECT_TRUE(MatriculaConvenioValida(s, 1, "270123456780004")) << "a valid national health card";
  // With weights from 15 down to 1 the digits of the card above add up to 396, a multiple of 11.
  // Here the last digit makes it 397, so the check fails.
  EXPECT_FALSE(MatriculaConvenioValida(s, 1, "270123456780005"));
}

TEST(ClientesServicos, AgesDaysAndRecordNumbers) {
  using namespace zq::clientes;
  // The reference date is passed in, so the expected ages do not depend on the day the test runs.
  const QDate hoje(2026, 3, 1);
  EXPECT_EQ(GetIdade(QDate(2000, 3, 1), hoje), 26);
  EXPECT_EQ(GetIdade(QDate(2000, 3, 2), hoje), 25) << "the birthday is tomorrow";
  EXPECT_EQ(GetIdade(QDate(2008, 2, 29), hoje), 18) << "born on a leap day";
  // A birth date in the future gives 0 instead of a negative age, as does an invalid date.
  EXPECT_EQ(GetIdade(QDate(2027, 1, 1), hoje), 0);
  EXPECT_EQ(GetIdade(QDate(), hoje), 0);
  // January, February and March of 2026 have 31 + 28 + 31 = 90 days, and swapping the dates
  // changes the sign.
  EXPECT_EQ(GetDiferencaDatasDias(QDate(2026, 1, 1), QDate(2026, 4, 1)), 90);
  EXPECT_EQ(GetDiferencaDatasDias(QDate(2026, 4, 1), QDate(2026, 1, 1)), -90);
  // Zeros fill the number up to eight digits; a longer one is not cut and an empty one stays
  // empty.
  EXPECT_EQ(FormataNR_PRONTUARIO("1234"), "00001234");
  EXPECT_EQ(FormataNR_PRONTUARIO("123456789"), "123456789");
  EXPECT_EQ(FormataNR_PRONTUARIO(""), "");
}

}  // namespace
