// The structure screens reached as the host reaches them: by registered name after loading
// the module, and through the module's own table of screens.
#include "ZQEstruturaFixture.h"
#include "forms/ZQClassRegistry.h"
#include "forms/uModeloCadastro.h"
#include "host/ZQModulo.h"

#include <QDir>

using namespace zq;
using namespace zq::test;

namespace {

class ModuloEstrutura : public EstruturaTest {
 protected:
  void SetUp() override {
    EstruturaTest::SetUp();
    QString erro;
    ASSERT_TRUE(modulo.Carregar(&erro)) << erro.toStdString();
  }
  void TearDown() override {
    EstruturaTest::TearDown();  // the screens go before the library
    modulo.Descarregar();
  }
  TZQModulo modulo{QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("libZQPkgCadastros.so"))};
};

TEST_F(ModuloEstrutura, RegisteredSectorAndRoomTypeScreensAreCreatedByNameAndWork) {
  struct Caso {
    const char* classe;
    const char* chave;
    const char* nome;
  };
  for (const Caso& c : {Caso{"TfrmCadSetor", "1", "ALA A"}, Caso{"TfrmCadTipoQuarto", "2", "SUITE ANTIGA"}}) {
    SCOPED_TRACE(c.classe);
    const FormFactory cria = ClassRegistry::instance().FindClass(QString::fromLatin1(c.classe));
    ASSERT_TRUE(cria);
    QWidget* w = Keep(cria(nullptr));
    ASSERT_TRUE(w);
    EXPECT_STREQ(w->metaObject()->className(), c.classe);
    // The created screen is the real one: its key opens the row.
    auto* f = static_cast<TfrmModeloCadastro*>(w);
    Show(f);
    Type(f->ZQDBEdtBtn1, QString::fromLatin1(c.chave));
    Leave(f->ZQDBEdtBtn1);
    EXPECT_EQ(f->ZQDataSet1->State(), TDataSetState::dsEdit);
    EXPECT_EQ(f->ZQDBEdit1->Value(), QString::fromLatin1(c.nome));
  }
}

TEST_F(ModuloEstrutura, EveryStructureScreenOfTheCatalogueIsBuilt) {
  int telas = 0;
  for (const TZQClasseCatalogo& c : modulo.Catalogo()) {
    if (c.Subsistema != 9 || c.Tipo != ckTela) continue;
    ++telas;
    QWidget* w = Keep(modulo.CriaTela(QString::fromLatin1(c.Classe), nullptr));
    ASSERT_TRUE(w) << c.Classe;
    EXPECT_STREQ(w->metaObject()->className(), c.Classe);
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.Caption)) << c.Classe;
  }
  EXPECT_GE(telas, 6);
}

}  // namespace
