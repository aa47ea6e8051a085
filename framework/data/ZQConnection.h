#pragma once
// Where the database lives and how to reach it: a bare path opens the file embedded,
// "host[/port]:path" reaches a Firebird server.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <optional>

namespace zq {

struct ConnectionTarget {
  QString host;  // empty: embedded
  int port = 0;  // 0: the server's default port
  QString path;

  bool isEmbedded() const { return host.isEmpty(); }
  // The name Firebird's client takes: the path, or "host/port:path".
  QString databaseName() const;

  // Empty text or a malformed server target gives nullopt and a message in *error.
  static std::optional<ConnectionTarget> parse(const QString& text, QString* error = nullptr);
};

// Server credentials, read from ZQ_DB_USER / ZQ_DB_PASSWORD (or Firebird's own
// ISC_USER / ISC_PASSWORD). The user defaults to SYSDBA; embedded access needs no password.
struct DbCredentials {
  QString user = QStringLiteral("SYSDBA");
  QString password;
  static DbCredentials fromEnvironment();
};

// Points FIREBIRD_LOCK and FIREBIRD_TMP at directories this user owns (when they are
// not set already), so that embedded access works for a normal user, and makes SIGINT and
// SIGTERM shut the Firebird client down (every transaction rolled back, every attachment
// closed) and then end the program, instead of leaving it running on dead connections.
// Call before any database access; calling it again does nothing.
void PrepareFirebirdEnvironment();

// Page cache recorded in the header of the databases CreateDatabase makes: 24,576 pages of
// 8 KB (192 MB), enough for a month's reprocessing of a million items while an embedded
// workstation scrolling a million-row table stays near 250 MB. It takes precedence over the
// server's DefaultDbCachePages (firebird.conf); `gfix -buffers N` changes it for a database.
constexpr int kPaginasDeCache = 24576;

// Creates an empty UTF8 database (page size 8192, kPaginasDeCache pages of cache). Refuses
// when an embedded file exists.
bool CreateDatabase(const ConnectionTarget& target, const DbCredentials& credentials,
                    QString* error);

// Opens a QIBASE connection under connectionName (replacing one of that name).
bool OpenDatabase(const ConnectionTarget& target, const DbCredentials& credentials,
                  const QString& connectionName, QString* error);

// Closes and removes the named connection.
void CloseDatabase(const QString& connectionName);

// A short Portuguese explanation of a connection failure, followed by the driver's text.
QString DescribeConnectionError(const ConnectionTarget& target, const QString& driverText);

}  // namespace zq
