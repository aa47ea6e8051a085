// Session, event log, configuration values, the materials configuration, CEPs of cities.
#include "data/ZQBaseServices.h"
#include "data/ZQConfigSystem.h"
#include "data/ZQInfo.h"
#include "support/ZQTestSupport.h"

using namespace zq::test;

namespace {
// Google Test builds a new fixture object for each test, so the service object and its last error
// do not carry over from one test to the next.
class Services : public DatabaseTest {
 protected:
  TZQBaseServices svc;
};
}  // namespace

TEST_F(Services, SessionComesFromTheHost) {
  EXPECT_EQ(svc.GetUserConnected(), 1);
  EXPECT_EQ(svc.GetUserInfo().Nome, QStringLiteral("ADMINISTRADOR"));
  EXPECT_TRUE(svc.GetUserInfo().SuperUsuario);
  EXPECT_EQ(svc.GetSistemaCorrente(), 1);
  EXPECT_GT(svc.GetLogId(), 0);
  EXPECT_TRUE(svc.GetEmpresaInfo().Valido());
  Exec(db(), QStringLiteral("INSERT INTO USUARIO (COD, NOME, CODSUBESTOQUE) VALUES (7, 'MARIA', 3)"));
  // Called without a code, GetUserInfo describes the connected user; with one, it looks up that
  // user. A code that has no row gives a record whose Valido is false.
  const TUserInfo u = svc.GetUserInfo(7);
  EXPECT_TRUE(u.Valido());
  EXPECT_EQ(u.CodSubEstoque, 3);
  EXPECT_FALSE(u.SuperUsuario);
  EXPECT_FALSE(svc.GetUserInfo(999).Valido());
}

TEST_F(Services, EventLogKeepsTitleAndDetailLines) {
  // The apostrophe and the percent sign are deliberate: the title must reach the table unchanged,
  // neither breaking a SQL literal nor being read as a format.
  const QString title = QStringLiteral("LIMPEZA DE SENHA DO USUARIO: %1 - %2").arg(7).arg(QStringLiteral("O'NEIL 100%"));
  ASSERT_TRUE(svc.LogEventoDB(title, {QStringLiteral("Computador: %1").arg(TZQInfo::GetComputerNameW()),
                                      QStringLiteral("        IP: %1").arg(TZQInfo::GetIPAddress())}))
      << svc.LastError().toStdString();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT TITULO FROM GLO_LOG_EVENTO")).toString(), title);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CD_USUARIO FROM GLO_LOG_EVENTO")).toInt(), 1);
  // The event carries the session's log id, which is what links it to the session that wrote it.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CD_LOG FROM GLO_LOG_EVENTO")).toInt(), svc.GetLogId());
  const QString detail = QString::fromUtf8(Scalar(db(), QStringLiteral("SELECT DETALHE FROM GLO_LOG_EVENTO")).toByteArray());
  EXPECT_TRUE(detail.startsWith(QStringLiteral("Computador: ")));
  // The detail lines are joined with CR LF and stored as UTF-8 bytes. The blanks before "IP" must
  // survive, so the lines cannot be trimmed.
  EXPECT_TRUE(detail.contains(QStringLiteral("\r\n        IP: ")));
  EXPECT_FALSE(TZQInfo::GetComputerNameW().isEmpty());
  EXPECT_EQ(TZQInfo::GetIPAddress().count(QLatin1Char('.')), 3);
}

TEST_F(Services, ConfigurationValues) {
  TConfigSystem cnes(db(), QStringLiteral("EMPRESA"), QStringLiteral("FL_CNES_HOSPITAL"), 1);
  EXPECT_FALSE(cnes.Existe());
  EXPECT_EQ(cnes.GetValor(), QString());
  ASSERT_TRUE(cnes.SetValor(QStringLiteral("1234567")));
  ASSERT_TRUE(cnes.SetValor(QStringLiteral("7654321")));  // updates the same row
  // A new object with lower-case names finds the same value, so the key does not depend on case.
  // The count that follows shows that the second SetValor did not add a row.
  EXPECT_EQ(TConfigSystem(db(), QStringLiteral("empresa"), QStringLiteral("fl_cnes_hospital"), 1).GetValor(),
            QStringLiteral("7654321"));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GLO_CONFIG_SYSTEM WHERE NM_CHAVE = 'FL_CNES_HOSPITAL'")).toInt(), 1);
  // Record code and extra keep values apart.
  TConfigSystem u5(db(), QStringLiteral("USUARIO"), QStringLiteral("FL_SUPER_USUARIO"), 1, QStringLiteral("5"));
  ASSERT_TRUE(u5.SetValor(QStringLiteral("T")));
  // This lookup changes just the final text, 6 for 5, and the next one just the integer, 4 for 1.
  // Both must miss, since both are part of the key.
  EXPECT_FALSE(TConfigSystem(db(), QStringLiteral("USUARIO"), QStringLiteral("FL_SUPER_USUARIO"), 1, QStringLiteral("6")).Existe());
  EXPECT_FALSE(TConfigSystem(db(), QStringLiteral("USUARIO"), QStringLiteral("FL_SUPER_USUARIO"), 4, QStringLiteral("5")).Existe());
  ASSERT_TRUE(u5.Excluir());
  EXPECT_FALSE(u5.Existe());
  // A value longer than the column: refused, nothing stored.
  EXPECT_FALSE(cnes.SetValor(QString(4001, QLatin1Char('x'))));
  EXPECT_FALSE(cnes.LastError().isEmpty());
  // The refused write must leave the earlier value readable, not blank or truncated.
  EXPECT_EQ(cnes.GetValor(), QStringLiteral("7654321"));

  // The running system's value first, then system 0, then the default.
  EXPECT_EQ(svc.GloGetConfigSystemValue(QStringLiteral("MATERIAIS"), QStringLiteral("FL_MATERIAIS_INTEGRADO"), QStringLiteral("F")),
            QStringLiteral("F"));
  // The first lookup fell through to the caller's default. With a row stored under 0 and none
  // under the current system, the same call now returns T.
  ASSERT_TRUE(TConfigSystem(db(), QStringLiteral("MATERIAIS"), QStringLiteral("FL_MATERIAIS_INTEGRADO"), 0).SetValor(QStringLiteral("T")));
  EXPECT_EQ(svc.GloGetConfigSystemValue(QStringLiteral("MATERIAIS"), QStringLiteral("FL_MATERIAIS_INTEGRADO"), QStringLiteral("F")),
            QStringLiteral("T"));

  EXPECT_FALSE(svc.GloGetConfZQMateriais().ControlaCodigoBarras);
  ASSERT_TRUE(TConfigSystem(db(), QStringLiteral("ZQMATERIAIS"), QStringLiteral("FL_CONTROLA_CODIGO_BARRAS"), 1).SetValor(QStringLiteral("T")));
  ASSERT_TRUE(TConfigSystem(db(), QStringLiteral("ZQMATERIAIS"), QStringLiteral("DT_INICIO_RASTREABILIDADE"), 1).SetValor(QStringLiteral("01/07/2023")));
  ASSERT_TRUE(TConfigSystem(db(), QStringLiteral("ZQMATERIAIS"), QStringLiteral("CD_CONVENIO_COBRANCA_TERCEIRO"), 1).SetValor(QStringLiteral("12")));
  // The configuration is read again after the three writes. A result kept from the first call
  // would still say that bar codes are not controlled.
  const TGloInfoZQMateriais m = svc.GloGetConfZQMateriais();
  EXPECT_TRUE(m.ControlaCodigoBarras);
  // The stored text is day first: 01/07/2023 is 1 July, not 7 January.
  EXPECT_EQ(m.DtInicioRastreabilidade, QDate(2023, 7, 1));
  EXPECT_EQ(m.ConvenioCobrancaTerceiro, 12);
}

TEST_F(Services, CepOfACity) {
  // This city has no CEP of its own, so a code is judged by its state's range: 80010-000 lies in
  // PR and 01001-000 in SP.
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF) VALUES (10, 'CURITIBA', '4106902', 'PR')"));
  Exec(db(), QStringLiteral("INSERT INTO CEP (COD, CIDADE, CODMUNICIPIO, UF, CEP) VALUES (11, 'MORRETES', '4116208', 'PR', '83350000')"));
  EXPECT_TRUE(svc.CepValido(QStringLiteral("80010-000"), 10));
  EXPECT_FALSE(svc.CepValido(QStringLiteral("01001-000"), 10));
  EXPECT_TRUE(svc.CepValido(QStringLiteral("83350-000"), 11));
  // 83350-001 is inside the PR range, so falling back to the state would wrongly accept it. A city
  // with its own CEP takes that value alone.
  EXPECT_FALSE(svc.CepValido(QStringLiteral("83350-001"), 11));  // a city with a single CEP
  // An unknown city code is refused and leaves a message, although the CEP itself would be valid
  // in PR.
  EXPECT_FALSE(svc.CepValido(QStringLiteral("80010-000"), 99));
  EXPECT_FALSE(svc.LastError().isEmpty());
}
