#pragma once
// zqhost's command line: --db, --abrir, --list-registered and --help, with the usage and
// the faults told in Portuguese.

#include <QString>
#include <QStringList>

namespace zq::host {

struct LinhaComando {
  QString banco;        // --db
  QString abrir;        // --abrir
  bool listar = false;  // --list-registered
  // -1: run the program. Otherwise the exit code (0 after --help, 2 on a bad command
  // line) and the text to print (to standard output on 0, to standard error on 2).
  int saida = -1;
  QString texto;
};

// Reads the arguments as QCoreApplication::arguments() gives them (the program first).
LinhaComando LeLinhaComando(const QStringList& argumentos);

// The arguments of main() as text, before any application object exists.
QStringList Argumentos(int argc, char** argv);

QString UsoZqhost();

}  // namespace zq::host
