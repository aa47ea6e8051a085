/*
 * Gives screens one registered host through which they reach the database connection, the company
 * data, the connected user and the log id. The standard host looks its connection up by name and
 * runs its queries there. IniciarSessao sets the running system, reads the user and writes an
 * access row, and only then keeps the user and the log id that the getters return. Company data is
 * read on first request and kept until it is cleared.
 */
#include "ZQHost.h"

#include <QHostInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

TFrmConecta::~TFrmConecta() = default;

// Default for a host without client registration: false means not handled, and the code is zeroed
// so that the caller does not read an old value.
bool TFrmConecta::CadastrarClienteHost(QWidget*, int* cdCliente) {
  if (cdCliente) *cdCliente = 0;
  return false;
}

namespace zq {
namespace {
// Not owned: SetHost only stores the pointer, and Host() returns null until one is set.
TFrmConecta* g_host = nullptr;
}
TFrmConecta* Host() { return g_host; }
void SetHost(TFrmConecta* host) { g_host = host; }
}  // namespace zq

TZQConexaoPadrao::TZQConexaoPadrao(QString connectionName) : FConnectionName(std::move(connectionName)) {}

// The false keeps Qt from opening the connection here, so it must already be open when a query
// runs.
QSqlDatabase TZQConexaoPadrao::SQLCnPrincipal() const { return QSqlDatabase::database(FConnectionName, false); }

TInfoEmpresa TZQConexaoPadrao::GetzqInfoEmpresa() {
  if (FEmpresaLida) return FEmpresa;
  TInfoEmpresa e;
  {
    QSqlQuery q(SQLCnPrincipal());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral(
            "SELECT REGISTRO, FORNECEDOR, ENDERECO, NR_ENDERECO, BAIRRO, UF, CEP, TELEFONE, "
            "CD_CIDADE, FL_CUSTO_REFERENCIA, ZQ_CODCLIENTE FROM EMPRESA WHERE REGISTRO = 1")) &&
        q.next()) {
      e.Registro = q.value(0).toInt();
      e.RazaoSocial = q.value(1).toString().trimmed();
      e.Endereco = q.value(2).toString().trimmed();
      e.NrEndereco = q.value(3).toString().trimmed();
      e.Bairro = q.value(4).toString().trimmed();
      e.UF = q.value(5).toString().trimmed();
      e.Cep = q.value(6).toString().trimmed();
      e.Telefone = q.value(7).toString().trimmed();
      e.CdCidade = q.value(8).toInt();
      // The flag is stored as text; anything but "T", NULL included, counts as false.
      e.CustoReferencia = q.value(9).toString().trimmed() == QLatin1String("T");
      e.ZQCodCliente = q.value(10).toInt();
    }
  }
  FEmpresa = e;
  // Only a valid row is kept as read. After a failed query or a missing row the next call tries
  // again.
  FEmpresaLida = e.Valido();
  return FEmpresa;
}

void TZQConexaoPadrao::zqInfoEmpresaClean() {
  FEmpresa = TInfoEmpresa{};
  FEmpresaLida = false;
}

TUserInfo TZQConexaoPadrao::GetzqInfoUserConnected() const { return FUsuario; }
void TZQConexaoPadrao::SetzqInfoUserConnected(const TUserInfo& info) { FUsuario = info; }
int TZQConexaoPadrao::GetSistemaCorrente() const { return FSistema; }
int TZQConexaoPadrao::GetLogId() const { return FLogId; }

// A failed query and a missing setting both return an empty text, so a flag compared with "T" is
// then false.
static QString configValue(const QSqlDatabase& db, const QString& tabela, const QString& chave,
                           int sistema, const QString& registro) {
  QSqlQuery q(db);
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "SELECT VL_CONFIG FROM GLO_CONFIG_SYSTEM WHERE NM_TABELA = :T AND NM_CHAVE = :C "
      "AND NR_SISTEMA = :S AND CD_REGISTRO = :R AND DS_EXTRA = ''"));
  q.bindValue(QStringLiteral(":T"), tabela);
  q.bindValue(QStringLiteral(":C"), chave);
  q.bindValue(QStringLiteral(":S"), sistema);
  q.bindValue(QStringLiteral(":R"), registro);
  if (q.exec() && q.next()) return q.value(0).toString().trimmed();
  return {};
}

TUserInfo TZQConexaoPadrao::LerUsuario(int cdUsuario) const {
  TUserInfo u;
  const QSqlDatabase db = SQLCnPrincipal();
  {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT COD, NOME, CODSUBESTOQUE FROM USUARIO WHERE COD = :COD"));
    q.bindValue(QStringLiteral(":COD"), cdUsuario);
    if (!q.exec() || !q.next()) return u;
    u.Codigo = q.value(0).toInt();
    u.Nome = q.value(1).toString().trimmed();
    u.CodSubEstoque = q.value(2).toInt();
  }
  // The right belongs to the running system, so FSistema has to be set before this call.
  u.SuperUsuario = configValue(db, QStringLiteral("USUARIO"), QStringLiteral("FL_SUPER_USUARIO"), FSistema,
                               QString::number(u.Codigo)) == QLatin1String("T");
  // This setting holds a user's code, compared as text, and is read under system 1 whichever
  // system is running.
  u.UsuarioPadrao = configValue(db, QStringLiteral("EMPRESA"), QStringLiteral("FL_ZQ_USER"), 1, QString()) ==
                    QString::number(u.Codigo);
  return u;
}

bool TZQConexaoPadrao::IniciarSessao(int cdUsuario, int sistema, QString* error) {
  // Must precede LerUsuario, which reads the rights for FSistema.
  FSistema = sistema;
  const TUserInfo u = LerUsuario(cdUsuario);
  if (!u.Valido()) {
    if (error) *error = QStringLiteral("Usuário %1 não encontrado.").arg(cdUsuario);
    return false;
  }
  QSqlQuery q(SQLCnPrincipal());
  q.prepare(QStringLiteral(
      "INSERT INTO GLO_LOG_ACESSO (CD_LOG, CD_USUARIO, NR_SISTEMA, DT_ENTRADA, NM_COMPUTADOR) "
      "VALUES (GEN_ID(GEN_GLO_LOG_ACESSO, 1), :U, :S, CURRENT_TIMESTAMP, :C) RETURNING CD_LOG"));
  q.bindValue(QStringLiteral(":U"), cdUsuario);
  q.bindValue(QStringLiteral(":S"), sistema);
  q.bindValue(QStringLiteral(":C"), QHostInfo::localHostName().left(60));
  // RETURNING makes the INSERT yield a row, so next() is needed to reach the generated key.
  if (!q.exec() || !q.next()) {
    if (error) *error = QStringLiteral("Não foi possível registrar o acesso: %1").arg(q.lastError().text());
    return false;
  }
  // User and log id change together, once the access row has been written.
  FLogId = q.value(0).toInt();
  FUsuario = u;
  return true;
}
