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

// The database a runner leaves when it stops after migration `versao` and before the
// procedures (or, with procedimentos, after them): the state a killed upgrade may be in.
QString MetadadosNaVersao(const QString& pasta, int versao, bool procedimentos) {
  zq::schema::Catalogo c = zq::schema::CatalogoDoPrograma();
  while (!c.migrations.isEmpty() && c.migrations.back().version > versao) c.migrations.removeLast();
  if (!procedimentos) c.objetos.clear();
  const QString arquivo = QDir(pasta).filePath(QStringLiteral("ref_%1_%2.fdb").arg(versao).arg(procedimentos));
  zq::ConnectionTarget alvo;
  alvo.path = arquivo;
  const QString conn = QStringLiteral("referencia");
  QString erro;
  bool ok = zq::CreateDatabase(alvo, {}, &erro) && zq::OpenDatabase(alvo, {}, conn, &erro) &&
            zq::schema::Upgrade(QSqlDatabase::database(conn, false), &erro, {}, c);
  zq::CloseDatabase(conn);
  if (!ok) {
    ADD_FAILURE() << erro.toStdString();
    return {};
  }
  return Metadados(arquivo);
}

int VersaoDe(const QString& arquivo) {
  const QString conn = QStringLiteral("versao");
  zq::ConnectionTarget alvo;
  alvo.path = arquivo;
  QString erro;
  int v = -1;
  if (zq::OpenDatabase(alvo, {}, conn, &erro)) v = zq::schema::CurrentVersion(QSqlDatabase::database(conn, false), &erro);
  zq::CloseDatabase(conn);
  if (v < 0) ADD_FAILURE() << erro.toStdString();
  return v;
}

// An upgrade killed at any point leaves each migration applied whole or not at all (the
// metadata of a database stopped cleanly after the last one recorded), and a rerun completes
// to the metadata of a new database.
TEST(ExecucoesInterrompidas, UpgradeMortoFicaEmUmaVersaoInteiraEORepetidoCompleta) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const QString zqdb = Programa("zqdb");
  const QString novo = pasta.filePath(QStringLiteral("novo.fdb"));
  QElapsedTimer t;
  t.start();
  ASSERT_EQ(RodaPrograma(zqdb, {QStringLiteral("create"), novo}).code, 0);
  const qint64 duracao = t.elapsed();
  const QString completo = Metadados(novo);
  const int ultima = zq::schema::LatestVersion();

  QHash<QString, QString> referencias;
  QStringList paradas;
  for (const double fracao : {0.15, 0.3, 0.45, 0.6, 0.75, 0.9}) {
    SCOPED_TRACE(fracao);
    const QString arquivo = pasta.filePath(QStringLiteral("morto.fdb"));
    QFile::remove(arquivo);
    zq::ConnectionTarget alvo;
    alvo.path = arquivo;
    QString erro;
    ASSERT_TRUE(zq::CreateDatabase(alvo, {}, &erro)) << erro.toStdString();
    QProcess p;
    p.start(zqdb, {QStringLiteral("upgrade"), arquivo});
    ASSERT_TRUE(p.waitForStarted());
    const bool terminou = p.waitForFinished(int(duracao * fracao));
    if (!terminou) {
      p.kill();
      p.waitForFinished();
    }
    const int versao = VersaoDe(arquivo);
    ASSERT_GE(versao, 0);
    const QString obtido = Metadados(arquivo);
    bool inteira = false;
    for (const bool comProcedimentos : {false, true}) {
      if (comProcedimentos && versao != ultima) break;
      const QString chave = QStringLiteral("%1/%2").arg(versao).arg(comProcedimentos);
      if (!referencias.contains(chave)) referencias.insert(chave, MetadadosNaVersao(pasta.path(), versao, comProcedimentos));
      inteira = inteira || obtido == referencias.value(chave);
    }
    EXPECT_TRUE(inteira) << "killed at version " << versao << ": the metadata is between two versions";
    paradas << QStringLiteral("%1%2").arg(versao).arg(terminou ? QStringLiteral(" (terminou)") : QString());

    const SaidaDoPrograma r = RodaPrograma(zqdb, {QStringLiteral("upgrade"), arquivo});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(Metadados(arquivo), completo);
  }
  std::printf("zqdb upgrade (%lld ms) morto nas versões: %s\n", static_cast<long long>(duracao),
              qPrintable(paradas.join(QStringLiteral(", "))));
}

}  // namespace
