// Two workstations on the loopback server: a posting waits a bounded time for the lock of a
// competence that another workstation is reprocessing, is refused with nothing written when
// the wait runs out, and goes through once the lock is free.

#include "inventory/EstMotor.h"
#include "support/ZQTestSupport.h"

#include <QElapsedTimer>
#include <QSqlQuery>

using namespace zq::test;

namespace {

class EstoqueServerTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ZQ_REQUIRE_TEST_SERVER();
    ASSERT_TRUE(dir.isValid());
    const QString target = ServerTemplateCopy(dir);
    ASSERT_FALSE(target.isEmpty());
    QString error;
    ASSERT_TRUE(OpenOnTestServer(target, kConn, &error)) << error.toStdString();
    ASSERT_TRUE(OpenOnTestServer(target, kOutra, &error)) << error.toStdString();
    host = std::make_unique<TTestHost>(kConn);
    ASSERT_TRUE(host->IniciarSessao(1, 1, &error)) << error.toStdString();
    zq::SetHost(host.get());
    for (const char* s : {"INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (1, 'FARMÁCIA', '01.01.2020')",
                          "INSERT INTO PRODUTOS (CODIGO, NOME, UNIDADE, DT_CADASTRO) VALUES (1, 'GAZE', 'UN', '01.01.2020')"})
      Exec(db(), QString::fromUtf8(s));
  }
  void TearDown() override {
    if (zq::Host() == host.get()) zq::SetHost(nullptr);
    host.reset();
    zq::CloseDatabase(kOutra);
    zq::CloseDatabase(kConn);
  }
  QSqlDatabase db() const { return QSqlDatabase::database(kConn, false); }
  // An entry of 10 into sub-stock 1 in November, saved as a movement screen saves it.
  int Entrada(TEstMotor& est) {
    const int control = est.EstGetNovoMovimentoByOperacao(opEAC);
    Exec(db(), QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_DESTINO, QUANTIDADE, "
                              "CUSTO_NF, DATA_MOVIMENTO, TIPO_OPERACAO) VALUES (GEN_ID(GEN_ESTMOVIQUANTIDADE_ID, 1), 1, "
                              "%1, 1, 10, 2, '05.11.2025', 'EAC')")
                   .arg(control));
    return control;
  }

  const QString kOutra = QStringLiteral("zq_outra");
  QTemporaryDir dir;
  std::unique_ptr<TTestHost> host;
};

TEST_F(EstoqueServerTeste, PostagemEsperaATravaDaCompetenciaPorTempoLimitado) {
  TEstMotor est;
  QStringList mensagens;
  est.SetMensagens([&](const QString& t) { mensagens << t; });
  est.SetEsperaTrava(2);  // Firebird counts lock timeouts in whole seconds from its last tick
  const int control = Entrada(est);
  auto saldo = [&] {
    return QStringLiteral("%1/%2")
        .arg(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTPRODUTOESTOQUE")).toInt())
        .arg(Scalar(db(), QStringLiteral("SELECT COALESCE(SUM(QUANTIDADE), 0) FROM ESTPRODUTOESTOQUE")).toDouble());
  };
  {
    // The other workstation is inside its reprocessing of November.
    TEstTravaCompetencia outra(QSqlDatabase::database(kOutra, false), 2025, 11, 5);
    ASSERT_TRUE(outra.Obtida()) << outra.Motivo().toStdString();
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_FALSE(est.GravaNoEstoque(control));
    const qint64 ms = relogio.elapsed();
    std::printf("posting refused after %lld ms of a 2 s lock wait\n", static_cast<long long>(ms));
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 6000);
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].toStdString(), std::string("A competência 11/2025 está sendo reprocessada ou lançada em outra estação; "
                                           "tente novamente em alguns instantes."));
    EXPECT_EQ(saldo(), QStringLiteral("0/0"));
    EXPECT_TRUE(Scalar(db(), QStringLiteral("SELECT ESTOQUE_ANTES FROM ESTMOVIQUANTIDADE")).isNull());
  }
  // Released: the posting goes through, and the lock does not outlive it.
  EXPECT_TRUE(est.GravaNoEstoque(control)) << est.LastError().toStdString();
  EXPECT_EQ(saldo(), QStringLiteral("1/10"));
  TEstTravaCompetencia depois(QSqlDatabase::database(kOutra, false), 2025, 11, 1);
  EXPECT_TRUE(depois.Obtida()) << depois.Motivo().toStdString();
}

}  // namespace
