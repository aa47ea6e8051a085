// zq_bench_labels [--labels N] [--preview-labels P] [--rounds R] [--dir DIR]
// Times N labels (default 100,000) through the label generator without sending, then a
// plain write of the very bytes it writes (as many files, the same sizes). Each round
// writes into fresh folders under DIR (default: a temporary folder), the two taking turns
// to go first; a first run only warms up. Rounds default to 7. Then the preview: P labels
// (default 300, 100 rows of three) generated into files, and those files read back and every
// page painted in turn on one canvas. Prints each round, the medians, preview_ratio=preview/generation of the P
// labels and, last, ratio=generator/plain.

#include "labels/EstGeraEtiquetas.h"
#include "labels/EtqPrevia.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

namespace {

// The five texts sit in the order AdicionaEtiqueta takes its text arguments, and barcode follows
// them, so a change to that order has to be made both here and in the call that adds the labels.
struct TLabel {
  QString campos[5];
  qint64 barcode;
};

// Plausible labels: mixed case, accents, names longer than a label line.
std::vector<TLabel> GeraDados(int n) {
  const QString produtos[] = {
      QStringLiteral("Dipirona Sódica 500mg/ml solução oral"), QStringLiteral("Soro Fisiológico 0,9% 500ml"),
      QStringLiteral("Ácido Acetilsalicílico 100mg"), QStringLiteral("Cloridrato de Ondansetrona 4mg"),
      QStringLiteral("Seringa descartável 10ml c/ agulha"), QStringLiteral("Luva de procedimento látex M")};
  const QString apresentacoes[] = {QStringLiteral("Ampola 2ml"), QStringLiteral("Frasco-ampola"),
                                   QStringLiteral("Comprimido"), QStringLiteral("Unidade")};
  const QString usuarios[] = {QStringLiteral("Maria José da Conceição"), QStringLiteral("João Antônio"),
                              QStringLiteral("Bárbara Gonçalves")};
  const QString fabricantes[] = {QStringLiteral("Laboratório Teuto"), QStringLiteral("EMS S/A"),
                                 QStringLiteral("Medley Indústria Farmacêutica"), QStringLiteral("B. Braun")};
  // The vector gets its full size at once, so filling it never reallocates.
  std::vector<TLabel> r(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    TLabel& l = r[static_cast<size_t>(i)];
    // Everything depends on i alone, so two runs with the same N get the same labels. Product,
    // presentation and user repeat together every 12 labels, the least common multiple of 6, 4 and
    // 3.
    l.campos[0] = produtos[i % 6];
    l.campos[1] = apresentacoes[i % 4];
    l.campos[2] = usuarios[i % 3];
    // The lot number moves on every 50 labels and the month is padded to two digits. For i = 123
    // this gives 20000 + 2 and 1 + 3, so "L20002/V0427".
    l.campos[3] = QStringLiteral("L%1/V%2").arg(20000 + i / 50).arg(1 + i % 12, 2, 10, QChar(u'0')) +
                  QStringLiteral("27");
    l.campos[4] = fabricantes[i % 4];
    l.barcode = 100000 + i;
  }
  return r;
}

// The name has no folder, so the same entry can be written under another one. The bytes stay in
// memory, which keeps reading out of the plain write's time.
struct TArquivo {
  QString nome;
  QByteArray bytes;
};

// Reads the files directly inside the folder, in name order and without going into subfolders. The
// result feeds both the plain write and the file and byte totals.
std::vector<TArquivo> LePasta(const QString& pasta) {
  std::vector<TArquivo> r;
  for (const QString& nome : QDir(pasta).entryList(QDir::Files, QDir::Name)) {
    QFile f(pasta + u'/' + nome);
    if (f.open(QIODevice::ReadOnly)) r.push_back({nome, f.readAll()});
  }
  return r;
}

// Takes a copy, so sorting leaves the caller's list in round order. With an even count it returns
// the upper of the two middle values: index 2 of 4. The list must not be empty.
double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // The preview draws text: a platform with fonts, without a window system.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  QCommandLineParser parser;
  const QCommandLineOption optN(QStringLiteral("labels"), QStringLiteral("Labels per run."), QStringLiteral("N"),
                                QStringLiteral("100000"));
  const QCommandLineOption optRodadas(QStringLiteral("rounds"), QStringLiteral("Timed rounds."), QStringLiteral("R"),
                                      QStringLiteral("7"));
  const QCommandLineOption optPasta(QStringLiteral("dir"), QStringLiteral("Folder to write into."),
                                    QStringLiteral("DIR"));
  const QCommandLineOption optPrevia(QStringLiteral("preview-labels"), QStringLiteral("Labels of the preview run."),
                                     QStringLiteral("P"), QStringLiteral("300"));
  parser.addOptions({optN, optPrevia, optRodadas, optPasta});
  parser.addHelpOption();
  parser.process(app);
  const int n = std::max(1, parser.value(optN).toInt());
  const int rodadas = std::max(1, parser.value(optRodadas).toInt());
  const int nPrevia = std::max(1, parser.value(optPrevia).toInt());

  QTemporaryDir tmp(parser.isSet(optPasta) ? parser.value(optPasta) + QStringLiteral("/zq_bench_labels-XXXXXX")
                                           : QDir::tempPath() + QStringLiteral("/zq_bench_labels-XXXXXX"));
  QTextStream out(stdout);
  if (!tmp.isValid()) {
    out << "cannot create a work folder\n";
    return 1;
  }
  const std::vector<TLabel> dadosGrandes = GeraDados(n);
  const std::vector<TLabel> dadosPrevia = GeraDados(nPrevia);

  // One generator run: its time, and the time of its adding phase.
  const auto geraDe = [](const std::vector<TLabel>& dados, const QString& pasta, double* msAdiciona) {
    QElapsedTimer relogio;
    relogio.start();
    {
      TEtqSistema sistema(TEtqOpcoes{pasta, TEtqEnvio::Nenhum, kEtqDialetoNativo});
      TEstGeraEtiquetas gerador(1, &sistema);
      for (const TLabel& l : dados)
        gerador.AdicionaEtiqueta(l.campos[0], l.campos[1], l.campos[2], l.campos[3], l.campos[4], l.barcode);
      *msAdiciona = double(relogio.nsecsElapsed()) / 1e6;
      gerador.GeraEtiqueta(QStringLiteral("/dev/null"));
    }
    return double(relogio.nsecsElapsed()) / 1e6;
  };
  const auto gera = [&](const QString& pasta, double* ms) { return geraDe(dadosGrandes, pasta, ms); };
  // The preview of a run's files: read back and every page drawn; -1 when it fails.
  const auto previa = [](const QString& pasta, int* paginas) {
    QElapsedTimer relogio;
    relogio.start();
    QStringList arquivos;
    const QDir dir(pasta);
    for (const QString& nome : dir.entryList({QStringLiteral("*-???.TXT")}, QDir::Files, QDir::Name))
      arquivos << dir.filePath(nome);
    TEtqPrevia p;
    if (!p.AdicionaArquivos(arquivos).isEmpty()) return -1.0;
    // Every page painted in turn on one canvas, as the preview window paints its pages.
    QImage lona(TEtqPrevia::kLargura, TEtqPrevia::kAlturaLinha, QImage::Format_RGB32);
    {
      QPainter pintor(&lona);
      for (int i = 0; i < p.Paginas(); ++i) p.Desenha(pintor, i);
    }
    *paginas = lona.isNull() ? 0 : p.Paginas();
    return double(relogio.nsecsElapsed()) / 1e6;
  };
  // The plain write: the same files with the same bytes, one open, write and close each.
  const auto escreve = [](const QString& pasta, const std::vector<TArquivo>& arquivos) {
    QElapsedTimer relogio;
    relogio.start();
    QDir().mkdir(pasta);
    for (const TArquivo& a : arquivos) {
      QFile f(pasta + u'/' + a.nome);
      if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(a.bytes) != a.bytes.size()) return -1.0;
    }
    return double(relogio.nsecsElapsed()) / 1e6;
  };
  double msAdiciona = 0;
  const QString pastaModelo = tmp.filePath(QStringLiteral("modelo"));
  gera(pastaModelo, &msAdiciona);  // warm-up, and the bytes for the plain write
  const std::vector<TArquivo> escritos = LePasta(pastaModelo);
  QDir(pastaModelo).removeRecursively();
  qint64 bytesTotais = 0;
  for (const TArquivo& a : escritos) bytesTotais += a.bytes.size();

  std::vector<double> tGerador;
  std::vector<double> tAdiciona;
  std::vector<double> tSimples;
  for (int rodada = 1; rodada <= rodadas; ++rodada) {
    const QString pastaGerador = tmp.filePath(QStringLiteral("gerador-%1").arg(rodada));
    const QString pastaSimples = tmp.filePath(QStringLiteral("simples-%1").arg(rodada));
    double msGerador = 0;
    double msSimples = 0;
    for (int fase = 0; fase < 2; ++fase) {  // the order alternates from round to round
      if ((fase == 0) == (rodada % 2 == 1))
        msGerador = gera(pastaGerador, &msAdiciona);
      else
        msSimples = escreve(pastaSimples, escritos);
    }
    if (msSimples < 0) {
      out << "plain write failed in " << pastaSimples << '\n';
      return 1;
    }
    QDir(pastaGerador).removeRecursively();
    QDir(pastaSimples).removeRecursively();
    tGerador.push_back(msGerador);
    tAdiciona.push_back(msAdiciona);
    tSimples.push_back(msSimples);
    out << QStringLiteral("round %1: generator %2 ms (adding %3 ms), plain write %4 ms")
               .arg(rodada)
               .arg(msGerador, 0, 'f', 1)
               .arg(msAdiciona, 0, 'f', 1)
               .arg(msSimples, 0, 'f', 1)
        << '\n';
    out.flush();
  }
  std::vector<double> tGeraPrevia;
  std::vector<double> tPrevia;
  int paginas = 0;
  for (int rodada = 0; rodada <= rodadas; ++rodada) {  // round 0 warms up
    const QString pasta = tmp.filePath(QStringLiteral("previa-%1").arg(rodada));
    const double msGera = geraDe(dadosPrevia, pasta, &msAdiciona);
    const double msPrevia = previa(pasta, &paginas);
    QDir(pasta).removeRecursively();
    if (msPrevia < 0) {
      out << "preview failed in " << pasta << '\n';
      return 1;
    }
    if (rodada == 0) continue;
    tGeraPrevia.push_back(msGera);
    tPrevia.push_back(msPrevia);
    out << QStringLiteral("preview round %1: generation %2 ms, preview %3 ms")
               .arg(rodada)
               .arg(msGera, 0, 'f', 2)
               .arg(msPrevia, 0, 'f', 2)
        << '\n';
    out.flush();
  }
  const double g = Mediana(tGerador);
  const double s = Mediana(tSimples);
  out << "labels=" << n << " files=" << escritos.size() << " bytes=" << bytesTotais << '\n';
  out << QStringLiteral("generator_ms=%1 adding_ms=%2 plain_write_ms=%3")
             .arg(g, 0, 'f', 1)
             .arg(Mediana(tAdiciona), 0, 'f', 1)
             .arg(s, 0, 'f', 1)
      << '\n';
  out << QStringLiteral("preview_labels=%1 preview_pages=%2 preview_generation_ms=%3 preview_ms=%4")
             .arg(nPrevia)
             .arg(paginas)
             .arg(Mediana(tGeraPrevia), 0, 'f', 2)
             .arg(Mediana(tPrevia), 0, 'f', 2)
      << '\n';
  out << QStringLiteral("preview_ratio=%1").arg(Mediana(tPrevia) / Mediana(tGeraPrevia), 0, 'f', 2) << '\n';
  out << QStringLiteral("ratio=%1").arg(g / s, 0, 'f', 2) << '\n';
  return 0;
}
