// The bed map's refresh (PP_INT_GET_STATUS_ATUAL_LEITOS read and the tiles filled) on 2,000
// beds in 200 rooms, against the floor of one plain SELECT of the same 2,000 rows; and the bed
// screen's tile load of a 20-bed room against 20 key lookups of its beds. Embedded, then on a
// loopback server the program starts itself. Medians; the last line is "ratio=R", the worse of
// the two ratios. The refresh is also split into its two halves: reading the procedure
// alone, and the difference of the two medians, what filling the tiles adds.
//
//   zq_bench_leitos [--repeticoes R] [--sem-servidor] [--historico N]
//
// --historico gives every bed N discharged stays of the past (a bed map reads only the stays
// that cover the moment).

#include "ZQBenchMedida.h"
#include "ZQBenchServidor.h"
#include "data/ZQConnection.h"
#include "data/ZQHost.h"
#include "data/ZQSql.h"
#include "schema/ZQSchema.h"
#include "structure/uCadLeito.h"
#include "structure/uMapaLeitos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The embedded database and the server's copy use this one connection name in turn, so the first
// must be closed before the second is opened.
const QString kConn = QStringLiteral("bench");
// kLeitos is checked twice: against the beds Preenche generates and against the rows and tiles
// Mede gets back.
constexpr int kQuartos = 200, kLeitos = 2000, kQuartoGrande = 1;  // room 1 has 20 beds

// 200 rooms in two sectors: room 1 with 20 beds, ten rooms with 9, the rest with 10; every
// bed activated, one in eight occupied, one in fifty interdicted.
bool Preenche(const QSqlDatabase& db, int historico) {
  QStringList sql{QStringLiteral("INSERT INTO SETORES (CODIGO, SETOR, INTERNAMENTO) VALUES (1, 'ALA A', 'T')"),
                  QStringLiteral("INSERT INTO SETORES (CODIGO, SETOR, INTERNAMENTO) VALUES (2, 'ALA B', 'T')"),
                  QStringLiteral("INSERT INTO INT_TIPO_QUARTO VALUES (1, 'ENFERMARIA', 'T')"),
                  QStringLiteral("INSERT INTO CLIENTES (REGISTRO, NOME) VALUES (1, 'PACIENTE')")};
  int n = 0;
  for (int q = 1; q <= kQuartos; ++q) {
    const int leitos = q == kQuartoGrande ? 20 : q <= 11 ? 9 : 10;
    sql << TZQBaseServices::Format(QStringLiteral("INSERT INTO INT_QUARTO (CD_QUARTO, CD_TIPO_QUARTO, CD_SETOR) "
                                                  "VALUES (%d, 1, %d)"),
                                   {q, q % 2 + 1});
    for (int l = 1; l <= leitos; ++l, ++n) {
      sql << TZQBaseServices::Format(
                 QStringLiteral("INSERT INTO INT_LEITO (CD_QUARTO, CD_LEITO, TIPO) VALUES (%d, %d, 'I')"), {q, l})
          << TZQBaseServices::Format(
                 QStringLiteral("INSERT INTO INT_STATUS_LEITOS (CD_STATUS, CD_QUARTO, CD_LEITO, FL_ATIVO, DT_STATUS) "
                                "VALUES (%d, %d, %d, 'T', '01.01.2026')"),
                 {n + 1, q, l});
      if (n % 8 == 0)
        sql << TZQBaseServices::Format(
            QStringLiteral("INSERT INTO INT_INTERNAMENTO (CD_INTERNAMENTO, CD_PACIENTE, DT_INTERNAMENTO, CD_QUARTO, "
                           "CD_LEITO) VALUES (%d, 1, '01.02.2026', %d, %d)"),
            {n + 1, q, l});
      else if (n % 50 == 1)
        sql << TZQBaseServices::Format(
            QStringLiteral("INSERT INTO INT_INTERDICAO_LEITO (CD_INTERDICAO, CD_QUARTO, CD_LEITO, DT_INICIO) "
                           "VALUES (%d, %d, %d, '01.02.2026')"),
            {n + 1, q, l});
    }
  }
  if (n != kLeitos) return false;
  // Discharged stays of the past, `historico` per bed, a month apart.
  if (historico > 0) {
    sql << QStringLiteral("INSERT INTO INT_TIPO_ALTA (CD_TIPO_ALTA, NM_TIPO_ALTA) VALUES (1, 'ALTA')");
    sql << QStringLiteral(
               "EXECUTE BLOCK AS DECLARE Q INTEGER; DECLARE L INTEGER; DECLARE K INTEGER; DECLARE N INTEGER = 100000; "
               "BEGIN FOR SELECT CD_QUARTO, CD_LEITO FROM INT_LEITO INTO :Q, :L DO BEGIN K = 0; WHILE (K < %1) DO BEGIN "
               "N = N + 1; INSERT INTO INT_INTERNAMENTO (CD_INTERNAMENTO, CD_PACIENTE, DT_INTERNAMENTO, DT_ALTA, "
               "CD_TIPO_ALTA, CD_QUARTO, CD_LEITO) VALUES (:N, 1, DATEADD(-(:K * 30 + 40) DAY TO TIMESTAMP '2026-01-01'), "
               "DATEADD(-(:K * 30 + 35) DAY TO TIMESTAMP '2026-01-01'), 1, :Q, :L); K = K + 1; END END END")
               .arg(historico);
  }
  TZQBaseServices s;
  s.SetConnection(db);
  if (!s.ExecQuery(sql, 200)) {
    std::fprintf(stderr, "%s\n", qPrintable(s.LastError()));
    return false;
  }
  return true;
}

// Times each call of f, including the checks f makes on its own result, and gives up with -1 at
// the first failure. With the default 21 calls it returns the eleventh smallest time. It needs at
// least one repetition.
double Mediana(int repeticoes, const std::function<bool()>& f) {
  std::vector<double> t;
  QElapsedTimer timer;
  for (int i = 0; i < repeticoes; ++i) {
    timer.start();
    if (!f()) return -1;
    t.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

double Mede(const char* onde, int repeticoes) {
  const QSqlDatabase db = QSqlDatabase::database(kConn);
  TZQConexaoPadrao host(kConn);
  zq::SetHost(&host);
  QString erro;
  if (!host.IniciarSessao(1, 1, &erro)) std::fprintf(stderr, "sessão: %s\n", qPrintable(erro));
  double pior = 0;
  {
    TfrmMapaLeitos mapa;
    int tiles = 0;
    const double atualiza = Mediana(repeticoes, [&] {
      if (!mapa.Atualiza()) return false;
      tiles = 0;
      for (const auto& q : mapa.QuartosVisiveis()) tiles += int(q.Tiles->Tiles().size());
      return true;
    });
    // The refresh's first half alone: the map's statement read through, no tiles.
    const double leitura = Mediana(repeticoes, [&] {
      zq::sql::Linhas l;
      return zq::sql::Selecionar(db, TfrmMapaLeitos::ConsultaDoMapa(0), {}, &l, &erro) && l.rows.size() == kLeitos;
    });
    const double select = Mediana(repeticoes, [&] {
      zq::sql::Linhas l;
      return zq::sql::Selecionar(db, QStringLiteral("SELECT CD_QUARTO, CD_LEITO, NM_LEITO FROM INT_LEITO"), {}, &l,
                                 &erro) &&
             l.rows.size() == kLeitos;
    });

    TfrmCadLeito leito;
    if (!leito.EscolheQuarto(kQuartoGrande)) return -1;
    const double grade = Mediana(repeticoes, [&] {
      leito.AtualizaGrid();
      return leito.Painel->Tiles()->Tiles().size() == 20;
    });
    const double chaves = Mediana(repeticoes, [&] {
      for (int l = 1; l <= 20; ++l) {
        zq::sql::Linhas r;
        if (!zq::sql::Selecionar(db, QStringLiteral("SELECT * FROM INT_LEITO WHERE CD_QUARTO = :Q AND CD_LEITO = :L"),
                                 {{QStringLiteral("Q"), kQuartoGrande}, {QStringLiteral("L"), l}}, &r, &erro) ||
            r.rows.size() != 1)
          return false;
      }
      return true;
    });
    if (atualiza < 0 || leitura < 0 || select <= 0 || grade < 0 || chaves <= 0 || tiles != kLeitos) {
      std::fprintf(stderr, "%s: falhou (%s), %d tiles\n", onde, qPrintable(erro), tiles);
      zq::SetHost(nullptr);
      return -1;
    }
    const double r1 = atualiza / select, r2 = grade / chaves;
    std::printf("%s: mapa de %d leitos %.2f ms (procedimento %.2f ms, diferença %.2f ms), SELECT %.2f ms (%.2fx); "
                "leitos do quarto %.2f ms, 20 chaves %.2f ms (%.2fx)\n",
                onde, tiles, atualiza, leitura, atualiza - leitura, select, r1, grade, chaves, r2);
    std::fflush(stdout);
    pior = std::max(r1, r2);
  }
  zq::SetHost(nullptr);
  return pior;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  int repeticoes = 21, historico = 0;
  bool servidor = true;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--repeticoes") && i + 1 < args.size())
      repeticoes = std::max(1, args[++i].toInt());
    else if (args[i] == QLatin1String("--sem-servidor"))
      servidor = false;
    else if (args[i] == QLatin1String("--historico") && i + 1 < args.size())
      historico = std::max(0, args[++i].toInt());
  }
  zq::PrepareFirebirdEnvironment();
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("leitos.fdb"));
  QString erro;
  if (!zq::bench::CriaBanco(arquivo, kConn)) return 1;
  if (!Preenche(QSqlDatabase::database(kConn), historico)) return 1;
  double pior = Mede("embarcado", repeticoes);
  zq::CloseDatabase(kConn);
  if (pior < 0) return 1;

  if (servidor) {
    TZQBenchServidor fb;
    if (!fb.Inicia(dir.filePath(QStringLiteral("fb")))) return 1;
    if (!fb.AbreCopia(arquivo, QStringLiteral("leitos.fdb"), kConn)) return 1;
    const double r = Mede("servidor em loopback", repeticoes);
    zq::CloseDatabase(kConn);
    if (r < 0) return 1;
    pior = std::max(pior, r);
  }
  std::printf("ratio=%.2f\n", pior);
  return 0;
}
