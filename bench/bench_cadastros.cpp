// The name searches of the supplier and provider screens (their search windows' statements,
// a first word typed without accents in lower case) against the lookup of one row by key,
// embedded, on 100,000 suppliers and 100,000 providers. Prints the median of each, its ratio
// to the key lookup and, last, "ratio=R" with R the larger ratio of the two searches.
//
//   zq_bench_cadastros [--linhas N] [--repeticoes R]

#include "ZQBenchMedida.h"
#include "data/ZQConnection.h"
#include "data/ZQHost.h"
#include "data/ZQSql.h"
#include "forms/ZQSearch.h"
#include "schema/ZQSchema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

using zq::bench::Mediana;
using zq::bench::Tempo;

const QString kConn = QStringLiteral("bench");
// The draws below use a literal 20, the length of this list, so the two must change together.
// Words go into quoted SQL without escaping and must hold no apostrophe.
const char* const kPalavras[] = {"JOSÉ",   "MARIA",   "JOÃO",     "ANTÔNIO", "ANA",     "FRANCISCO", "LÚCIA",
                                 "PAULO",  "CÉLIA",   "DISTRIBUIDORA", "LABORATÓRIO", "FARMÁCIA", "COMÉRCIO",
                                 "MÉDICA", "HOSPITALAR", "SÃO",   "BELÉM",   "ÍRIS",    "ÂNGELA",  "ÚRSULA"};

using zq::bench::Executa;

// Rows in EXECUTE BLOCKs of 200, one transaction per table.
bool Preenche(QSqlDatabase db, int linhas) {
  // A fixed seed draws the same sequence on each run, which keeps results comparable.
  std::mt19937 rng(17);
  // In each statement %1 is the key and %2 the name, already between quotes.
  const struct {
    const char* insercao;
  } tabelas[] = {{"INSERT INTO FORNECED (REGISTRO, FORNECEDOR) VALUES (%1, '%2');\n"},
                 {"INSERT INTO MEDICOS (COD, MEDICO) VALUES (%1, '%2');\n"}};
  for (const auto& t : tabelas) {
    db.transaction();
    for (int base = 0; base < linhas; base += 200) {
      QString sql = QStringLiteral("EXECUTE BLOCK AS BEGIN\n");
      // Keys run from 1 to linhas without gaps, which the key lookup relies on. With 450 rows the
      // blocks cover 1 to 200, 201 to 400 and 401 to 450.
      for (int r = base + 1; r <= std::min(linhas, base + 200); ++r) {
        // The row number closes the name, as in "MARIA PAULO 37", so names stay distinct although
        // the words repeat.
        const QString nome = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(kPalavras[rng() % 20]), QString::fromUtf8(kPalavras[rng() % 20]))
                                 .arg(r);
        sql += QString::fromLatin1(t.insercao).arg(r).arg(nome);
      }
      sql += QStringLiteral("END");
      if (!Executa(db, sql)) return false;
    }
    if (!db.commit()) return false;
  }
  // Firebird does not refresh an index's selectivity as rows are inserted. It is recomputed after
  // the load so that the optimizer plans for full tables.
  for (const char* indice : {"IX_FORNECED_NOME_CI_AI", "IX_MEDICOS_NOME_CI_AI"})
    if (!Executa(db, QStringLiteral("SET STATISTICS INDEX %1").arg(QString::fromLatin1(indice)))) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  int linhas = 100000, repeticoes = 21;
  // Both options take a value, so the loop stops before the last argument and args[++i] stays in
  // range.
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--linhas")) linhas = args[++i].toInt();
    else if (args[i] == QLatin1String("--repeticoes")) repeticoes = args[++i].toInt();
  }
  zq::PrepareFirebirdEnvironment();
  QTemporaryDir dir;
  QString erro;
  if (!zq::bench::CriaBanco(dir.filePath(QStringLiteral("cadastros.fdb")), kConn)) return 1;
  double maior = 0;
  {
    // This handle lives in an inner block so that it is gone before CloseDatabase; Qt expects no
    // copy in use when a connection is removed.
    QSqlDatabase db = QSqlDatabase::database(kConn);
    QElapsedTimer carga;
    carga.start();
    if (!Preenche(db, linhas)) return 1;
    std::fprintf(stderr, "carga: %.1f s\n", carga.elapsed() / 1000.0);

    // The search windows read through the host's connection, as on a workstation.
    TZQConexaoPadrao host(kConn);
    zq::SetHost(&host);
    TZQSearch fornecedores, prestadores;
    fornecedores.Setup(QStringLiteral("SELECT REGISTRO, FORNECEDOR FROM FORNECED"),
                       {QStringLiteral("REGISTRO"), QStringLiteral("FORNECEDOR")}, {}, QStringLiteral("FORNECEDOR"),
                       QStringLiteral("REGISTRO"));
    // The TP_TISS condition sits in the ON clause of a left join, so providers with no matching
    // FAT_TISS row still come back, with a null TP_CONSELHO. In a WHERE clause it would drop them.
    prestadores.Setup(QStringLiteral("SELECT M.COD, M.MEDICO, T.CD_NM_TISS AS TP_CONSELHO, M.CRM, M.CPF FROM MEDICOS M "
                                     "LEFT JOIN FAT_TISS T ON T.TP_TISS = 152 AND T.CD_TISS = M.CD_TP_CONSELHO_TISS"),
                      {QStringLiteral("COD"), QStringLiteral("MEDICO")}, {}, QStringLiteral("MEDICO"),
                      QStringLiteral("COD"));
    std::mt19937 rng(5);
    std::vector<double> chave, tempoFornecedores, tempoPrestadores;
    long long linhasFornecedores = 0, linhasPrestadores = 0;
    for (int r = 0; r < repeticoes; ++r) {
      // Gives 1 to linhas, the keys Preenche wrote; linhas must be above zero.
      const int k = 1 + static_cast<int>(rng() % linhas);
      // "JOSÉ" typed "jose", "SÃO" typed "sao".
      const QString palavra = QString::fromUtf8(kPalavras[rng() % 20])
                                  .normalized(QString::NormalizationForm_D)
                                  .remove(QRegularExpression(QStringLiteral("\\p{Mn}")))
                                  .toLower();
      // The lookup must find exactly one row. A failed or empty one would be fast and lower the
      // floor, so the program ends instead.
      chave.push_back(Tempo([&] {
        zq::sql::Linhas l;
        if (!zq::sql::Selecionar(db, QStringLiteral("SELECT * FROM FORNECED WHERE REGISTRO = ?"), {{QString(), k}}, &l,
                                 &erro) ||
            l.rows.size() != 1)
          std::exit(1);
      }));
      // Both searches of a round use the same word, and each round also has its key lookup, so a
      // change in machine load touches all three series.
      tempoFornecedores.push_back(Tempo([&] {
        TZQSearch::Rows rows;
        if (!fornecedores.Search(palavra, QStringLiteral("FORNECEDOR"), &rows, &erro)) std::exit(1);
        // Rows are added up over the rounds to print the average per search, which shows how much
        // work stands behind the time.
        linhasFornecedores += rows.rows.size();
      }));
      tempoPrestadores.push_back(Tempo([&] {
        TZQSearch::Rows rows;
        if (!prestadores.Search(palavra, QStringLiteral("MEDICO"), &rows, &erro)) std::exit(1);
        linhasPrestadores += rows.rows.size();
      }));
    }
    const double base = Mediana(chave);
    std::printf("embarcado: %d fornecedores e %d prestadores, %d repetições\n", linhas, linhas, repeticoes);
    std::printf("  %-30s mediana %9.3f ms\n", "chave (piso)", base);
    auto linha = [&](const char* nome, const std::vector<double>& v, long long lidas) {
      // A median of 3.0 ms over a key lookup of 0.5 ms gives 6.00; maior keeps the larger of the
      // two searches.
      const double m = Mediana(v);
      std::printf("  %-30s mediana %9.3f ms  razão %8.2f  linhas/pesquisa %.0f\n", nome, m, m / base,
                  double(lidas) / repeticoes);
      maior = std::max(maior, m / base);
    };
    linha("pesquisa de fornecedores", tempoFornecedores, linhasFornecedores);
    linha("pesquisa de prestadores", tempoPrestadores, linhasPrestadores);
    // host is a local of this block, so the pointer is cleared before it goes away.
    zq::SetHost(nullptr);
  }
  zq::CloseDatabase(kConn);
  std::printf("ratio=%.2f\n", maior);
  return 0;
}
