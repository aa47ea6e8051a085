#pragma once
// The test scripts' private Firebird server on loopback (scripts/fbserver.sh), for the
// benchmarks that compare embedded and server runs. It stops when the object goes away.

#include "data/ZQConnection.h"

#include <QProcess>
#include <QString>

class TZQBenchServidor {
 public:
  TZQBenchServidor() = default;
  ~TZQBenchServidor();
  TZQBenchServidor(const TZQBenchServidor&) = delete;
  TZQBenchServidor& operator=(const TZQBenchServidor&) = delete;

  // Starts the server with its files under baseDir; false (the reason on stderr) on failure.
  bool Inicia(const QString& baseDir);
  // A database file of the server's data folder, as a path and as a target.
  QString Caminho(const QString& arquivo) const;
  zq::ConnectionTarget Alvo(const QString& arquivo) const;
  zq::DbCredentials Credenciais() const;
  // Copies the embedded database file into the server's data folder as nome and opens it
  // there as connectionName; false (the reason on stderr) on failure.
  bool AbreCopia(const QString& arquivo, const QString& nome, const QString& connectionName);
  // The server's process id (to read the CPU time it spent).
  qint64 Pid() const { return FPid; }

 private:
  QProcess FProcesso;
  QString FPorta, FSenha, FPasta;
  qint64 FPid = 0;
};
