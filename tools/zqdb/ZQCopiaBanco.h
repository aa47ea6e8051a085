#pragma once
// Backup, restore and validation of a database through Firebird's own tools (gbak, gfix).
//
// The tools get the server credentials in their environment (ISC_USER / ISC_PASSWORD), never
// on their command line. Each command prints its result in Portuguese and returns the exit
// code of zqdb (0 success, 1 failure).
//
// * Backup writes FILE under a temporary name beside it, restores that copy into a scratch
//   database beside it and compares the schema version and the row count of every table with what gbak
//   read from the database; only a copy that matches takes the name FILE (replacing an older
//   one). The database itself is only read.
// * Restore refuses an existing database unless replace is set, and a database in use always.
//   An embedded target is restored under a temporary name beside it and moved over the target
//   when the restore is complete and its row counts check out. A server target must be new
//   (files on a server cannot be moved from here); a restore that fails there is dropped.
// * Check runs gfix's full validation.

#include <QString>

namespace zq::zqdb {

int Backup(const QString& targetText, const QString& file);
int Restore(const QString& file, const QString& targetText, bool replace);
int Check(const QString& targetText);

}  // namespace zq::zqdb
