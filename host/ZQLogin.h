#pragma once
// Logging in: users who may enter, their systems, and passwords kept as salted Argon2id
// hashes (libsodium's crypto_pwhash_str). No password is stored or logged in the clear.

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace zq::login {

struct UsuarioLogin {
  int codigo = 0;
  QString nome;
  bool temSenha = false;
  QList<int> sistemas;  // the suite's systems this user may enter, in catalogue order
};

enum class Resultado { Ok, SenhaIncorreta, SemSenha, NaoEncontrado, Inativo, SemAcesso, SemSistema, Erro };

// Systems of a SISTEMA_PERMITIDO text ("1;9;"): each number ended by ';' that names a
// system of the suite; anything else is ignored.
QList<int> SistemasPermitidos(const QString& texto);

QString HashSenha(const QString& senha);             // empty on failure
bool ConfereSenha(const QString& hash, const QString& senha);

// Active users allowed to log in, by name.
QList<UsuarioLogin> Usuarios(const QSqlDatabase& db);

// Checks a user's password and the chosen system.
Resultado Autenticar(const QSqlDatabase& db, int codigo, const QString& senha, int sistema);

// Sets the password of a user who has none yet (first login, or after it was cleared).
// The password must have at least 6 characters and the two copies must match.
bool DefinirSenha(const QSqlDatabase& db, int codigo, const QString& senha, const QString& confirmacao,
                  QString* error);

QString Mensagem(Resultado r);

}  // namespace zq::login
