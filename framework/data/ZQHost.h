#pragma once
// The host's connection form as the module sees it: the one way screens reach the
// host application (connection, company data, connected user, running system, log id,
// client registration).

#include "zqtypes.h"

#include <QSqlDatabase>
#include <QString>

class QWidget;

class TFrmConecta {
 public:
  virtual ~TFrmConecta();

  // The main connection every screen works on.
  virtual QSqlDatabase SQLCnPrincipal() const = 0;
  // The hospital's settings, read once and kept until zqInfoEmpresaClean.
  virtual TInfoEmpresa GetzqInfoEmpresa() = 0;
  virtual void zqInfoEmpresaClean() = 0;
  // The connected user; the user screen hands a refreshed copy back after saving it.
  virtual TUserInfo GetzqInfoUserConnected() const = 0;
  virtual void SetzqInfoUserConnected(const TUserInfo& info) = 0;
  virtual int GetSistemaCorrente() const = 0;
  virtual int GetLogId() const = 0;
  // The client search's "register a new client" request. Returns true when the host
  // handled it, with the new client's code in *cdCliente (0 when none was saved).
  virtual bool CadastrarClienteHost(QWidget* parent, int* cdCliente);
};

namespace zq {
// The host the running screens talk to; set by the host application (or a test) and
// cleared before it goes away.
TFrmConecta* Host();
void SetHost(TFrmConecta* host);
}  // namespace zq

// A host over one named QIBASE connection that reads the company and user rows itself.
// The host application and the test host derive from it.
class TZQConexaoPadrao : public TFrmConecta {
 public:
  explicit TZQConexaoPadrao(QString connectionName);

  QSqlDatabase SQLCnPrincipal() const override;
  TInfoEmpresa GetzqInfoEmpresa() override;
  void zqInfoEmpresaClean() override;
  TUserInfo GetzqInfoUserConnected() const override;
  void SetzqInfoUserConnected(const TUserInfo& info) override;
  int GetSistemaCorrente() const override;
  int GetLogId() const override;

  // Starts a session: the user and system chosen at login, and a new row of the access log.
  bool IniciarSessao(int cdUsuario, int sistema, QString* error);
  // Reads a user's row and rights in the running system (Valido() false when not found).
  TUserInfo LerUsuario(int cdUsuario) const;

 protected:
  QString FConnectionName;
  TUserInfo FUsuario;
  int FSistema = 0;
  int FLogId = 0;
  TInfoEmpresa FEmpresa;
  bool FEmpresaLida = false;
};
