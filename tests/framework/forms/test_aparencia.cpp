// Every screen of the module as a clerk first sees it: mnemonics that reach one control
// each, a window that shows its fields and its title whole, CEP edits that take digits.
#include "forms/ZQAparencia.h"
#include "forms/ZQControls.h"
#include "host/ZQModulo.h"
#include "support/ZQScreenTest.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QDir>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabBar>

using namespace zq::test;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Shown, or only waiting on a tab page not shown.
bool Presente(const QWidget* w, const QWidget* janela) {
  for (; w && w != janela; w = w->parentWidget())
    if (w->isHidden() && !qobject_cast<QStackedWidget*>(w->parentWidget())) return false;
  return true;
}

// The mnemonics of the window's controls, each with the texts that carry it.
QMap<QString, QStringList> Atalhos(QWidget* janela) {
  QMap<QString, QStringList> atalhos;
  auto conta = [&](const QString& texto, const QWidget* w) {
    const QString k = QKeySequence::mnemonic(texto).toString(QKeySequence::PortableText);
    if (!k.isEmpty() && Presente(w, janela)) atalhos[k] << texto;
  };
  for (QAbstractButton* b : janela->findChildren<QAbstractButton*>()) conta(b->text(), b);
  for (QTabBar* t : janela->findChildren<QTabBar*>())
    for (int i = 0; i < t->count(); ++i) conta(t->tabText(i), t);
  for (QGroupBox* g : janela->findChildren<QGroupBox*>()) conta(g->title(), g);
  for (QLabel* l : janela->findChildren<QLabel*>())
    if (l->buddy()) conta(l->text(), l);
  return atalhos;
}

class Aparencia : public ScreenTest {};

}  // namespace

TEST_F(Aparencia, EveryScreenShowsItsTitleAndFieldsWholeAndNoMnemonicIsShared) {
  TZQModulo modulo(QDir(qEnvironmentVariable("ZQ_BIN_DIR")).filePath(QStringLiteral("libZQPkgCadastros.so")));
  QString error;
  ASSERT_TRUE(modulo.Carregar(&error)) << error.toStdString();
  // As the host shows a screen (a subwindow of its MDI area) and as a modal one shows.
  QMdiArea area;
  area.resize(1000, 700);
  Show(&area);
  int vistas = 0, ceps = 0;
  for (const TZQClasseCatalogo& c : modulo.Catalogo()) {
    for (const bool mdi : {true, false}) {
      const QString classe = QString::fromLatin1(c.Classe);
      SCOPED_TRACE(std::string(c.Classe) + (mdi ? " in the MDI area" : " on its own"));
      QWidget* tela = modulo.CriaTela(classe, nullptr);
      if (!tela) continue;  // not built in this module yet
      Keep(tela);
      if (tela->property("zqNaoAbrir").toBool()) continue;
      QWidget* janela = tela;
      if (mdi) {
        janela = area.addSubWindow(tela);
        tela->show();
        janela->show();
      } else {
        Show(tela);
      }
      Settle();
      ++vistas;

      const QMap<QString, QStringList> atalhos = Atalhos(tela);
      for (auto it = atalhos.cbegin(); it != atalhos.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.key().toStdString() << " is shared by "
                                        << it.value().join(QStringLiteral(" | ")).toStdString();
      const QSize minimo = tela->minimumSizeHint();
      EXPECT_GE(tela->width(), minimo.width());
      EXPECT_GE(tela->height(), minimo.height());
      EXPECT_FALSE(tela->windowTitle().isEmpty());
      EXPECT_GE(janela->width(), QFontMetrics(janela->font()).horizontalAdvance(tela->windowTitle()))
          << tela->windowTitle().toStdString();

      // A CEP takes digits (and the dash of "00000-000"), nothing else.
      for (TZQEdit* e : tela->findChildren<TZQEdit*>()) {
        const auto* dc = dynamic_cast<TZQDataControl*>(e);
        if (!dc || !dc->DataField().startsWith(QLatin1String("CEP"), Qt::CaseInsensitive)) continue;
        SCOPED_TRACE(dc->DataField().toStdString());
        // Plain edits and masked ones alike: compare what they hold without the mask's dash.
        const auto digitos = [e] { return QString(e->text()).remove(QRegularExpression(QStringLiteral("[-_]"))); };
        e->clear();
        e->insert(QStringLiteral("80420"));
        e->insert(QStringLiteral("A"));
        e->insert(QStringLiteral(" "));
        EXPECT_EQ(digitos(), QStringLiteral("80420"));
        e->insert(QStringLiteral("-090"));
        EXPECT_EQ(digitos(), QStringLiteral("80420090"));
        e->clear();
        ++ceps;
      }
      janela->close();
      Settle();
    }
  }
  EXPECT_GT(vistas, 0);
  EXPECT_GT(ceps, 0);
}

// Buttons keep theirs first, then tabs, group boxes, check boxes and labels; a taken letter is
// replaced by a free one of the text (a word's start first), a literal "&&" stays, a text
// with no free letter goes without, and a control hidden on purpose is left alone.
TEST(Atalhos, AClashIsResolvedByOrderAndTheRestKeepWhatTheScreenSet) {
  QWidget janela;
  auto* gravar = new QPushButton(QStringLiteral("&Gravar"), &janela);
  auto* excluir = new QPushButton(QStringLiteral("&Excluir"), &janela);
  auto* g = new QPushButton(QStringLiteral("&G"), &janela);
  auto* abas = new QTabWidget(&janela);
  abas->addTab(new QWidget, QStringLiteral("&Endereço"));
  abas->addTab(new QWidget, QStringLiteral("Con&vênios"));
  auto* ativo = new QCheckBox(QStringLiteral("Ativo"), &janela);
  auto* escondido = new QCheckBox(QStringLiteral("&Gravar tudo"), &janela);
  escondido->hide();
  auto* rotulo = new QLabel(QStringLiteral("Tinta && cor:"), &janela);
  rotulo->setBuddy(new QLineEdit(&janela));
  auto* semBuddy = new QLabel(QStringLiteral("Observação"), &janela);

  zq::DistribuiAtalhos(&janela);
  EXPECT_EQ(gravar->text(), QStringLiteral("&Gravar"));
  EXPECT_EQ(excluir->text(), QStringLiteral("&Excluir"));
  EXPECT_EQ(g->text(), QStringLiteral("G"));
  EXPECT_EQ(abas->tabText(0), QStringLiteral("E&ndereço"));
  EXPECT_EQ(abas->tabText(1), QStringLiteral("Con&vênios"));
  EXPECT_EQ(ativo->text(), QStringLiteral("&Ativo"));
  EXPECT_EQ(escondido->text(), QStringLiteral("&Gravar tudo"));
  EXPECT_EQ(rotulo->text(), QStringLiteral("&Tinta && cor:"));
  EXPECT_EQ(semBuddy->text(), QStringLiteral("Observação"));
}
