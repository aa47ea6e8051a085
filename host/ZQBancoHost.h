#pragma once
// Which database the host opens and how: a --db flag, the ZQ_DATABASE variable or the
// saved setting; otherwise the embedded default under the user's data folder, created
// with the schema and demo data on the first run.

#include "data/ZQConnection.h"
#include "data/zqtypes.h"

#include <functional>

#include <QString>

namespace zq::host {

QString CaminhoBancoPadrao();

// The target text to open: flag, environment, setting, else the default file.
QString EscolheBanco(const QString& flag, bool* padrao);

// Creates the default embedded database (schema and demo data) when it is missing.
bool PreparaBancoPadrao(const QString& path, QString* error);

// Checks the schema version of an open connection. An older schema is upgraded when
// upgradeOlder is true (an embedded target's file through a copy, reopened afterwards); a
// newer one is always refused.
bool ConfereVersao(const QString& connectionName, bool upgradeOlder, QString* error, bool* older = nullptr,
                   const ConnectionTarget* target = nullptr);

// An older schema found at startup, once the user has logged in: the running system's
// super-user is asked (pergunta, with the question's text) whether to upgrade it now; anyone
// else is refused. False when the database was not brought to this program's schema, with the
// reason in *error (empty when the user declined).
bool OfereceAtualizacao(const QString& connectionName, const TUserInfo& usuario, const ConnectionTarget& target,
                        const std::function<bool(const QString&)>& pergunta, QString* error);

}  // namespace zq::host
