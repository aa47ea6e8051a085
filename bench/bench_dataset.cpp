// A grid over a big table through the framework (TZQConsultaPaginada shown by TZQDBGrid):
// 1,000,000 clients and a billing table of 50,000 items, embedded, then through a Firebird
// server on loopback that the program starts itself. For each: the first screen (open and
// the cells of the first 30 rows) against the floor of looking one row up by key, the scroll
// from the first row to the last one block at a time, the jump to the end, and the sort by
// name. Prints the memory of the process after the filling and after each run, the peak
// (VmHWM; the database is filled by a child process, whose engine cache is not the grids'),
// and, last, "ratio=R" with R the largest first screen ÷ key lookup.
//
//   zq_bench_dataset [--clientes N] [--itens M] [--repeticoes R] [--sem-servidor]

#include "ZQBenchMedida.h"
#include "ZQBenchServidor.h"
#include "data/ZQConnection.h"
#include "data/ZQConsultaPaginada.h"
#include "data/ZQHost.h"
#include "data/ZQSql.h"
#include "forms/ZQDBGrid.h"
#include "forms/ZQDialogs.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

using zq::bench::Mediana;
using zq::bench::Tempo;

namespace {

const QString kConn = QStringLiteral("bench");

// Messages go to stderr: a benchmark asks nothing.
class SemDialogos : public zq::Dialogs {
 public:
  zq::DlgButton Show(QWidget*, const zq::DlgMessage& m) override {
    std::fprintf(stderr, "mensagem: %s\n", qPrintable(m.text));
    return m.defaultButton;
  }
};

using zq::bench::Executa;

// Names drawn from first names and surnames in a scattered order (many repeat, as in a real
// register), 100,000 rows per transaction.
bool PreencheClientes(QSqlDatabase db, int total) {
  const QString bloco = QStringLiteral(
      "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I <= %2) DO BEGIN "
      "INSERT INTO CLIENTES (REGISTRO, NOME, SEXO, NASCIMENTO, ENDERECO, NUMERO, BAIRRO, TP_REGISTRO, FL_ATIVO) "
      "VALUES (:I, DECODE(MOD(:I * 7919, 12), 0, 'JOSÉ', 1, 'MARIA', 2, 'ANA', 3, 'JOÃO', 4, 'ANTÔNIO', 5, "
      "'FRANCISCA', 6, 'CARLOS', 7, 'JULIANA', 8, 'PAULO', 9, 'MÁRCIA', 10, 'PEDRO', 'LUCAS') || ' ' || "
      "DECODE(MOD(:I * 104729, 10), 0, 'DA ', 1, 'DOS ', 2, 'DE ', '') || DECODE(MOD(:I * 15485863, 16), 0, "
      "'SILVA', 1, 'SANTOS', 2, 'OLIVEIRA', 3, 'SOUZA', 4, 'RODRIGUES', 5, 'FERREIRA', 6, 'ALVES', 7, 'PEREIRA', "
      "8, 'LIMA', 9, 'GOMES', 10, 'COSTA', 11, 'RIBEIRO', 12, 'MARTINS', 13, 'CARVALHO', 14, 'ARAÚJO', 'GONÇALVES') "
      "|| ' ' || MOD(:I * 31, 9973), IIF(MOD(:I, 2) = 0, 'FEMININO', 'MASCULINO'), DATEADD(MOD(:I, 32000) DAY TO "
      "DATE '01.01.1935'), 'RUA XV DE NOVEMBRO', MOD(:I, 2000), 'CENTRO', 'F', 'T'); I = I + 1; END END");
  for (int inicio = 1; inicio <= total; inicio += 100000) {
    if (!db.transaction() || !Executa(db, bloco.arg(inicio).arg(std::min(total, inicio + 99999))) || !db.commit())
      return false;
    std::fprintf(stderr, "  %d clientes\n", std::min(total, inicio + 99999));
  }
  return true;
}

bool PreencheItens(const QSqlDatabase& db, int total) {
  return Executa(db, QStringLiteral("INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('03.000', 'MATERIAIS E MEDICAMENTOS', 'T')")) &&
         Executa(db, QStringLiteral("INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('03.001', 'MEDICAMENTOS', 'T')")) &&
         Executa(db, QStringLiteral("INSERT INTO FAT_CONF_TABELAS (CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO, "
                                    "CD_TISS, FL_BRASINDICE) VALUES (1, 'BRASINDICE', 'MED', '03.000', 6, 'T')")) &&
         Executa(db, QStringLiteral(
                         "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
                         "INSERT INTO FAT_CONF_TABELAS_DET_VALOR (CD_ITEM, CD_TABELA, CD_ITEM_TXT, CD_APRESENTACAO_TXT, "
                         "NM_COMPLETO, NM_REDUZIDO, CD_GRUPO, VL_UNIT, NR_DIVISOR, VL_TOTAL, FL_ATIVO) VALUES (:I, 1, "
                         "LPAD(:I, 8, '0'), 'AMP', 'MEDICAMENTO ' || MOD(:I * 7919, %1) || ' 10MG', 'MEDICAMENTO ' || "
                         "MOD(:I * 7919, %1) || ' 10MG', '03.001', 1 + MOD(:I, 17) * 0.35, 1 + MOD(:I, 5), "
                         "(1 + MOD(:I, 17) * 0.35) * (1 + MOD(:I, 5)), 'T'); I = I + 1; END END")
                         .arg(total));
}

long MemoriaKb(const char* campo) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(campo)) return l.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toLong();
  return 0;
}

void Memoria(const char* quando) {
  std::printf("memória %s: VmRSS %.1f MB, VmHWM %.1f MB\n", quando, MemoriaKb("VmRSS:") / 1024.0,
              MemoriaKb("VmHWM:") / 1024.0);
}

struct Grade {
  const char* nome;
  QString colunas, from, filtro, chave, campoNome;
  int linhas;
};

// One grid: its first screen against a key lookup, the scroll to the end, the jump to the
// end and the sort by name. Returns first screen ÷ key lookup.
double Mede(const QSqlDatabase& db, const Grade& g, int repeticoes) {
  TZQConsultaPaginada q;
  q.SetConnection(db);
  q.Setup(g.colunas, g.from, g.filtro, g.chave);
  q.SetParam(QStringLiteral("CD_TABELA"), 1);
  TZQDBGrid grade;
  grade.resize(900, 700);
  grade.SetConsulta(&q);
  const QStringList campos = g.colunas.split(QStringLiteral(", "));
  QString lixo;
  auto primeiraTela = [&] {
    q.Abre();
    for (int r = 0; r < std::min(30, q.Linhas()); ++r)
      for (const QString& c : campos) lixo = grade.CellText(r, c);
  };
  primeiraTela();  // statements prepared once, as on a screen opened before

  std::mt19937 rng(7);
  std::uniform_int_distribution<int> chave(1, g.linhas);
  const QString porChave =
      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K").arg(g.colunas, g.from, g.chave);
  std::vector<double> piso, tela;
  for (int i = 0; i < repeticoes; ++i) {
    piso.push_back(Tempo([&] {
      zq::sql::Linhas l;
      zq::sql::Selecionar(db, porChave, {{QStringLiteral("K"), chave(rng)}}, &l, nullptr);
    }));
    tela.push_back(Tempo(primeiraTela));
  }
  const double mPiso = Mediana(piso), mTela = Mediana(tela);

  int maximo = 0;
  QAbstractItemModel* m = grade.model();
  const double rolagem = Tempo([&] {
    q.Abre();
    while (m->canFetchMore({})) {
      m->fetchMore({});
      maximo = std::max(maximo, q.Linhas());
    }
  });
  const QVariant ultimo = q.Valor(q.Linhas() - 1, g.chave);
  std::vector<double> fim, nome;
  for (int i = 0; i < repeticoes; ++i) {
    q.Abre();
    fim.push_back(Tempo([&] { grade.JumpToEnd(); }));
    nome.push_back(Tempo([&] { grade.SortBy(g.campoNome); }));
  }
  const double r = mTela / std::max(mPiso, 0.001);
  std::printf("  %s (%d linhas):\n", g.nome, g.linhas);
  std::printf("    primeira tela          %8.2f ms   busca por chave %6.2f ms   razão %5.2f\n", mTela, mPiso, r);
  std::printf("    rolagem até o fim      %8.0f ms   (%d blocos de %d; no máximo %d linhas na memória; última chave %s)\n",
              rolagem, g.linhas / q.TamanhoBloco + 1, q.TamanhoBloco, maximo, qPrintable(ultimo.toString()));
  std::printf("    salto para o fim       %8.2f ms\n", Mediana(fim));
  std::printf("    ordenação pelo nome    %8.2f ms\n", Mediana(nome));
  return r;
}

double MedeTudo(const QString& titulo, const QSqlDatabase& db, const QList<Grade>& grades, int repeticoes) {
  std::printf("%s\n", qPrintable(titulo));
  double pior = 0;
  for (const Grade& g : grades) pior = std::max(pior, Mede(db, g, repeticoes));
  return pior;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  int clientes = 1000000, itens = 50000, repeticoes = 21;
  bool servidor = true;
  QString soPreencher;  // the child: creates and fills this file, then ends
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--clientes") && i + 1 < args.size()) clientes = args[++i].toInt();
    else if (args[i] == QLatin1String("--itens") && i + 1 < args.size()) itens = args[++i].toInt();
    else if (args[i] == QLatin1String("--repeticoes") && i + 1 < args.size()) repeticoes = args[++i].toInt();
    else if (args[i] == QLatin1String("--sem-servidor")) servidor = false;
    else if (args[i] == QLatin1String("--so-preencher") && i + 1 < args.size()) soPreencher = args[++i];
  }
  zq::PrepareFirebirdEnvironment();
  if (!soPreencher.isEmpty()) {
    std::fprintf(stderr, "Preenchendo %d clientes e %d itens...\n", clientes, itens);
    const bool ok = zq::bench::CriaBanco(soPreencher, kConn) && PreencheClientes(QSqlDatabase::database(kConn), clientes) &&
                    PreencheItens(QSqlDatabase::database(kConn), itens);
    zq::CloseDatabase(kConn);
    return ok ? 0 : 1;
  }
  QTemporaryDir dir;
  const QString arquivo = dir.filePath(QStringLiteral("grades.fdb"));
  if (QProcess::execute(app.applicationFilePath(), {QStringLiteral("--so-preencher"), arquivo, QStringLiteral("--clientes"),
                                                    QString::number(clientes), QStringLiteral("--itens"),
                                                    QString::number(itens)}) != 0)
    return 1;

  SemDialogos dialogos;
  zq::SetDialogs(&dialogos);
  const QList<Grade> grades = {
      {"clientes", QStringLiteral("REGISTRO, NOME, NASCIMENTO, SEXO, ENDERECO, NUMERO, BAIRRO, FL_ATIVO"),
       QStringLiteral("CLIENTES"), {}, QStringLiteral("REGISTRO"), QStringLiteral("NOME"), clientes},
      {"itens de uma tabela de faturamento",
       QStringLiteral("CD_ITEM, CD_ITEM_TXT, CD_APRESENTACAO_TXT, NM_REDUZIDO, CD_GRUPO, VL_UNIT, NR_DIVISOR, VL_TOTAL, FL_ATIVO"),
       QStringLiteral("FAT_CONF_TABELAS_DET_VALOR"), QStringLiteral("CD_TABELA = :CD_TABELA"), QStringLiteral("CD_ITEM"),
       QStringLiteral("NM_REDUZIDO"), itens}};

  QString erro;
  zq::ConnectionTarget alvo;
  alvo.path = arquivo;
  if (!zq::OpenDatabase(alvo, {}, kConn, &erro)) {
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    return 1;
  }
  double pior = MedeTudo(QStringLiteral("embarcado"), QSqlDatabase::database(kConn), grades, repeticoes);
  zq::CloseDatabase(kConn);
  Memoria("depois das grades embarcadas");

  if (servidor) {
    TZQBenchServidor fb;
    if (!fb.Inicia(dir.filePath(QStringLiteral("fb")))) return 1;
    if (!fb.AbreCopia(arquivo, QStringLiteral("grades.fdb"), kConn)) return 1;
    pior = std::max(pior, MedeTudo(QStringLiteral("servidor em loopback"), QSqlDatabase::database(kConn), grades,
                                   repeticoes));
    zq::CloseDatabase(kConn);
  }
  zq::SetDialogs(nullptr);
  std::printf("memória de pico (VmHWM): %.1f MB\n", MemoriaKb("VmHWM:") / 1024.0);
  std::printf("ratio=%.2f\n", pior);
  return 0;
}
