/*
 * Runs a private server through a bash child and hands out targets and credentials for it. Inicia
 * must succeed first, since it fills the port, password, folder and process id that the other
 * methods read. The child blocks on its input until the destructor closes it.
 */
#include "ZQBenchServidor.h"

#include <QDir>
#include <QFile>
#include <cstdio>

TZQBenchServidor::~TZQBenchServidor() {
  if (FProcesso.state() == QProcess::NotRunning) return;
  FProcesso.closeWriteChannel();  // the script stops the server when its input ends
  // Leaves up to 10 s for fb_server_stop, because destroying a QProcess that still runs kills it.
  FProcesso.waitForFinished(10000);
}

bool TZQBenchServidor::Inicia(const QString& baseDir) {
  // Port, password, data folder and the server's process id come back on one line.
  FProcesso.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("source \"$0\" && fb_server_start \"$1\" >&2 && "
                                  "echo \"$FB_PORT $FB_PASS $FB_DATA $FB_PID\" && read -r _; fb_server_stop"),
                   QStringLiteral(ZQ_FBSERVER_SCRIPT), baseDir});
  // The start step's own output is sent to stderr, so the first data on stdout is the information
  // line.
  if (!FProcesso.waitForReadyRead(30000)) {
    std::fprintf(stderr, "o servidor não iniciou: %s\n", FProcesso.readAllStandardError().constData());
    return false;
  }
  const QStringList info = QString::fromUtf8(FProcesso.readLine()).trimmed().split(QLatin1Char(' '));
  // The split is on single spaces, so a folder path containing a space is refused here.
  if (info.size() != 4) {
    std::fprintf(stderr, "resposta inesperada do servidor\n");
    return false;
  }
  FPorta = info[0];
  FSenha = info[1];
  FPasta = info[2];
  FPid = info[3].toLongLong();
  return true;
}

QString TZQBenchServidor::Caminho(const QString& arquivo) const { return QDir(FPasta).filePath(arquivo); }

zq::ConnectionTarget TZQBenchServidor::Alvo(const QString& arquivo) const {
  zq::ConnectionTarget t;
  t.host = QStringLiteral("localhost");
  t.port = FPorta.toInt();
  t.path = Caminho(arquivo);
  return t;
}

zq::DbCredentials TZQBenchServidor::Credenciais() const {
  zq::DbCredentials c;
  c.password = FSenha;
  return c;
}

bool TZQBenchServidor::AbreCopia(const QString& arquivo, const QString& nome, const QString& connectionName) {
  // QFile::copy does not overwrite, so nome must be new in the data folder.
  if (!QFile::copy(arquivo, Caminho(nome))) {
    std::fprintf(stderr, "não foi possível copiar o banco para o servidor\n");
    return false;
  }
  QString erro;
  if (!zq::OpenDatabase(Alvo(nome), Credenciais(), connectionName, &erro)) {
    std::fprintf(stderr, "servidor: %s\n", qPrintable(erro));
    return false;
  }
  return true;
}
