// Requisitions in the engine: loading a requisition into a serving movement, confirming it,
// the status, irregular products and their justification, undoing a serving, and the two
// screens a stock screen opens by class name.

#include "EstoqueTeste.h"
#include "data/ZQSql.h"
#include "forms/ZQClassRegistry.h"
#include "inventory/uModeloFormMateriais.h"
#include "support/ZQFalhasNoMeio.h"

#include <QPointer>
#include <QWidget>

using namespace zq::test;

namespace {

class RequisicaoTeste : public EstoqueTeste {
 protected:
  void SetUp() override {
    EstoqueTeste::SetUp();
    if (HasFatalFailure()) return;
    // The supplying sub-stock is the connected user's.
    Exec(db(), QStringLiteral("UPDATE USUARIO SET CODSUBESTOQUE = 1 WHERE COD = 1"));
    TUserInfo u = host->GetzqInfoUserConnected();
    u.CodSubEstoque = 1;
    host->SetzqInfoUserConnected(u);
  }
  void TearDown() override {
    zq::sql::RemoverFalha();
    EstoqueTeste::TearDown();
  }

  TEstRequisicoes& req() { return est().Requisicoes(); }

  QList<QVariantList> Rows(const QString& sql) {
    zq::sql::Linhas l;
    QString erro;
    EXPECT_TRUE(zq::sql::Selecionar(db(), sql, {}, &l, &erro)) << erro.toStdString();
    return l.rows;
  }

  // A requisition of sub-stock 2 with one line per (product, quantity).
  int Requisicao(const QList<std::pair<int, double>>& linhas) {
    const int control = est().EstGetNovoMovimentoByOperacao(opRSE);
    Exec(db(), QStringLiteral("INSERT INTO EST_REQUISICAO (CONTROL, CD_SUBESTOQUE) VALUES (%1, 2)").arg(control));
    for (const auto& [produto, qt] : linhas)
      Exec(db(), QStringLiteral("INSERT INTO EST_REQUISICAO_ITEM (CONTROL, CD_PRODUTO, QT_REQUISICAO) VALUES (%1, %2, %3)")
                     .arg(control)
                     .arg(produto)
                     .arg(qt));
    return control;
  }
  // Balances in the supplying sub-stock this month: 10 of product 1, 5 of 2, 20 of 3.
  void Saldos() {
    Entrada(1, 1, 10, 2.0, QDate::currentDate());
    Entrada(2, 1, 5, 3.0, QDate::currentDate());
    Entrada(3, 1, 20, 1.0, QDate::currentDate());
  }
  double Saldo(int produto) {
    return est().GetPosicaoProdutoSubEstoque(produto, 1, QDate::currentDate().year(), QDate::currentDate().month()).Quantidade;
  }
  // "produto:quantidade:origem:tipo:confirmado" of the movement's items, by product.
  QStringList Itens(int movimento) {
    QStringList r;
    for (const QVariantList& v :
         Rows(QStringLiteral("SELECT PRODUTO, QUANTIDADE, SUB_ESTOQUE_ORIGEN, TIPO_OPERACAO, REG_CONFIRMADO FROM "
                             "ESTMOVIQUANTIDADE WHERE CONTROL = %1 ORDER BY PRODUTO")
                  .arg(movimento)))
      r << QStringLiteral("%1:%2:%3:%4:%5")
               .arg(v[0].toInt())
               .arg(v[1].toDouble())
               .arg(v[2].toInt())
               .arg(v[3].toString(), v[4].toString());
    return r;
  }
  // "produto:confirmado" of the requisition's links, each to an item of `movimento`.
  QStringList Vinculos(int requisicao, int movimento) {
    QStringList r;
    for (const QVariantList& v :
         Rows(QStringLiteral("SELECT A.CD_PRODUTO, A.REG_CONFIRMADO, I.CONTROL, I.PRODUTO FROM EST_REQUISICAO_ITEM_ATENDIDO A "
                             "LEFT JOIN ESTMOVIQUANTIDADE I ON I.CODIGO = A.CD_ESTMOVIQUANTIDADE WHERE A.CONTROL = %1 "
                             "ORDER BY A.CD_PRODUTO")
                  .arg(requisicao))) {
      EXPECT_EQ(v[2].toInt(), movimento) << "link of product " << v[0].toInt();
      EXPECT_EQ(v[3].toInt(), v[0].toInt());
      r << QStringLiteral("%1:%2").arg(v[0].toInt()).arg(v[1].toString());
    }
    return r;
  }
  // "produto:status:atendido" of the lines, and the requisition's status.
  QStringList Linhas(int requisicao) {
    QStringList r;
    for (const QVariantList& v : Rows(QStringLiteral("SELECT CD_PRODUTO, STATUS, QT_ATENDIDO FROM EST_REQUISICAO_ITEM "
                                                     "WHERE CONTROL = %1 ORDER BY CD_PRODUTO")
                                          .arg(requisicao)))
      r << QStringLiteral("%1:%2:%3").arg(v[0].toInt()).arg(v[1].toString()).arg(v[2].toDouble());
    return r;
  }
  QString Status(int requisicao) {
    return Scalar(db(), QStringLiteral("SELECT STATUS FROM EST_REQUISICAO WHERE CONTROL = %1").arg(requisicao)).toString();
  }
  // Loads, posts and confirms: the serving movement.
  int Atende(int requisicao, bool todos = false) {
    const int movimento = est().EstGetNovoMovimentoByOperacao(opSTR);
    EXPECT_TRUE(req().CarregaItensRequisicaoParaOMovimento(movimento, requisicao, todos)) << mensagens.join('\n').toStdString();
    EXPECT_TRUE(est().GravaNoEstoque(movimento));
    EXPECT_TRUE(req().ConfirmaItemAtendidoRequisicao(requisicao)) << mensagens.join('\n').toStdString();
    return movimento;
  }
};

TEST_F(RequisicaoTeste, IrregularQuandoPedeMaisQueOSaldoEJustificadoComUmOuMaisMotivos) {
  Saldos();
  // Balance equal to, below and above what is asked.
  const int r = Requisicao({{1, 10}, {2, 8}, {3, 4}});
  EXPECT_FALSE(req().IsProdutoIrregularRequisicao(r, 1));
  EXPECT_TRUE(req().IsProdutoIrregularRequisicao(r, 2));
  EXPECT_FALSE(req().IsProdutoIrregularRequisicao(r, 3));
  EXPECT_FALSE(req().IsProdutoIrregularRequisicao(r, 4));  // not on the requisition
  EXPECT_EQ(req().GetProdutosIrregularesRequisicao(r).Items(), QList<int>{2});
  EXPECT_EQ(req().GetProdutosRegularesRequisicao(r).Items(), (QList<int>{1, 3}));
  EXPECT_TRUE(req().IsRequisicaoComItensIrregulares(r));
  EXPECT_FALSE(req().IsRequisicaoTodosItensIrregulares(r));
  EXPECT_TRUE(req().IsRequisicaoTodosItensIrregulares(Requisicao({})));
  EXPECT_TRUE(req().IsRequisicaoTodosItensIrregulares(Requisicao({{2, 6}, {1, 11}})));

  EXPECT_FALSE(req().IsRequisicaoTodosItensJustificados(r));
  // Two reason rows justify the product as well as one.
  for (int i = 0; i < 2; ++i)
    Exec(db(), QStringLiteral("INSERT INTO EST_REQUISICAO_MOTIVO (CONTROL, CD_PRODUTO, DS_MOTIVO) VALUES (%1, 2, 'EM FALTA')")
                   .arg(r));
  EXPECT_TRUE(req().IsProdutoJustificadoRequisicao(r, 2));
  EXPECT_FALSE(req().IsProdutoJustificadoRequisicao(r, 1));
  EXPECT_TRUE(req().IsRequisicaoTodosItensJustificados(r));
  EXPECT_TRUE(req().ExcluiMensagensRequisicao(r));
  EXPECT_FALSE(req().IsProdutoJustificadoRequisicao(r, 2));
  EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
}

TEST_F(RequisicaoTeste, CarregaCadaLinhaComoItemDeSaidaVinculado) {
  struct Caso {
    const char* nome;
    double qt2;  // asked of product 2 (balance 5)
    bool todos;
    QStringList itens;
  };
  const QList<Caso> casos = {
      {"one irregular, without load-all", 8, false, {"1:10:1:STR:F", "3:4:1:STR:F"}},
      {"one irregular, load-all", 8, true, {"1:10:1:STR:F", "2:8:1:STR:F", "3:4:1:STR:F"}},
      {"all regular, without load-all", 5, false, {"1:10:1:STR:F", "2:5:1:STR:F", "3:4:1:STR:F"}},
  };
  Saldos();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const int r = Requisicao({{1, 10}, {2, c.qt2}, {3, 4}});
    const int m = est().EstGetNovoMovimentoByOperacao(opSTR);
    ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(m, r, c.todos));
    EXPECT_EQ(Itens(m), c.itens);
    QStringList vinculos;
    for (const QString& i : c.itens) vinculos << i.section(':', 0, 0) + QStringLiteral(":F");
    EXPECT_EQ(Vinculos(r, m), vinculos);
    // The lines' own loading does not make them irregular.
    EXPECT_EQ(req().GetProdutosIrregularesRequisicao(r).Items(), c.qt2 > 5 ? QList<int>{2} : QList<int>{});
    EXPECT_TRUE(req().IsControlOfAtendimentoRequisicao(m));
    EXPECT_EQ(req().GetControlRequisicaoByControlMovimento(m), r);
    EXPECT_EQ(Status(r), QStringLiteral("F"));
    // Nothing is served before the movement is confirmed.
    EXPECT_FALSE(req().isRequisicaoAtendida(r));
    EXPECT_TRUE(est().ExcluiDoEstoque(m));
  }
  EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
}

TEST_F(RequisicaoTeste, SituacaoDependeDasLinhasAindaNaoAtendidas) {
  Saldos();
  // Fully served: the serving exit empties product 1, which stays regular.
  const int cheia = Requisicao({{1, 10}, {3, 4}});
  Atende(cheia);
  EXPECT_EQ(Status(cheia), QStringLiteral("T"));
  EXPECT_EQ(Linhas(cheia), (QStringList{"1:T:10", "3:T:4"}));
  EXPECT_DOUBLE_EQ(Saldo(1), 0);
  EXPECT_DOUBLE_EQ(Saldo(3), 16);

  // Served with an irregular line left out.
  const int parcial = Requisicao({{2, 8}, {3, 6}});
  const int m = Atende(parcial);
  EXPECT_EQ(Status(parcial), QStringLiteral("P"));
  EXPECT_EQ(Linhas(parcial), (QStringList{"2:F:0", "3:T:6"}));
  EXPECT_EQ(Vinculos(parcial, m), QStringList{"3:T"});

  // Not served: no confirmed link.
  const int nada = Requisicao({{2, 1}});
  const int outro = est().EstGetNovoMovimentoByOperacao(opSTR);
  ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(outro, nada, false));
  EXPECT_TRUE(req().SetaStatusRequisicao(nada));
  EXPECT_EQ(Status(nada), QStringLiteral("F"));
  EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
}

TEST_F(RequisicaoTeste, CarregarDeNovoSubstituiSoOCarregamentoNaoConfirmado) {
  Saldos();
  const int r = Requisicao({{1, 4}, {2, 2}, {3, 5}});
  // Product 1 was served earlier and confirmed; it is not loaded again and its link stays.
  const int antes = est().EstGetNovoMovimentoByOperacao(opSTR);
  const int item1 = AddItem(antes, QStringLiteral("STR"), I(1, 1, 0, 4, 0, QDate::currentDate()));
  ASSERT_TRUE(est().GravaNoEstoque(antes));
  ASSERT_TRUE(req().GravaItemAtendidoRequisicao(r, 1, item1));
  ASSERT_TRUE(req().ConfirmaItemAtendidoRequisicao(r));
  EXPECT_EQ(Linhas(r), (QStringList{"1:T:4", "2:F:0", "3:F:0"}));

  // A first loading, posted and left unconfirmed, into movement A.
  const int a = est().EstGetNovoMovimentoByOperacao(opSTR);
  ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(a, r, false));
  ASSERT_TRUE(est().GravaNoEstoque(a));
  EXPECT_DOUBLE_EQ(SaldoGravado(3, 1, QDate::currentDate().year(), QDate::currentDate().month())->quantidade, 15);

  // Loaded again into the same movement: its items are replaced, its header stays.
  ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(a, r, false));
  EXPECT_EQ(Itens(a), (QStringList{"2:2:1:STR:F", "3:5:1:STR:F"}));
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EST_REQUISICAO_ITEM_ATENDIDO WHERE CONTROL = %1").arg(r)), 3);

  // Loaded into another movement B: A loses its items and, left empty, is reversed; the
  // balances no longer count A's exits.
  ASSERT_TRUE(est().GravaNoEstoque(a));
  const int b = est().EstGetNovoMovimentoByOperacao(opSTR);
  ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(b, r, false));
  const QDate hoje = QDate::currentDate();
  EXPECT_DOUBLE_EQ(SaldoGravado(3, 1, hoje.year(), hoje.month())->quantidade, 20);
  EXPECT_DOUBLE_EQ(SaldoGravado(2, 1, hoje.year(), hoje.month())->quantidade, 5);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, hoje.year(), hoje.month())->quantidade, 6);
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM ESTMOVICONTROL WHERE NUMERO = %1").arg(a)), 0);
  EXPECT_EQ(Itens(b), (QStringList{"2:2:1:STR:F", "3:5:1:STR:F"}));
  EXPECT_EQ(Itens(antes), QStringList{"1:4:1:STR:F"});
  EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EST_REQUISICAO_ITEM_ATENDIDO WHERE CD_ESTMOVIQUANTIDADE = %1 "
                                 "AND REG_CONFIRMADO = 'T'")
                      .arg(item1)),
            1);
  EXPECT_EQ(Status(r), QStringLiteral("T"));
  EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('\n').toStdString();
}

TEST_F(RequisicaoTeste, DesfazerOAtendimentoVoltaAsLinhasEASituacao) {
  Saldos();
  const int r = Requisicao({{1, 2}, {3, 3}});
  const int m = Atende(r);
  ASSERT_EQ(Status(r), QStringLiteral("T"));
  const int item3 = Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1 AND PRODUTO = 3")
                                     .arg(m))
                        .toInt();
  EXPECT_TRUE(req().ExcluiItemAtendidoRequisicaoConfirmado(item3));
  EXPECT_EQ(Linhas(r), (QStringList{"1:T:2", "3:F:0"}));
  EXPECT_EQ(Status(r), QStringLiteral("T"));
  EXPECT_TRUE(req().ExcluiItemAtendidoRequisicaoConfirmadoByControlMovimento(m));
  EXPECT_EQ(Linhas(r), (QStringList{"1:F:0", "3:F:0"}));
  EXPECT_EQ(Status(r), QStringLiteral("F"));
  EXPECT_FALSE(req().IsControlOfAtendimentoRequisicao(m));
  EXPECT_EQ(req().GetControlRequisicaoByControlMovimento(m), 0);
}

// Zeroing the served quantities once the serving's links are gone: the lines and the status
// together, or neither.
TEST_F(RequisicaoTeste, ZerarOAtendidoVoltaAsLinhasEASituacaoJuntas) {
  Saldos();
  const int r = Requisicao({{1, 2}, {3, 3}});
  const int m = Atende(r);
  ASSERT_EQ(Status(r), QStringLiteral("T"));
  Exec(db(), QStringLiteral("DELETE FROM EST_REQUISICAO_ITEM_ATENDIDO WHERE CONTROL = %1").arg(r));
  const TFalhasNoMeio f{dbPath, [this] { return mensagens; }, [this] { mensagens.clear(); }, {}, {}};
  // Every run that meets a fault leaves every table as it was; the last one ends the work.
  EXPECT_GE(FalhaCadaPonto(f, "zerar atendido", [&] { return req().ZeraQuantidadeAtendidaItensRequisicao(r); }), 2);
  EXPECT_EQ(Linhas(r), (QStringList{"1:F:0", "3:F:0"}));
  EXPECT_EQ(Status(r), QStringLiteral("F"));
  EXPECT_FALSE(req().IsControlOfAtendimentoRequisicao(m));
}

// A loaded item that leaves the serving movement before the confirmation (the user removes its
// row, or abandons the edit and the items backup taken before the loading comes back) serves
// nothing: confirming must not mark its line served nor the requisition as fully served.
TEST_F(RequisicaoTeste, UmItemQueSaiuDoMovimentoNaoAtendeSuaLinha) {
  struct Caso {
    const char* nome;
    bool restaura;  // the item goes through the restore of a backup that lacks it
  };
  Saldos();
  for (const Caso& c : {Caso{"item removed from the movement", false}, Caso{"edit abandoned, items restored", true}}) {
    SCOPED_TRACE(c.nome);
    const int r = Requisicao({{1, 2}, {3, 3}});
    const int m = est().EstGetNovoMovimentoByOperacao(opSTR);
    ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(m, r, false)) << mensagens.join('\n').toStdString();
    const int item3 =
        Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1 AND PRODUTO = 3").arg(m))
            .toInt();
    if (c.restaura) {
      // The backup holds only product 1's item: product 3 came in during the abandoned edit.
      const int item1 =
          Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1 AND PRODUTO = 1").arg(m))
              .toInt();
      ASSERT_TRUE(est().CopiaMovimento().CopiaESTMOVIQUANTIDADE(m));
      Exec(db(), QStringLiteral("DELETE FROM ESTMOVIQUANTIDADE_TEMP WHERE CODIGO <> %1 AND CONTROL = %2").arg(item1).arg(m));
      ASSERT_TRUE(est().CopiaMovimento().VoltaESTMOVIQUANTIDADE(m)) << est().CopiaMovimento().LastError().toStdString();
    } else {
      ASSERT_TRUE(est().ExcluiItemEstMoviquantidade(item3));
    }
    ASSERT_EQ(Itens(m), QStringList{"1:2:1:STR:F"});
    ASSERT_TRUE(est().GravaNoEstoque(m));
    ASSERT_TRUE(req().ConfirmaItemAtendidoRequisicao(r)) << mensagens.join('\n').toStdString();
    EXPECT_DOUBLE_EQ(Saldo(3), 20) << "nothing of product 3 left the stock";
    EXPECT_EQ(Linhas(r), (QStringList{"1:T:2", "3:F:0"}));
    // Served in part, with no irregular product: the status rule's 'T', as when a served
    // item's serving is undone; the line of product 3 stays to be served.
    EXPECT_EQ(Status(r), QStringLiteral("T"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EST_REQUISICAO_ITEM_ATENDIDO WHERE CD_ESTMOVIQUANTIDADE = %1 "
                                   "AND REG_CONFIRMADO = 'T'")
                        .arg(item3)),
              0);
  }
}

TEST_F(RequisicaoTeste, RecusasNaoEscrevemNada) {
  Saldos();
  const int r = Requisicao({{1, 4}, {3, 5}});
  const int m = est().EstGetNovoMovimentoByOperacao(opSTR);
  ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(m, r, false));

  // A line served above what it asks.
  Exec(db(), QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET QUANTIDADE = 6 WHERE CONTROL = %1 AND PRODUTO = 1").arg(m));
  EXPECT_FALSE(req().ConfirmaItemAtendidoRequisicao(r));
  EXPECT_EQ(mensagens, QStringList{QStringLiteral("A quantidade atendida do produto 1 (6) é maior que a quantidade "
                                                  "requisitada (4): a requisição %1 não foi confirmada.")
                                       .arg(r)});
  EXPECT_EQ(Vinculos(r, m), (QStringList{"1:F", "3:F"}));
  EXPECT_EQ(Linhas(r), (QStringList{"1:F:0", "3:F:0"}));
  EXPECT_EQ(Status(r), QStringLiteral("F"));

  // A product not on the requisition cannot be linked to it.
  mensagens.clear();
  const int outro = AddItem(m, QStringLiteral("STR"), I(2, 1, 0, 1, 0, QDate::currentDate()));
  EXPECT_FALSE(req().GravaItemAtendidoRequisicao(r, 2, outro));
  ASSERT_EQ(mensagens.size(), 1);
  EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Não foi possível vincular o item %1 à requisição %2: ").arg(outro).arg(r)))
      << mensagens[0].toStdString();

  // Without a sub-stock of the user's own, nothing is loaded.
  mensagens.clear();
  TUserInfo u = host->GetzqInfoUserConnected();
  u.CodSubEstoque = 0;
  host->SetzqInfoUserConnected(u);
  const int vazio = est().EstGetNovoMovimentoByOperacao(opSTR);
  EXPECT_FALSE(req().CarregaItensRequisicaoParaOMovimento(vazio, Requisicao({{1, 1}}), false));
  EXPECT_EQ(mensagens, QStringList{QStringLiteral("O usuário conectado não tem subestoque definido: não é possível "
                                                  "atender a requisição.")});
  EXPECT_TRUE(Itens(vazio).isEmpty());
}

TEST_F(RequisicaoTeste, FalhaNoMeioDoCarregamentoDeixaOAnteriorComoEstava) {
  Saldos();
  const int r = Requisicao({{1, 4}, {3, 5}});
  const int m = est().EstGetNovoMovimentoByOperacao(opSTR);
  ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(m, r, false));
  ASSERT_TRUE(est().GravaNoEstoque(m));
  const QList<QVariantList> itens = Rows(QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1 ORDER BY 1").arg(m));

  // The earlier loading is cleared (its items deleted, balances rebuilt) and then the new
  // one fails: all of it is undone.
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("PP_EST_CARREGA_REQUISICAO")); });
  EXPECT_FALSE(req().CarregaItensRequisicaoParaOMovimento(m, r, false));
  zq::sql::RemoverFalha();
  ASSERT_EQ(mensagens.size(), 1);
  EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("Não foi possível carregar a requisição %1 no movimento %2: ").arg(r).arg(m)));
  EXPECT_EQ(Rows(QStringLiteral("SELECT CODIGO FROM ESTMOVIQUANTIDADE WHERE CONTROL = %1 ORDER BY 1").arg(m)), itens);
  EXPECT_EQ(Vinculos(r, m), (QStringList{"1:F", "3:F"}));
  const QDate hoje = QDate::currentDate();
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, hoje.year(), hoje.month())->quantidade, 6);
  EXPECT_DOUBLE_EQ(SaldoGravado(3, 1, hoje.year(), hoje.month())->quantidade, 15);

  // A check that cannot run refuses: irregular, nothing loaded, status unchanged.
  mensagens.clear();
  zq::sql::InjetarFalha([](const QString& sql) { return sql.contains(QStringLiteral("PP_EST_REQUISICAO_LINHAS")); });
  EXPECT_TRUE(req().IsProdutoIrregularRequisicao(r, 1));
  EXPECT_FALSE(req().SetaStatusRequisicao(r));
  const int n = est().EstGetNovoMovimentoByOperacao(opSTR);
  EXPECT_FALSE(req().CarregaItensRequisicaoParaOMovimento(n, r, false));
  zq::sql::RemoverFalha();
  ASSERT_EQ(mensagens.size(), 3);
  for (const QString& t : mensagens)
    EXPECT_TRUE(t.startsWith(QStringLiteral("Não foi possível verificar os produtos da requisição %1: ").arg(r)))
        << t.toStdString();
  EXPECT_TRUE(Itens(n).isEmpty());
  EXPECT_EQ(Vinculos(r, m), (QStringList{"1:F", "3:F"}));
}

TEST_F(RequisicaoTeste, UmaFalhaEmQualquerComandoNaoDeixaNadaPelaMetade) {
  Saldos();
  const int r = Requisicao({{1, 4}, {2, 8}, {3, 5}});
  const int a = est().EstGetNovoMovimentoByOperacao(opSTR);
  ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(a, r, false));
  ASSERT_TRUE(est().GravaNoEstoque(a));
  const TFalhasNoMeio f{dbPath, [this] { return mensagens; }, [this] { mensagens.clear(); }, {}, {}};
  // Loading into another movement clears the posted loading of A (items, balances, header).
  const int b = est().EstGetNovoMovimentoByOperacao(opSTR);
  EXPECT_GT(FalhaCadaPonto(f, "recarga", [&] { return req().CarregaItensRequisicaoParaOMovimento(b, r, false); }), 5);
  ASSERT_TRUE(req().CarregaItensRequisicaoParaOMovimento(b, r, false));
  ASSERT_TRUE(est().GravaNoEstoque(b));
  EXPECT_GT(FalhaCadaPonto(f, "confirmacao", [&] { return req().ConfirmaItemAtendidoRequisicao(r); }), 3);
  ASSERT_TRUE(req().ConfirmaItemAtendidoRequisicao(r));
  EXPECT_GT(FalhaCadaPonto(f, "desfaz atendimento",
                           [&] { return req().ExcluiItemAtendidoRequisicaoConfirmadoByControlMovimento(b); }),
            3);
}

TEST_F(RequisicaoTeste, SoMedicamentoNaoPadronizadoNaoEPadronizado) {
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET TIPOBRAS = 'MED', PADRONIZADO = 'F' WHERE CODIGO = 1"));
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET TIPOBRAS = 'MED', PADRONIZADO = 'T' WHERE CODIGO = 2"));
  Exec(db(), QStringLiteral("UPDATE PRODUTOS SET TIPOBRAS = 'MAT', PADRONIZADO = 'F' WHERE CODIGO = 3"));
  EXPECT_FALSE(req().IsMedicamentoPadronizado(1));
  EXPECT_TRUE(req().IsMedicamentoPadronizado(2));
  EXPECT_TRUE(req().IsMedicamentoPadronizado(3));
}

// A screen of another area as the class registry would create it.
class TelaDeOutraArea : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  Q_INVOKABLE void LoadData(int Control) { carregado = Control; }
  Q_INVOKABLE void VisualizarProduto(int Produto) { carregado = Produto; }
  int carregado = 0;
};

TEST_F(RequisicaoTeste, TelasDeOutrasAreasAbremPeloNomeDaClasse) {
  ScriptedModalRunner modal;
  TfrmModeloFormMateriais tela;
  struct Caso {
    const char* classe;
    std::function<void()> abre;
  };
  const QList<Caso> casos = {{"TfrmImprimeEtiquetas", [&] { tela.CarregaTelaEtiquetasEntradas(41); }},
                             {"TfrmConsultaDadosProduto", [&] { tela.ConsultarProduto(41); }}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.classe);
    const QString classe = QString::fromLatin1(c.classe);
    // Not in this build: the host's notice, and no window.
    dialogs->Clear();
    const qsizetype janelas = modal.Shown().size();
    c.abre();
    ASSERT_EQ(dialogs->Count(), 1);
    EXPECT_EQ(dialogs->Last().text, QStringLiteral("Esta tela ainda não está disponível nesta versão."));
    EXPECT_EQ(dialogs->Last().caption, QStringLiteral("Tela não disponível"));
    EXPECT_EQ(modal.Shown().size(), janelas);

    // Registered: created, filled, shown modally as a window of its own, freed.
    QPointer<TelaDeOutraArea> criada;
    ASSERT_TRUE(zq::ClassRegistry::instance().RegisterClass(classe, [&](QWidget* owner) {
      criada = new TelaDeOutraArea(owner);
      return criada.data();
    }));
    int carregado = 0;
    bool janela = false;
    modal.Expect([&](QWidget* w) {
      carregado = criada ? criada->carregado : -1;
      janela = w == criada && w->isWindow() && w->parentWidget() == &tela;
    });
    c.abre();
    zq::ClassRegistry::instance().UnRegisterClass(classe);
    EXPECT_EQ(carregado, 41);
    EXPECT_TRUE(janela);
    EXPECT_TRUE(criada.isNull());
    EXPECT_EQ(dialogs->Count(), 1);
  }
}

}  // namespace

#include "test_requisicoes.moc"
