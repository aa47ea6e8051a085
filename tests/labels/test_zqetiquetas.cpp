// The zqetiquetas tool, run as a program.

#include "EtqTeste.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace etqteste;

namespace {

// codigo stays -1 when the tool does not start, crashes or runs past the time limit. The tool's
// own codes checked here are 0, 1 and 2, so such a run cannot pass for a normal exit.
struct TResultado {
  int codigo = -1;
  QString saida;
  QString erros;
};

// Runs the tool; the test's own event loop keeps running meanwhile (a printer peer may
// live in it). ambiente: variables replaced for the tool.
TResultado Executa(const QStringList& argumentos, const QByteArray& entrada,
                   const QMap<QString, QString>& ambiente = {}) {
  QProcess p;
  // The system environment is copied first and then changed, so a test that replaces PATH leaves
  // the other variables as they were.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (auto it = ambiente.begin(); it != ambiente.end(); ++it) env.insert(it.key(), it.value());
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ZQETIQUETAS_EXE), argumentos);
  TResultado r;
  if (!p.waitForStarted(10000)) return r;
  p.write(entrada);
  // Closing the channel gives the tool the end of its input once the written bytes have gone out;
  // without it a tool that reads to the end would keep waiting.
  p.closeWriteChannel();
  QDeadlineTimer prazo(60000);
  while (!p.waitForFinished(10)) {
    QCoreApplication::processEvents();
    if (prazo.hasExpired()) {
      p.kill();
      p.waitForFinished();
      return r;
    }
  }
  r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.saida = QString::fromUtf8(p.readAllStandardOutput());
  r.erros = QString::fromUtf8(p.readAllStandardError());
  return r;
}

// A network label printer: listens on 127.0.0.1 and keeps the bytes of each connection.
class TEtiquetadoraRede {
 public:
  // The handler is connected before listening starts, so no connection is missed. It loops because
  // one signal may find several connections pending. The lambdas keep the index of their session,
  // not a reference to it, since a later append can move the list's elements. The last bytes are
  // read again on disconnect, before the session is marked closed.
  TEtiquetadoraRede() {
    QObject::connect(&FServidor, &QTcpServer::newConnection, [this]() {
      while (QTcpSocket* s = FServidor.nextPendingConnection()) {
        const qsizetype i = sessoes.size();
        sessoes.append(QByteArray());
        abertas.append(true);
        QObject::connect(s, &QTcpSocket::readyRead, [this, s, i]() { sessoes[i] += s->readAll(); });
        QObject::connect(s, &QTcpSocket::disconnected, [this, s, i]() {
          sessoes[i] += s->readAll();
          abertas[i] = false;
        });
      }
    });
    // No port is given, so the system picks a free one and tests running side by side do not
    // collide. Endereco() reads it back.
    FServidor.listen(QHostAddress::LocalHost);
  }
  QString Endereco() const { return QStringLiteral("127.0.0.1:%1").arg(FServidor.serverPort()); }
  // Lets the connections the tool made (n of them) finish arriving.
  void Espera(qsizetype n) {
    // Waits until at least n connections have come and none is still open, so the bytes are
    // complete when the test compares them. After 5 s it returns without reporting anything; the
    // comparison that follows then shows what was lacking.
    QDeadlineTimer prazo(5000);
    while ((sessoes.size() < n || abertas.contains(true)) && !prazo.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QList<QByteArray> sessoes;
  QList<bool> abertas;

 private:
  // Declared last and therefore destroyed first, together with the sockets it owns. sessoes and
  // abertas still exist if closing a socket runs one of the lambdas.
  QTcpServer FServidor;
};

// The same texts and barcodes as AdicionaNumerada, as input lines with six fields separated by
// tabs, so that the tool's output can be compared with ArquivoNumerado.
QByteArray EntradaNumerada(int etiquetas) {
  QByteArray entrada;
  for (int k = 0; k < etiquetas; ++k)
    entrada += "produto " + QByteArray::number(k) + "\tapres " + QByteArray::number(k) + "\tfracionador " +
               QByteArray::number(k) + "\tlote " + QByteArray::number(k) + "\tfabricante " +
               QByteArray::number(k) + "\t" + QByteArray::number(1000 + k) + "\n";
  return entrada;
}

// Fixture for running the tool. Neither the label folder nor the printer file is created here, so
// a test can check whether the tool made them.
class Ferramenta : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString pasta = tmp.filePath(QStringLiteral("label")) + u'/';
  QString impressora = tmp.filePath(QStringLiteral("impressora"));
  // Tests replace single values by position: index 1 is the customer and index 3 the printer, so
  // the order of this list matters.
  QStringList Args(int cliente = 1) const {
    return {QStringLiteral("--customer"), QString::number(cliente), QStringLiteral("--printer"),
            impressora, QStringLiteral("--dir"), pasta, QStringLiteral("--no-send")};
  }
  // Sending for real to endereco.
  QStringList Envio(const QString& endereco, int cliente = 28) const {
    // Without --no-send the tool really sends. The default customer is 28, which has no reset, so
    // the printer gets only the label files unless a test asks for another customer.
    return {QStringLiteral("--customer"), QString::number(cliente), QStringLiteral("--printer"),
            endereco, QStringLiteral("--dir"), pasta};
  }
};

}  // namespace

// The lines end in LF and CR LF by turns, and both must give the same fields: a CR left on the
// barcode would spoil the number. Customer 0 with 25 labels also covers the shifted positions of
// the second file.
TEST_F(Ferramenta, WritesTheRunWithoutSending) {
  QByteArray entrada;
  for (int k = 0; k < 25; ++k)
    entrada += "produto " + QByteArray::number(k) + "\tapres " + QByteArray::number(k) + "\tfracionador " +
               QByteArray::number(k) + "\tlote " + QByteArray::number(k) + "\tfabricante " +
               QByteArray::number(k) + "\t" + QByteArray::number(1000 + k) + (k % 2 ? "\r\n" : "\n");
  const TResultado r = Executa(Args(0), entrada);
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();

  const QStringList arquivos = Arquivos(pasta);
  // Sorted, the opening brace of a GUID comes after the lower-case letters, so clear.sh, clear.txt
  // and imprime.sh take places 0 to 2 and the label files places 3 and 4.
  ASSERT_EQ(arquivos.size(), 5) << arquivos.join(u' ').toStdString();
  const QRegularExpression nome(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}-00[12]\\.TXT$"));
  EXPECT_TRUE(nome.match(arquivos[3]).hasMatch()) << arquivos[3].toStdString();
  // The last 8 characters are the part like -001.TXT; what is left is the GUID, which must be
  // equal in both names.
  EXPECT_EQ(arquivos[3].chopped(8), arquivos[4].chopped(8));  // one GUID for the run
  EXPECT_EQ(Le(pasta + arquivos[3]), ArquivoNumerado(0, 0, 23));
  EXPECT_EQ(Le(pasta + arquivos[4]), ArquivoNumerado(0, 24, 24));
  EXPECT_EQ(Le(pasta + QStringLiteral("imprime.sh")),
            "#!/bin/sh\ncat '" + arquivos[3].toLatin1() + "' > '" + impressora.toUtf8() + "'\ncat '" +
                arquivos[4].toLatin1() + "' > '" + impressora.toUtf8() + "'\n");
  EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("clear.sh")));
  // A script started in the background would need a moment to create the printer file, so the
  // check that it does not exist comes after a short pause.
  QThread::msleep(300);
  EXPECT_FALSE(QFile::exists(impressora));  // nothing was started
}

// The accents arrive as two-byte UTF-8 and leave folded to plain capitals. Customer 28 has no
// reset, so there are two files, with imprime.sh sorted before the label file.
TEST_F(Ferramenta, Utf8InputBecomesWindows1252) {
  const TResultado r = Executa(Args(28), "Maçã\tÁgua\tJosé\tL1/V0526\tFabricação\t7\n");
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
  const QStringList arquivos = Arquivos(pasta);
  ASSERT_EQ(arquivos.size(), 2);
  EXPECT_EQ(Le(pasta + arquivos[1]), Cabecalho() +
                                         "A64,0,0,1,1,1,N,\"MACA\"\r\n"
                                         "A64,12,0,1,1,1,N,\"AGUA\"\r\n"
                                         "A64,24,0,1,1,1,N,\"JOSE\"\r\n"
                                         "A64,36,0,1,1,1,N,\"L1/V0526\"\r\n"
                                         "A64,48,0,1,1,1,N,\"FABRICACAO\"\r\n"
                                         "B64,60,0,1,2,6,20,B,\"007\"\r\n"
                                         "P1\r\n");
}

TEST_F(Ferramenta, BadLinesAreReportedAndNothingIsWritten) {
  const QByteArray entrada =
      "a\tb\tc\td\te\t1\n"
      "so\tcinco\tcampos\taqui\t9\n"
      "a\tb\tc\td\te\tdoze\n"
      "a\tb\tc\td\te\t2\n"
      "\n"
      "a\tb\tc\td\te\t\xff\xfe\n"
      "a\tb\tc\td\te\t3\tsobra\n";
  const TResultado r = Executa(Args(), entrada);
  EXPECT_EQ(r.codigo, 1);
  // The bad lines must be reported together in one run, so the tool cannot stop at the first. One
  // bad line is enough to hold back the good ones: the label folder is not even created.
  for (const int ruim : {2, 3, 5, 6, 7})
    EXPECT_TRUE(r.erros.contains(QStringLiteral("linha %1:").arg(ruim))) << ruim << r.erros.toStdString();
  for (const int boa : {1, 4})
    EXPECT_FALSE(r.erros.contains(QStringLiteral("linha %1:").arg(boa))) << boa;
  EXPECT_FALSE(QDir(pasta).exists());
}

// The address is checked even with --no-send, because it would still be written into the scripts.
// Exit code 2 is for wrong arguments, 1 for bad input lines or a failed sending.
TEST_F(Ferramenta, RefusesAnAddressThatCouldRunACommand) {
  QStringList args = Args();
  args[3] = QStringLiteral("lp0\ntouch invadido");
  const TResultado r = Executa(args, "a\tb\tc\td\te\t1\n");
  EXPECT_EQ(r.codigo, 2);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("Endereço da etiquetadora inválido"))) << r.erros.toStdString();
  EXPECT_FALSE(QDir(pasta).exists());
}

// In turn: no printer given, a customer that is not a number, and an unknown option after
// otherwise complete arguments.
TEST_F(Ferramenta, UsageErrors) {
  EXPECT_EQ(Executa({QStringLiteral("--customer"), QStringLiteral("1")}, {}).codigo, 2);
  EXPECT_EQ(Executa({QStringLiteral("--customer"), QStringLiteral("x"), QStringLiteral("--printer"), impressora}, {}).codigo, 2);
  EXPECT_EQ(Executa({QStringLiteral("--printer"), impressora, QStringLiteral("--customer"), QStringLiteral("1"),
                     QStringLiteral("--bogus")}, {}).codigo, 2);
  EXPECT_FALSE(QDir(pasta).exists());
}

// The reset goes first, on a connection of its own; then every label file, in order. Once
// sent, nothing of the run stays in the label folder.
TEST_F(Ferramenta, SendsToANetworkPrinterAndLeavesNothingBehind) {
  // The printer lives in this process, so it can only take connections while Executa or Espera
  // runs the event loop. Two connections are expected: one for the reset of customer 1 and one
  // carrying both label files, 24 labels and then 1, with nothing between them.
  TEtiquetadoraRede etiquetadora;
  const TResultado r = Executa(Envio(etiquetadora.Endereco(), 1), EntradaNumerada(25));
  etiquetadora.Espera(2);
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
  EXPECT_TRUE(r.saida.contains(QStringLiteral("25 etiqueta(s) enviada(s) para ") + etiquetadora.Endereco()))
      << r.saida.toStdString();
  EXPECT_EQ(etiquetadora.sessoes,
            QList<QByteArray>({"^@\r\n", ArquivoNumerado(1, 0, 23) + ArquivoNumerado(1, 24, 24)}));
  EXPECT_EQ(Arquivos(pasta), QStringList());
}

// A file standing for a device receives the bytes; characters the printer cannot print are
// reported on standard error.
TEST_F(Ferramenta, WritesToAnExistingDeviceAndWarnsOfReplacedCharacters) {
  // The tool refuses a device that does not exist instead of creating it, so an empty file is made
  // first.
  QFile dispositivo(impressora);
  ASSERT_TRUE(dispositivo.open(QIODevice::WriteOnly));
  dispositivo.close();
  const TResultado r = Executa(Envio(impressora), "produto 0\tapres 0\tfracionador 0\tlote 0\tfabricante 0\t1000\n"
                                                  "Łódź\tx\tx\tx\tx\t7\n");
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
  EXPECT_TRUE(r.erros.contains(QStringLiteral("aviso: Etiqueta 2 (código de barras 007), produto \"ŁODź\"")))
      << r.erros.toStdString();
  // The file built for one label ends in P1 and CR LF, 4 bytes. They are cut off, the six lines of
  // the second label follow, and P1 is added again at the end.
  const QByteArray esperado = ArquivoNumerado(28, 0, 0).chopped(4) + LinhaEsperada(28, 1, 0, "?OD?") +
                              LinhaEsperada(28, 1, 1, "X") + LinhaEsperada(28, 1, 2, "X") +
                              LinhaEsperada(28, 1, 3, "X") + LinhaEsperada(28, 1, 4, "X") +
                              LinhaEsperada(28, 1, 5, "007") + "P1\r\n";
  EXPECT_EQ(Le(impressora), esperado);
  EXPECT_EQ(Arquivos(pasta), QStringList());
}

// A printer that is not there: exit code 1, a clear message, no success line, nothing created.
TEST_F(Ferramenta, PrinterThatIsNotThereFails) {
  // A port bound but never listening: connections are refused, and no other process of a
  // parallel test run can take it meanwhile (a port merely freed could be).
  QTcpSocket reserva;
  // Port 0 lets the system choose, and localPort() then gives the number to put in the address.
  ASSERT_TRUE(reserva.bind(QHostAddress::LocalHost, 0));
  const quint16 portaFechada = reserva.localPort();
  const QString fechada = QStringLiteral("127.0.0.1:%1").arg(portaFechada);
  const QString semDispositivo = tmp.filePath(QStringLiteral("usb/lp9"));
  // An empty folder used as the whole PATH, so the lp command cannot be found even where CUPS is
  // installed.
  QTemporaryDir semLp;
  // Each case has the address, the customer, a part of the expected message and the changed
  // variables. A bare name such as lp9 is looked up inside the label folder, which is why its
  // message carries pasta.
  const struct {
    QString endereco;
    int cliente;
    QString mensagem;
    QMap<QString, QString> ambiente;
  } casos[] = {
      {fechada, 28, QStringLiteral("Não foi possível conectar à etiquetadora ") + fechada + QStringLiteral(": conexão recusada"), {}},
      {fechada, 1, QStringLiteral("conexão recusada"), {}},  // the reset already fails
      {semDispositivo, 28, QStringLiteral("Etiquetadora não encontrada: ") + semDispositivo + QStringLiteral(" não existe."), {}},
      {QStringLiteral("lp9"), 28, QStringLiteral("Etiquetadora não encontrada: ") + pasta + QStringLiteral("lp9 não existe."), {}},
      {QStringLiteral("cups:Zebra"), 28, QStringLiteral("o comando lp do CUPS não está instalado"),
       {{QStringLiteral("PATH"), semLp.path()}}},
  };
  for (const auto& c : casos) {
    const TResultado r = Executa(Envio(c.endereco, c.cliente), EntradaNumerada(2), c.ambiente);
    EXPECT_EQ(r.codigo, 1) << c.endereco.toStdString();
    EXPECT_TRUE(r.erros.contains(c.mensagem)) << r.erros.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("enviada"))) << r.saida.toStdString();
    // A failed sending must also leave the label folder empty, so that nothing of the run stays
    // behind to be printed later by mistake.
    EXPECT_EQ(Arquivos(pasta), QStringList()) << c.endereco.toStdString();
  }
  // Neither the device nor the folder above it may appear: a plain file made there would swallow
  // labels as if it were a printer.
  EXPECT_FALSE(QFileInfo::exists(semDispositivo));
  EXPECT_FALSE(QFileInfo::exists(tmp.filePath(QStringLiteral("usb"))));
}

TEST_F(Ferramenta, CupsQueueThatDoesNotExistFails) {
  // The message about an unknown queue can only be tested where lp exists; the case without lp is
  // covered by the test above.
  if (QStandardPaths::findExecutable(QStringLiteral("lp")).isEmpty())
    GTEST_SKIP() << "lp (CUPS) não está instalado nesta máquina";
  const TResultado r = Executa(Envio(QStringLiteral("cups:zq-fila-que-nao-existe")), EntradaNumerada(1));
  EXPECT_EQ(r.codigo, 1);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("A fila zq-fila-que-nao-existe"))) << r.erros.toStdString();
  EXPECT_EQ(Arquivos(pasta), QStringList());
}

// Both spellings of the option must give the same Portuguese text with exit code 0. "Usage" and
// "Displays" are words of Qt's own English command-line help, so their absence shows that none of
// it is mixed in.
TEST_F(Ferramenta, HelpInPortugueseAndNegativeNumbersRefused) {
  for (const char* opcao : {"--help", "-h"}) {
    const TResultado r = Executa({QString::fromLatin1(opcao)}, {});
    EXPECT_EQ(r.codigo, 0) << opcao;
    EXPECT_TRUE(r.saida.startsWith(QStringLiteral("Uso: zqetiquetas --customer N --printer ENDERECO"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Opções:")));
    EXPECT_FALSE(r.saida.contains(QStringLiteral("Usage"))) << r.saida.toStdString();
    EXPECT_FALSE(r.saida.contains(QStringLiteral("Displays"))) << r.saida.toStdString();
  }

  QStringList negativo = Args();
  negativo[1] = QStringLiteral("-1");
  const TResultado cliente = Executa(negativo, EntradaNumerada(1));
  EXPECT_EQ(cliente.codigo, 2);
  EXPECT_TRUE(cliente.erros.contains(QStringLiteral("Código do cliente inválido: -1"))) << cliente.erros.toStdString();

  const TResultado barcode = Executa(Args(), "a\tb\tc\td\te\t-005\na\tb\tc\td\te\t+5\na\tb\tc\td\te\t 12 \n");
  EXPECT_EQ(barcode.codigo, 1);
  EXPECT_TRUE(barcode.erros.contains(QStringLiteral("linha 1: código de barras \"-005\" inválido"))) << barcode.erros.toStdString();
  EXPECT_TRUE(barcode.erros.contains(QStringLiteral("linha 2:")));
  EXPECT_FALSE(barcode.erros.contains(QStringLiteral("linha 3:")));
  EXPECT_FALSE(QDir(pasta).exists());
}
