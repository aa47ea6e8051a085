#include "ZQBaseServices.h"

TZQBaseServices::~TZQBaseServices() = default;

QSqlDatabase TZQBaseServices::Connection() const {
  TFrmConecta* host = zq::Host();
  return host ? host->SQLCnPrincipal() : QSqlDatabase();
}
