/*
 * Loads a plugin library into the test process and checks which class names the shared registry
 * holds while it is loaded and after it is unloaded. That registry is one instance for the whole
 * process, so a test that left the library loaded would spoil the next one run beside it. The host
 * program is also run as a child, and its printed list must match the same names. Library and host
 * are looked up in the directory given by ZQ_BIN_DIR.
 */
#include "forms/ZQClassRegistry.h"
#include "host/ZQModulo.h"
#include "support/ZQTestSupport.h"

#include <QDir>
#include <QProcess>
#include <QWidget>
#include <memory>

using namespace zq;

namespace {

// Kept in registration order, because the registry and the host output are compared with it
// element by element; the catalogue test sorts a copy first.
const QStringList kDez = {
    QStringLiteral("TfrmCadClientes"),      QStringLiteral("TfrmCadConvenios"),
    QStringLiteral("TfrmCadEspecialidade"), QStringLiteral("TfrmCadHospital"),
    QStringLiteral("TfrmCadMedicos"),       QStringLiteral("TfrmCadSetor"),
    QStringLiteral("TfrmCadTabelaPorte"),   QStringLiteral("TfrmCadTabelaItensMontar"),
    QStringLiteral("TfrmCadTaxaSadtHospital"), QStringLiteral("TfrmCadTipoQuarto"),
};

QString moduloPath() { return QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("libZQPkgCadastros.so")); }

}  // namespace

TEST(Module, LoadRegistersTheTenInOrderAndUnloadRemovesThem) {
  ClassRegistry& reg = ClassRegistry::instance();
  ASSERT_TRUE(reg.RegisteredNames().isEmpty());
  {
    TZQModulo modulo(moduloPath());
    QString error;
    ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
    EXPECT_EQ(reg.RegisteredNames(), kDez);
    // The module can build this class but registers no name for it, so FindClass misses it even
    // while CreateForm succeeds.
    EXPECT_FALSE(reg.FindClass(QStringLiteral("TfrmCadBanco")));
    EXPECT_TRUE(reg.FindClass(QStringLiteral("TfrmCadSetor")));

    // A second load in the same process registers nothing again.
    TZQModulo outro(moduloPath());
    ASSERT_TRUE(outro.Carregar(&error)) << error.toStdString();
    EXPECT_EQ(reg.RegisteredNames(), kDez);
    outro.Descarregar();
    EXPECT_EQ(reg.RegisteredNames(), kDez);  // still loaded by the first
    // Two loads need two unloads: this second one is what takes the names away.
    modulo.Descarregar();
    for (const QString& name : kDez) EXPECT_FALSE(reg.FindClass(name)) << name.toStdString();

    // Load, unload, load again: each class exactly once.
    ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
    EXPECT_EQ(reg.RegisteredNames(), kDez);
    modulo.Descarregar();
  }
  EXPECT_TRUE(reg.RegisteredNames().isEmpty());
}

TEST(Module, CatalogueListsEveryClass) {
  TZQModulo modulo(moduloPath());
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  const auto cat = modulo.Catalogo();
  // The five kinds counted below add up to this total, 51 + 4 + 2 + 1 + 1 = 59, so an entry of
  // another kind would leave a count short.
  ASSERT_EQ(cat.size(), 59);
  int telas = 0, auxiliares = 0, bases = 0, frames = 0, classes = 0;
  QStringList registradas, nomes;
  for (const auto& c : cat) {
    nomes << QString::fromLatin1(c.Classe);
    switch (c.Tipo) {
      case ckTela: ++telas; break;
      case ckAuxiliar: ++auxiliares; break;
      case ckFormBase: ++bases; break;
      case ckFrame: ++frames; break;
      case ckClasse: ++classes; break;
    }
    if (c.Registrada) registradas << QString::fromLatin1(c.Classe);
    EXPECT_GE(c.Subsistema, 1);
    EXPECT_LE(c.Subsistema, 11);
    EXPECT_FALSE(modulo.NomeSubsistema(c.Subsistema).isEmpty());
    if (c.Tipo == ckTela || c.Tipo == ckAuxiliar) {
      EXPECT_STRNE(c.Caption, "") << c.Classe;
    }
  }
  EXPECT_EQ(telas, 51);
  EXPECT_EQ(auxiliares, 4);
  EXPECT_EQ(bases, 2);
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(classes, 1);
  // As many distinct names as entries means no class is listed twice.
  EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), 59);
  std::sort(registradas.begin(), registradas.end());
  QStringList dez = kDez;
  std::sort(dez.begin(), dez.end());
  EXPECT_EQ(registradas, dez);
  modulo.Descarregar();
}

TEST(Module, HostListsTheRegisteredClasses) {
  QProcess p;
  p.start(QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("zqhost")), {QStringLiteral("--list-registered")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  // A final newline would otherwise yield an empty eleventh entry.
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines, kDez);
}

// The screens the module builds without registering them by name are created through the
// registry while it is loaded (stock screens open other areas' screens so), and no longer
// once it is unloaded.
class ModuleScreens : public zq::test::DatabaseTest {};

TEST_F(ModuleScreens, RegistryCreatesTheModulesOtherScreensWhileLoaded) {
  ClassRegistry& reg = ClassRegistry::instance();
  const QString banco = QStringLiteral("TfrmCadBanco");
  EXPECT_EQ(reg.CreateForm(banco, nullptr), nullptr);
  TZQModulo modulo(moduloPath());
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  {
    // The widget must be destroyed before the unload below, since its code leaves with the
    // library; the end of this block sees to that.
    std::unique_ptr<QWidget> tela(reg.CreateForm(banco, nullptr));
    ASSERT_TRUE(tela);
    EXPECT_STREQ(tela->metaObject()->className(), "TfrmCadBanco");
    EXPECT_EQ(reg.CreateForm(QStringLiteral("TfrmQueNaoExiste"), nullptr), nullptr);
  }
  modulo.Descarregar();
  EXPECT_EQ(reg.CreateForm(banco, nullptr), nullptr);
}
