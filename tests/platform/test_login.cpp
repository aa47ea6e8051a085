/*
 * Checks the login rules in two layers: the functions that read the permitted systems, hash
 * passwords and authenticate a user, and the dialog built on the same rules. The database tests
 * use the fixture's connection, where user 1 starts without a password. Their steps depend on
 * order: a password is defined, then checked, then access is withdrawn. In the dialog test the
 * first dialog stores the password that the second one checks.
 */
#include "host/ZQLogin.h"
#include "host/ZQLoginDialog.h"
#include "support/ZQTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zq::login;

namespace {
class LoginTest : public test::DatabaseTest {};
}

// Unusable entries are dropped without an error and the rest comes back sorted. "1;10" gives {1}
// because 10 has no semicolon after it, and "x;4;;7;9;" gives {4, 9}: x is no number, one entry is
// empty, and 7 is left out although it is well formed.
TEST(Login, SistemasPermitidosReadsNumbersEndedBySemicolon) {
  const struct {
    const char* texto;
    QList<int> esperado;
  } cases[] = {
      {"1;9;", {1, 9}},
      {"1;10", {1}},
      {"10;8;4;1;", {1, 4, 8, 10}},
      {"x;4;;7;9;", {4, 9}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SistemasPermitidos(QString::fromLatin1(c.texto)), c.esperado) << c.texto;
}

TEST(Login, HashIsSaltedAndNeverThePassword) {
  const QString senha = QStringLiteral("Tr0ca-já");
  const QString a = HashSenha(senha);
  const QString b = HashSenha(senha);
  ASSERT_FALSE(a.isEmpty());
  EXPECT_NE(a, senha);
  EXPECT_FALSE(a.contains(senha));
  EXPECT_TRUE(a.startsWith(QStringLiteral("$argon2id$")));
  EXPECT_NE(a, b);  // a new salt each time
  EXPECT_TRUE(ConfereSenha(a, senha));
  EXPECT_TRUE(ConfereSenha(b, senha));
  // Differs from the password in the case of its first letter alone.
  EXPECT_FALSE(ConfereSenha(a, QStringLiteral("tr0ca-já")));
  // An empty stored hash must not match an empty password, or a user who has none yet would pass
  // the check with a blank field.
  EXPECT_FALSE(ConfereSenha(QString(), QString()));
}

TEST_F(LoginTest, FirstPasswordThenRightAndWrongPasswords) {
  EXPECT_EQ(Autenticar(db(), 1, QString(), 1), Resultado::SemSenha);

  QString error;
  EXPECT_FALSE(DefinirSenha(db(), 1, QStringLiteral("12345"), QStringLiteral("12345"), &error));
  EXPECT_EQ(error, QStringLiteral("A senha deve ter pelo menos 6 caracteres."));
  EXPECT_FALSE(DefinirSenha(db(), 1, QStringLiteral("segredo1"), QStringLiteral("segredo2"), &error));
  EXPECT_EQ(error, QStringLiteral("As duas senhas digitadas não conferem."));
  // NULL here shows that neither refused attempt wrote anything, so the user still counts as
  // having no password.
  EXPECT_TRUE(test::Scalar(db(), QStringLiteral("SELECT SENHA FROM USUARIO WHERE COD = 1")).isNull());

  ASSERT_TRUE(DefinirSenha(db(), 1, QStringLiteral("segredo1"), QStringLiteral("segredo1"), &error)) << error.toStdString();
  const QString stored = test::Scalar(db(), QStringLiteral("SELECT SENHA FROM USUARIO WHERE COD = 1")).toString();
  EXPECT_NE(stored, QStringLiteral("segredo1"));
  EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));

  // A password can be chosen only while there is none.
  EXPECT_FALSE(DefinirSenha(db(), 1, QStringLiteral("outra123"), QStringLiteral("outra123"), &error));
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT SENHA FROM USUARIO WHERE COD = 1")).toString(), stored);

  EXPECT_EQ(Autenticar(db(), 1, QStringLiteral("segredo1"), 1), Resultado::Ok);
  EXPECT_EQ(Autenticar(db(), 1, QStringLiteral("segredo"), 1), Resultado::SenhaIncorreta);
  EXPECT_EQ(Autenticar(db(), 1, QStringLiteral("segredo1"), 6), Resultado::SemSistema);
  EXPECT_EQ(Autenticar(db(), 99, QStringLiteral("segredo1"), 1), Resultado::NaoEncontrado);

  test::Exec(db(), QStringLiteral("UPDATE USUARIO SET FL_USUARIO_ACESSA_SISTEMA = 'F' WHERE COD = 1"));
  EXPECT_EQ(Autenticar(db(), 1, QStringLiteral("segredo1"), 1), Resultado::SemAcesso);
  // The access flag is still 'F' from the step before, so Inativo also shows that the inactive
  // user is reported ahead of the missing access.
  test::Exec(db(), QStringLiteral("UPDATE USUARIO SET FL_ATIVO = 'F' WHERE COD = 1"));
  EXPECT_EQ(Autenticar(db(), 1, QStringLiteral("segredo1"), 1), Resultado::Inativo);
}

TEST_F(LoginTest, DialogFirstRunChoosesAPasswordThenChecksIt) {
  test::Exec(db(), QStringLiteral("INSERT INTO USUARIO (COD, NOME, SISTEMA_PERMITIDO) VALUES (7, 'BEATRIZ', '8;')"));
  {
    TZQLoginDialog dlg(test::kConn);
    dlg.show();
    ASSERT_EQ(dlg.cbUsuario->count(), 2);
    dlg.cbUsuario->setCurrentIndex(dlg.cbUsuario->findData(1));
    // isVisible() is true only for a widget whose window is shown, hence the show() above.
    EXPECT_TRUE(dlg.edConfirma->isVisible());
    EXPECT_EQ(dlg.cbSistema->count(), 5);
    QTest::keyClicks(dlg.edSenha, QStringLiteral("abc123"));
    QTest::keyClicks(dlg.edConfirma, QStringLiteral("abc12"));
    dlg.btEntrar->click();
    EXPECT_EQ(dlg.result(), 0);
    EXPECT_EQ(dlg.lbMensagem->text(), QStringLiteral("As duas senhas digitadas não conferem."));
    // The refused click left the typed text in place, so one more key turns "abc12" into "abc123"
    // and the two fields agree.
    QTest::keyClick(dlg.edConfirma, Qt::Key_3);
    dlg.cbSistema->setCurrentIndex(dlg.cbSistema->findData(9));
    dlg.btEntrar->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.Usuario(), 1);
    EXPECT_EQ(dlg.Sistema(), 9);
  }
  {
    TZQLoginDialog dlg(test::kConn);
    dlg.show();
    dlg.cbUsuario->setCurrentIndex(dlg.cbUsuario->findData(1));
    EXPECT_FALSE(dlg.edConfirma->isVisible());
    QTest::keyClicks(dlg.edSenha, QStringLiteral("abc124"));
    dlg.btEntrar->click();
    EXPECT_NE(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(dlg.lbMensagem->text(), QStringLiteral("Usuário ou senha inválidos, verifique!"));
    dlg.cbUsuario->setCurrentIndex(dlg.cbUsuario->findData(7));
    // Only the systems the user may enter are offered.
    ASSERT_EQ(dlg.cbSistema->count(), 1);
    // User 7 was inserted with '8;', so the list shrinks from user 1's five systems to this one.
    EXPECT_EQ(dlg.cbSistema->itemData(0).toInt(), 8);
  }
}
