/*
 * Builds stock movements for the inventory tests, writing their rows directly to the database and
 * having the stock engine post them. The helpers that create a movement follow one order: take a
 * new control number, insert the item and, where the operation needs it, its invoice or transfer
 * link, then call GravaNoEstoque with that number. AddItem and AddNota only insert rows, so a test
 * that uses them alone must post the movement itself. Results are read back from the tables, not
 * from the engine, so the tests see what was really stored.
 */
#include "EstoqueTeste.h"

#include "data/ZQConfigSystem.h"

#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace zq::test {

void EstoqueTeste::SetUp() {
  DatabaseTest::SetUp();
  // A fatal assertion in the base SetUp only returns from that function. Without this check the
  // inserts below would run on a database that may not be ready.
  if (HasFatalFailure()) return;
  for (const char* s : {"INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (1, 'FARMÁCIA', '01.01.2020')",
                        "INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (2, 'POSTO', '01.01.2020')",
                        "INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('1.01', 'GAZES', 'T')",
                        "INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, DT_CADASTRO) "
                        "VALUES (1, 'GAZE ESTÉRIL', '1.01', 'UN', '01.01.2020')",
                        "INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, DT_CADASTRO) "
                        "VALUES (2, 'SORO 500ML', '1.01', 'ML', '01.01.2020')",
                        "INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, DT_CADASTRO) "
                        "VALUES (3, 'LUVA', '1.01', 'UN', '01.01.2020')"})
    Exec(db(), QString::fromUtf8(s));
  dialogs = std::make_unique<ScriptedDialogs>();
  engine = std::make_unique<TEstMotor>();
  // Collects the engine's messages in the fixture. The callback holds this, so the engine must not
  // outlive the fixture; TearDown destroys it first.
  engine->SetMensagens([this](const QString& texto) { mensagens << texto; });
}

void EstoqueTeste::TearDown() {
  // Released in the reverse order of SetUp: the engine goes while the dialogs and the database
  // still exist.
  engine.reset();
  dialogs.reset();
  DatabaseTest::TearDown();
}

// Inserts one item line and returns its generated CODIGO, which Antes takes as its argument. On
// failure it records a test failure and returns 0 instead of stopping, so the caller carries on.
int EstoqueTeste::AddItem(int control, const QString& tipo, const Item& item) {
  QSqlQuery q(db());
  q.prepare(QStringLiteral(
      "INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_ORIGEN, SUB_ESTOQUE_DESTINO, QUANTIDADE, "
      "QUANTIDADE_DEVOLVIDA, CUSTO_NF, VALOR_TOTAL, DATA_MOVIMENTO, TIPO_OPERACAO, COMPETENCIA_ANO, COMPETENCIA_MES, "
      "CD_BARCODE, LOTE) VALUES (GEN_ID(GEN_ESTMOVIQUANTIDADE_ID, 1), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
      "RETURNING CODIGO"));
  q.addBindValue(item.produto);
  q.addBindValue(control);
  // Zero or less means that the movement has no such side, and it is stored as NULL: an entry has
  // no origin and an exit no destination. The bar code follows the same rule, and so does an empty
  // batch.
  q.addBindValue(item.origem > 0 ? QVariant(item.origem) : QVariant());
  q.addBindValue(item.destino > 0 ? QVariant(item.destino) : QVariant());
  q.addBindValue(item.quantidade);
  q.addBindValue(item.devolvida);
  q.addBindValue(item.custo);
  // The total is derived, not passed in: 10 units at 2.5 are stored with 25.
  q.addBindValue(item.custo * item.quantidade);
  q.addBindValue(item.data);
  q.addBindValue(tipo);
  q.addBindValue(item.ano);
  q.addBindValue(item.mes);
  q.addBindValue(item.codebar > 0 ? QVariant(item.codebar) : QVariant());
  q.addBindValue(item.lote.isEmpty() ? QVariant() : QVariant(item.lote));
  // The INSERT returns a row because of its RETURNING clause, so next() is needed to reach the new
  // key.
  if (!q.exec() || !q.next()) {
    ADD_FAILURE() << q.lastError().text().toStdString();
    return 0;
  }
  return q.value(0).toInt();
}

void EstoqueTeste::AddNota(int control, const QString& tipo, const QString& feitoDevolucao, int controlDevolucao) {
  // The control number fills three places, as arg replaces every %1: control 12 gives code 12 and
  // invoice NF12. The call with two texts then fills %2 and %3 in one step, and the last one fills
  // %4.
  Exec(db(), QStringLiteral("INSERT INTO ESTENTRADANF (CODIGO, CODIGONF, CONTROL, ENTRADA_DEVOLUCAO_SAIDA, "
                            "FEITO_DEVOLUCAO, CONTROL_DEVOLUCAO) VALUES (%1, 'NF%1', %1, '%2', '%3', %4)")
                 .arg(control)
                 .arg(tipo, feitoDevolucao)
                 .arg(controlDevolucao));
}

// Creates a transfer as two movements: an STR that has only an origin and carries no cost, and an
// ETR that has only a destination and carries the cost. Both items and the ESTTRF row linking them
// are in place before either half is posted, and the exit is posted before the entry.
EstoqueTeste::Transferencia EstoqueTeste::MetadesDaTransferencia(int trf, int produto, int de, int para,
                                                                double quantidade, double custo, const QDate& data) {
  Transferencia t;
  t.str = est().EstGetNovoMovimentoByOperacao(opSTR);
  AddItem(t.str, QStringLiteral("STR"), I(produto, de, 0, quantidade, 0, data));
  t.etr = est().EstGetNovoMovimentoByOperacao(opETR);
  AddItem(t.etr, QStringLiteral("ETR"), I(produto, 0, para, quantidade, custo, data));
  Exec(db(), QStringLiteral("INSERT INTO ESTTRF (CONTROL, CONTROL_ENTRADA, CONTROL_SAIDA) VALUES (%1, %2, %3)")
                 .arg(trf)
                 .arg(t.etr)
                 .arg(t.str));
  EXPECT_TRUE(est().GravaNoEstoque(t.str));
  EXPECT_TRUE(est().GravaNoEstoque(t.etr));
  return t;
}

int EstoqueTeste::Entrada(int produto, int sub, double quantidade, double custo, const QDate& data, TOperacao op) {
  const int control = est().EstGetNovoMovimentoByOperacao(op);
  // Only this operation gets an invoice row here, marked E; other kinds of entry are posted from
  // their item alone.
  if (op == opENF) AddNota(control, QStringLiteral("E"));
  Item i;
  i.produto = produto;
  i.destino = sub;
  i.quantidade = quantidade;
  i.custo = custo;
  i.data = data;
  // Takes the operation's code from the engine's own table, so the stored type always matches the
  // operation that the control number was issued for.
  AddItem(control, est().GetTPOperacao(op).Codigo, i);
  EXPECT_TRUE(est().GravaNoEstoque(control));
  return control;
}

int EstoqueTeste::Saida(int produto, int sub, double quantidade, const QDate& data, TOperacao op) {
  const int control = est().EstGetNovoMovimentoByOperacao(op);
  Item i;
  // Sets only the origin, which is what makes the item an exit. The cost is not given and keeps
  // the default of Item.
  i.produto = produto;
  i.origem = sub;
  i.quantidade = quantidade;
  i.data = data;
  AddItem(control, est().GetTPOperacao(op).Codigo, i);
  EXPECT_TRUE(est().GravaNoEstoque(control));
  return control;
}

// Uses the same operation as a purchase, opENF, but the invoice is marked D and the item has an
// origin instead of a destination, so the goods leave the substock.
int EstoqueTeste::NotaDevolucao(int produto, int sub, double quantidade, const QDate& data) {
  const int control = est().EstGetNovoMovimentoByOperacao(opENF);
  AddNota(control, QStringLiteral("D"));
  Item i;
  i.produto = produto;
  i.origem = sub;
  i.quantidade = quantidade;
  i.data = data;
  AddItem(control, QStringLiteral("ENF"), i);
  EXPECT_TRUE(est().GravaNoEstoque(control));
  return control;
}

// No value means that there is no balance row for that product, substock and month, which a test
// can tell apart from a stored balance of zero.
std::optional<EstoqueTeste::Saldo> EstoqueTeste::SaldoGravado(int produto, int sub, int ano, int mes) {
  QSqlQuery q(db());
  q.exec(QStringLiteral("SELECT QUANTIDADE, CUSTOMEDIO FROM ESTPRODUTOESTOQUE WHERE CODPRODUTO = %1 AND "
                        "CODSUBESTOQUE = %2 AND ANO = %3 AND MES = %4")
             .arg(produto)
             .arg(sub)
             .arg(ano)
             .arg(mes));
  if (!q.next()) return std::nullopt;
  return Saldo{q.value(0).toDouble(), q.value(1).toDouble()};
}

// NaN stands for a NULL column or a missing item, so neither is mistaken for a real zero. NaN is
// unequal even to itself, so callers have to test for it with std::isnan.
EstoqueTeste::Saldo EstoqueTeste::Antes(int item) {
  QSqlQuery q(db());
  q.exec(QStringLiteral("SELECT ESTOQUE_ANTES, CUSTOMEDIO_ANTES FROM ESTMOVIQUANTIDADE WHERE CODIGO = %1").arg(item));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (!q.next()) return {nan, nan};
  return {q.value(0).isNull() ? nan : q.value(0).toDouble(), q.value(1).isNull() ? nan : q.value(1).toDouble()};
}

void EstoqueTeste::CodigoBarras(bool ligado) {
  TConfigSystem(db(), QStringLiteral("ZQMATERIAIS"), QStringLiteral("FL_CONTROLA_CODIGO_BARRAS"), 1)
      .SetValor(ligado ? QStringLiteral("T") : QStringLiteral("F"));
}

// Meant for queries with one numeric result; a NULL or non-numeric value converts to 0.
int EstoqueTeste::Count(const QString& sql) { return Scalar(db(), sql).toInt(); }

}  // namespace zq::test
