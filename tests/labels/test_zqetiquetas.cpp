// The zqetiquetas tool, run as a program.

#include "EtqTeste.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace etqteste;

namespace {

struct TResultado {
  int codigo = -1;
  QString saida;
  QString erros;
};

TResultado Executa(const QStringList& argumentos, const QByteArray& entrada) {
  QProcess p;
  p.start(QStringLiteral(ZQETIQUETAS_EXE), argumentos);
  TResultado r;
  if (!p.waitForStarted(10000)) return r;
  p.write(entrada);
  p.closeWriteChannel();
  if (!p.waitForFinished(30000)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.saida = QString::fromUtf8(p.readAllStandardOutput());
  r.erros = QString::fromUtf8(p.readAllStandardError());
  return r;
}

class Ferramenta : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString pasta = tmp.filePath(QStringLiteral("label")) + u'/';
  QString impressora = tmp.filePath(QStringLiteral("impressora"));
  QStringList Args(int cliente = 1) const {
    return {QStringLiteral("--customer"), QString::number(cliente), QStringLiteral("--printer"),
            impressora, QStringLiteral("--dir"), pasta, QStringLiteral("--no-send")};
  }
};

}  // namespace

TEST_F(Ferramenta, WritesTheRunWithoutSending) {
  QByteArray entrada;
  for (int k = 0; k < 25; ++k)
    entrada += "produto " + QByteArray::number(k) + "\tapres " + QByteArray::number(k) + "\tfracionador " +
               QByteArray::number(k) + "\tlote " + QByteArray::number(k) + "\tfabricante " +
               QByteArray::number(k) + "\t" + QByteArray::number(1000 + k) + (k % 2 ? "\r\n" : "\n");
  const TResultado r = Executa(Args(0), entrada);
  ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();

  const QStringList arquivos = Arquivos(pasta);
  ASSERT_EQ(arquivos.size(), 5) << arquivos.join(u' ').toStdString();
  const QRegularExpression nome(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}-00[12]\\.TXT$"));
  EXPECT_TRUE(nome.match(arquivos[3]).hasMatch()) << arquivos[3].toStdString();
  EXPECT_EQ(arquivos[3].chopped(8), arquivos[4].chopped(8));  // one GUID for the run
  EXPECT_EQ(Le(pasta + arquivos[3]), ArquivoNumerado(0, 0, 23));
  EXPECT_EQ(Le(pasta + arquivos[4]), ArquivoNumerado(0, 24, 24));
  EXPECT_EQ(Le(pasta + QStringLiteral("imprime.sh")),
            "#!/bin/sh\ncat '" + arquivos[3].toLatin1() + "' > '" + impressora.toUtf8() + "'\ncat '" +
                arquivos[4].toLatin1() + "' > '" + impressora.toUtf8() + "'\n");
  EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("clear.sh")));
  QThread::msleep(300);
  EXPECT_FALSE(QFile::exists(impressora));  // nothing was started
}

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
  for (const int ruim : {2, 3, 5, 6, 7})
    EXPECT_TRUE(r.erros.contains(QStringLiteral("linha %1:").arg(ruim))) << ruim << r.erros.toStdString();
  for (const int boa : {1, 4})
    EXPECT_FALSE(r.erros.contains(QStringLiteral("linha %1:").arg(boa))) << boa;
  EXPECT_FALSE(QDir(pasta).exists());
}

TEST_F(Ferramenta, RefusesAnAddressThatCouldRunACommand) {
  QStringList args = Args();
  args[3] = QStringLiteral("lp0\ntouch invadido");
  const TResultado r = Executa(args, "a\tb\tc\td\te\t1\n");
  EXPECT_EQ(r.codigo, 2);
  EXPECT_TRUE(r.erros.contains(QStringLiteral("Endereço da etiquetadora inválido"))) << r.erros.toStdString();
  EXPECT_FALSE(QDir(pasta).exists());
}

TEST_F(Ferramenta, UsageErrors) {
  EXPECT_EQ(Executa({QStringLiteral("--customer"), QStringLiteral("1")}, {}).codigo, 2);
  EXPECT_EQ(Executa({QStringLiteral("--customer"), QStringLiteral("x"), QStringLiteral("--printer"), impressora}, {}).codigo, 2);
  EXPECT_EQ(Executa({QStringLiteral("--printer"), impressora, QStringLiteral("--customer"), QStringLiteral("1"),
                     QStringLiteral("--bogus")}, {}).codigo, 2);
  EXPECT_FALSE(QDir(pasta).exists());
}
