/*
 * Fills the stock tables inside one transaction, from the master rows down to the movements that
 * refer to them. Sub-stocks and products come first, then an opening balance for each pair, then
 * movement headers, with an invoice row where the type calls for one, and up to ten items under
 * each. All random values come from one seeded generator, so adding, removing or reordering a draw
 * changes the data that follows it. A statement that fails goes through falha, which undoes the
 * whole load.
 */
#include "ZQGeraEstoque.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <random>

namespace zq::test {

bool GeraMesDeEstoque(QSqlDatabase db, const TMesDeEstoque& p, QString* erro) {
  std::mt19937 rng(p.semente);
  // addMonths carries over the year: for January 2025 the balances go into December 2024.
  const QDate abertura = QDate(p.ano, p.mes, 1).addMonths(-1);
  // Both ends are included, and a must not exceed b, so products and sub-stocks must number at
  // least 1 once there are items to draw.
  auto sorteia = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  if (!db.transaction()) {
    if (erro) *erro = db.lastError().text();
    return false;
  }
  // The error text is read before finish and rollback can disturb it. The result is false so that
  // callers can return it directly.
  auto falha = [&](QSqlQuery& q, const char* onde, QString* e) {
    if (e) *e = QStringLiteral("%1: %2").arg(QString::fromUtf8(onde), q.lastError().text());
    q.finish();
    db.rollback();
    return false;
  };
  QSqlQuery q(db);
  q.prepare(QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (?, ?, '01.01.2020')"));
  for (int s = 1; s <= p.subestoques; ++s) {
    q.addBindValue(s);
    q.addBindValue(QStringLiteral("SUBESTOQUE %1").arg(s));
    if (!q.exec()) return falha(q, "subestoque", erro);
  }
  q.prepare(QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, DT_CADASTRO) VALUES (?, ?, '1.01', '01.01.2020')"));
  for (int i = 1; i <= p.produtos; ++i) {
    q.addBindValue(i);
    q.addBindValue(QStringLiteral("PRODUTO %1").arg(i));
    if (!q.exec()) return falha(q, "produto", erro);
  }
  q.prepare(QStringLiteral("INSERT INTO ESTPRODUTOESTOQUE (CODPRODUTO, CODSUBESTOQUE, ANO, MES, QUANTIDADE, CUSTOMEDIO) "
                           "VALUES (?, ?, ?, ?, ?, ?)"));
  for (int i = 1; i <= p.produtos; ++i)
    for (int s = 1; s <= p.subestoques; ++s) {
      q.addBindValue(i);
      q.addBindValue(s);
      q.addBindValue(abertura.year());
      q.addBindValue(abertura.month());
      q.addBindValue(double(sorteia(0, 50)));
      // Drawn in cents, so costs run from 1.00 to 50.00 with two decimals.
      q.addBindValue(sorteia(100, 5000) / 100.0);
      if (!q.exec()) return falha(q, "saldo", erro);
    }
  QSqlQuery cab(db), nota(db), item(db);
  cab.prepare(QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, DESCRICAO, TIPO_OPERACAO, USUARIO, REG_CONFIRMADO) "
                             "VALUES (?, 'BENCH', ?, 1, 'T')"));
  nota.prepare(QStringLiteral("INSERT INTO ESTENTRADANF (CODIGO, CONTROL, ENTRADA_DEVOLUCAO_SAIDA) VALUES (?, ?, ?)"));
  item.prepare(QStringLiteral(
      "INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_ORIGEN, SUB_ESTOQUE_DESTINO, QUANTIDADE, "
      "QUANTIDADE_DEVOLVIDA, CUSTO_NF, DATA_MOVIMENTO, TIPO_OPERACAO, COMPETENCIA_ANO, COMPETENCIA_MES, REG_CONFIRMADO) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'T')"));
  int codigo = 0;
  // codigo runs on across headers and ends the loop: 25 items give three headers, with 10, 10 and
  // 5 items.
  for (int control = 1; codigo < p.itens; ++control) {
    const int r = sorteia(0, 99);
    // r splits 100 draws into 30 invoice entries, 5 EAC, 5 return invoices, 35 SPA and 25 SCO.
    // Returns share the type ENF with entries, so devolucao is what tells them apart.
    const QString tipo = r < 30 ? QStringLiteral("ENF") : r < 35 ? QStringLiteral("EAC") : r < 40 ? QStringLiteral("ENF")
                         : r < 75 ? QStringLiteral("SPA") : QStringLiteral("SCO");
    const bool devolucao = r >= 35 && r < 40;
    const bool entrada = (tipo == QLatin1String("ENF") || tipo == QLatin1String("EAC")) && !devolucao;
    const int sub = sorteia(1, p.subestoques);
    cab.addBindValue(control);
    cab.addBindValue(tipo);
    if (!cab.exec()) return falha(cab, "cabeçalho", erro);
    if (tipo == QLatin1String("ENF")) {
      nota.addBindValue(control);
      nota.addBindValue(control);
      nota.addBindValue(devolucao ? QStringLiteral("D") : QStringLiteral("E"));
      if (!nota.exec()) return falha(nota, "nota", erro);
    }
    for (int k = 0; k < 10 && codigo < p.itens; ++k) {
      const double quantidade = sorteia(1, 20);
      item.addBindValue(++codigo);
      item.addBindValue(sorteia(1, p.produtos));
      item.addBindValue(control);
      // An entry has a destination and a null origin; exits and returns have it the other way
      // round.
      item.addBindValue(entrada ? QVariant() : QVariant(sub));
      item.addBindValue(entrada ? QVariant(sub) : QVariant());
      item.addBindValue(quantidade);
      // The draw is made for SPA alone, and about one item in ten gets 1 returned, which cannot
      // exceed the quantity, as that is at least 1.
      item.addBindValue(tipo == QLatin1String("SPA") && sorteia(0, 9) == 0 ? 1.0 : 0.0);
      item.addBindValue(entrada && tipo == QLatin1String("ENF") ? sorteia(100, 6000) / 100.0 : 0.0);
      item.addBindValue(QDate(p.ano, p.mes, sorteia(1, QDate(p.ano, p.mes, 1).daysInMonth())));
      item.addBindValue(tipo);
      item.addBindValue(p.ano);
      item.addBindValue(p.mes);
      if (!item.exec()) return falha(item, "item", erro);
    }
  }
  // The statements are released before the commit so that none is still active on the transaction.
  q.finish();
  cab.finish();
  nota.finish();
  item.finish();
  if (db.commit()) return true;
  if (erro) *erro = db.lastError().text();
  return false;
}


}  // namespace zq::test
