// Runs killed with SIGKILL in the middle of their work: a rerun ends where a clean run ends.

#include "schema/ZQSchema.h"
#include "support/ZQGeraEstoque.h"
#include "support/ZQTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

// Sanitized builds: at exit the leak checker trips over the dynamic thread-local storage this
// process is left with after many embedded attachments and child processes, and aborts
// ("Tracer caught signal 11"); leaks are checked in the other test binaries.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace zq::test;

// The tables a reprocessing writes, each row as text, sorted.
const QStringList kTabelasDeEstoque = {
    QStringLiteral("ESTPRODUTOESTOQUE"),  QStringLiteral("ESTMOVIQUANTIDADE"),
    QStringLiteral("SUMARIO_MOVIMENTOS_PRODUTO"), QStringLiteral("ESTCOMPETENCIA"),
    QStringLiteral("ESTCOMPETENCIA_ITENS"), QStringLiteral("PRODUTOS"),
    QStringLiteral("FAT_CONF_PRODUTO_PRECO"), QStringLiteral("EST_LOTE_ESTOQUE"),
    QStringLiteral("EST_LOTE_ESTOQUE_ITENS")};

QString ValorComoTexto(const QVariant& v) {
  if (v.isNull()) return QStringLiteral("NULL");
  if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 17);
  return v.toString();
}

QStringList Despejo(const QString& arquivo, const QStringList& tabelas) {
  const QString conn = QStringLiteral("despejo");
  QStringList linhas;
  {
    zq::ConnectionTarget alvo;
    alvo.path = arquivo;
    QString erro;
    if (!zq::OpenDatabase(alvo, {}, conn, &erro)) {
      ADD_FAILURE() << erro.toStdString();
      return {};
    }
    QSqlQuery q(QSqlDatabase::database(conn));
    q.setForwardOnly(true);
    for (const QString& t : tabelas) {
      if (!q.exec(QStringLiteral("SELECT * FROM %1").arg(t))) {
        ADD_FAILURE() << t.toStdString();
        continue;
      }
      QStringList desta;
      const QSqlRecord r = q.record();  // read once: the driver describes the columns anew each time
      while (q.next()) {
        QStringList campos;
        for (int i = 0; i < r.count(); ++i) campos << r.fieldName(i) + QLatin1Char('=') + ValorComoTexto(q.value(i));
        desta << t + QLatin1Char('|') + campos.join(QLatin1Char('|'));
      }
      desta.sort();
      linhas << desta;
    }
  }
  zq::CloseDatabase(conn);
  return linhas;
}

QString Programa(const char* nome) { return zq::test::Programa(QString::fromLatin1(nome)); }

// A database with a generated month of stock: 20,000 items over 400 products in 8 sub-stocks.
QString BancoComMes(const QString& pasta) {
  const QString arquivo = CopyTemplate(pasta, QStringLiteral("mes.fdb"));
  if (arquivo.isEmpty()) return {};
  const QString conn = QStringLiteral("gera");
  QString erro;
  {
    zq::ConnectionTarget alvo;
    alvo.path = arquivo;
    if (!zq::OpenDatabase(alvo, {}, conn, &erro) ||
        !GeraMesDeEstoque(QSqlDatabase::database(conn), TMesDeEstoque{400, 8, 20000, 2025, 11, 7}, &erro)) {
      ADD_FAILURE() << erro.toStdString();
      zq::CloseDatabase(conn);
      return {};
    }
  }
  zq::CloseDatabase(conn);
  return arquivo;
}

QStringList ArgumentosDoReprocesso(const QString& arquivo) {
  return {QStringLiteral("reprocess"), QStringLiteral("--db"), arquivo, QStringLiteral("--year"), QStringLiteral("2025"),
          QStringLiteral("--month"), QStringLiteral("11")};
}

// Runs to the end; the time it took, or -1 when it failed.
qint64 RodaAteOFim(const QString& programa, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer t;
  t.start();
  p.start(programa, args);
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << programa.toStdString() << " falhou: " << p.readAll().toStdString();
    return -1;
  }
  return t.elapsed();
}

TEST(ExecucoesInterrompidas, ReprocessoMortoNoMeioERepetidoTerminaComoUmLimpo) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString original = BancoComMes(pasta.path());
  ASSERT_FALSE(original.isEmpty());
  const QString limpo = pasta.filePath(QStringLiteral("limpo.fdb"));
  ASSERT_TRUE(QFile::copy(original, limpo));
  const QStringList antes = Despejo(original, kTabelasDeEstoque);

  const QString zqestoque = Programa("zqestoque");
  const qint64 duracao = RodaAteOFim(zqestoque, ArgumentosDoReprocesso(limpo));
  ASSERT_GT(duracao, 0);
  const QStringList esperado = Despejo(limpo, kTabelasDeEstoque);
  ASSERT_NE(esperado, antes) << "the clean run changed nothing: the month does not exercise the reprocessing";

  // Killed at two points of the run; each rerun must end exactly where the clean run ended.
  int mortos = 0;
  for (const double fracao : {0.3, 0.7}) {
    SCOPED_TRACE(fracao);
    const QString morto = pasta.filePath(QStringLiteral("morto.fdb"));
    QFile::remove(morto);
    ASSERT_TRUE(QFile::copy(original, morto));
    QProcess p;
    p.start(zqestoque, ArgumentosDoReprocesso(morto));
    ASSERT_TRUE(p.waitForStarted());
    if (!p.waitForFinished(int(duracao * fracao))) {
      p.kill();  // SIGKILL
      p.waitForFinished();
      ++mortos;
    }
    ASSERT_GT(RodaAteOFim(zqestoque, ArgumentosDoReprocesso(morto)), 0);
    const QStringList obtido = Despejo(morto, kTabelasDeEstoque);
    EXPECT_EQ(obtido.size(), esperado.size());
    for (qsizetype i = 0; i < std::min(obtido.size(), esperado.size()); ++i)
      if (obtido[i] != esperado[i]) {
        ADD_FAILURE() << "first difference:\n  clean:  " << esperado[i].toStdString() << "\n  killed: "
                      << obtido[i].toStdString();
        break;
      }
  }
  EXPECT_GT(mortos, 0) << "no run was still going when it was to be killed";
  std::printf("reprocesso de 20000 itens: %lld ms limpo, %d execuções mortas e repetidas, despejo de %lld linhas igual\n",
              static_cast<long long>(duracao), mortos, static_cast<long long>(esperado.size()));
}

// A database file at migration `versao` (without the procedures, which come after the last).
bool BancoNaVersao(const QString& arquivo, int versao) {
  zq::schema::Catalogo c = zq::schema::CatalogoDoPrograma();
  while (!c.migrations.isEmpty() && c.migrations.back().version > versao) c.migrations.removeLast();
  c.objetos.clear();
  zq::ConnectionTarget alvo;
  alvo.path = arquivo;
  const QString conn = QStringLiteral("referencia");
  QString erro;
  const bool ok = zq::CreateDatabase(alvo, {}, &erro) && zq::OpenDatabase(alvo, {}, conn, &erro) &&
                  zq::schema::Upgrade(QSqlDatabase::database(conn, false), &erro, {}, c);
  zq::CloseDatabase(conn);
  if (!ok) ADD_FAILURE() << erro.toStdString();
  return ok;
}

// An upgrade killed at any point leaves the file as it was or fully upgraded, never between,
// and a rerun completes to the metadata of a new database. (A file whose engine died inside
// a metadata commit can be left so that no later upgrade brings it forward; the upgrade of a
// file therefore works on a copy.)
TEST(ExecucoesInterrompidas, UpgradeMortoDeixaOArquivoComoEstavaOuCompleto) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString zqdb = Programa("zqdb");
  const QString novo = pasta.filePath(QStringLiteral("novo.fdb"));
  ASSERT_EQ(RodaPrograma(zqdb, {QStringLiteral("create"), novo}).code, 0);
  const QString completo = Metadados(novo);
  const QString antigo = pasta.filePath(QStringLiteral("antigo.fdb"));
  ASSERT_TRUE(BancoNaVersao(antigo, 20));
  const QString inicial = Metadados(antigo);
  const QString arquivo = pasta.filePath(QStringLiteral("morto.fdb"));
  ASSERT_TRUE(QFile::copy(antigo, arquivo));
  QElapsedTimer t;
  t.start();
  ASSERT_EQ(RodaPrograma(zqdb, {QStringLiteral("upgrade"), arquivo}).code, 0);
  const qint64 duracao = t.elapsed();

  int mortos = 0, comoEstava = 0;
  for (const double fracao : {0.15, 0.3, 0.45, 0.6, 0.75, 0.9}) {
    SCOPED_TRACE(fracao);
    QFile::remove(arquivo);
    ASSERT_TRUE(QFile::copy(antigo, arquivo));
    QProcess p;
    p.start(zqdb, {QStringLiteral("upgrade"), arquivo});
    ASSERT_TRUE(p.waitForStarted());
    if (!p.waitForFinished(int(duracao * fracao))) {
      p.kill();
      p.waitForFinished();
      ++mortos;
    }
    const QString obtido = Metadados(arquivo);
    EXPECT_TRUE(obtido == inicial || obtido == completo) << "the killed upgrade left the file between two versions";
    comoEstava += obtido == inicial;

    const SaidaDoPrograma r = RodaPrograma(zqdb, {QStringLiteral("upgrade"), arquivo});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Metadados(arquivo), completo);
  }
  EXPECT_GT(mortos, 0) << "no upgrade was still going when it was to be killed";
  EXPECT_FALSE(QFile::exists(arquivo + QStringLiteral(".atualizando")));
  std::printf("zqdb upgrade de 20 a %d (%lld ms): %d execuções mortas, %d deixaram o arquivo como estava\n",
              zq::schema::LatestVersion(), static_cast<long long>(duracao), mortos, comoEstava);
}

}  // namespace
