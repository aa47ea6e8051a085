/*
 * Decides who may log in, from the USUARIO table and password hashes made by libsodium. Usuarios
 * supplies the candidates, and Autenticar reads the chosen row afresh, so a change made since the
 * list was loaded counts. Its answer is the first obstacle found, which Mensagem turns into text;
 * after SemSenha, DefinirSenha can store a first password. No session is kept here: every call
 * works from its arguments and the database.
 */
#include "ZQLogin.h"

#include "data/zqtypes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <sodium.h>

namespace zq::login {

namespace {
bool sodiumReady() {
  // sodium_init gives 1 when the library was already initialised, hence >= 0. The static runs it
  // once, and a failure is remembered until the program ends.
  static const bool ok = sodium_init() >= 0;
  return ok;
}
}  // namespace

// A number counts only once its ';' is reached: from "3; x;3;5" the 3 is read once, x is dropped
// as no number and the 5, left open, is ignored.
QList<int> SistemasPermitidos(const QString& texto) {
  QList<int> lidos;
  QString numero;
  for (const QChar c : texto) {
    if (c != QLatin1Char(';')) {
      numero += c;
      continue;
    }
    bool ok = false;
    const int n = numero.trimmed().toInt(&ok);
    numero.clear();
    if (ok && !lidos.contains(n)) lidos << n;
  }
  // Going through SistemasZQ() drops numbers of unknown systems and gives the result that list's
  // order, not the text's.
  QList<int> sistemas;
  for (const TSistemaZQ& s : SistemasZQ())
    if (lidos.contains(s.Numero)) sistemas << s.Numero;
  return sistemas;
}

// Each call draws a new salt, so the same password gives a different text every time: hashes must
// be compared through ConfereSenha, never with ==. Empty text means failure.
QString HashSenha(const QString& senha) {
  if (!sodiumReady()) return {};
  const QByteArray pw = senha.toUtf8();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return QString::fromLatin1(out);
}

bool ConfereSenha(const QString& hash, const QString& senha) {
  if (!sodiumReady() || hash.isEmpty()) return false;
  const QByteArray h = hash.toLatin1();
  const QByteArray pw = senha.toUtf8();
  // Salt and cost are read from the stored hash, so changing the limits in HashSenha leaves
  // existing passwords valid. The UTF-8 conversion must stay the same in both functions.
  return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

// A failed query gives an empty list, just as a table without active users does.
QList<UsuarioLogin> Usuarios(const QSqlDatabase& db) {
  QList<UsuarioLogin> list;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT COD, NOME, SENHA, SISTEMA_PERMITIDO FROM USUARIO "
                             "WHERE FL_ATIVO = 'T' AND FL_USUARIO_ACESSA_SISTEMA = 'T' ORDER BY NOME")))
    return list;
  while (q.next()) {
    UsuarioLogin u;
    u.codigo = q.value(0).toInt();
    u.nome = q.value(1).toString().trimmed();
    // Only whether a password exists goes into the list, not the hash.
    u.temSenha = !q.value(2).isNull() && !q.value(2).toString().isEmpty();
    u.sistemas = SistemasPermitidos(q.value(3).toString());
    list << u;
  }
  return list;
}

Resultado Autenticar(const QSqlDatabase& db, int codigo, const QString& senha, int sistema) {
  QString hash;
  QString ativo, acessa, permitidos;
  {
    // The block ends the query before the password check, which is slow by design.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT SENHA, FL_ATIVO, FL_USUARIO_ACESSA_SISTEMA, SISTEMA_PERMITIDO "
                             "FROM USUARIO WHERE COD = :COD"));
    q.bindValue(QStringLiteral(":COD"), codigo);
    if (!q.exec()) return Resultado::Erro;
    if (!q.next()) return Resultado::NaoEncontrado;
    hash = q.value(0).toString();
    // Trimmed so that padding blanks cannot spoil the comparison with "T".
    ativo = q.value(1).toString().trimmed();
    acessa = q.value(2).toString().trimmed();
    permitidos = q.value(3).toString();
  }
  if (ativo != QLatin1String("T")) return Resultado::Inativo;
  if (acessa != QLatin1String("T")) return Resultado::SemAcesso;
  if (hash.isEmpty()) return Resultado::SemSenha;
  if (!ConfereSenha(hash, senha)) return Resultado::SenhaIncorreta;
  // Tested last, so SemSistema is told only after the right password was given.
  if (!SistemasPermitidos(permitidos).contains(sistema)) return Resultado::SemSistema;
  return Resultado::Ok;
}

bool DefinirSenha(const QSqlDatabase& db, int codigo, const QString& senha, const QString& confirmacao,
                  QString* error) {
  // size() counts UTF-16 units, not bytes: six accented letters of one unit each are enough.
  if (senha.size() < 6) {
    if (error) *error = QStringLiteral("A senha deve ter pelo menos 6 caracteres.");
    return false;
  }
  if (senha != confirmacao) {
    if (error) *error = QStringLiteral("As duas senhas digitadas não conferem.");
    return false;
  }
  const QString hash = HashSenha(senha);
  // HashSenha fails with empty text, which must not reach the table as a password.
  if (hash.isEmpty()) {
    if (error) *error = QStringLiteral("Não foi possível gerar o código da senha.");
    return false;
  }
  QSqlQuery q(db);
  // The SENHA IS NULL condition puts test and write into one statement, so a password set
  // meanwhile is not overwritten.
  q.prepare(QStringLiteral("UPDATE USUARIO SET SENHA = :H WHERE COD = :COD AND SENHA IS NULL"));
  q.bindValue(QStringLiteral(":H"), hash);
  q.bindValue(QStringLiteral(":COD"), codigo);
  if (!q.exec()) {
    if (error) *error = QStringLiteral("Não foi possível gravar a senha: %1").arg(q.lastError().text());
    return false;
  }
  // An UPDATE that matches no row is no SQL error; only the count shows that nothing was written.
  if (q.numRowsAffected() != 1) {
    if (error) *error = QStringLiteral("Este usuário já tem senha; nada foi alterado.");
    return false;
  }
  return true;
}

QString Mensagem(Resultado r) {
  switch (r) {
    case Resultado::Ok: return {};
    case Resultado::SenhaIncorreta: return QStringLiteral("Usuário ou senha inválidos, verifique!");
    case Resultado::SemSenha: return QStringLiteral("Este usuário ainda não tem senha: defina uma senha para entrar.");
    case Resultado::NaoEncontrado: return QStringLiteral("Usuário não encontrado, verifique!");
    case Resultado::Inativo: return QStringLiteral("Este usuário encontra-se desativado.");
    case Resultado::SemAcesso: return QStringLiteral("Este usuário não tem permissão para acessar o sistema.");
    case Resultado::SemSistema: return QStringLiteral("Este usuário não tem acesso ao sistema escolhido.");
    case Resultado::Erro: return QStringLiteral("Não foi possível consultar o usuário no banco de dados.");
  }
  // A value outside the cases gives empty text, the same as Ok.
  return {};
}

}  // namespace zq::login
