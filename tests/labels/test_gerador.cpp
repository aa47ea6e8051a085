// The label generator: whole files, positions and file breaks, text preparation, failures.

#include "labels/EtqCp1252.h"
#include "EtqTeste.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace etqteste;

namespace {

// Gives each test its own temporary folder, removed when the fixture is destroyed. Nothing here
// creates pasta: it is a path below tmp, so a test can check whether the generator made the
// folder.
class Gerador : public ::testing::Test {
 protected:
  // tmp must stay declared before pasta, whose initializer calls tmp.filePath; members are
  // initialized in declaration order. The slash at the end of pasta lets tests append a file name
  // directly.
  QTemporaryDir tmp;
  QString pasta = tmp.filePath(QStringLiteral("label")) + u'/';
};

// Line `linha` (1-based) of a file, without its CR LF.
QByteArray LinhaDoArquivo(const QByteArray& arquivo, int linha) {
  // value() returns an empty array for a line past the end, so a file that is too short fails the
  // comparison instead of reading out of range.
  QByteArray l = arquivo.split('\n').value(linha - 1);
  if (l.endsWith('\r')) l.chop(1);
  return l;
}

}  // namespace

// Customer 1 normally gets a reset and a wait, so this shows that an empty run skips those too and
// does not even create the folder.
TEST_F(Gerador, NoLabelWritesNothingStartsNothingWaitsNot) {
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(1, &sistema);
  g.GeraEtiqueta(QStringLiteral("lp0"));
  EXPECT_FALSE(QDir(pasta).exists());
  EXPECT_TRUE(sistema.eventos.isEmpty());
}

TEST_F(Gerador, OneLabelGivesTheWholeRun) {
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(1, &sistema);
  // The fields are chosen to need preparation: accents, lower case, and spaces around the third
  // one. The expected file below is written out by hand and not built with LinhaEsperada, so it
  // also checks that helper's model.
  g.AdicionaEtiqueta(QStringLiteral("Dipirona Sódica 500mg"), QStringLiteral("gotas 20ml"),
                     QStringLiteral(" maria josé "), QStringLiteral("L12ab/V0526"),
                     QStringLiteral("Medley"), 1234);
  g.GeraEtiqueta(QStringLiteral("lp0"));

  EXPECT_EQ(Arquivos(pasta), Ordena({NomeArquivo(1), QStringLiteral("clear.sh"),
                                     QStringLiteral("clear.txt"), QStringLiteral("imprime.sh")}));
  EXPECT_EQ(Le(pasta + NomeArquivo(1)),
            Cabecalho() +
                "A64,0,0,1,1,1,N,\"DIPIRONA SODICA 500MG\"\r\n"
                "A64,12,0,1,1,1,N,\"GOTAS 20ML\"\r\n"
                "A64,24,0,1,1,1,N,\"MARIA JOSE\"\r\n"
                "A64,36,0,1,1,1,N,\"L12AB/V0526\"\r\n"
                "A64,48,0,1,1,1,N,\"MEDLEY\"\r\n"
                "B64,60,0,1,2,6,20,B,\"1234\"\r\n"
                "P1\r\n");
  EXPECT_EQ(Le(pasta + QStringLiteral("clear.txt")), QByteArray("^@\r\n"));
  // The Posix scripts end their lines with a bare LF, unlike the CR LF of the label files, and put
  // both the file name and the printer address in single quotes.
  const QByteArray limpa = "#!/bin/sh\ncat 'clear.txt' > 'lp0'\n";
  const QByteArray imprime = "#!/bin/sh\ncat '" + NomeArquivo(1).toLatin1() + "' > 'lp0'\n";
  EXPECT_EQ(Le(pasta + QStringLiteral("clear.sh")), limpa);
  EXPECT_EQ(Le(pasta + QStringLiteral("imprime.sh")), imprime);
  // The reset is sent and waited for before the labels; each script is complete when started.
  EXPECT_EQ(sistema.eventos, QStringList({QStringLiteral("inicia clear.sh"), QStringLiteral("aguarda 5000"),
                                          QStringLiteral("inicia imprime.sh")}));
  // The recorder reads each script from disk at the moment it is started, so a script written or
  // finished after its start would differ here even if the file ended up right.
  EXPECT_EQ(sistema.scripts, QList<QByteArray>({limpa, imprime}));
}

// Customer 28 is one that gets no reset. Other tests use it when they want imprime.sh to be the
// only script and the event list to hold a single start.
TEST_F(Gerador, CustomerWithoutResetSkipsClearFilesAndWait) {
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(28, &sistema);
  AdicionaNumerada(g, 0);
  g.GeraEtiqueta(QStringLiteral("LPT1"));
  EXPECT_EQ(Arquivos(pasta), Ordena({NomeArquivo(1), QStringLiteral("imprime.sh")}));
  EXPECT_EQ(sistema.eventos, QStringList({QStringLiteral("inicia imprime.sh")}));
  EXPECT_EQ(Le(pasta + NomeArquivo(1)), ArquivoNumerado(28, 0, 0));
}

// One run: customer number, labels added, and label files expected. A file holds 24 labels, so
// arquivos is etiquetas / 24 rounded up: 24 gives 1, 25 gives 2, 73 gives 4.
struct CasoCorrida {
  int cliente;
  int etiquetas;
  int arquivos;
};

class Corrida : public Gerador, public ::testing::WithParamInterface<CasoCorrida> {};

TEST_P(Corrida, FilesRowsAndColumns) {
  const CasoCorrida c = GetParam();
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(c.cliente, &sistema);
  for (int k = 0; k < c.etiquetas; ++k) AdicionaNumerada(g, k);
  g.GeraEtiqueta(QStringLiteral("LPT1"));

  // The clear files are expected in every case, so the parameter list can hold only customers that
  // get a reset; customer 28 would fail here.
  QStringList esperados = {QStringLiteral("clear.sh"), QStringLiteral("clear.txt"), QStringLiteral("imprime.sh")};
  QByteArray imprime = "#!/bin/sh\n";
  for (int n = 1; n <= c.arquivos; ++n) {
    esperados.append(NomeArquivo(n));
    // Labels are numbered from 0 across the whole run, while files count from 1. With 49 labels,
    // file 3 has primeira = 48 and ultima = min(49, 72) - 1 = 48, a single label.
    const int primeira = 24 * (n - 1);
    const int ultima = std::min(c.etiquetas, 24 * n) - 1;
    EXPECT_EQ(Le(pasta + NomeArquivo(n)), ArquivoNumerado(c.cliente, primeira, ultima)) << "arquivo " << n;
    imprime += "cat '" + NomeArquivo(n).toLatin1() + "' > 'LPT1'\n";
  }
  EXPECT_EQ(Arquivos(pasta), Ordena(esperados));
  EXPECT_EQ(Le(pasta + QStringLiteral("imprime.sh")), imprime);
}

// The counts sit on both sides of a file break: 24 and 25, 48 and 49. Customer 0 is run with more
// than one file because its rows are placed differently from the second file on.
INSTANTIATE_TEST_SUITE_P(Etiquetas, Corrida,
                         ::testing::Values(CasoCorrida{1, 4, 1}, CasoCorrida{1, 24, 1},
                                           CasoCorrida{1, 25, 2}, CasoCorrida{0, 25, 2},
                                           CasoCorrida{0, 48, 2}, CasoCorrida{0, 49, 3},
                                           CasoCorrida{1, 73, 4}));

// Fixed points of the layout, written out, so the row and column model above is anchored.
TEST_F(Gerador, PositionsOfRowAndFileBreaks) {
  for (const int cliente : {1, 0}) {
    // Both customers use the same fixed GUID and so the same file names; separate folders keep the
    // second run from overwriting the first or leaving its files in the way.
    const QString p = tmp.filePath(QStringLiteral("c%1").arg(cliente)) + u'/';
    TSistemaGravador sistema(p);
    TEstGeraEtiquetas g(cliente, &sistema);
    for (int k = 0; k < 25; ++k) AdicionaNumerada(g, k);
    g.GeraEtiqueta(QStringLiteral("LPT1"));
    const QByteArray a1 = Le(p + NomeArquivo(1));
    const QByteArray a2 = Le(p + NomeArquivo(2));
    // 12 header lines, 24 labels of 6 lines, and the closing P1 make 157.
    EXPECT_EQ(a1.count('\n'), 12 + 144 + 1);
    EXPECT_EQ(LinhaDoArquivo(a1, 13 + 18), "A64,144,0,1,1,1,N,\"PRODUTO 3\"");  // fourth label
    EXPECT_EQ(LinhaDoArquivo(a1, 13 + 23), "B64,204,0,1,2,6,20,B,\"1003\"");
    EXPECT_EQ(LinhaDoArquivo(a1, 13 + 6), "A319,0,0,1,1,1,N,\"PRODUTO 1\"");
    // Label 23 is the last of a full file: column 2 gives x = 64 + 2 * 255 = 574 and row 7 gives y
    // = 7 * 144 = 1008. Its barcode, five lines of 12 lower, is at 1068.
    EXPECT_EQ(LinhaDoArquivo(a1, 13 + 138), "A574,1008,0,1,1,1,N,\"PRODUTO 23\"");
    EXPECT_EQ(LinhaDoArquivo(a1, 13 + 143), "B574,1068,0,1,2,6,20,B,\"1023\"");
    // From the second file on, customer 0 starts at y = 7 and steps 13 a line, so its barcode
    // lands on 7 + 5 * 13 = 72. Other customers keep 0 and 60, as in the first file.
    EXPECT_EQ(LinhaDoArquivo(a2, 13), cliente == 0 ? "A64,7,0,1,1,1,N,\"PRODUTO 24\""
                                                    : "A64,0,0,1,1,1,N,\"PRODUTO 24\"");
    EXPECT_EQ(LinhaDoArquivo(a2, 18), cliente == 0 ? "B64,72,0,1,2,6,20,B,\"1024\""
                                                    : "B64,60,0,1,2,6,20,B,\"1024\"");
    EXPECT_EQ(LinhaDoArquivo(a2, 19), "P1");
  }
}

// Barcodes are padded with zeros to three digits and never cut. The last value is 2 to the 32nd,
// which would turn into 0 if the number passed through a 32-bit integer on its way to the file.
TEST_F(Gerador, BarcodeFormatting) {
  const std::pair<qint64, QByteArray> casos[] = {
      {5, "005"}, {0, "000"}, {99, "099"}, {100, "100"}, {123456, "123456"}, {4294967296LL, "4294967296"}};
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(28, &sistema);
  for (const auto& c : casos) g.AdicionaEtiqueta({}, {}, {}, {}, {}, c.first);
  g.GeraEtiqueta(QStringLiteral("LPT1"));
  const QByteArray arquivo = Le(pasta + NomeArquivo(1));
  int k = 0;
  for (const auto& c : casos) {
    // LinhaDoArquivo strips the CR LF and LinhaEsperada includes it, so it is put back before
    // comparing. The + 5 picks the barcode, the sixth line of a label.
    EXPECT_EQ(LinhaDoArquivo(arquivo, 13 + 6 * k + 5) + "\r\n", LinhaEsperada(28, k, 5, c.second)) << c.first;
    ++k;
  }
}

// Each text field: trimmed, upper-cased, accents folded, then cut to 23; 8-bit Windows-1252.
TEST_F(Gerador, TextPreparationOfEveryField) {
  // Trimming comes before the cut and before marks are dropped, so a result can end in a space:
  // the second case becomes "PO DAGUA  PARA INJECAO 10ML" and its 23rd character is the space
  // after INJECAO. A CR or LF turns into a space, so field text cannot start a new printer
  // command. Escapes are added after the cut: 30 quotes are cut to 23 and written as 46 bytes. An
  // emoji takes one place, not two.
  const std::pair<QString, QByteArray> casos[] = {
      {QStringLiteral("Maçã 1/2´"), "MACA 1/2"},
      {QStringLiteral("  Pó d'água ´´ para injeção 10ml"), "PO DAGUA  PARA INJECAO "},
      {QStringLiteral("     "), ""},
      {QStringLiteral("\tx ~^`ºª\t"), "X "},
      {QStringLiteral("ÀÉÎÕÜ àéîõü ÿŸýÑñ"), "AEIOU AEIOU YYYNN"},
      {QStringLiteral("æøßÐ€Łx"), "\xE6\xF8\xDF\xD0\x80?X"},
      {QStringLiteral("AB\r\nP999"), "AB  P999"},
      // Inside the quotes a double quote is written \" and a backslash \\ (both count as one).
      {QStringLiteral("tubo 1/4\""), "TUBO 1/4\\\""},
      {QStringLiteral("EE\"QUOTE\" X\\"), "EE\\\"QUOTE\\\" X\\\\"},
      {QString(30, u'"'), QByteArray(23, '"').replace("\"", "\\\"")},
      // Decomposed accents are composed before folding; the cut counts characters.
      {QStringLiteral("Esc\u0327ola Sa\u0303o Joa\u0303o"), "ESCOLA SAO JOAO"},
      {QStringLiteral("E\u0301COLE"), "ECOLE"},
      {QString(21, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("bcd"),
       QByteArray(21, 'A') + "?B"},
  };
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(28, &sistema);
  // The same text goes into all five fields, so a field that skipped part of the preparation would
  // show up as a mismatch on its own line.
  for (const auto& c : casos) g.AdicionaEtiqueta(c.first, c.first, c.first, c.first, c.first, 1);
  g.GeraEtiqueta(QStringLiteral("LPT1"));
  const QByteArray arquivo = Le(pasta + NomeArquivo(1));
  // The 13 cases fit in one file: 12 + 78 + 1 = 91 lines. A line feed that survived from a field
  // would raise the count.
  EXPECT_EQ(arquivo.count('\n'), 12 + 6 * int(std::size(casos)) + 1);
  int k = 0;
  for (const auto& c : casos) {
    for (int l = 0; l < 5; ++l)
      EXPECT_EQ(LinhaDoArquivo(arquivo, 13 + 6 * k + l) + "\r\n", LinhaEsperada(28, k, l, c.second))
          << c.first.toStdString() << " linha " << l;
    ++k;
  }
}

// Warnings are ready before GeraEtiqueta is called. They quote the prepared text with the lost
// characters still visible, number labels from 1, and name a repeated character once. The first
// label adds none: its decomposed cedilla is composed and folded to a plain C, so nothing is lost.
TEST_F(Gerador, WarnsOfCharactersPrintedAsQuestionMarks) {
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(28, &sistema);
  g.AdicionaEtiqueta(QStringLiteral("Soro fisiológico"), QStringLiteral("Esc\u0327ola"), QStringLiteral("x"),
                     QStringLiteral("L1"), QStringLiteral("EMS"), 1);
  g.AdicionaEtiqueta(QStringLiteral("Łódź"), QStringLiteral("ok"), QStringLiteral("x"), QStringLiteral("L1"),
                     QStringLiteral("Fábrica \u2603 \u2603"), 123);
  EXPECT_EQ(g.Avisos(),
            QStringList({QStringLiteral("Etiqueta 2 (código de barras 123), produto \"ŁODź\": os caracteres "
                                        "Ł (U+0141), ź (U+017A) não existem na página de código Windows-1252 "
                                        "e foram impressos como \"?\"."),
                         QStringLiteral("Etiqueta 2 (código de barras 123), fabricante \"FABRICA \u2603 "
                                        "\u2603\": o caractere \u2603 (U+2603) não existe na página de código "
                                        "Windows-1252 e foi impresso como \"?\".")}));
  g.GeraEtiqueta(QStringLiteral("LPT1"));
  const QByteArray arquivo = Le(pasta + NomeArquivo(1));
  EXPECT_EQ(LinhaDoArquivo(arquivo, 13 + 6), "A319,0,0,1,1,1,N,\"?OD?\"");
  EXPECT_EQ(LinhaDoArquivo(arquivo, 13 + 10), "A319,48,0,1,1,1,N,\"FABRICA ? ?\"");
}

TEST(TextoEtiqueta, TextFunctions) {
  using G = TEstGeraEtiquetas;
  // With the last argument true, only digits are kept, giving 123456, and then zeros are added on
  // the left up to the size of 10.
  EXPECT_EQ(G::AjustaString(QStringLiteral(" 12.345-6 "), 10, QStringLiteral("0"), true), QStringLiteral("0000123456"));
  EXPECT_EQ(G::AjustaString(QStringLiteral("ab1,2.3"), 0, QString(), true), QStringLiteral("123"));
  // A filler made of blanks means no padding, so the text stays shorter than the size.
  EXPECT_EQ(G::AjustaString(QStringLiteral("12"), 4, QStringLiteral("  "), true), QStringLiteral("12"));
  // Size 0 means no cut, and it also skips the accent folding: the ã stays, in lower case, because
  // upper-casing leaves it alone. With size 3 the same text is folded and cut to SAO.
  EXPECT_EQ(G::AjustaString(QStringLiteral(" são paulo "), 0, QString(), false), QStringLiteral("SãO PAULO"));
  EXPECT_EQ(G::AjustaString(QStringLiteral(" são paulo "), 3, QString(), false), QStringLiteral("SAO"));
  // A filler that is not blank turns padding on, but the character added is still a zero, not the
  // filler.
  EXPECT_EQ(G::AjustaString(QStringLiteral("7"), 3, QStringLiteral("x"), false), QStringLiteral("007"));
  EXPECT_EQ(G::FormataTamanho(QStringLiteral(" ´a´bc "), 2), QStringLiteral("AB"));
  EXPECT_EQ(G::PreencheString(QStringLiteral(" 42 "), 5), QStringLiteral("00042"));
  EXPECT_EQ(G::PreencheString(QStringLiteral("123456"), 3), QStringLiteral("123456"));
  EXPECT_EQ(G::SomenteNumeros(QStringLiteral("R$ 1.234,56a"), true), QStringLiteral("1.234,56"));
  EXPECT_EQ(G::SomenteNumeros(QStringLiteral("R$ 1.234,56a"), false), QStringLiteral("123456"));
  EXPECT_EQ(G::TiraAcentos(QStringLiteral("Maçã 1/2´")), QStringLiteral("MACA 1/2"));
  EXPECT_EQ(G::TiraAcentos(QStringLiteral("ÿ Ÿ ý æøßÐ")), QStringLiteral("Y Y Y æøßÐ"));
  EXPECT_EQ(G::TiraAcentos(QStringLiteral("Sa\u0303o")), QStringLiteral("SAO"));
  // The cut counts the emoji as one character although it takes two UTF-16 units, so a pair is
  // never split in half.
  EXPECT_EQ(G::FormataTamanho(QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("ab"), 2),
            QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("A"));

  // The fields' one-pass preparation agrees with the step-by-step functions.
  const QString alfabeto = QStringLiteral(" \t\x01aZçÇãõÿŸ´'^~ªº9ßĀ€\u0301\u0327") + QChar(0x7F) + QChar(0x9D);
  // A fixed seed makes the texts the same on every run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition, and the index comes from the upper bits because the low bits
  // of such a generator repeat after short periods.
  quint32 semente = 12345;
  for (int caso = 0; caso < 2000; ++caso) {
    QString t;
    // Lengths run from 0 to 39, so texts fall both below and above the field limit of 23. The
    // sizes tried are all above 0, since size 0 takes the path without folding.
    const int tamanho = caso % 40;
    for (int i = 0; i < tamanho; ++i) {
      semente = semente * 1103515245u + 12345u;
      t += alfabeto[(semente >> 16) % alfabeto.size()];
    }
    for (const int n : {1, 5, 23})
      ASSERT_EQ(G::AjustaString(t, n, QString(), false), G::FormataTamanho(t, n)) << t.toStdString() << " " << n;
  }
}

// A label file that cannot be written: the files written before it are still printed.
TEST_F(Gerador, PrintScriptWrittenAndStartedAfterAFailure) {
  // A folder with the file's name makes opening it for writing fail on any platform, without
  // depending on permissions.
  ASSERT_TRUE(QDir().mkpath(pasta + NomeArquivo(2)));  // a folder where file 002 would go
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(28, &sistema);
  for (int k = 0; k < 60; ++k) AdicionaNumerada(g, k);
  try {
    g.GeraEtiqueta(QStringLiteral("LPT1"));
    // Reached only when nothing was thrown. FAIL records the failure and returns from the test, so
    // the checks below do not run.
    FAIL() << "sem erro";
  } catch (const EEtiquetaErro& e) {
    EXPECT_TRUE(e.Mensagem().contains(NomeArquivo(2))) << e.what();
  }
  EXPECT_EQ(Le(pasta + NomeArquivo(1)), ArquivoNumerado(28, 0, 23));
  // 60 labels need three files. The failure on the second ends the writing, so the third is never
  // tried, yet imprime.sh is still written for file 001 and started before the error reaches the
  // caller.
  EXPECT_FALSE(QFile::exists(pasta + NomeArquivo(3)));
  const QByteArray imprime = "#!/bin/sh\ncat '" + NomeArquivo(1).toLatin1() + "' > 'LPT1'\n";
  EXPECT_EQ(Le(pasta + QStringLiteral("imprime.sh")), imprime);
  EXPECT_EQ(sistema.eventos, QStringList({QStringLiteral("inicia imprime.sh")}));
}

// Sending directly, the same failure sends nothing: no part of a run is printed as if whole.
TEST_F(Gerador, DirectSendingSendsNothingWhenAFileCannotBeWritten) {
  ASSERT_TRUE(QDir().mkpath(pasta + NomeArquivo(2)));
  const QString impressora = tmp.filePath(QStringLiteral("lp0"));
  // The printer is a plain file that starts empty, so any byte sent to it would show in its size.
  QFile(impressora).open(QIODevice::WriteOnly);
  // Only the GUID is replaced, to make the name of the failing file known in advance; the writing
  // and the sending are the real ones.
  class TDireto : public TEtqSistema {
   public:
    explicit TDireto(const QString& p) : TEtqSistema(TEtqOpcoes{p, TEtqEnvio::Direto, TEtqDialeto::Posix}) {}
    QString NovoGuid() override { return kGuid; }
  } sistema(pasta);
  TEstGeraEtiquetas g(28, &sistema);
  for (int k = 0; k < 60; ++k) AdicionaNumerada(g, k);
  try {
    g.GeraEtiqueta(impressora);
    FAIL() << "sem erro";
  } catch (const EEtiquetaErro& e) {
    EXPECT_TRUE(e.Mensagem().contains(NomeArquivo(2))) << e.what();
  }
  EXPECT_EQ(QFileInfo(impressora).size(), 0);
  // File 001 is not left behind, unlike in the script case above, where it stays because the
  // script still has to read it.
  EXPECT_EQ(Arquivos(pasta), QStringList({NomeArquivo(2)}));  // only the folder in the way
}

TEST_F(Gerador, FailedResetStopsBeforeAnyLabelFile) {
  // The reset's own text file is blocked this time. Customer 1 needs the reset, so the run ends
  // there: no clear.sh, no label file, no script started.
  ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("clear.txt")));
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(1, &sistema);
  AdicionaNumerada(g, 0);
  EXPECT_THROW(g.GeraEtiqueta(QStringLiteral("LPT1")), EEtiquetaErro);
  EXPECT_EQ(Arquivos(pasta), QStringList({QStringLiteral("clear.txt")}));
  EXPECT_TRUE(sistema.eventos.isEmpty());
}

// Two parent folders are missing here. The generator creates the last level alone, so it must fail
// and leave no "nao" behind; the other tests work because the parent of their folder exists.
TEST_F(Gerador, MissingLabelFolderIsCreatedOneLevelOnly) {
  const QString funda = tmp.filePath(QStringLiteral("nao/existe/label"));
  TSistemaGravador sistema(funda);
  TEstGeraEtiquetas g(28, &sistema);
  AdicionaNumerada(g, 0);
  EXPECT_THROW(g.GeraEtiqueta(QStringLiteral("LPT1")), EEtiquetaErro);
  EXPECT_FALSE(QDir(tmp.filePath(QStringLiteral("nao"))).exists());
  EXPECT_TRUE(sistema.eventos.isEmpty());
}

// Label files of runs older than a day go when a new run writes into the folder; newer runs
// and other files stay.
TEST_F(Gerador, OldRunsAreRemovedByTheNextRun) {
  ASSERT_TRUE(QDir().mkpath(pasta));
  // The three names separate the two conditions for removal: antiga has the name of a label file
  // and is old, recente has such a name but is new, and outro is just as old but has another kind
  // of name. Only antiga may go.
  const QString antiga = QStringLiteral("{11111111-2222-3333-4444-555555555555}-001.TXT");
  const QString recente = QStringLiteral("{11111111-2222-3333-4444-666666666666}-001.TXT");
  const QString outro = QStringLiteral("anotacoes.TXT");
  const QDateTime anteontem = QDateTime::currentDateTime().addDays(-2);
  for (const QString& nome : {antiga, recente, outro}) {
    EtqGravaArquivo(pasta + nome, "x");
    if (nome != recente) {
      // The time is set after the content is written, since writing would move it back to now.
      // ReadWrite opens the file without emptying it, and setFileTime needs an open file.
      QFile f(pasta + nome);
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(anteontem, QFileDevice::FileModificationTime));
    }
  }
  TSistemaGravador sistema(pasta);
  TEstGeraEtiquetas g(28, &sistema);
  AdicionaNumerada(g, 0);
  g.GeraEtiqueta(QStringLiteral("LPT1"));
  EXPECT_EQ(Arquivos(pasta), Ordena({NomeArquivo(1), QStringLiteral("imprime.sh"), recente, outro}));
}

TEST_F(Gerador, DefaultFolderIsLabelBesideTheExecutable) {
  // A default-constructed system takes its folder from the executable's location, not from the
  // current directory, and returns it with the slash that file names are appended to.
  TEtqSistema sistema;
  EXPECT_EQ(sistema.PastaEtiquetas(), QCoreApplication::applicationDirPath() + QStringLiteral("/label/"));
}

TEST(TextoEtiqueta, Windows1252) {
  // The code page differs from Latin-1 between 0x80 and 0x9F: the euro sign maps to byte 0x80,
  // while the control character U+0080 has no byte and gives -1. Byte 0x81 is unassigned, so
  // U+0081 gives -1 too. From 0xA0 to 0xFF the byte equals the code point, and U+0100 is the first
  // value past that range.
  const std::pair<char32_t, int> casos[] = {
      {U'A', 0x41},   {0x7F, 0x7F},   {0x20AC, 0x80}, {0x201A, 0x82}, {0x0160, 0x8A}, {0x2122, 0x99},
      {0x0178, 0x9F}, {0x00A0, 0xA0}, {0x00E7, 0xE7}, {0x00FF, 0xFF}, {0x0081, -1},   {0x0080, -1},
      {0x0100, -1},   {0x0141, -1},   {0x1F600, -1}};
  for (const auto& c : casos) EXPECT_EQ(EtqByteCp1252(c.first), c.second) << std::hex << uint32_t(c.first);
  // A character outside the code page is one '?', also when it takes two UTF-16 units.
  EXPECT_EQ(EtqParaCp1252(QString::fromUtf8("a\xF0\x9F\x98\x80" "b\xE2\x82\xAC")), QByteArray("a?b\x80"));
}
