// The base form of the stock screens: it forwards to the engine, shows the engine's messages
// as information dialogs, and runs a wide reprocessing under a modal progress dialog whose
// Cancel stops the work between sub-stocks.

#include "EstoqueTeste.h"
#include "inventory/uModeloFormMateriais.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using namespace zq::test;

namespace {
const QDate kNov(2025, 11, 5);
}

TEST_F(EstoqueTeste, JanelaEncaminhaEProgressoModalCancelaEntreSubestoques) {
  const int dev = NotaDevolucao(1, 2, 1, kNov);
  Entrada(1, 1, 10, 4.0, kNov);
  Entrada(1, 2, 5, 4.0, kNov);
  Exec(db(), QStringLiteral("UPDATE ESTPRODUTOESTOQUE SET QUANTIDADE = 999"));
  TfrmModeloFormMateriais tela;
  EXPECT_FALSE(tela.ExcluiDoEstoque(dev));
  ASSERT_EQ(dialogs->Count(), 1);
  EXPECT_EQ(dialogs->Last().text, QStringLiteral("Não é possível excluir esta nota fiscal"));
  EXPECT_EQ(dialogs->Last().kind, zq::DlgKind::Information);

  bool modal = false, comCancelar = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    modal = dlg->isVisible() && dlg->windowModality() == Qt::ApplicationModal;
    for (QPushButton* b : dlg->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Cancelar")) {
        comCancelar = true;
        b->click();
      }
  });
  QProgressBar subestoques, produtos;
  EXPECT_FALSE(tela.ReprocessaEstoque(2025, 11, &subestoques, &produtos));
  EXPECT_TRUE(modal);
  EXPECT_TRUE(comCancelar);
  EXPECT_TRUE(tela.Motor().Cancelado());
  EXPECT_EQ(produtos.value(), produtos.maximum());
  EXPECT_EQ(subestoques.value(), 1);
  EXPECT_EQ(subestoques.maximum(), 2);
  // Sub-stock 1 was rebuilt whole, sub-stock 2 not at all.
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 1, 2025, 11)->quantidade, 10);
  EXPECT_DOUBLE_EQ(SaldoGravado(1, 2, 2025, 11)->quantidade, 999);
  // A rebuilt sub-stock holds a row for every product of the month (as sub-stock 1 now does).
  EXPECT_TRUE(SaldoGravado(2, 1, 2025, 11).has_value());
  EXPECT_FALSE(SaldoGravado(2, 2, 2025, 11).has_value());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
