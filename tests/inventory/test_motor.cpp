// The engine's guards when their checks cannot run, the invoice deletion check per sub-stock
// and month, later months of a wide reprocessing, returns in the item's sub-stock, the record
// of unfinished reprocessings, cancel and a second operation during a first.

#include "EstoqueTeste.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

using namespace zq::test;

namespace {

// The offsets of one to three days added below stay in November 2025, so those movements share one
// competence. The later month is always given as an explicit December date.
const QDate kNov(2025, 11, 5);
// Start of the message that a check gives when its own statement fails. It differs from the text
// of a check that ran and said no, so a test can tell the two apart.
const QString kNaoVerificou = QStringLiteral("Não foi possível verificar");

// Every row the engine may write, as one text.
QString Estoque(const QSqlDatabase& db) {
  QStringList linhas;
  // The comparison before and after a call sees only these tables and columns. A table that the
  // engine starts to write has to be added here, or a stray write to it goes unnoticed.
  for (const char* sql : {"SELECT CODPRODUTO, CODSUBESTOQUE, ANO, MES, QUANTIDADE, CUSTOMEDIO FROM ESTPRODUTOESTOQUE",
                          "SELECT CODIGO, CONTROL, ESTOQUE_ANTES, CUSTOMEDIO_ANTES, QUANTIDADE_DEVOLVIDA, PRECO_DE_VENDA "
                          "FROM ESTMOVIQUANTIDADE",
                          "SELECT NUMERO FROM ESTMOVICONTROL", "SELECT * FROM ESTTRF", "SELECT * FROM ESTPEDIDOEXTERNO",
                          "SELECT * FROM SUMARIO_MOVIMENTOS_PRODUTO", "SELECT * FROM ESTMOVIQUANTIDADE_EXCLUSAO",
                          "SELECT * FROM ESTCOMPETENCIA_ITENS", "SELECT CODIGO, CUSTO_UNITARIO_MEDIO FROM PRODUTOS",
                          "SELECT * FROM FAT_CONF_PRODUTO_PRECO", "SELECT * FROM EST_LOTE_ESTOQUE_ITENS"}) {
    QSqlQuery q(db);
    if (!q.exec(QString::fromLatin1(sql))) return q.lastError().text();
    while (q.next()) {
      QStringList l;
      for (int i = 0; i < q.record().count(); ++i) l << q.value(i).toString();
      // The last word of each statement is its table name, which prefixes the row, as in
      // "ESTMOVICONTROL:12". Equal values in different tables therefore stay distinct. A NULL
      // becomes empty text, which still differs from "0".
      linhas << QString::fromLatin1(sql).section(QLatin1Char(' '), -1) + QLatin1Char(':') + l.join(QLatin1Char('|'));
    }
  }
  // The statements have no ORDER BY, so the server may return rows in another order the second
  // time. Sorting leaves only real differences in content.
  linhas.sort();
  return linhas.join(QLatin1Char('\n'));
}

// Numbers known only once SetUp has written the movements. The parameter table is built before any
// fixture exists, so its calls receive them through this struct instead of capturing them.
struct Movimentos {
  int nf = 0, spa = 0, pdi = 0, trf = 0, itemSpa = 0, entradaSemPostar = 0;
};

// One case of the parameterized test: the call to make, the statement to fail while it runs, and
// the result expected.
struct Guarda {
  // Becomes the suffix of the test name, so it must be unique in the table and made of letters and
  // digits only.
  const char* nome;
  const char* falha;  // a piece of the probing statement's text
  std::function<bool(TEstMotor&, const Movimentos&)> acao;
  bool esperado;       // what the call answers when its check fails
  bool mensagem;       // it says why (a check), or only fails (a rebuild)
};

// Prepares one stock on which each guarded call has something to work on, so a refusal comes from
// the failed statement and not from missing data.
class GuardasTeste : public EstoqueTeste, public ::testing::WithParamInterface<Guarda> {
 protected:
  void SetUp() override {
    EstoqueTeste::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this test
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    m.nf = Entrada(1, 1, 10, 4.0, kNov);
    m.spa = Saida(1, 1, 3, kNov.addDays(1));
    m.itemSpa = Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(m.spa)).toInt();
    m.pdi = est().EstGetNovoMovimentoByOperacao(opPDI);
    // Ties the order to the invoice, the link that the PedidoVinculado cases look up by CONTROL.
    Exec(db(), QStringLiteral("INSERT INTO ESTPEDIDOEXTERNO (CONTROL, CONTROL_NOTA) VALUES (%1, %2)").arg(m.pdi).arg(m.nf));
    m.trf = est().EstGetNovoMovimentoByOperacao(opTRF);
    MetadesDaTransferencia(m.trf, 1, 1, 2, 2, 4.0, kNov.addDays(2));
    // Header and item are saved but GravaNoEstoque is not called, which leaves a movement for the
    // posting cases to post.
    m.entradaSemPostar = est().EstGetNovoMovimentoByOperacao(opEAC);
    AddItem(m.entradaSemPostar, QStringLiteral("EAC"), I(2, 0, 1, 5, 2.0, kNov.addDays(3)));
    // A confirmed return of 1 put straight into the table. The DevolucoesDoItem case fails the
    // statement that sums it, and the item's returned quantity must then stay as it was.
    Exec(db(), QStringLiteral("INSERT INTO EST_DEVOLUCOES_MOVIMENTOS (ID, CD_ITEM, DT_DEVOLUCAO, QT_DEVOLVIDA, "
                              "REG_CONFIRMADO) VALUES (1, %1, '10.11.2025', 1, 'T')")
                   .arg(m.itemSpa));
    // HasFailure also counts the non-fatal failures of the helpers above, so no case runs on
    // movements that were not written properly.
    ASSERT_FALSE(HasFailure());
    // The test counts messages exactly, so those of the preparation must not remain.
    mensagens.clear();
  }
  void TearDown() override {
    // Covers a test that ends before its own removal. The injected function refers to local
    // variables of that test, which no longer exist here.
    zq::sql::RemoverFalha();
    EstoqueTeste::TearDown();
  }
  Movimentos m;
};

// Takes a snapshot, makes every statement containing the case's text fail during one call, and
// compares. The answer must be the expected one and the stock must be identical.
TEST_P(GuardasTeste, RecusaSemEscreverQuandoAVerificacaoFalha) {
  const Guarda& g = GetParam();
  const QString antes = Estoque(db());
  const QString falha = QString::fromLatin1(g.falha);
  int falhas = 0;
  // The function is asked about each statement and returns true to make it fail. Counting the hits
  // shows later whether the case reached its check at all.
  zq::sql::InjetarFalha([&](const QString& sql) {
    const bool f = sql.contains(falha, Qt::CaseInsensitive);
    falhas += f;
    return f;
  });
  const bool r = g.acao(est(), m);
  zq::sql::RemoverFalha();
  // If the engine's SQL is reworded and the text no longer matches, nothing is made to fail. This
  // line reports that, instead of leaving a case that tests nothing.
  EXPECT_GT(falhas, 0) << "the probing statement never ran";
  EXPECT_EQ(r, g.esperado);
  EXPECT_EQ(Estoque(db()), antes);
  // A failed check must give exactly one message, which also carries the database error. A failed
  // rebuild only returns false and leaves the message list empty.
  if (g.mensagem) {
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mensagens[0].startsWith(kNaoVerificou)) << mensagens[0].toStdString();
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("falha simulada"))) << mensagens[0].toStdString();
  } else {
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
  }
}

// Several cases make the same call and differ only in the statement that fails. The texts are
// matched as substrings: "SELECT ENTRADA_DEVOLUCAO_SAIDA FROM" does not match the statement that
// goes on with ", FEITO_DEVOLUCAO", so either one can fail alone. Three questions expect true,
// because when they cannot be answered the engine takes the answer that holds the operation back.
INSTANTIATE_TEST_SUITE_P(
    Motor, GuardasTeste,
    ::testing::Values(
        Guarda{"NotaQuePodeSerExcluida", "SELECT ENTRADA_DEVOLUCAO_SAIDA, FEITO_DEVOLUCAO",
               [](TEstMotor& e, const Movimentos& m) { return e.ExcluiDoEstoque(m.nf); }, false, true},
        Guarda{"SaldoQueAExclusaoDeixaria", "PP_EST_POSICAO_PRODUTO",
               [](TEstMotor& e, const Movimentos& m) { return e.ExcluiDoEstoque(m.nf); }, false, true},
        Guarda{"NotaDeDevolucaoNaExclusao", "SELECT ENTRADA_DEVOLUCAO_SAIDA FROM ESTENTRADANF",
               [](TEstMotor& e, const Movimentos& m) { return e.ExcluiDoEstoque(m.nf); }, false, true},
        Guarda{"NotaDeDevolucaoNaPostagem", "SELECT ENTRADA_DEVOLUCAO_SAIDA FROM ESTENTRADANF",
               [](TEstMotor& e, const Movimentos& m) { return e.GravaNoEstoque(m.entradaSemPostar); }, false, true},
        Guarda{"PedidoVinculadoANota", "FROM ESTPEDIDOEXTERNO WHERE CONTROL",
               [](TEstMotor& e, const Movimentos& m) { return e.ExcluiDoEstoque(m.pdi); }, false, true},
        Guarda{"MetadesDaTransferencia", "FROM ESTTRF WHERE CONTROL",
               [](TEstMotor& e, const Movimentos& m) { return e.ExcluiDoEstoque(m.trf); }, false, true},
        Guarda{"ItensDaReversao", "SELECT PRODUTO,COMPETENCIA_ANO,COMPETENCIA_MES FROM ESTMOVIQUANTIDADE",
               [](TEstMotor& e, const Movimentos& m) { return e.ExcluiDoEstoque(m.spa); }, false, true},
        Guarda{"ItensExcluidosDaReversao", "FROM ESTMOVIQUANTIDADE_EXCLUSAO INNER JOIN",
               [](TEstMotor& e, const Movimentos& m) { return e.ExcluiDoEstoque(m.spa); }, false, true},
        Guarda{"ItensDaPostagem", "ORDER BY CODIGO",
               [](TEstMotor& e, const Movimentos& m) { return e.GravaNoEstoque(m.entradaSemPostar); }, false, true},
        Guarda{"DevolucoesDoItem", "SUM(QT_DEVOLVIDA)",
               [](TEstMotor& e, const Movimentos& m) { return e.AtualizaDevolucaoESTMOVIQUANTIDADE(m.itemSpa); }, false,
               true},
        Guarda{"ProdutoAtivo", "FL_ATIVO FROM PRODUTOS", [](TEstMotor& e, const Movimentos&) { return e.isProdutoAtivo(1); },
               false, true},
        Guarda{"SubestoqueAtivo", "FL_ATIVO FROM ESTSUBESTOQUE",
               [](TEstMotor& e, const Movimentos&) { return e.isSubestoqueAtivo(1); }, false, true},
        Guarda{"SubestoqueZerado", "QUANTIDADE > 0", [](TEstMotor& e, const Movimentos&) { return e.isSubestoqueZerado(3); },
               false, true},
        Guarda{"PossoExcluirEstaNFE", "FEITO_DEVOLUCAO FROM ESTENTRADANF",
               [](TEstMotor& e, const Movimentos& m) { return e.PossoExcluirEstaNFE(m.nf); }, false, true},
        Guarda{"EstoqueVaiFicarNegativo", "PP_EST_POSICAO_PRODUTO",
               [](TEstMotor& e, const Movimentos& m) { return e.EstoqueVaiFicarNegativo(m.nf); }, true, true},
        Guarda{"PedidoVinculadoAUmaNFE", "FROM ESTPEDIDOEXTERNO WHERE CONTROL",
               [](TEstMotor& e, const Movimentos& m) { return e.PedidoVinculadoAUmaNFE(m.pdi); }, true, true},
        Guarda{"IsNotaDevolucao", "SELECT ENTRADA_DEVOLUCAO_SAIDA FROM ESTENTRADANF",
               [](TEstMotor& e, const Movimentos& m) { return e.IsNotaDevolucao(m.nf); }, true, true},
        // A balance, a cost or a price that cannot be read is not written as zero.
        Guarda{"SaldoDoReprocessamento", "PP_EST_POSICAO_PRODUTO",
               [](TEstMotor& e, const Movimentos&) { return e.ReprocessaEstoque(1, 1, 2025, 11, true, false); }, false,
               false},
        Guarda{"CustoMedioDaPostagem", "PP_EST_CALC_CUSTO_PRODUTO",
               [](TEstMotor& e, const Movimentos& m) { return e.GravaNoEstoque(m.entradaSemPostar); }, false, false}),
    [](const ::testing::TestParamInfo<Guarda>& i) { return std::string(i.param.nome); });

TEST_F(EstoqueTeste, ExclusaoDeNotaOlhaOProprioSubestoqueEOsMesesSeguintes) {
  est().AbreCompetencia(2025, 11);
  est().AbreCompetencia(2025, 12);
  struct Caso {
    const char* nome;
    // Called inside the loop after the tables are emptied, so the movements of one case never
    // count in another.
    std::function<int()> monta;  // the invoice to delete
    bool negativo;
  };
  const QList<Caso> casos{
      {"outro subestoque cobre o produto",
       [this] {
         // Without the invoice, sub-stock 1 would hold 0 - 8 = -8. The total over both sub-stocks
         // would still be 42, so a check by product alone would let the deletion through.
         const int nf = Entrada(1, 1, 10, 4.0, kNov);
         Entrada(1, 2, 50, 4.0, kNov);
         Saida(1, 1, 8, kNov.addDays(1));
         return nf;
       },
       true},
      {"a saida e de um mes seguinte",
       [this] {
         // November alone would end at 0 and pass. The shortage shows only in December, at 0 - 8 =
         // -8.
         const int nf = Entrada(1, 1, 10, 4.0, kNov);
         Saida(1, 1, 8, QDate(2025, 12, 5));
         return nf;
       },
       true},
      {"o mes seguinte repoe o saldo",
       [this] {
         // Without the invoice November ends at 0 and December at 20 - 8 = 12, so no month is
         // negative and the deletion is allowed.
         const int nf = Entrada(1, 1, 10, 4.0, kNov);
         Saida(1, 1, 8, QDate(2025, 12, 5));
         Entrada(1, 1, 20, 4.0, QDate(2025, 12, 1));
         return nf;
       },
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (const char* s : {"DELETE FROM ESTMOVICONTROL", "DELETE FROM ESTPRODUTOESTOQUE", "DELETE FROM SUMARIO_MOVIMENTOS_PRODUTO"})
      Exec(db(), QString::fromLatin1(s));
    mensagens.clear();
    const int nf = c.monta();
    // The question is asked before the deletion and both must agree. Together they may give only
    // one message, as the exact comparison below requires.
    EXPECT_EQ(est().EstoqueVaiFicarNegativo(nf), c.negativo);
    EXPECT_EQ(est().ExcluiDoEstoque(nf), !c.negativo);
    // A refused deletion keeps the movement header, an accepted one removes it.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO = %1").arg(nf)), c.negativo ? 1 : 0);
    if (c.negativo) {
      EXPECT_EQ(mensagens, QStringList{QStringLiteral("Esta nota não pode ser excluída, pois o estoque ficará negativo")});
    }
    // December may have no row, as in the first case, and that counts as zero.
    EXPECT_GE(SaldoGravado(1, 1, 2025, 12).value_or(Saldo{0, 0}).quantidade, 0);
  }
}

// Asks for a rebuild of November only and checks that December, whose balance starts from
// November's, is rebuilt as well.
TEST_F(EstoqueTeste, ReprocessamentoLargoRefazOsMesesSeguintes) {
  est().AbreCompetencia(2025, 11);
  est().AbreCompetencia(2025, 12);
  Entrada(1, 1, 10, 4.0, kNov);
  Saida(1, 1, 2, QDate(2025, 12, 3));
  ASSERT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 8);
  // An exit of November written without posting, as the reprocessing must find it.
  const int spa = est().EstGetNovoMovimentoByOperacao(opSPA);
  // Only the item row is written, so the stored balances remain 10 and 8 until the rebuild. It
  // must then give 10 - 3 = 7 for November and 7 - 2 = 5 for December.
  AddItem(spa, QStringLiteral("SPA"), I(1, 1, 0, 3, 0, kNov.addDays(2)));
  ASSERT_TRUE(est().ReprocessaEstoque(2025, 11, nullptr, nullptr)) << est().LastError().toStdString();
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 7);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 5);
  // The one-sub-stock form too.
  AddItem(spa, QStringLiteral("SPA"), I(1, 1, 0, 1, 0, kNov.addDays(2)));
  // Here the first argument is the sub-stock. The further exit of 1 takes November to 6 and
  // December to 4.
  ASSERT_TRUE(est().ReprocessaEstoque(1, 2025, 11, nullptr));
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 4);
  // December's stamp follows its items.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT DT_ULTIMA_MOVIMENTACAO FROM ESTCOMPETENCIA WHERE ANO = 2025 AND MES = 12"))
                .toDate(),
            QDate(2025, 12, 3));
}

TEST_F(EstoqueTeste, DevolucaoReprocessaOSubestoqueDoItemNumaTransacao) {
  TUserInfo u = host->GetzqInfoUserConnected();
  // With no sub-stock on the connected user, the rebuild of sub-stock 1 can only take its number
  // from the item.
  u.CodSubEstoque = 0;  // as the demo users
  host->SetzqInfoUserConnected(u);
  Entrada(1, 1, 10, 3.0, kNov);
  const int spa = Saida(1, 1, 6, kNov.addDays(1));
  const int item = Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1").arg(spa)).toInt();
  ASSERT_TRUE(est().DevolveItem(item, 2));
  Exec(db(), QStringLiteral("UPDATE EST_DEVOLUCOES_MOVIMENTOS SET REG_CONFIRMADO = 'T'"));
  auto devolvida = [&] {
    return Scalar(db(), QStringLiteral("SELECT QUANTIDADE_DEVOLVIDA FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1").arg(item))
        .toDouble();
  };
  // A rebuild that fails leaves the returned quantity unwritten.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("PP_EST_REPROCESSA_PRODUTO")); });
  // The returned quantity and the rebuilt balance belong to one transaction. When the rebuild
  // fails both keep their old values, 0 returned and a balance of 10 - 6 = 4.
  EXPECT_FALSE(est().AtualizaDevolucaoESTMOVIQUANTIDADE(item));
  zq::sql::RemoverFalha();
  EXPECT_DOUBLE_EQ(devolvida(), 0);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 4);
  // The same call without the failure writes both: 2 returned, and a balance of 4 + 2 = 6.
  ASSERT_TRUE(est().AtualizaDevolucaoESTMOVIQUANTIDADE(item));
  EXPECT_DOUBLE_EQ(devolvida(), 2);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 6);
}

TEST_F(EstoqueTeste, ReprocessamentoInterrompidoFicaRegistradoAteSerRefeito) {
  Entrada(1, 1, 10, 4.0, kNov);
  Entrada(1, 2, 5, 4.0, kNov);
  // 999 matches no correct balance, so it marks the rows that a rebuild has not reached.
  Exec(db(), QStringLiteral("UPDATE ESTPRODUTOESTOQUE SET QUANTIDADE = 999"));
  // Cut off in the second sub-stock.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("PP_EST_GRAVA_SUBESTOQUE(2,")); });
  // The failure hits only sub-stock 2. Sub-stock 1 is already finished and keeps its result, so a
  // wide rebuild is not undone as a whole.
  EXPECT_FALSE(est().ReprocessaEstoque(2025, 11, nullptr, nullptr));
  zq::sql::RemoverFalha();
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 10);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 999);
  auto pendentes = est().ReprocessamentosPendentes();
  ASSERT_TRUE(pendentes);
  ASSERT_EQ(pendentes->size(), 1);
  EXPECT_EQ(pendentes->at(0).Ano, 2025);
  EXPECT_EQ(pendentes->at(0).Mes, 11);
  // Zero stands for all sub-stocks, as the description checked below spells out.
  EXPECT_EQ(pendentes->at(0).SubEstoque, 0);
  EXPECT_TRUE(pendentes->at(0).Descricao().startsWith(QStringLiteral("11/2025, todos os subestoques, iniciado em ")));
  // Rerun, it completes and the record goes.
  ASSERT_TRUE(est().RefazReprocessamento(pendentes->at(0)));
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 5);
  EXPECT_TRUE(est().ReprocessamentosPendentes()->isEmpty());
}

TEST_F(EstoqueTeste, CancelarParaEntreSubestoquesESegundaOperacaoERecusada) {
  Entrada(1, 1, 10, 4.0, kNov);
  Entrada(1, 2, 5, 4.0, kNov);
  const int spa = est().EstGetNovoMovimentoByOperacao(opSPA);
  // This exit is not posted, yet the rebuild counts it, so a finished sub-stock 1 shows 10 - 1 =
  // 9.
  AddItem(spa, QStringLiteral("SPA"), I(1, 1, 0, 1, 0, kNov.addDays(1)));
  Exec(db(), QStringLiteral("UPDATE ESTPRODUTOESTOQUE SET QUANTIDADE = 999"));
  mensagens.clear();
  // Starts as true so that the check below fails if the callback never runs.
  bool segunda = true;
  int passos = 0;
  // The callback comes after a sub-stock is finished, so cancelling in the first call keeps
  // sub-stock 1 and stops before sub-stock 2.
  const bool ok = est().ReprocessaEstoque(2025, 11, nullptr, [&](int, int) {
    if (passos++ == 0) {
      segunda = est().GravaNoEstoque(spa);  // refused: the first is running
      est().Cancela();
    }
  });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(est().Cancelado());
  EXPECT_FALSE(segunda);
  EXPECT_EQ(passos, 1);
  // The refused posting and the cancellation give one message between them.
  EXPECT_EQ(mensagens.size(), 1);
  // The first sub-stock was finished, the second is untouched; the run stays recorded.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 9);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 999);
  EXPECT_EQ(est().ReprocessamentosPendentes()->size(), 1);
  // Once it is over, the engine takes the next operation.
  EXPECT_TRUE(est().GravaNoEstoque(spa));
  // The cancelled state belongs to the last operation, and the posting that has just succeeded
  // cleared it.
  EXPECT_FALSE(est().Cancelado());
}

TEST_F(EstoqueTeste, FerramentaReprocessaAvisaDoPendenteEResponde) {
  est().AbreCompetencia(2025, 11);
  est().AbreCompetencia(2025, 12);
  Entrada(1, 1, 10, 4.0, kNov);
  Saida(1, 1, 2, QDate(2025, 12, 3));
  const int spa = est().EstGetNovoMovimentoByOperacao(opSPA);
  AddItem(spa, QStringLiteral("SPA"), I(1, 1, 0, 3, 0, kNov.addDays(2)));
  // The row names no sub-stock, which the tool must report as all of them. It stands for an
  // earlier run that never finished.
  Exec(db(), QStringLiteral("INSERT INTO EST_REPROCESSAMENTO_PENDENTE (ANO, MES, DT_INICIO) VALUES (2025, 11, "
                            "'05.12.2025 10:31:00')"));
  const QString zqestoque = qEnvironmentVariable("ZQ_BIN_DIR") + QStringLiteral("/zqestoque");
  // Runs the tool to its end and returns its exit code. Both texts are replaced on each run, so
  // they must be checked before the next one.
  auto roda = [&](const QStringList& args, QString* saida, QString* erros) {
    QProcess p;
    p.start(zqestoque, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    *saida = QString::fromUtf8(p.readAllStandardOutput());
    *erros = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
  };
  QString saida, erros;
  EXPECT_EQ(roda({QStringLiteral("--help")}, &saida, &erros), 0);
  EXPECT_TRUE(saida.startsWith(QStringLiteral("uso: zqestoque reprocess"))) << saida.toStdString();
  // A wrong option ends with code 2 and is explained on the error output, while help ends with 0
  // on the standard output.
  EXPECT_EQ(roda({QStringLiteral("reprocess"), QStringLiteral("--nada"), QStringLiteral("1")}, &saida, &erros), 2);
  EXPECT_TRUE(erros.startsWith(QStringLiteral("Opção desconhecida: --nada"))) << erros.toStdString();

  engine.reset();
  db().close();  // an embedded file has one process at a time
  const int rc = roda({QStringLiteral("reprocess"), QStringLiteral("--db"), dbPath, QStringLiteral("--year"),
                       QStringLiteral("2025"), QStringLiteral("--month"), QStringLiteral("11")},
                      &saida, &erros);
  // The balance and count below are read through this connection, so it must be open again before
  // them.
  ASSERT_TRUE(db().open());
  EXPECT_EQ(rc, 0) << erros.toStdString();
  EXPECT_TRUE(erros.contains(QStringLiteral("Aviso: um reprocessamento do estoque foi interrompido antes do fim (11/2025, "
                                            "todos os subestoques, iniciado em 05/12/2025 10:31)")))
      << erros.toStdString();
  // The warning also gives the arguments that repeat the interrupted run.
  EXPECT_TRUE(erros.contains(QStringLiteral("--year 2025 --month 11"))) << erros.toStdString();
  EXPECT_TRUE(saida.startsWith(QStringLiteral("Competência 11/2025 reprocessada em "))) << saida.toStdString();
  // November gives 10 - 3 = 7 and December 7 - 2 = 5, so the tool also carries the rebuild into
  // the following month.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 12)->quantidade, 5);
  // Completing the same month for all sub-stocks settles the pending record.
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EST_REPROCESSAMENTO_PENDENTE")), 0);
}

}  // namespace
