// Sending the files: the printer address check, the Windows batch files, and real runs of
// the shell scripts with a file or a pipe standing for the printer.

#include "EtqTeste.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace etqteste;

TEST(EnderecoEtiquetadora, ControlCharactersAndNewlinesAreRefusedBeforeAnyWrite) {
  const QString recusados[] = {
      QString(),
      QStringLiteral("   "),
      QStringLiteral("lp0\n"),
      QStringLiteral("lp0\ntouch invadido"),
      QStringLiteral("LPT1\r\nDEL *.*"),
      QStringLiteral("a\tb"),
      QString(QChar(0)) + QStringLiteral("x"),
      QStringLiteral("a\x1b[2Jb"),
      QStringLiteral("a\x7f"),
      QStringLiteral("a") + QChar(0x85) + QStringLiteral("b"),
      QStringLiteral("a") + QChar(0x2028) + QStringLiteral("b"),
  };
  QTemporaryDir tmp;
  for (const TEtqDialeto dialeto : {TEtqDialeto::Posix, TEtqDialeto::Windows}) {
    for (const QString& endereco : recusados) {
      const QString pasta = tmp.filePath(QStringLiteral("label"));
      TSistemaGravador sistema(pasta, dialeto);
      EXPECT_FALSE(sistema.ValidaEndereco(endereco).isEmpty());
      TEstGeraEtiquetas g(1, &sistema);
      AdicionaNumerada(g, 0);
      EXPECT_THROW(g.GeraEtiqueta(endereco), EEtiquetaErro) << endereco.toStdString();
      EXPECT_FALSE(QDir(pasta).exists()) << endereco.toStdString();
      EXPECT_TRUE(sistema.eventos.isEmpty());
    }
  }
}

TEST(EnderecoEtiquetadora, ShellCharactersStayInsideOneQuotedWord) {
  TEtqSistema posix(TEtqOpcoes{QString(), TEtqEnvio::Nenhum, TEtqDialeto::Posix});
  const QString endereco = QStringLiteral("a b'; rm -rf ~; echo '$(id)`id`\\");
  EXPECT_TRUE(posix.ValidaEndereco(endereco).isEmpty());
  EXPECT_EQ(posix.MontaScript({QStringLiteral("x.TXT")}, endereco),
            QByteArray("#!/bin/sh\ncat 'x.TXT' > 'a b'\\''; rm -rf ~; echo '\\''$(id)`id`\\'\n"));

  // cmd.exe has no quoting that holds the characters it treats apart: they are refused.
  TEtqSistema windows(TEtqOpcoes{QString(), TEtqEnvio::Nenhum, TEtqDialeto::Windows});
  for (const char* e : {"LPT1 & del *.*", "a|b", "a>b", "a<b", "%COMSPEC%", "a^b", "\"LPT1\"", "a!b"})
    EXPECT_FALSE(windows.ValidaEndereco(QString::fromLatin1(e)).isEmpty()) << e;
  EXPECT_FALSE(windows.ValidaEndereco(QStringLiteral("\\\\SERVIDOR\\ETIQUETAŁ")).isEmpty());
  EXPECT_TRUE(windows.ValidaEndereco(QStringLiteral("\\\\SERVIDOR\\ZEBRA")).isEmpty());
  EXPECT_TRUE(windows.ValidaEndereco(QStringLiteral("COM1")).isEmpty());
}

TEST(EnderecoEtiquetadora, KindsOfAddress) {
  using D = TEtqDestino;
  const struct {
    const char* endereco;
    TEtqDialeto dialeto;
    D::Tipo tipo;
    const char* host;
    quint16 porta;
  } casos[] = {
      {"192.0.2.1:9100", TEtqDialeto::Posix, D::Rede, "192.0.2.1", 9100},
      {"zebra.hospital.local:6101", TEtqDialeto::Posix, D::Rede, "zebra.hospital.local", 6101},
      {"[fe80::1]:9100", TEtqDialeto::Posix, D::Rede, "fe80::1", 9100},
      {"cups:Zebra_TLP", TEtqDialeto::Posix, D::Fila, "", 0},
      {"/dev/usb/lp0", TEtqDialeto::Posix, D::Dispositivo, "", 0},
      {"lp0", TEtqDialeto::Posix, D::Dispositivo, "", 0},
      {"/tmp/a:9100", TEtqDialeto::Posix, D::Dispositivo, "", 0},
      {"LPT1:", TEtqDialeto::Windows, D::Dispositivo, "", 0},
      {"C:9", TEtqDialeto::Windows, D::Dispositivo, "", 0},  // a drive, not a host
      {"\\\\SERVIDOR\\ZEBRA", TEtqDialeto::Windows, D::Dispositivo, "", 0},
  };
  for (const auto& c : casos) {
    const TEtqSistema sistema(TEtqOpcoes{QString(), TEtqEnvio::Direto, c.dialeto});
    const QString endereco = QString::fromLatin1(c.endereco);
    EXPECT_TRUE(sistema.ValidaEndereco(endereco).isEmpty()) << c.endereco;
    const D d = sistema.Destino(endereco);
    EXPECT_EQ(d.tipo, c.tipo) << c.endereco;
    EXPECT_EQ(d.host, QString::fromLatin1(c.host)) << c.endereco;
    EXPECT_EQ(d.porta, c.porta) << c.endereco;
  }
  EXPECT_EQ(TEtqSistema(TEtqOpcoes{}).Destino(QStringLiteral("cups:Zebra_TLP")).fila, QStringLiteral("Zebra_TLP"));

  const TEtqSistema direto(TEtqOpcoes{QString(), TEtqEnvio::Direto, TEtqDialeto::Posix});
  for (const char* e : {"zebra:0", "zebra:65536", "cups:", "cups:a b", "cups:a/b", "\\\\SERVIDOR\\ZEBRA"})
    EXPECT_FALSE(direto.ValidaEndereco(QString::fromLatin1(e)).isEmpty()) << e;
}

// A script would redirect into a plain file named after a network printer or a queue: the
// detached path refuses them before writing anything.
TEST(EnderecoEtiquetadora, ScriptsRefuseNetworkPrintersAndQueues) {
  QTemporaryDir tmp;
  const QString pasta = tmp.filePath(QStringLiteral("label"));
  for (const QString& endereco : {QStringLiteral("192.0.2.1:9100"), QStringLiteral("cups:Zebra")}) {
    TSistemaGravador sistema(pasta);
    TEstGeraEtiquetas g(1, &sistema);
    AdicionaNumerada(g, 0);
    try {
      g.GeraEtiqueta(endereco);
      ADD_FAILURE() << "aceito: " << endereco.toStdString();
    } catch (const EEtiquetaErro& e) {
      EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("só recebe etiquetas por envio direto"))) << e.what();
    }
    EXPECT_FALSE(QDir(pasta).exists());
    EXPECT_TRUE(sistema.eventos.isEmpty());
  }
}

// The Windows form: the batch files exactly as the printers' installations know them.
TEST(ScriptsWindows, BatchFilesOfTypeLines) {
  QTemporaryDir tmp;
  const QString pasta = tmp.filePath(QStringLiteral("label")) + u'/';
  TSistemaGravador sistema(pasta, TEtqDialeto::Windows);
  TEstGeraEtiquetas g(1, &sistema);
  for (int k = 0; k < 25; ++k) AdicionaNumerada(g, k);
  g.GeraEtiqueta(QStringLiteral("\\\\SERVIDOR\\ZEBRA"));

  EXPECT_EQ(Arquivos(pasta), Ordena({NomeArquivo(1), NomeArquivo(2), QStringLiteral("clear.bat"),
                                     QStringLiteral("clear.txt"), QStringLiteral("imprime.bat")}));
  EXPECT_EQ(Le(pasta + QStringLiteral("clear.txt")), QByteArray("^@\r\n"));
  EXPECT_EQ(Le(pasta + QStringLiteral("clear.bat")), QByteArray("TYPE clear.txt > \\\\SERVIDOR\\ZEBRA\r\n"));
  EXPECT_EQ(Le(pasta + QStringLiteral("imprime.bat")),
            "TYPE " + NomeArquivo(1).toLatin1() + " > \\\\SERVIDOR\\ZEBRA\r\n" +
                "TYPE " + NomeArquivo(2).toLatin1() + " > \\\\SERVIDOR\\ZEBRA\r\n");
  EXPECT_EQ(Le(pasta + NomeArquivo(2)), ArquivoNumerado(1, 24, 24));
  EXPECT_EQ(sistema.eventos, QStringList({QStringLiteral("inicia clear.bat"), QStringLiteral("aguarda 5000"),
                                          QStringLiteral("inicia imprime.bat")}));

  // A share name with a space is quoted; the batch file is 8-bit like the label files.
  TEtqSistema w(TEtqOpcoes{QString(), TEtqEnvio::Nenhum, TEtqDialeto::Windows});
  EXPECT_EQ(w.MontaScript({QStringLiteral("clear.txt")}, QStringLiteral("\\\\SERVIDOR\\ZEBRA TLP")),
            QByteArray("TYPE clear.txt > \"\\\\SERVIDOR\\ZEBRA TLP\"\r\n"));
  EXPECT_EQ(w.MontaScript({QStringLiteral("clear.txt")}, QStringLiteral("\\\\RECEPÇÃO\\ZEBRA")),
            QByteArray("TYPE clear.txt > \\\\RECEP\xC7\xC3O\\ZEBRA\r\n"));
}

#ifndef Q_OS_WIN

namespace {

// Waits up to 15 s for the file to hold exactly the expected bytes.
bool Chega(const QString& caminho, const QByteArray& esperado) {
  QDeadlineTimer prazo(15000);
  while (!prazo.hasExpired()) {
    if (Le(caminho) == esperado) return true;
    QThread::msleep(20);
  }
  return false;
}

// The real system side, but the pause after the reset waits for the reset to reach the
// printer file instead of sleeping 5 s.
class TSistemaEsperaLimpeza : public TEtqSistema {
 public:
  TSistemaEsperaLimpeza(const QString& pasta, const QString& impressora)
      : TEtqSistema(TEtqOpcoes{pasta, TEtqEnvio::Script, TEtqDialeto::Posix}), FImpressora(impressora) {}
  void Aguarda(int ms) override {
    esperou = ms;
    limpezaChegou = Chega(FImpressora, "^@\r\n");
  }
  int esperou = 0;
  bool limpezaChegou = false;

 private:
  QString FImpressora;
};

}  // namespace

TEST(EnvioReal, ResetThenLabelsReachAPrinterFile) {
  QTemporaryDir tmp;
  const QString pasta = tmp.filePath(QStringLiteral("label"));
  const QString impressora = tmp.filePath(QStringLiteral("etiquetadora 'a' $(touch invadido)"));
  TSistemaEsperaLimpeza sistema(pasta, impressora);
  TEstGeraEtiquetas g(1, &sistema);
  for (int k = 0; k < 5; ++k) AdicionaNumerada(g, k);
  g.GeraEtiqueta(impressora);

  EXPECT_EQ(sistema.esperou, 5000);
  EXPECT_TRUE(sistema.limpezaChegou);
  // Each copy replaces what the printer file held: at the end it holds the last label file.
  EXPECT_TRUE(Chega(impressora, ArquivoNumerado(1, 0, 4)));
  const QStringList arquivos = Arquivos(pasta);
  EXPECT_EQ(arquivos.size(), 4);
  EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("/invadido")));
  EXPECT_FALSE(QFile::exists(tmp.filePath(QStringLiteral("invadido"))));
}

// A pipe with no reader blocks whoever writes to it: the generator must have returned while
// the script still waits, and then every byte of every file arrives in order.
TEST(EnvioReal, DetachedStartDoesNotWaitAndSendsFilesInOrder) {
  QTemporaryDir tmp;
  const QString pasta = tmp.filePath(QStringLiteral("label")) + u'/';
  const QString fila = tmp.filePath(QStringLiteral("fila `touch invadido`"));
  ASSERT_EQ(mkfifo(QFile::encodeName(fila).constData(), 0600), 0);

  class TSistemaGuid : public TEtqSistema {
   public:
    using TEtqSistema::TEtqSistema;
    QString NovoGuid() override { return kGuid; }
  } sistema(TEtqOpcoes{pasta, TEtqEnvio::Script, TEtqDialeto::Posix});
  QElapsedTimer relogio;
  relogio.start();
  {
    TEstGeraEtiquetas g(28, &sistema);
    for (int k = 0; k < 30; ++k) AdicionaNumerada(g, k);
    g.GeraEtiqueta(fila);
  }
  EXPECT_LT(relogio.elapsed(), 3000);

  const int fd = ::open(QFile::encodeName(fila).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  const QByteArray esperado = ArquivoNumerado(28, 0, 23) + ArquivoNumerado(28, 24, 29);
  QByteArray recebido;
  QDeadlineTimer prazo(15000);
  char buf[4096];
  while (recebido.size() < esperado.size() && !prazo.hasExpired()) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0)
      recebido.append(buf, n);
    else
      QThread::msleep(5);
  }
  ::close(fd);
  EXPECT_EQ(recebido, esperado);
  EXPECT_FALSE(QFile::exists(pasta + QStringLiteral("invadido")));
}

#endif
