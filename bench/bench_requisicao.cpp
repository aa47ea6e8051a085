// A requisition of 2,000 lines served through the inventory engine — loaded into a serving
// movement (each line's balance judged in the supplying sub-stock, one exit item and one link
// per line) and confirmed (links, lines and status) — against the floor: one prepared INSERT
// of the same 2,000 items in one transaction. Embedded, then on a loopback server the program
// starts itself. Medians; the last line is "ratio=R", the worse of the two ratios.
//
//   zq_bench_requisicao [--linhas N] [--repeticoes R] [--sem-servidor]

#include "ZQBenchMedida.h"
#include "ZQBenchServidor.h"
#include "data/ZQConnection.h"
#include "data/ZQHost.h"
#include "inventory/EstMotor.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QString kConn = QStringLiteral("bench");
constexpr int kPrimeira = 2;  // the first requisition's control

bool executa(const QSqlDatabase& db, const QStringList& sql) {
  TZQBaseServices s;
  s.SetConnection(db);
  if (s.ExecQuery(sql, 200)) return true;
  std::fprintf(stderr, "%s\n", qPrintable(s.LastError()));
  return false;
}

// Products 1..n, each with 1,000 units entered this month into sub-stock 1 (the user's), and
// requisitions 2..r+1 of sub-stock 2, each asking 10 of every product (one product in ten
// asks 5,000: irregular). Each run serves a requisition of its own, as the screens do.
bool Preenche(const QSqlDatabase& db, int linhas, int requisicoes) {
  const QString hoje = TZQBaseServices::FormatDateDB(QDate::currentDate());
  QStringList sql{
      QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (1, 'FARMÁCIA', '01.01.2020')"),
      QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO, DT_CADASTRO) VALUES (2, 'POSTO', '01.01.2020')"),
      QStringLiteral("INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('1.01', 'GAZES', 'T')"),
      QStringLiteral("UPDATE USUARIO SET CODSUBESTOQUE = 1 WHERE COD = 1"),
      QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO, USUARIO, REG_CONFIRMADO) VALUES "
                     "(GEN_ID(GEN_ESTMOVICONTROL_ID, 1), 'EEI', 1, 'T')")};
  for (int r = 0; r < requisicoes; ++r)
    sql << QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO, USUARIO, REG_CONFIRMADO) VALUES "
                          "(GEN_ID(GEN_ESTMOVICONTROL_ID, 1), 'RSE', 1, 'T')")
        << QStringLiteral("INSERT INTO EST_REQUISICAO (CONTROL, CD_SUBESTOQUE) VALUES (%1, 2)").arg(kPrimeira + r);
  for (int p = 1; p <= linhas; ++p) {
    sql << TZQBaseServices::Format(QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, GRUPO, UNIDADE, DT_CADASTRO) "
                                                  "VALUES (%d, 'PRODUTO %d', '1.01', 'UN', '01.01.2020')"),
                                   {p, p})
        << TZQBaseServices::Format(
               QStringLiteral("INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_DESTINO, QUANTIDADE, "
                              "CUSTO_NF, DATA_MOVIMENTO, TIPO_OPERACAO, REG_CONFIRMADO) VALUES "
                              "(GEN_ID(GEN_ESTMOVIQUANTIDADE_ID, 1), %d, 1, 1, 1000, 2, '%s', 'EEI', 'T')"),
               {p, hoje});
    for (int r = 0; r < requisicoes; ++r)
      sql << TZQBaseServices::Format(QStringLiteral("INSERT INTO EST_REQUISICAO_ITEM (CONTROL, CD_PRODUTO, QT_REQUISICAO) "
                                                    "VALUES (%d, %d, %d)"),
                                     {kPrimeira + r, p, p % 10 == 0 ? 5000 : 10});
  }
  return executa(db, sql);
}

// The same items as the loading writes, one prepared INSERT each, in one transaction.
bool Piso(QSqlDatabase db, int linhas, int movimento) {
  if (!executa(db, {TZQBaseServices::Format(QStringLiteral("INSERT INTO ESTMOVICONTROL (NUMERO, TIPO_OPERACAO, USUARIO) "
                                                           "VALUES (%d, 'STR', 1)"),
                                            {movimento})}))
    return false;
  if (!db.transaction()) return false;
  {
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "INSERT INTO ESTMOVIQUANTIDADE (CODIGO, PRODUTO, CONTROL, SUB_ESTOQUE_ORIGEN, SUB_ESTOQUE_DESTINO, QUANTIDADE, "
        "DATA_MOVIMENTO, TIPO_OPERACAO, REG_CONFIRMADO, QUANTIDADE_DEVOLVIDA, ESTOQUE_ANTES, CUSTOMEDIO_ANTES, DESCONTO, "
        "ICMS, IPI, VALOR_TOTAL, CUSTO_NF, VALOR_ICMS, VALOR_IPI, VALOR_DESCONTO, ENTRAREMESTOQUENFCONSIGNA, "
        "PRECO_DE_VENDA, ST, FATURADO_CONVENIO) VALUES (GEN_ID(GEN_ESTMOVIQUANTIDADE_ID, 1), ?, ?, 1, NULL, ?, ?, "
        "'STR', 'F', 0, NULL, NULL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', '')"));
    const QDate hoje = QDate::currentDate();
    for (int p = 1; p <= linhas; ++p) {
      q.addBindValue(p);
      q.addBindValue(movimento);
      q.addBindValue(10.0);
      q.addBindValue(hoje);
      if (!q.exec()) {
        std::fprintf(stderr, "piso: %s\n", qPrintable(q.lastError().text()));
        db.rollback();
        return false;
      }
    }
  }
  return db.commit();
}

// Median times of the engine's serving and of the floor, and their ratio; -1 on failure.
double Mede(const char* onde, int linhas, int repeticoes) {
  const QSqlDatabase db = QSqlDatabase::database(kConn);
  TZQConexaoPadrao host(kConn);
  zq::SetHost(&host);
  QString erro;
  if (!host.IniciarSessao(1, 1, &erro)) std::fprintf(stderr, "sessão: %s\n", qPrintable(erro));
  std::vector<double> motor, piso;
  bool ok = true;
  {
    TEstMotor est;
    est.SetMensagens([](const QString& t) { std::fprintf(stderr, "motor: %s\n", qPrintable(t)); });
    for (int i = 0; i < repeticoes && ok; ++i) {
      const int requisicao = kPrimeira + i;
      const int movimento = est.EstGetNovoMovimentoByOperacao(opSTR);
      motor.push_back(zq::bench::Tempo([&] {
        ok = est.Requisicoes().CarregaItensRequisicaoParaOMovimento(movimento, requisicao, false) &&
             est.Requisicoes().ConfirmaItemAtendidoRequisicao(requisicao);
      }));
      QSqlQuery q(db);
      ok = ok && q.exec(QStringLiteral("SELECT COUNT(*) FROM EST_REQUISICAO_ITEM WHERE CONTROL = %1 AND STATUS = 'T'")
                            .arg(requisicao)) &&
           q.next() && q.value(0).toInt() == linhas - linhas / 10;
      q.finish();
      piso.push_back(zq::bench::Tempo([&] { ok = ok && Piso(db, linhas, 1000000 + i); }));
    }
  }
  zq::SetHost(nullptr);
  if (!ok) {
    std::fprintf(stderr, "%s: falhou\n", onde);
    return -1;
  }
  const double m = zq::bench::Mediana(motor), p = zq::bench::Mediana(piso);
  std::printf("%s: requisição de %d linhas carregada e confirmada %.1f ms, %d INSERTs preparados %.1f ms (%.2fx)\n",
              onde, linhas, m, linhas, p, m / p);
  std::fflush(stdout);
  return m / p;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  int linhas = 2000, repeticoes = 5;
  bool servidor = true;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--linhas") && i + 1 < args.size())
      linhas = std::max(10, args[++i].toInt());
    else if (args[i] == QLatin1String("--repeticoes") && i + 1 < args.size())
      repeticoes = std::max(1, args[++i].toInt());
    else if (args[i] == QLatin1String("--sem-servidor"))
      servidor = false;
  }
  zq::PrepareFirebirdEnvironment();
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("requisicao.fdb"));
  if (!zq::bench::CriaBanco(arquivo, kConn)) return 1;
  if (!Preenche(QSqlDatabase::database(kConn), linhas, repeticoes)) return 1;
  // The server serves the same requisitions, from a copy taken before any was served.
  zq::CloseDatabase(kConn);
  const QString copia = dir.filePath(QStringLiteral("copia.fdb"));
  QString erro;
  zq::ConnectionTarget local;
  local.path = arquivo;
  if (!QFile::copy(arquivo, copia) || !zq::OpenDatabase(local, {}, kConn, &erro)) {
    std::fprintf(stderr, "cópia: %s\n", qPrintable(erro));
    return 1;
  }
  double pior = Mede("embarcado", linhas, repeticoes);
  zq::CloseDatabase(kConn);
  if (pior < 0) return 1;

  if (servidor) {
    TZQBenchServidor fb;
    if (!fb.Inicia(dir.filePath(QStringLiteral("fb")))) return 1;
    if (!fb.AbreCopia(copia, QStringLiteral("requisicao.fdb"), kConn)) return 1;
    const double r = Mede("servidor em loopback", linhas, repeticoes);
    zq::CloseDatabase(kConn);
    if (r < 0) return 1;
    pior = std::max(pior, r);
  }
  std::printf("ratio=%.2f\n", pior);
  return 0;
}
