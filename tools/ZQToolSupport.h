#pragma once
// What the command-line tools share: reaching a database target with credentials from
// the environment or a prompt, and reporting errors on stderr.

#include "data/ZQConnection.h"

#include <QString>

namespace zq::tools {

// Credentials for a target: for a server, from the environment, or asked on the
// terminal (the password without echo) when the environment has none.
DbCredentials CredentialsFor(const ConnectionTarget& target);

// Parses and opens a target under connectionName; prints the reason on stderr on failure.
bool OpenTarget(const QString& text, const QString& connectionName, ConnectionTarget* target = nullptr);

void PrintError(const QString& message);
void PrintLine(const QString& message);

}  // namespace zq::tools
