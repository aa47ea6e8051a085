// The host's Portuguese desktop: Qt's own texts and the Brazilian formats.

#include "host/ZQPortugues.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Installs Portuguese on the running application, then compares captions that Qt itself supplies,
// and the default QLocale's output, with fixed texts; semAtalho drops the & shortcut marks so
// captions compare as plain words.
QString semAtalho(QString texto) { return texto.remove(QLatin1Char('&')); }

}  // namespace

TEST(Portugues, QtTextsAndFormatsArePortugueseWhateverTheSystemLocale) {
  ASSERT_TRUE(zq::host::InstalaPortugues(*QCoreApplication::instance()));

  QMessageBox box(QMessageBox::Question, QStringLiteral("ZQ"), QStringLiteral("?"), QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(semAtalho(box.button(QMessageBox::Yes)->text()), QStringLiteral("Sim"));
  EXPECT_EQ(semAtalho(box.button(QMessageBox::No)->text()), QStringLiteral("Não"));

  QLineEdit edit;
  // The caller owns the menu Qt returns, hence the unique_ptr.
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList itens;
  // An action's text may carry its key after a tab; only the part before it is kept.
  for (const QAction* a : menu->actions()) itens << semAtalho(a->text()).section(QLatin1Char('\t'), 0, 0);
  EXPECT_TRUE(itens.contains(QStringLiteral("Copiar"))) << itens.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(itens.contains(QStringLiteral("Colar"))) << itens.join(QLatin1Char('|')).toStdString();

  EXPECT_EQ(QLocale().toString(1234.5, 'f', 2), QStringLiteral("1.234,50"));
  EXPECT_EQ(QLocale().toString(QDate(2026, 3, 9), QLocale::ShortFormat), QStringLiteral("09/03/2026"));
  // Qt numbers weekdays from 1, Monday.
  EXPECT_EQ(QLocale().dayName(1), QStringLiteral("segunda-feira"));
}
