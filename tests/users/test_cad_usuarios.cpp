// The user screen: systems, super-user right, default user, password clearing.
#include "support/ZQScreenTest.h"
#include "data/ZQSql.h"
#include "host/ZQLogin.h"
#include "institutions/ZQTelasInstituicoes.h"
#include "users/ZQTelasUsuarios.h"
#include "users/uCadUsuarios.h"

#include <QRegularExpression>
#include <algorithm>

using namespace zq;
using namespace zq::test;

namespace {

// Adds sub-stock 3 and user 5 to the fresh database. The user's systems, '1;9;7;', mix two that
// have a box on the form (1 and 9) with one that has none (7), so a save can be checked for losing
// what the form cannot show. The user starts with neither a password nor a stored super-user
// value.
class CadUsuarios : public ScreenTest {
 protected:
  void SetUp() override {
    // The base class opens the connection, so the inserts can only follow it.
    ScreenTest::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO ESTSUBESTOQUE (CODIGO, DESCRICAO) VALUES (3, 'FARMÁCIA CENTRAL')"));
    Exec(db(), QStringLiteral("INSERT INTO USUARIO (COD, NOME, CODSUBESTOQUE, SISTEMA_PERMITIDO) "
                              "VALUES (5, 'CLARA D''ÁVILA', 3, '1;9;7;')"));
  }
  TfrmCadUsuarios* Abre() {
    auto* form = Keep(new TfrmCadUsuarios);
    Show(form);
    Settle();
    return form;
  }
  // Typing the code loads nothing by itself; leaving the field with Tab makes the form look the
  // user up.
  void AbreUsuario(TfrmCadUsuarios* form, int cod) {
    Type(form->ZQDBEdtBtn1, QString::number(cod));
    Leave(form->ZQDBEdtBtn1);
    Settle();
  }
  // The values are pasted into the SQL text, so they must not contain quotes. The result is
  // invalid when the row does not exist, which lets a test tell a missing setting from a stored
  // 'F'.
  QVariant Config(const QString& tabela, const QString& chave, int nrSistema, const QString& registro) const {
    return Scalar(db(), QStringLiteral("SELECT VL_CONFIG FROM GLO_CONFIG_SYSTEM WHERE NM_TABELA = '%1' AND NM_CHAVE = "
                                       "'%2' AND NR_SISTEMA = %3 AND CD_REGISTRO = '%4'")
                            .arg(tabela, chave)
                            .arg(nrSistema)
                            .arg(registro));
  }
  // The states come in the order of chkSistemas, where index 0 stands for system 1, index 1 for
  // system 4 and index 3 for system 9.
  QList<bool> Caixas(TfrmCadUsuarios* form) const {
    QList<bool> c;
    for (QCheckBox* b : form->chkSistemas) c << b->isChecked();
    return c;
  }
};

}  // namespace

TEST(SistemasPermitidos, ParseAndBuild) {
  struct Caso {
    const char* texto;
    QList<int> numeros;
  };
  // A number counts only when a semicolon ends it, so "1;10" gives just 1. Empty and non-numeric
  // parts are skipped, duplicates collapse, and the order of the text is kept, as "2;1;" shows.
  for (const Caso& c : {Caso{"1;9;", {1, 9}}, Caso{"1;10", {1}}, Caso{"2;1;", {2, 1}}, Caso{"", {}},
                        Caso{"x;4;;8;", {4, 8}}, Caso{"10;10;", {10}}}) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(TfrmCadUsuarios::GetSistemasPermitidos(QString::fromLatin1(c.texto)), c.numeros);
  }
  // Building sorts the numbers, unlike parsing. In the last case below, 10 stands in both lists
  // but is written once.
  EXPECT_EQ(TfrmCadUsuarios::MontaSistemasPermitidos({9, 1, 4}), QStringLiteral("1;4;9;"));
  EXPECT_EQ(TfrmCadUsuarios::MontaSistemasPermitidos({}), QString());
  // Systems without a box are kept after the boxes' ones.
  EXPECT_EQ(TfrmCadUsuarios::MontaSistemasPermitidos({10}, {2, 10}), QStringLiteral("10;2;"));
}

// Every screen that needs the super-user right, opened directly and through its area's table,
// with its refusal.
TEST_F(CadUsuarios, GuardedScreensRefuseAUserWhoIsNotASuperUser) {
  struct Tela {
    const char* classe;
    TZQTelasDaArea area;
    QString texto, titulo;
  };
  const QList<Tela> telas{
      {"TfrmCadUsuarios", TelasUsuarios(), QStringLiteral("Esta tela requer privilégios de super usuário!"),
       QStringLiteral("Acesso proibido!")},
      {"TfrmCadHospital", TelasInstituicoes(), QStringLiteral("Esta tela requer privilégios de super usuário"), {}}};
  for (const Tela& t : telas) {
    for (const bool super : {false, true}) {
      SCOPED_TRACE(std::string(t.classe) + (super ? " super" : " comum"));
      // The connected user is set before the form is created, because the form decides in its
      // construction whether it refuses to open.
      host->SetzqInfoUserConnected(TUserInfo{5, QStringLiteral("CLARA"), false, super, 3});
      // Both rounds share one recorder, so messages of the previous form must not be counted here.
      dialogs.Clear();
      // The form is made by the area's own factory entry, so a screen missing from the table fails
      // the test as well.
      const auto f = std::find_if(t.area.begin(), t.area.end(), [&](const TZQFabricaTela& e) {
        return qstrcmp(e.Classe, t.classe) == 0;
      });
      ASSERT_NE(f, t.area.end());
      auto* form = qobject_cast<TfrmModeloMdiChild*>(Keep(f->Cria(nullptr)));
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->AberturaRecusada(), !super);
      if (super) {
        EXPECT_EQ(dialogs.Count(), 0);
      } else {
        ASSERT_EQ(dialogs.Count(), 1);
        EXPECT_EQ(dialogs.Last().text, t.texto);
        EXPECT_EQ(dialogs.Last().caption, t.titulo);
        EXPECT_EQ(dialogs.Last().icon, DlgIcon::Warning);
        // No modal handler is queued: a refused form must return mrCancel without reaching the
        // modal runner, which would report an unexpected window.
        EXPECT_EQ(form->ShowModal(), mrCancel);
      }
    }
  }
}

TEST_F(CadUsuarios, SystemsAndSuperUserRightAreSavedWithTheUser) {
  auto* form = Abre();
  AbreUsuario(form, 5);
  // From '1;9;7;' the boxes of systems 1 and 9 are checked, and 7 has nowhere to appear.
  EXPECT_EQ(Caixas(form), (QList<bool>{true, false, false, true, false}));
  // No super-user row exists for this user yet, and that reads as not having the right.
  EXPECT_FALSE(form->chkSuperUsuario->isChecked());
  EXPECT_TRUE(form->chkSuperUsuario->isEnabled());
  EXPECT_EQ(form->lkpSubestoque->Display()->text(), QStringLiteral("FARMÁCIA CENTRAL"));

  form->chkSistemas[1]->setChecked(true);  // ZQFaturamento
  form->chkSuperUsuario->setChecked(true);
  // The checked boxes give 1, 4 and 9 in ascending order, then the kept 7 follows, which makes
  // "1;4;9;7;".
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // System 7 has no box here and is kept.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT SISTEMA_PERMITIDO FROM USUARIO WHERE COD = 5")).toString(),
            QStringLiteral("1;4;9;7;"));
  EXPECT_EQ(Config(QStringLiteral("USUARIO"), QStringLiteral("FL_SUPER_USUARIO"), 1, QStringLiteral("5")).toString(),
            QStringLiteral("T"));
  // A successful save empties the form, so the next lookup starts from cleared boxes.
  EXPECT_EQ(Caixas(form), (QList<bool>{false, false, false, false, false}));

  // Reopened and saved untouched, a text the boxes cannot show stays as it is.
  Exec(db(), QStringLiteral("UPDATE USUARIO SET SISTEMA_PERMITIDO = '1;10' WHERE COD = 5"));
  AbreUsuario(form, 5);
  EXPECT_TRUE(form->chkSuperUsuario->isChecked());
  EXPECT_EQ(Caixas(form), (QList<bool>{true, false, false, false, false}));
  // Parsing "1;10" yields only 1, so rebuilding the text from the boxes would store "1;" and lose
  // the rest. With the boxes untouched, the stored text must survive unchanged.
  Click(form->BitBtn1);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT SISTEMA_PERMITIDO FROM USUARIO WHERE COD = 5")).toString(),
            QStringLiteral("1;10"));
}

TEST_F(CadUsuarios, ANewUserNeedsASubStockAndMayBecomeTheDefaultUser) {
  auto* form = Abre();
  // Enter in the empty code field starts a new record and fills in a free code, which must lie
  // above the existing user 5.
  PressEnter(form->ZQDBEdtBtn1);
  Settle();
  const int cod = form->ZQDBEdtBtn1->Value().toInt();
  ASSERT_GT(cod, 5);
  EXPECT_TRUE(form->chkUsuarioPadrao->isVisible());
  Type(form->ZQDBEdit1, QStringLiteral("Suporte ZQ"));
  form->chkSistemas[0]->setChecked(true);
  form->chkUsuarioPadrao->setChecked(true);
  Click(form->BitBtn1);
  // The refused save shows one message, moves the focus to the field at fault and writes no row.
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("O subestoque é obrigatório, verifique!"));
  EXPECT_EQ(Focused(), form->lkpSubestoque);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE COD = %1").arg(cod)).toInt(), 0);

  dialogs.Clear();
  Type(form->lkpSubestoque, QStringLiteral("3"));
  Leave(form->lkpSubestoque);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // value(0) gives an empty list when the row is missing, so the comparison fails instead of
  // indexing past the end. The name was typed in mixed case and is expected in capitals.
  const QVariantList row = Rows(QStringLiteral("SELECT NOME, SISTEMA_PERMITIDO, FL_USUARIO_ACESSA_SISTEMA, "
                                               "DT_ACESSO IS NOT NULL FROM USUARIO WHERE COD = %1")
                                    .arg(cod))
                               .value(0);
  EXPECT_EQ(row, (QVariantList{QStringLiteral("SUPORTE ZQ"), QStringLiteral("1;"), QStringLiteral("T"), true}));
  // An unchecked super-user box is stored as an explicit 'F' rather than left without a row.
  EXPECT_EQ(Config(QStringLiteral("USUARIO"), QStringLiteral("FL_SUPER_USUARIO"), 1, QString::number(cod)).toString(),
            QStringLiteral("F"));
  // The default user is a single setting holding the user's code, not a mark on the user's row.
  EXPECT_EQ(Config(QStringLiteral("EMPRESA"), QStringLiteral("FL_ZQ_USER"), 1, QString()).toString(),
            QString::number(cod));

  // With a default user set, the box is gone, and that user's record cannot be opened.
  PressEnter(form->ZQDBEdtBtn1);
  Settle();
  EXPECT_FALSE(form->chkUsuarioPadrao->isVisible());
  // Drops the new record that Enter just started, so the lookup below begins on a cleared form.
  form->LimpaCadastro();
  AbreUsuario(form, cod);
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Este usuário não pode ser alterado, pois é o usuário padrão da ZQ "
                                                "Dudurudedov, verifique!"));
  // After the refusal the form stands on a new record with a different code, so a later save
  // cannot touch the protected user.
  EXPECT_TRUE(form->RegistroNovo());
  EXPECT_NE(form->ZQDBEdtBtn1->Value().toInt(), cod);
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
}

// The user row and its configuration values are one transaction.
TEST_F(CadUsuarios, AFailedRightWriteLeavesTheUserUnsaved) {
  auto* form = Abre();
  AbreUsuario(form, 5);
  Type(form->ZQDBEdit1, QStringLiteral("CLARA NOVA"));
  form->chkSuperUsuario->setChecked(true);
  // Only the write of the right fails. The update of the user row does not match this text and
  // goes through, so the old name below proves that it was rolled back.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("UPDATE OR INSERT INTO GLO_CONFIG_SYSTEM")); });
  Click(form->BitBtn1);
  // Removed before the checks, because they run SQL themselves and a failed ASSERT would leave the
  // fault active for later tests.
  sql::RemoverFalha();
  ASSERT_EQ(dialogs.Count(), 1);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível gravar o usuário:"))) << dialogs.Last().text.toStdString();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM USUARIO WHERE COD = 5")).toString(), QStringLiteral("CLARA D'ÁVILA"));
  // Invalid means that no row was written at all, not even one holding 'F'.
  EXPECT_FALSE(Config(QStringLiteral("USUARIO"), QStringLiteral("FL_SUPER_USUARIO"), 1, QStringLiteral("5")).isValid());
}

TEST_F(CadUsuarios, OwnRecordKeepsItsRightAndRefreshesTheHost) {
  auto* form = Abre();
  // User 1 is the one the fixture logs in, so this is the user's own record: neither the own right
  // nor the own password can be changed here.
  AbreUsuario(form, 1);
  EXPECT_FALSE(form->chkSuperUsuario->isEnabled());
  EXPECT_FALSE(form->BitBtnLimparSenha->isEnabled());
  Type(form->ZQDBEdit1, QStringLiteral("ADMINISTRADOR GERAL"));
  // A save without a sub-stock is refused, so one is chosen first.
  Type(form->lkpSubestoque, QStringLiteral("3"));
  Leave(form->lkpSubestoque);
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Count(), 0) << dialogs.Texts().join(QLatin1Char('|')).toStdString();
  // The host must show the new name without another login, and the refresh must not lose the
  // super-user right.
  EXPECT_EQ(host->GetzqInfoUserConnected().Nome, QStringLiteral("ADMINISTRADOR GERAL"));
  EXPECT_TRUE(host->GetzqInfoUserConnected().SuperUsuario);
}

TEST_F(CadUsuarios, ClearingAPasswordIsAuditedAndAsksForANewOneAtLogin) {
  QString erro;
  // The button is enabled only for a user who has a password, so one is set before the form loads
  // the record.
  ASSERT_TRUE(login::DefinirSenha(db(), 5, QStringLiteral("segredo1"), QStringLiteral("segredo1"), &erro))
      << erro.toStdString();
  ASSERT_EQ(login::Autenticar(db(), 5, QStringLiteral("segredo1"), 1), login::Resultado::Ok);
  auto* form = Abre();
  AbreUsuario(form, 5);
  ASSERT_TRUE(form->BitBtnLimparSenha->isEnabled());

  // "No" changes nothing.
  dialogs.Answer(DlgButton::No);
  Click(form->BitBtnLimparSenha);
  EXPECT_FALSE(Scalar(db(), QStringLiteral("SELECT SENHA FROM USUARIO WHERE COD = 5")).isNull());

  // A failed audit entry undoes the clearing.
  dialogs.Clear();
  dialogs.Answer(DlgButton::Yes);
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("GLO_LOG_EVENTO")); });
  Click(form->BitBtnLimparSenha);
  sql::RemoverFalha();
  // The two messages are the question and the error. The old password still logging in shows that
  // the clearing was undone along with the audit entry.
  ASSERT_EQ(dialogs.Count(), 2);
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível limpar a senha:")));
  EXPECT_EQ(login::Autenticar(db(), 5, QStringLiteral("segredo1"), 1), login::Resultado::Ok);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM GLO_LOG_EVENTO")).toInt(), 0);

  dialogs.Clear();
  dialogs.Answer(DlgButton::Yes);
  Click(form->BitBtnLimparSenha);
  ASSERT_EQ(dialogs.Count(), 2);
  EXPECT_EQ(dialogs.Messages()[0].text, QStringLiteral("Tem certeza que deseja limpar a senha deste usuário?\r\n"
                                                       "Esta atividade será registrada para referências futuras!"));
  EXPECT_EQ(dialogs.Messages()[0].icon, DlgIcon::Warning);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("A senha foi excluída com sucesso!"));
  EXPECT_FALSE(form->BitBtnLimparSenha->isEnabled());
  EXPECT_TRUE(Scalar(db(), QStringLiteral("SELECT SENHA FROM USUARIO WHERE COD = 5")).isNull());
  const QList<QVariantList> eventos = Rows(QStringLiteral("SELECT TITULO, DETALHE, CD_USUARIO FROM GLO_LOG_EVENTO"));
  // Exactly one entry: the failed attempt before left none behind.
  ASSERT_EQ(eventos.size(), 1);
  EXPECT_EQ(eventos[0][0].toString(), QStringLiteral("LIMPEZA DE SENHA DO USUARIO: 5 - CLARA D'ÁVILA"));
  // The detail is a block of four lines: computer, address, time in hours and minutes, and the
  // user who did it, who is the logged-in user 1 and not the cleared user 5.
  const QStringList linhas = eventos[0][1].toString().split(QStringLiteral("\r\n"));
  ASSERT_EQ(linhas.size(), 4);
  EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("Computador: ")));
  EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("        IP: ")));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^      Hora: \\d\\d:\\d\\d$")).match(linhas[2]).hasMatch());
  EXPECT_EQ(linhas[3], QStringLiteral("Usuario ZQ: 1 - ADMINISTRADOR"));
  // The audit text must not reveal the password that was removed.
  EXPECT_FALSE(eventos[0][1].toString().contains(QStringLiteral("segredo1")));
  EXPECT_EQ(eventos[0][2].toInt(), 1);

  // The next login takes the first-login path, and a later save of the row keeps it clear.
  EXPECT_EQ(login::Autenticar(db(), 5, QStringLiteral("segredo1"), 1), login::Resultado::SemSenha);
  // The form loaded this row while the password was still set, so a save that wrote back
  // everything it had loaded would restore it.
  Type(form->ZQDBEdit1, QStringLiteral("CLARA D'ÁVILA SOUZA"));
  Click(form->BitBtn1);
  EXPECT_TRUE(Scalar(db(), QStringLiteral("SELECT SENHA FROM USUARIO WHERE COD = 5")).isNull());
  // With the password cleared, a new one can be set without giving the old one.
  EXPECT_TRUE(login::DefinirSenha(db(), 5, QStringLiteral("novasenha"), QStringLiteral("novasenha"), &erro));
}
