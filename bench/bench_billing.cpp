// The billing items screen on one table of 50,000 items: choosing the table (list filled),
// changing the status filter, and preparing the listing, each against the floor of reading
// the same rows with one plain query. Prints the median of each, its ratio to its floor, the
// peak memory the listing preparation added and, last, "ratio=R" (the slowest ratio).
//
//   zq_bench_billing [--itens N] [--repeticoes R]

#include "billing/ZQListagemItens.h"
#include "billing/uCadTabelaItensMontar.h"
#include "data/ZQConnection.h"
#include "data/ZQHost.h"
#include "forms/ZQDialogs.h"
#include "schema/ZQSchema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const QString kConn = QStringLiteral("bench");

// Messages go nowhere: a benchmark asks nothing.
class SemDialogos : public zq::Dialogs {
 public:
  // Answers at once with the message's default button, so the run cannot stop waiting for a user.
  zq::DlgButton Show(QWidget*, const zq::DlgMessage& m) override {
    std::fprintf(stderr, "mensagem: %s\n", qPrintable(m.text));
    return m.defaultButton;
  }
};

bool Preenche(const QSqlDatabase& db, int total) {
  QSqlQuery q(db);
  const QString bloco = QStringLiteral(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
      "INSERT INTO FAT_CONF_TABELAS_DET_VALOR (CD_ITEM, CD_TABELA, CD_ITEM_TXT, CD_APRESENTACAO_TXT, NM_COMPLETO, "
      "NM_REDUZIDO, CD_GRUPO, VL_UNIT, NR_DIVISOR, VL_TOTAL, FL_ATIVO) VALUES (:I, 1, LPAD(:I, 8, '0'), 'AMP', "
      "'MEDICAMENTO ' || :I || ' 10MG', 'MEDICAMENTO ' || :I || ' 10MG', '03.001', 1 + MOD(:I, 17) * 0.35, "
      "1 + MOD(:I, 5), (1 + MOD(:I, 17) * 0.35) * (1 + MOD(:I, 5)), IIF(MOD(:I, 10) = 0, 'F', 'T')); "
      "I = I + 1; END END");
  // The groups and the table go in before the items that refer to them. The chain stops at the
  // first failure, so q.lastError() below still belongs to the statement that failed.
  const bool ok = q.exec(QStringLiteral("INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('03.000', 'MATERIAIS E MEDICAMENTOS', 'T')")) &&
                  q.exec(QStringLiteral("INSERT INTO FAT_GRUPO_FATURAMENTO VALUES ('03.001', 'MEDICAMENTOS', 'T')")) &&
                  q.exec(QStringLiteral("INSERT INTO FAT_CONF_TABELAS (CD_CONF_TABELA, NM_CONF_TABELA, TP_TABELA, CD_GRUPO, "
                                        "CD_TISS, FL_BRASINDICE) VALUES (1, 'BRASINDICE', 'MED', '03.000', 6, 'T')")) &&
                  q.exec(bloco.arg(total));
  if (!ok) std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
  return ok;
}

// Reads every column of the list's rows once.
void Piso(const QSqlDatabase& db, const QString& filtro) {
  QSqlQuery q(db);
  // Forward-only keeps Qt from caching rows already read, so the floor stays the cost of a plain
  // pass.
  q.setForwardOnly(true);
  // filtro is glued right after the 1, so it must be empty (all rows) or start with a space and
  // AND.
  q.exec(QStringLiteral("SELECT CD_ITEM, CD_ITEM_TXT, CD_APRESENTACAO_TXT, NM_REDUZIDO, CD_GRUPO, CH, QT_FILME, VL_UNIT, "
                        "NR_DIVISOR, VL_TOTAL, CH_OPER, NR_FRACAOPORTE, NR_AUXILIAR, BRAS_LAB, BRAS_APR, BRAS_MED, FL_ATIVO "
                        "FROM FAT_CONF_TABELAS_DET_VALOR WHERE CD_TABELA = 1%1 ORDER BY CD_ITEM").arg(filtro));
  // Converting each value to text makes the floor pay for fetching and conversion, not only for
  // stepping through rows.
  const int n = q.record().count();
  QString s;
  while (q.next())
    for (int i = 0; i < n; ++i) s = q.value(i).toString();
}

double Mediana(int repeticoes, const std::function<void()>& f) {
  std::vector<double> t;
  for (int i = 0; i < repeticoes; ++i) {
    QElapsedTimer c;
    c.start();
    f();
    t.push_back(c.nsecsElapsed() / 1e6);
  }
  std::sort(t.begin(), t.end());
  // repeticoes must be at least 1; with 5 runs this is the third fastest, so one slow first run
  // does not move it.
  return t[t.size() / 2];
}

long MemoriaKb(const char* campo) {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  // campo includes the colon. A line "VmRSS:   10240 kB" loses the prefix, is trimmed to "10240
  // kB" and yields 10240. A missing field or unreadable file gives 0.
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith(campo)) return l.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toLong();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Must precede QApplication, which picks its platform plugin when constructed; offscreen needs
  // no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  int total = 50000, repeticoes = 5;
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--itens") && i + 1 < args.size()) total = args[++i].toInt();
    else if (args[i] == QLatin1String("--repeticoes") && i + 1 < args.size()) repeticoes = args[++i].toInt();
  }
  zq::PrepareFirebirdEnvironment();
  QTemporaryDir dir;
  QString erro;
  zq::ConnectionTarget alvo;
  alvo.path = dir.filePath(QStringLiteral("faturamento.fdb"));
  if (!zq::CreateDatabase(alvo, {}, &erro) || !zq::OpenDatabase(alvo, {}, kConn, &erro) ||
      !zq::schema::Upgrade(QSqlDatabase::database(kConn), &erro)) {
    std::fprintf(stderr, "%s\n", qPrintable(erro));
    return 1;
  }
  const QSqlDatabase db = QSqlDatabase::database(kConn);
  std::fprintf(stderr, "Preenchendo %d itens...\n", total);
  if (!Preenche(db, total)) return 1;
  // The form reaches the database through this host, so it is set before the form is created.
  TZQConexaoPadrao host(kConn);
  zq::SetHost(&host);
  SemDialogos dialogos;
  zq::SetDialogs(&dialogos);

  double pior = 0;
  auto mostra = [&](const char* oque, double ms, double piso) {
    // The 0.001 ms minimum avoids a division by zero. A step of 120 ms over a floor of 60 ms gives
    // 2.00, and pior keeps the largest ratio seen.
    const double r = ms / std::max(piso, 0.001);
    pior = std::max(pior, r);
    std::printf("%-40s %9.1f ms   piso %9.1f ms   razão %5.2f\n", oque, ms, piso, r);
  };
  {
    auto* f = new TfrmCadTabelaItensMontar;
    const double escolha = Mediana(repeticoes, [&] {
      f->lkpTabela->SetKey(QStringLiteral("1"));
      f->selecionaTabela();
    });
    // The floor carries the active-only condition, to read the same rows as the list being filled.
    mostra("escolha da tabela (itens ativos)", escolha,
           Mediana(repeticoes, [&] { Piso(db, QStringLiteral(" AND FL_ATIVO = 'T'")); }));
    int indice = 0;
    const double filtro = Mediana(repeticoes, [&] {
      // Alternates 2, 0, 2 and so on, so each pass asks for a different index from the one before.
      // Index 2 is paired with the floor over all rows, index 0 with the active ones.
      indice = indice == 2 ? 0 : 2;
      f->cbxStatus->setCurrentIndex(indice);
    });
    mostra("troca do filtro de situação", filtro, Mediana(repeticoes, [&] {
             indice = indice == 2 ? 0 : 2;
             Piso(db, indice == 2 ? QString() : QStringLiteral(" AND FL_ATIVO = 'T'"));
           }));
    // Fixes the filter at index 2 whatever the number of repetitions, before the label is printed
    // and the listing prepared.
    f->cbxStatus->setCurrentIndex(2);
    std::printf("%s\n", qPrintable(f->lblStatus->text()));

    TZQListagemItens::Cabecalho c;
    c.titulo = QStringLiteral("LISTAGEM DE ITENS DE TABELAS DO FATURAMENTO");
    c.tabela = QStringLiteral("Tabela: 1-BRASINDICE");
    int paginas = 0;
    QFile limpa(QStringLiteral("/proc/self/clear_refs"));
    // Read before the listing exists; the peak is later reported as the growth over this value.
    const long antes = MemoriaKb("VmRSS:");
    if (limpa.open(QIODevice::WriteOnly)) limpa.write("5");  // restarts the peak count
    // QFile buffers the write, so closing is what delivers it to the kernel before the measured
    // work starts. If the file could not be opened, the peak still includes the earlier steps.
    limpa.close();
    // Runs once, so the peak belongs to a single preparation; only its floor is repeated.
    const double listagem = Mediana(1, [&] {
      TZQDBGrid todos;
      f->GradeCompleta(todos);
      TZQListagemItens l = TZQListagemItens::DaGrade(todos, c);
      l.Prepara();
      paginas = l.Paginas();
    });
    // The grid and the listing are already destroyed here, but VmHWM keeps the highest point they
    // reached. With 102400 kB before and a peak of 153600 kB, the line reports 50.0 MB above 100.0
    // MB.
    const long pico = MemoriaKb("VmHWM:");
    mostra("preparação da listagem", listagem, Mediana(repeticoes, [&] { Piso(db, QString()); }));
    std::printf("páginas da listagem: %d; memória de pico da preparação: %.1f MB acima dos %.1f MB de antes\n", paginas,
                (pico - antes) / 1024.0, antes / 1024.0);
    // The form has no parent, so it is deleted by hand, while the host and dialogs are still set.
    delete f;
  }
  // Both pointers refer to locals of main, so they are cleared before those objects are destroyed.
  zq::SetDialogs(nullptr);
  zq::SetHost(nullptr);
  std::printf("ratio=%.2f\n", pior);
  return 0;
}
