#include "ZQBancoHost.h"
#include "ZQJanelaPrincipal.h"
#include "ZQModulo.h"
#include "ZQSchema.h"
#include "ZQScreenTest.h"
#include "ZQTestSupport.h"
#include "uModeloCadastro.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

using namespace zq;

namespace {
class HostTest : public test::DatabaseTest {};
class HostScreens : public test::ScreenTest {};
}

TEST_F(HostTest, CompanyDataIsCachedUntilCleaned) {
  test::Exec(db(), QStringLiteral("UPDATE EMPRESA SET FORNECEDOR = 'HOSPITAL A', UF = 'SC', CEP = '88000000', "
                                  "CD_CIDADE = 42, FL_CUSTO_REFERENCIA = 'T', ZQ_CODCLIENTE = 15 WHERE REGISTRO = 1"));
  TInfoEmpresa e = host->GetzqInfoEmpresa();
  EXPECT_EQ(e.RazaoSocial, QStringLiteral("HOSPITAL A"));
  EXPECT_EQ(e.UF, QStringLiteral("SC"));
  EXPECT_EQ(e.CdCidade, 42);
  EXPECT_TRUE(e.CustoReferencia);
  EXPECT_EQ(e.ZQCodCliente, 15);

  test::Exec(db(), QStringLiteral("UPDATE EMPRESA SET FORNECEDOR = 'HOSPITAL B' WHERE REGISTRO = 1"));
  EXPECT_EQ(host->GetzqInfoEmpresa().RazaoSocial, QStringLiteral("HOSPITAL A"));
  host->zqInfoEmpresaClean();
  EXPECT_EQ(host->GetzqInfoEmpresa().RazaoSocial, QStringLiteral("HOSPITAL B"));
}

TEST_F(HostTest, SessionHasUserSystemAndItsOwnLogId) {
  EXPECT_EQ(host->GetSistemaCorrente(), 1);
  const TUserInfo u = host->GetzqInfoUserConnected();
  EXPECT_EQ(u.Codigo, 1);
  EXPECT_EQ(u.Nome, QStringLiteral("ADMINISTRADOR"));
  EXPECT_TRUE(u.SuperUsuario);
  EXPECT_FALSE(u.UsuarioPadrao);
  const int first = host->GetLogId();
  EXPECT_GT(first, 0);
  EXPECT_EQ(test::Scalar(db(), QStringLiteral("SELECT CD_USUARIO FROM GLO_LOG_ACESSO WHERE CD_LOG = %1").arg(first)).toInt(), 1);

  // The super-user right is per system; the default user comes from FL_ZQ_USER.
  test::Exec(db(), QStringLiteral("INSERT INTO USUARIO (COD, NOME, SISTEMA_PERMITIDO) VALUES (5, 'CARLOS', '1;6;')"));
  test::Exec(db(), QStringLiteral("INSERT INTO GLO_CONFIG_SYSTEM (NM_TABELA, NM_CHAVE, NR_SISTEMA, CD_REGISTRO, VL_CONFIG) "
                                  "VALUES ('EMPRESA', 'FL_ZQ_USER', 1, '', '5')"));
  TZQConexaoPadrao outra(test::kConn);
  QString error;
  ASSERT_TRUE(outra.IniciarSessao(5, 6, &error)) << error.toStdString();
  EXPECT_GT(outra.GetLogId(), first);
  EXPECT_FALSE(outra.GetzqInfoUserConnected().SuperUsuario);
  EXPECT_TRUE(outra.GetzqInfoUserConnected().UsuarioPadrao);
  EXPECT_FALSE(outra.IniciarSessao(404, 1, &error));
  EXPECT_EQ(error, QStringLiteral("Usuário 404 não encontrado."));

  TUserInfo changed = u;
  changed.Nome = QStringLiteral("ADMIN");
  host->SetzqInfoUserConnected(changed);
  EXPECT_EQ(host->GetzqInfoUserConnected().Nome, QStringLiteral("ADMIN"));
  EXPECT_EQ(Host(), host.get());
}

TEST_F(HostTest, ClientRegistrationHookAnswersOrDeclines) {
  int code = -1;
  EXPECT_FALSE(host->CadastrarClienteHost(nullptr, &code));
  EXPECT_EQ(code, 0);
  host->handlesClientRegistration = true;
  host->clientToReturn = 321;
  EXPECT_TRUE(host->CadastrarClienteHost(nullptr, &code));
  EXPECT_EQ(code, 321);
  EXPECT_EQ(host->clientRegistrationCalls, 2);
}

TEST_F(HostTest, MenusListEveryScreenOfTheCatalogue) {
  TZQModulo modulo(QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("libZQPkgCadastros.so")));
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  {
    TZQJanelaPrincipal janela(modulo, QStringLiteral("teste"));
    janela.show();
    QStringList captions;
    for (QAction* menu : janela.menuBar()->actions())
      if (menu->menu())
        for (QAction* a : menu->menu()->actions())
          if (!a->objectName().isEmpty()) captions << a->objectName();
    int telas = 0;
    for (const auto& c : modulo.Catalogo()) {
      if (c.Tipo != ckTela && c.Tipo != ckAuxiliar) continue;
      ++telas;
      EXPECT_TRUE(captions.contains(QString::fromLatin1(c.Classe))) << c.Classe;
    }
    EXPECT_EQ(captions.size(), telas);

    // A screen this build does not have yet gives a notice, never a crash.
    QString notice;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        notice = box->text();
        box->accept();
      }
    });
    EXPECT_FALSE(janela.AbreTela(QStringLiteral("TfrmCadMaterial")));
    EXPECT_EQ(notice, QStringLiteral("Esta tela ainda não está disponível nesta versão."));
    // A notice other screens open with their own data says so.
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        notice = box->text();
        box->accept();
      }
    });
    EXPECT_FALSE(janela.AbreTela(QStringLiteral("TfrmMsgClienteJaCadastrado")));
    EXPECT_EQ(notice, QStringLiteral("Esta tela é aberta a partir de outra tela do sistema."));
  }
  modulo.Descarregar();
}

TEST(HostDatabase, DefaultDatabaseIsCreatedWithDemoData) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("sub/zqhost.fdb"));
  QString error;
  ASSERT_TRUE(host::PreparaBancoPadrao(path, &error)) << error.toStdString();
  ConnectionTarget t;
  t.path = path;
  ASSERT_TRUE(OpenDatabase(t, DbCredentials{}, QStringLiteral("padrao"), &error));
  {
    const QSqlDatabase db = QSqlDatabase::database(QStringLiteral("padrao"));
    EXPECT_TRUE(schema::HasDemo(db));
    EXPECT_EQ(schema::CurrentVersion(db), schema::LatestVersion());
    EXPECT_TRUE(host::ConfereVersao(QStringLiteral("padrao"), false, &error));
    test::Exec(db, QStringLiteral("INSERT INTO ZQ_SCHEMA_VERSAO (NR_VERSAO, NM_MIGRACAO, DT_APLICACAO) VALUES (%1, 'futura', CURRENT_TIMESTAMP)")
                       .arg(schema::LatestVersion() + 1));
    bool older = true;
    EXPECT_FALSE(host::ConfereVersao(QStringLiteral("padrao"), true, &error, &older));
    EXPECT_FALSE(older);
    EXPECT_TRUE(error.contains(QStringLiteral("mais nova")));
  }
  CloseDatabase(QStringLiteral("padrao"));
  // An existing file is left alone.
  EXPECT_TRUE(host::PreparaBancoPadrao(path, &error));
}

TEST_F(HostScreens, MenuOpensScreensInTheMdiAreaUnlessTheyRefuse) {
  TZQModulo modulo(QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("libZQPkgCadastros.so")));
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  {
    TZQJanelaPrincipal janela(modulo, QStringLiteral("teste"));
    janela.show();
    ASSERT_TRUE(janela.AbreTela(QStringLiteral("TfrmCadBanco")));
    ASSERT_EQ(janela.Area()->subWindowList().size(), 1);
    auto* banco = qobject_cast<TfrmModeloCadastro*>(janela.Area()->subWindowList().first()->widget());
    ASSERT_TRUE(banco);
    EXPECT_EQ(banco->windowTitle(), QStringLiteral("Cadastro de bancos"));
    // Typed into as a user does inside the main window.
    Show(&janela);
    Settle();
    PickInSearch(QStringLiteral("ITA"), 0);
    PressF6(banco->ZQDBEdtBtn1);
    EXPECT_EQ(banco->ZQDBEdit1->Value(), QStringLiteral("ITAÚ UNIBANCO S.A."));

    // A user without the super-user right: the screen says so and does not open.
    test::Exec(db(), QStringLiteral("INSERT INTO USUARIO (COD, NOME, SISTEMA_PERMITIDO) VALUES (9, 'COMUM', '1;')"));
    ASSERT_TRUE(host->IniciarSessao(9, 1, &error));
    EXPECT_FALSE(janela.AbreTela(QStringLiteral("TfrmCadParametroSistema")));
    EXPECT_EQ(dialogs.Texts(), QStringList{QStringLiteral("Esta tela requer privilégios de super usuário!")});
    Settle();
    EXPECT_EQ(janela.Area()->subWindowList().size(), 1);
    janela.Area()->closeAllSubWindows();
    Settle();
  }
  modulo.Descarregar();
}
