#pragma once
// The base services every screen and the inventory engine use that act on no control:
// statements, keys, SQL literals, display formats, documents, the session. The base form
// of every screen derives from this class.

#include "ZQHost.h"
#include "zqtypes.h"

#include <QSqlDatabase>

class TZQBaseServices {
 public:
  virtual ~TZQBaseServices();

  // The host's main connection.
  QSqlDatabase Connection() const;
};
