/*
 * Console and connection plumbing for the command-line tools. OpenTarget parses the target text,
 * gets credentials from CredentialsFor, which may prompt through askLine, then opens the named
 * connection and, if asked, checks its schema. Prompts and errors go to stderr, so stdout carries
 * only what PrintLine writes.
 */
#include "ZQToolSupport.h"

#include "schema/ZQSchema.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace zq::tools {

void PrintError(const QString& message) { std::cerr << message.toStdString() << std::endl; }
void PrintLine(const QString& message) { std::cout << message.toStdString() << std::endl; }

static QString askLine(const char* prompt, bool hidden) {
  std::cerr << prompt << std::flush;
  termios old{};
  const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &old) == 0;
  // The saved settings in old are put back after the read; the newline sent then replaces the
  // Enter the terminal did not show.
  if (hidden && tty) {
    termios noecho = old;
    noecho.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &noecho);
  }
  std::string line;
  std::getline(std::cin, line);
  if (hidden && tty) {
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << std::endl;
  }
  return QString::fromStdString(line);
}

DbCredentials CredentialsFor(const ConnectionTarget& target) {
  DbCredentials c = DbCredentials::fromEnvironment();
  // An embedded target never prompts, and a password from the environment settles the matter for a
  // server.
  if (target.isEmbedded() || !c.password.isEmpty()) return c;
  if (isatty(STDIN_FILENO)) {
    const QString user = askLine("Usuário do servidor [SYSDBA]: ", false).trimmed();
    if (!user.isEmpty()) c.user = user;
    c.password = askLine("Senha: ", true);
  }
  return c;
}

bool OpenTarget(const QString& text, const QString& connectionName, ConnectionTarget* out, Esquema esquema) {
  QString error;
  const auto target = ConnectionTarget::parse(text, &error);
  if (!target) {
    PrintError(error);
    return false;
  }
  if (out) *out = *target;
  if (!OpenDatabase(*target, CredentialsFor(*target), connectionName, &error)) {
    PrintError(error);
    return false;
  }
  // The false argument stops Qt from trying to reopen the connection during the lookup.
  if (esquema == Esquema::Exigir && !schema::ExigeEsquemaAtual(QSqlDatabase::database(connectionName, false), &error)) {
    PrintError(error);
    CloseDatabase(connectionName);
    return false;
  }
  return true;
}

}  // namespace zq::tools
