// Reprocessing of a whole month through the inventory engine, embedded and on a loopback
// server, against the floor: one set-based pass over the month's items in one transaction
// (the items read and sorted in memory, the cost rule applied there, every item updated in
// key order, the balances and summaries inserted, the products' costs updated, one commit).
// The cases: 200,000 items,
// 200,000 items of a month with no previous balances and 1,000,000 items (5,000 products and
// 10 sub-stocks each), or one case of the sizes given. The last line is ratio=R, R the worst
// engine (embedded or server) over the floor of its case.
//   zq_bench_reprocess [--produtos N] [--subestoques N] [--itens N] [--sem-saldos] [--sem-servidor]
//                      [--guardar ARQUIVO]

#include "ZQBenchServidor.h"
#include "support/ZQGeraEstoque.h"
#include "data/ZQConnection.h"
#include "schema/ZQSchema.h"
#include "inventory/EstMotor.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

// Each database is opened under this name in turn, so one has to be closed before the next is
// opened.
const QString kConn = QStringLiteral("bench");
// Le, Limpa and Piso have 2025, 11 and the previous month 10 written into their SQL, so these
// constants can't be changed alone. The month before is taken as kMes - 1 in the same year, which
// rules out January.
constexpr int kAno = 2025, kMes = 11;

// A quantity and its average unit cost. The zero defaults stand for a position with no opening
// balance.
struct Posicao {
  double q = 0, c = 0;
};

// What a reprocessing leaves: balances by (product, sub-stock), running balances by item,
// product costs.
struct Resultado {
  std::map<std::pair<int, int>, Posicao> saldos;
  QHash<int, Posicao> antes;
  QHash<int, double> custos;
};

// The result is false in every case, so a caller can report a failed query and leave in one
// statement.
bool falha(const QSqlQuery& q, const char* onde) {
  std::fprintf(stderr, "%s: %s\n", onde, qPrintable(q.lastError().text()));
  return false;
}

// Reads back from the tables what the engine wrote, in the same form Piso builds in memory, so
// that Iguais can compare the two. A NULL number is read as 0. Balances are limited to November,
// while items and products are read whole.
bool Le(QSqlDatabase db, Resultado* r) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT CODPRODUTO, CODSUBESTOQUE, QUANTIDADE, CUSTOMEDIO FROM ESTPRODUTOESTOQUE "
                             "WHERE ANO = 2025 AND MES = 11")))
    return falha(q, "saldos");
  while (q.next()) r->saldos[{q.value(0).toInt(), q.value(1).toInt()}] = {q.value(2).toDouble(), q.value(3).toDouble()};
  if (!q.exec(QStringLiteral("SELECT CODIGO, ESTOQUE_ANTES, CUSTOMEDIO_ANTES FROM ESTMOVIQUANTIDADE"))) return falha(q, "itens");
  while (q.next()) r->antes.insert(q.value(0).toInt(), {q.value(1).toDouble(), q.value(2).toDouble()});
  if (!q.exec(QStringLiteral("SELECT CODIGO, CUSTO_UNITARIO_MEDIO FROM PRODUTOS"))) return falha(q, "custos");
  while (q.next()) r->custos.insert(q.value(0).toInt(), q.value(1).toDouble());
  return true;
}

// Clears what a reprocessing of November writes (not timed).
bool Limpa(QSqlDatabase db) {
  QSqlQuery q(db);
  // The array holds four statements, the third split over two lines. The balances have to go
  // because Piso inserts rows for the same keys. Resetting the items and costs keeps the engine's
  // values from being left in place for the floor.
  for (const char* s : {"DELETE FROM ESTPRODUTOESTOQUE WHERE ANO = 2025 AND MES = 11",
                        "DELETE FROM SUMARIO_MOVIMENTOS_PRODUTO", "UPDATE ESTMOVIQUANTIDADE SET ESTOQUE_ANTES = NULL, "
                        "CUSTOMEDIO_ANTES = NULL", "UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = 0"})
    if (!q.exec(QString::fromLatin1(s))) return falha(q, "limpeza");
  return true;
}

// CPU seconds (user + system) spent so far by a process: this one (0) or another.
double Cpu(qint64 pid) {
  if (pid == 0) {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  }
  QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!f.open(QIODevice::ReadOnly)) return NAN;
  // Fields 14 and 15 (utime, stime) follow the command name in parentheses.
  const QByteArray linha = f.readAll();
  const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
  return campos.size() > 12 ? (campos[11].toDouble() + campos[12].toDouble()) / double(sysconf(_SC_CLK_TCK)) : NAN;
}

// Where a whole-month run spends its time: the walks that rebuild each sub-stock's products,
// the writing of the items and the commit of each sub-stock, and the product costs at the
// end; the pages the attachment read, wrote and fetched; the CPU of this process and of the
// server (pid > 0).
struct Perfil {
  double caminhadas = 0, itensECommit = 0, fim = 0, cpuCliente = 0, cpuServidor = NAN;
  qint64 lidas = 0, escritas = 0, buscas = 0, buffers = 0;
};

double Engine(QSqlDatabase db, Resultado* r, qint64 pidServidor, Perfil* perfil) {
  TZQConexaoPadrao host(kConn);
  zq::SetHost(&host);
  double ms = -1;
  {
    TEstMotor est;
    QElapsedTimer t;
    double marca = 0;  // the end of the last step seen, in ms
    const auto passo = [&](double& fase) {
      const double agora = t.nsecsElapsed() / 1e6;
      fase += agora - marca;
      marca = agora;
    };
    // A sub-stock's walks end with its last group; its items and commit with the sub-stock.
    const TEstProgresso produtos = [&](int feito, int total) {
      if (feito == total) passo(perfil->caminhadas);
    };
    const TEstProgresso subestoques = [&](int, int) { passo(perfil->itensECommit); };
    const double cpuCliente = Cpu(0), cpuServidor = pidServidor ? Cpu(pidServidor) : NAN;
    t.start();
    if (est.ReprocessaEstoque(kAno, kMes, subestoques, produtos)) {
      ms = double(t.elapsed());
      passo(perfil->fim);
      perfil->cpuCliente = Cpu(0) - cpuCliente;
      if (pidServidor) perfil->cpuServidor = Cpu(pidServidor) - cpuServidor;
    } else {
      std::fprintf(stderr, "engine: %s\n", qPrintable(est.LastError()));
    }
  }
  zq::SetHost(nullptr);
  {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT S.MON$PAGE_READS, S.MON$PAGE_WRITES, S.MON$PAGE_FETCHES, D.MON$PAGE_BUFFERS "
                              "FROM MON$ATTACHMENTS A JOIN MON$IO_STATS S ON S.MON$STAT_ID = A.MON$STAT_ID "
                              "CROSS JOIN MON$DATABASE D WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")) &&
        q.next()) {
      perfil->lidas = q.value(0).toLongLong();
      perfil->escritas = q.value(1).toLongLong();
      perfil->buscas = q.value(2).toLongLong();
      perfil->buffers = q.value(3).toLongLong();
    }
  }
  if (ms >= 0 && !Le(db, r)) return -1;
  return ms;
}

void ImprimePerfil(const Perfil& p) {
  std::printf("    caminhadas %.1f s, itens e commits %.1f s, custos %.1f s; páginas lidas %lld, escritas %lld, "
              "buscas %lld (cache de %lld); CPU do programa %.1f s",
              p.caminhadas / 1000, p.itensECommit / 1000, p.fim / 1000, p.lidas, p.escritas, p.buscas, p.buffers,
              p.cpuCliente);
  if (!std::isnan(p.cpuServidor)) std::printf(", do servidor %.1f s", p.cpuServidor);
  std::printf("\n");
}

// One pass: the items sorted and the cost rule applied in memory, the rows written with
// prepared statements, the items in key order (the order of their pages).
double Piso(QSqlDatabase db, int produtos, int subestoques, Resultado* r) {
  QElapsedTimer t;
  t.start();
  if (!db.transaction()) return -1;
  std::map<std::pair<int, int>, Posicao> pos;
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT CODPRODUTO, CODSUBESTOQUE, QUANTIDADE, CUSTOMEDIO FROM ESTPRODUTOESTOQUE "
                               "WHERE ANO = 2025 AND MES = 10")))
      return falha(q, "abertura");
    while (q.next()) pos[{q.value(0).toInt(), q.value(1).toInt()}] = {q.value(2).toDouble(), q.value(3).toDouble()};
  }
  // Every product has a balance in every sub-stock, moved or not, opened or not.
  for (int produto = 1; produto <= produtos; ++produto)
    for (int sub = 1; sub <= subestoques; ++sub) pos.try_emplace({produto, sub});
  struct Sumario {
    double v[22] = {};
  };
  std::map<std::pair<int, int>, Sumario> sumarios;
  std::vector<std::pair<int, Posicao>> itens;  // item -> position before it
  // The month's items read as they lie and put in the walk's order in memory: a sort of a
  // million rows by the database would spill to its temporary files.
  struct Linha {
    int codigo, produto, sub;
    qint64 data;
    double qi, qd, custo;
    char tipo;  // E: ENF, A: EAC, D: return to the supplier, P: SPA, S: the other exits
  };
  std::vector<Linha> linhas;
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral(
            "SELECT I.CODIGO, I.PRODUTO, I.SUB_ESTOQUE_DESTINO, I.SUB_ESTOQUE_ORIGEN, I.TIPO_OPERACAO, I.QUANTIDADE, "
            "I.QUANTIDADE_DEVOLVIDA, I.CUSTO_NF, N.ENTRADA_DEVOLUCAO_SAIDA, I.DATA_MOVIMENTO FROM ESTMOVIQUANTIDADE I "
            "LEFT JOIN ESTENTRADANF N ON (N.CONTROL = I.CONTROL) WHERE I.COMPETENCIA_ANO = 2025 AND "
            "I.COMPETENCIA_MES = 11")))
      return falha(q, "itens");
    while (q.next()) {
      const QString tipo = q.value(4).toString();
      const bool dev = q.value(8).toString() == QLatin1String("D");
      const bool entrada = !dev && (tipo == QLatin1String("ENF") || tipo == QLatin1String("EAC"));
      const char tipoLinha = dev                             ? 'D'
                             : entrada                       ? (tipo == QLatin1String("ENF") ? 'E' : 'A')
                             : tipo == QLatin1String("SPA") ? 'P'
                                                             : 'S';
      const qint64 data = q.value(9).isNull() ? std::numeric_limits<qint64>::min()
                                               : q.value(9).toDateTime().toMSecsSinceEpoch();
      linhas.push_back({q.value(0).toInt(), q.value(1).toInt(), entrada ? q.value(2).toInt() : q.value(3).toInt(), data,
                        q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble(), tipoLinha});
    }
  }
  std::sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
    return std::tie(a.produto, a.data, a.codigo) < std::tie(b.produto, b.data, b.codigo);
  });
  for (const Linha& l : linhas) {
    Posicao& p = pos[{l.produto, l.sub}];
    r->antes.insert(l.codigo, p);
    itens.emplace_back(l.codigo, p);
    const double qt = l.qi - l.qd;
    Sumario& s = sumarios[{l.produto, l.sub}];
    if (l.tipo == 'E' || l.tipo == 'A') {
      const double u = l.custo > 0 ? l.custo : p.c;
      if (qt > 0) p.c = p.q > 0 ? (p.q * p.c + qt * u) / (p.q + qt) : u;
      p.q += qt;
      const int k = l.tipo == 'E' ? 0 : 4;
      s.v[k] += qt * u;
      s.v[k + 1] += qt;
    } else {
      if (l.tipo == 'D') {
        s.v[2] += qt * p.c;
        s.v[3] += qt;
      } else {
        const int k = l.tipo == 'P' ? 8 : 12;
        s.v[k] += l.qi * p.c;
        s.v[k + 1] += l.qi;
        s.v[k + 2] += l.qd * p.c;
        s.v[k + 3] += l.qd;
      }
      p.q -= qt;
    }
  }
  std::sort(itens.begin(), itens.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  {
    // The updates go kLote at a time through one prepared block, the rest one by one: the
    // cost of a statement's round through the client is paid once per block, not per item.
    constexpr int kLote = 100;  // a block holds at most 255 statements on tables
    QString decl, corpo;
    for (int i = 0; i < kLote; ++i) {
      decl += QStringLiteral("%1Q%2 DOUBLE PRECISION = ?, C%2 DOUBLE PRECISION = ?, K%2 INTEGER = ?")
                  .arg(i ? QStringLiteral(", ") : QString())
                  .arg(i);
      corpo += QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET ESTOQUE_ANTES = :Q%1, CUSTOMEDIO_ANTES = :C%1 "
                              "WHERE CODIGO = :K%1; ")
                   .arg(i);
    }
    QSqlQuery bloco(db), upd(db);
    if (!bloco.prepare(QStringLiteral("EXECUTE BLOCK (") + decl + QStringLiteral(") AS BEGIN ") + corpo +
                       QStringLiteral("END")))
      return falha(bloco, "bloco de itens");
    upd.prepare(QStringLiteral("UPDATE ESTMOVIQUANTIDADE SET ESTOQUE_ANTES = ?, CUSTOMEDIO_ANTES = ? WHERE CODIGO = ?"));
    const size_t inteiros = itens.size() / kLote * kLote;
    for (size_t i = 0; i < inteiros; i += kLote) {
      for (int j = 0; j < kLote; ++j) {
        const auto& [codigo, p] = itens[i + j];
        bloco.bindValue(3 * j, p.q);
        bloco.bindValue(3 * j + 1, p.c);
        bloco.bindValue(3 * j + 2, codigo);
      }
      if (!bloco.exec()) return falha(bloco, "itens");
    }
    for (size_t i = inteiros; i < itens.size(); ++i) {
      upd.bindValue(0, itens[i].second.q);
      upd.bindValue(1, itens[i].second.c);
      upd.bindValue(2, itens[i].first);
      if (!upd.exec()) return falha(upd, "item");
    }
  }
  QSqlQuery saldo(db), sumario(db), custo(db);
  saldo.prepare(QStringLiteral("INSERT INTO ESTPRODUTOESTOQUE (CODPRODUTO, CODSUBESTOQUE, ANO, MES, QUANTIDADE, "
                               "CUSTOMEDIO) VALUES (?, ?, 2025, 11, ?, ?)"));
  QString cols, marcas;
  for (const char* c : {"VL_ENTRADAS_ENF", "QT_ENTRADAS_ENF", "VL_ENTRADAS_ENF_DEV", "QT_ENTRADAS_ENF_DEV",
                        "VL_ENTRADAS_EAC", "QT_ENTRADAS_EAC", "VL_ENTRADAS_ETR", "QT_ENTRADAS_ETR", "VL_SAIDAS_SPA",
                        "QT_SAIDAS_SPA", "VL_SAIDAS_SPA_DEV", "QT_SAIDAS_SPA_DEV", "VL_SAIDAS_SCO", "QT_SAIDAS_SCO",
                        "VL_SAIDAS_SCO_DEV", "QT_SAIDAS_SCO_DEV", "VL_SAIDAS_SAC", "QT_SAIDAS_SAC", "VL_SAIDAS_STR",
                        "QT_SAIDAS_STR", "VL_SAIDAS_PDV", "QT_SAIDAS_PDV"}) {
    cols += QStringLiteral(", ") + QLatin1String(c);
    marcas += QStringLiteral(", ?");
  }
  sumario.prepare(QStringLiteral("INSERT INTO SUMARIO_MOVIMENTOS_PRODUTO (CD_SUBESTOQUE, ANO, MES, CD_PRODUTO, CD_GRUPO") +
                  cols + QStringLiteral(") VALUES (?, 2025, 11, ?, '1.01'") + marcas + QStringLiteral(")"));
  custo.prepare(QStringLiteral("UPDATE PRODUTOS SET CUSTO_UNITARIO_MEDIO = ? WHERE CODIGO = ?"));
  std::map<int, std::pair<double, double>> totais;
  for (const auto& [chave, p] : pos) {
    if (chave.second < 1 || chave.second > subestoques) continue;
    r->saldos[chave] = p;
    saldo.addBindValue(chave.first);
    saldo.addBindValue(chave.second);
    saldo.addBindValue(p.q);
    saldo.addBindValue(p.c);
    if (!saldo.exec()) return falha(saldo, "saldo");
    auto& t2 = totais[chave.first];
    if (p.q > 0) {
      t2.first += p.q;
      t2.second += p.q * p.c;
    }
  }
  for (const auto& [chave, s] : sumarios) {
    sumario.addBindValue(chave.second);
    sumario.addBindValue(chave.first);
    for (double v : s.v) sumario.addBindValue(v);
    if (!sumario.exec()) return falha(sumario, "sumário");
  }
  for (const auto& [produto, t2] : totais) {
    const double c = t2.first > 0 ? std::round(t2.second / t2.first * 100.0) / 100.0 : 0.0;
    r->custos.insert(produto, c);
    custo.addBindValue(c);
    custo.addBindValue(produto);
    if (!custo.exec()) return falha(custo, "custo");
  }
  saldo.finish();
  sumario.finish();
  custo.finish();
  if (!db.commit()) return -1;
  return double(t.elapsed());
}

// b is the reference: each of its values is looked up in a, and the tolerance is scaled by it.
// Comparing the sizes also catches balances that only a has. Every difference is counted, so the
// message shows how far apart the two results are.
bool Iguais(const Resultado& a, const Resultado& b, const char* oque) {
  // The tolerance is relative above 1 and absolute below it: 250,000 allows a difference of 0.25
  // and 0.5 allows 0.000001.
  auto perto = [](double x, double y) { return std::abs(x - y) <= 1e-6 * std::max(1.0, std::abs(y)); };
  int erros = 0;
  for (const auto& [k, p] : b.saldos) {
    auto it = a.saldos.find(k);
    if (it == a.saldos.end() || !perto(it->second.q, p.q) || !perto(it->second.c, p.c)) ++erros;
  }
  if (a.saldos.size() != b.saldos.size()) ++erros;
  for (auto it = b.antes.cbegin(); it != b.antes.cend(); ++it) {
    // A missing item becomes NAN, for which every comparison is false, so it counts as an error.
    // The cost check below is written as a negated <= for the same reason.
    const Posicao pa = a.antes.value(it.key(), {NAN, NAN});
    if (!perto(pa.q, it.value().q) || !perto(pa.c, it.value().c)) ++erros;
  }
  // Product costs are rounded to the cent from averages summed in another order: a cent apart
  // on a half is the same cost.
  for (auto it = b.custos.cbegin(); it != b.custos.cend(); ++it)
    if (!(std::abs(a.custos.value(it.key(), NAN) - it.value()) <= 0.0100001)) ++erros;
  if (erros) std::fprintf(stderr, "%s: %d valores diferentes\n", oque, erros);
  return erros == 0;
}

struct Caso {
  zq::test::TMesDeEstoque mes;
  bool semSaldos = false;  // a month with no balances of the month before
};

// Times in milliseconds, with -1 for not measured. Without a server, servidor stays at -1 and so
// never wins the maximum taken in main.
struct Medida {
  double motor = -1, piso = -1, servidor = -1;
};

// Generates the case's month and reprocesses it through the engine embedded and on the server
// (each over the month as generated), then measures the floor on the same data.
bool Mede(const Caso& caso, TZQBenchServidor* fb, const QString& guardar, Medida* m) {
  const zq::test::TMesDeEstoque& p = caso.mes;
  QTemporaryDir dir;
  QString erro;
  zq::ConnectionTarget local;
  local.path = dir.filePath(QStringLiteral("bench.fdb"));
  const QString pristino = dir.filePath(QStringLiteral("pristino.fdb"));
  QElapsedTimer t;
  t.start();
  bool ok = zq::CreateDatabase(local, {}, &erro) && zq::OpenDatabase(local, {}, kConn, &erro) &&
            zq::schema::Upgrade(QSqlDatabase::database(kConn), &erro) &&
            zq::test::GeraMesDeEstoque(QSqlDatabase::database(kConn), p, &erro);
  if (ok && caso.semSaldos) {
    QSqlQuery q(QSqlDatabase::database(kConn));
    ok = q.exec(QStringLiteral("DELETE FROM ESTPRODUTOESTOQUE WHERE ANO = %1 AND MES = %2").arg(kAno).arg(kMes - 1)) ||
         falha(q, "saldos anteriores");
  }
  zq::CloseDatabase(kConn);
  if (!ok) {
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    return false;
  }
  QFile::copy(local.path, pristino);
  if (!guardar.isEmpty()) QFile::copy(local.path, guardar);
  std::printf("dados: %d produtos, %d subestoques, %d itens em %02d/%d%s (gerados em %.1f s)\n", p.produtos,
              p.subestoques, p.itens, kMes, kAno, caso.semSaldos ? ", sem saldos anteriores" : "", t.elapsed() / 1000.0);
  std::fflush(stdout);

  // The engine embedded, then at once on the server over a copy of the same month (the two
  // runs the server target compares, as close together as they can be on a shared machine),
  // then the floor.
  if (!zq::OpenDatabase(local, {}, kConn, &erro)) return false;
  Resultado motor, remoto, piso;
  Perfil perfilMotor, perfilServidor;
  m->motor = Engine(QSqlDatabase::database(kConn), &motor, 0, &perfilMotor);
  zq::CloseDatabase(kConn);
  if (m->motor < 0) return false;
  std::printf("  motor, embarcado: %.0f ms (%.1f us por item)\n", m->motor, m->motor * 1000.0 / p.itens);
  ImprimePerfil(perfilMotor);
  std::fflush(stdout);

  if (fb) {
    const QString nome = QStringLiteral("bench-%1.fdb").arg(p.itens) + (caso.semSaldos ? QStringLiteral("-s") : QString());
    const QString arquivo = fb->Caminho(nome);
    QFile::remove(arquivo);
    QFile::copy(pristino, arquivo);
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                       QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    if (zq::OpenDatabase(fb->Alvo(nome), fb->Credenciais(), kConn, &erro)) {
      m->servidor = Engine(QSqlDatabase::database(kConn), &remoto, fb->Pid(), &perfilServidor);
      zq::CloseDatabase(kConn);
    }
    QFile::remove(arquivo);
    if (!erro.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(erro));
    if (m->servidor < 0) return false;
    std::printf("  motor, servidor em loopback: %.0f ms (%.2f x embarcado; CPU %.2f x)\n", m->servidor,
                m->servidor / m->motor, (perfilServidor.cpuCliente + perfilServidor.cpuServidor) / perfilMotor.cpuCliente);
    ImprimePerfil(perfilServidor);
    std::fflush(stdout);
  }

  if (!zq::OpenDatabase(local, {}, kConn, &erro)) return false;
  {
    QSqlDatabase db = QSqlDatabase::database(kConn);
    if (!Limpa(db)) return false;
    m->piso = Piso(db, p.produtos, p.subestoques, &piso);
  }
  zq::CloseDatabase(kConn);
  if (m->piso < 0) return false;
  std::printf("  piso, embarcado: %.0f ms\n", m->piso);
  const bool iguais = Iguais(motor, piso, "motor x piso");
  const bool mesmos = !fb || Iguais(remoto, piso, "servidor x piso");
  std::printf("  motor e piso %s%s\n", iguais ? "iguais" : "DIFERENTES",
              fb ? (mesmos ? ", servidor e piso iguais" : ", servidor e piso DIFERENTES") : "");
  std::fflush(stdout);
  return iguais && mesmos;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  // The values are products, sub-stocks and items, in that order. The options below replace them
  // one by one.
  zq::test::TMesDeEstoque p{5000, 10, 200000};
  bool servidor = true, umCaso = false, semSaldos = false;
  QString guardar;  // where to keep a copy of the generated month (one case)
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    // The comma joins both assignments under the if, so giving a size also selects the single
    // case. An option that needs a value is ignored when it comes last.
    if (args[i] == QLatin1String("--produtos") && i + 1 < args.size()) p.produtos = args[++i].toInt(), umCaso = true;
    else if (args[i] == QLatin1String("--subestoques") && i + 1 < args.size()) p.subestoques = args[++i].toInt(), umCaso = true;
    else if (args[i] == QLatin1String("--itens") && i + 1 < args.size()) p.itens = args[++i].toInt(), umCaso = true;
    else if (args[i] == QLatin1String("--sem-saldos")) semSaldos = true, umCaso = true;
    else if (args[i] == QLatin1String("--sem-servidor")) servidor = false;
    else if (args[i] == QLatin1String("--guardar") && i + 1 < args.size()) guardar = args[++i], umCaso = true;
  }
  QList<Caso> casos;
  if (umCaso) {
    casos << Caso{p, semSaldos};
  } else {
    // Copies the default sizes and changes the items alone, so this case has five times as many
    // items per product.
    zq::test::TMesDeEstoque milhao = p;
    milhao.itens = 1000000;
    casos << Caso{p, false} << Caso{p, true} << Caso{milhao, false};
  }
  zq::PrepareFirebirdEnvironment();
  QTemporaryDir dir;
  // Declared after dir, so it is destroyed before the folder it works in is deleted.
  TZQBenchServidor fb;
  if (servidor && !fb.Inicia(dir.filePath(QStringLiteral("fb")))) return 1;

  double pior = 0, piorServidor = 0;
  bool ok = true;
  for (const Caso& caso : casos) {
    Medida m;
    // Mede stands on the left of && so that it still runs after an earlier case has failed its
    // comparison. Different results let the remaining cases go on, but ok stays false.
    ok = Mede(caso, servidor ? &fb : nullptr, guardar, &m) && ok;
    // Without an engine time or a floor above zero there is no ratio to work out, so the program
    // stops here and prints no final line.
    if (m.motor < 0 || m.piso <= 0) return 1;
    // The slower of the two engine runs counts: 3,000 ms embedded and 4,500 ms on the server over
    // a floor of 1,500 ms give 3.00.
    pior = std::max(pior, std::max(m.motor, m.servidor) / m.piso);
    if (servidor) piorServidor = std::max(piorServidor, m.servidor / m.motor);
    std::printf("  motor / piso: %.2f embarcado%s\n", m.motor / m.piso,
                servidor ? qPrintable(QStringLiteral(", %1 servidor").arg(m.servidor / m.piso, 0, 'f', 2)) : "");
    std::fflush(stdout);
  }
  if (servidor) std::printf("pior servidor / embarcado: %.2f\n", piorServidor);
  std::printf("ratio=%.2f\n", pior);
  // The ratio is printed even when the results differ; the exit code is what tells a script about
  // it.
  return ok ? 0 : 1;
}
