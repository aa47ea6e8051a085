// The kit form: the item list kept on the form and written with the kit, in one transaction.
#include "ProdutosTeste.h"
#include "data/ZQSql.h"
#include "forms/ZQDBGrid.h"
#include "products/uCadKits.h"

#include <QPushButton>
#include <QTest>

using namespace zq;
using namespace zq::test;

namespace {

class Kits : public ProdutosTeste {
 protected:
  void SetUp() override {
    ProdutosTeste::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS, FL_ATIVO) VALUES (3, 'SERINGA ANTIGA', 'MAT', 'F')"));
    Exec(db(), QStringLiteral("INSERT INTO PRODUTOS (CODIGO, NOME, TIPOBRAS) VALUES (4, 'AGULHA 25 X 7', 'MAT')"));
    form = Abre<TfrmCadKits>();
  }
  void NovoKit(const QString& nome) {
    PressEnter(form->ZQDBEdtBtn1);
    Settle();
    Type(form->ZQDBEdit1, nome);
  }
  void AbreKit(int kit) {
    Type(form->ZQDBEdtBtn1, QString::number(kit));
    Leave(form->ZQDBEdtBtn1);
    Settle();
  }
  void Adiciona(int produto, const QString& quantidade) {
    Type(form->lkpProduto, QString::number(produto));
    Leave(form->lkpProduto);
    Type(form->edtQuantidade, quantidade);
    Leave(form->edtQuantidade);
    Settle();
  }
  void Remove(int produto, DlgButton resposta = DlgButton::Yes) {
    TZQDataSet* itens = form->grdItens->DataSet();
    ASSERT_TRUE(itens->Locate(QStringLiteral("CD_PRODUTO"), {produto}));
    dialogs.Answer(resposta);
    form->actExcluirItem->trigger();
    Settle();
  }
  // "product x quantity" of the list as the grid shows it, top first.
  QStringList Lista() const {
    QStringList l;
    TZQDataSet* itens = form->grdItens->DataSet();
    for (int i = 0; i < itens->RecordCount(); ++i)
      l << QStringLiteral("%1x%2").arg(itens->RowValue(i, QStringLiteral("CD_PRODUTO")).toInt())
               .arg(itens->RowValue(i, QStringLiteral("QUANTIDADE")).toInt());
    return l;
  }
  // The stored items of a kit, by product.
  QStringList Gravados(int kit) const {
    QStringList l;
    for (const QVariantList& r :
         Rows(QStringLiteral("SELECT CODPROD, QUANTIDADE FROM ESTKIT_ITENS WHERE CODKIT = %1 ORDER BY CODPROD").arg(kit)))
      l << QStringLiteral("%1x%2").arg(r.value(0).toInt()).arg(r.value(1).toInt());
    return l;
  }
  int KitSalvo() {
    Exec(db(), QStringLiteral("INSERT INTO ESTKIT (CODIGO, NOME) VALUES (7, 'KIT CURATIVO')"));
    Exec(db(), QStringLiteral("INSERT INTO ESTKIT_ITENS (CODIGO, CODKIT, CODPROD, QUANTIDADE) VALUES (GEN_ID(GEN_ESTKIT, 1), 7, 1, 4)"));
    Exec(db(), QStringLiteral("INSERT INTO ESTKIT_ITENS (CODIGO, CODKIT, CODPROD, QUANTIDADE) VALUES (GEN_ID(GEN_ESTKIT, 1), 7, 2, 1)"));
    return 7;
  }
  TfrmCadKits* form = nullptr;
};

TEST_F(Kits, ANewKitIsSavedWithItsItems) {
  NovoKit(QStringLiteral("kit punção"));
  const int kit = form->ZQDBEdtBtn1->text().toInt();
  ASSERT_GT(kit, 0);
  Adiciona(1, QStringLiteral("3"));
  EXPECT_EQ(Focused(), form->lkpProduto) << "the focus goes back to the product";
  EXPECT_TRUE(form->lkpProduto->text().isEmpty());
  EXPECT_TRUE(form->edtQuantidade->text().isEmpty());
  Adiciona(4, QStringLiteral("2"));
  Adiciona(1, QStringLiteral("9"));  // already in the kit: left as it is, without a word
  EXPECT_EQ(Lista(), (QStringList{QStringLiteral("4x2"), QStringLiteral("1x3")}));
  EXPECT_EQ(form->lblTotal->text(), QStringLiteral("Total de produtos no kit: 2."));
  EXPECT_EQ(Gravados(kit), QStringList()) << "nothing is written before the save";
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM ESTKIT WHERE CODIGO = %1").arg(kit)).toString(), QStringLiteral("KIT PUNÇÃO"));
  EXPECT_EQ(Gravados(kit), (QStringList{QStringLiteral("1x3"), QStringLiteral("4x2")}));
  // The form is empty again, and so is its list.
  EXPECT_TRUE(form->Itens().isEmpty());
  EXPECT_EQ(form->lblTotal->text(), QStringLiteral("Total de produtos no kit: 0."));
  AbreKit(kit);
  EXPECT_EQ(Lista(), (QStringList{QStringLiteral("4x2"), QStringLiteral("1x3")})) << "read back in the order shown";
}

// Items removed, given again with another quantity and added are written only by the save,
// as one change; a removal the user does not save leaves the kit as it was.
TEST_F(Kits, ChangesToTheListAreWrittenOnlyBySaving) {
  const int kit = KitSalvo();
  AbreKit(kit);
  ASSERT_EQ(Lista(), (QStringList{QStringLiteral("2x1"), QStringLiteral("1x4")}));
  Remove(2, DlgButton::No);
  EXPECT_EQ(Lista().size(), 2);
  Remove(2);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Deseja realmente excluir este item?"));
  EXPECT_EQ(Lista(), QStringList{QStringLiteral("1x4")});
  EXPECT_EQ(Gravados(kit), (QStringList{QStringLiteral("1x4"), QStringLiteral("2x1")})) << "removed only by the save";
  // Closing asks before the change is dropped; the kit stays as stored.
  dialogs.Answer(DlgButton::Yes);
  form->close();
  Settle();
  EXPECT_EQ(dialogs.Last().text,
            QStringLiteral("As alterações deste registro ainda não foram gravadas e serão perdidas. Deseja continuar?"));
  form = Abre<TfrmCadKits>();
  AbreKit(kit);
  EXPECT_EQ(Lista().size(), 2);

  Remove(1);
  Remove(2);
  Adiciona(2, QStringLiteral("6"));  // removed and given again: updated, not inserted again
  Adiciona(4, QStringLiteral("1"));
  const int codigoDo2 =
      Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTKIT_ITENS WHERE CODKIT = %1 AND CODPROD = 2").arg(kit)).toInt();
  dialogs.Clear();
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Gravados(kit), (QStringList{QStringLiteral("2x6"), QStringLiteral("4x1")}));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTKIT_ITENS WHERE CODKIT = %1 AND CODPROD = 2").arg(kit)).toInt(),
            codigoDo2);
}

TEST_F(Kits, RefusalsLeaveTheListAndTheDatabaseAsTheyWere) {
  NovoKit(QStringLiteral("KIT VAZIO"));
  const int kit = form->ZQDBEdtBtn1->text().toInt();
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QStringLiteral("O Kit não apresenta  nenhum item, não pode ser gravado, verifique!"));
  EXPECT_EQ(dialogs.Last().kind, DlgKind::Warning);
  Settle();
  EXPECT_EQ(Focused(), form->lkpProduto);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTKIT WHERE CODIGO = %1").arg(kit)).toInt(), 0);

  struct Caso {
    int produto;
    const char* quantidade;
    const char* mensagem;
    bool focoNaQuantidade;
  };
  const Caso casos[] = {
      {1, "2,5", "A quantidade deve ser um número inteiro maior que zero, verifique!",
       true},
      {1, "0", "A quantidade deve ser um número inteiro maior que zero, verifique!",
       true},
      {1, "-3", "A quantidade deve ser um número inteiro maior que zero, verifique!",
       true},
      {9, "1", "Produto não localizado, verifique!", false},
      {3, "1", "Este produto encontra-se desativado, verifique!",
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.produto) + " " + c.quantidade);
    dialogs.Clear();
    Adiciona(c.produto, QString::fromUtf8(c.quantidade));
    EXPECT_EQ(dialogs.Texts().value(0), QString::fromUtf8(c.mensagem));
    EXPECT_TRUE(form->Itens().isEmpty());
    EXPECT_EQ(Focused(), c.focoNaQuantidade ? static_cast<QWidget*>(form->edtQuantidade) : form->lkpProduto);
    form->lkpProduto->clear();
    form->edtQuantidade->clear();
  }

  // What is left in the entry row is not dropped silently: a quantity without a product is
  // refused on leaving it, a product without a quantity or a text that is no number by the save.
  dialogs.Clear();
  Type(form->edtQuantidade, QStringLiteral("2"));
  Leave(form->edtQuantidade);
  Settle();
  EXPECT_EQ(Joined(), QStringLiteral("Informe o produto, verifique!"));
  EXPECT_EQ(Focused(), form->lkpProduto);
  form->edtQuantidade->clear();
  Adiciona(4, QStringLiteral("1"));
  ASSERT_EQ(form->Itens().size(), 1);
  for (const char* entrada : {"", "O'Brien'; DROP TABLE X--"}) {
    SCOPED_TRACE(entrada);
    Type(form->lkpProduto, QStringLiteral("1"));
    Leave(form->lkpProduto);
    Type(form->edtQuantidade, QString::fromUtf8(entrada));
    dialogs.Clear();
    Click(form->BitBtn1);
    Settle();
    EXPECT_EQ(dialogs.Texts().value(0),
              *entrada ? QStringLiteral("O valor \"O'Brien'; DROP TABLE X--\" não é um número válido para o campo \"Quantidade\", verifique!")
                       : QStringLiteral("Informe a quantidade do produto, verifique!"))
        << Joined().toStdString();
    EXPECT_EQ(Focused(), form->edtQuantidade);
    EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTKIT WHERE CODIGO = %1").arg(kit)).toInt(), 0);
  }
}

// A kit and its items are one save: an item that cannot be written undoes the kit too, and
// the form keeps the typing and the list for another try.
TEST_F(Kits, AFailedItemWriteUndoesTheWholeSave) {
  NovoKit(QStringLiteral("KIT PARTO"));
  const int kit = form->ZQDBEdtBtn1->text().toInt();
  Adiciona(1, QStringLiteral("2"));
  Adiciona(4, QStringLiteral("5"));
  int inserts = 0;
  sql::InjetarFalha([&inserts](const QString& s) { return s.startsWith(QStringLiteral("INSERT INTO ESTKIT_ITENS")) && ++inserts == 2; });
  Click(form->BitBtn1);
  sql::RemoverFalha();
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível gravar o registro; nada foi gravado:")))
      << Joined().toStdString();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTKIT WHERE CODIGO = %1").arg(kit)).toInt(), 0);
  EXPECT_EQ(Gravados(kit), QStringList());
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("KIT PARTO"));
  EXPECT_EQ(Lista(), (QStringList{QStringLiteral("4x5"), QStringLiteral("1x2")}));
  dialogs.Clear();
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Gravados(kit), (QStringList{QStringLiteral("1x2"), QStringLiteral("4x5")}));
}

// An item changed by another workstation since the kit was opened is not overwritten.
TEST_F(Kits, AnItemChangedElsewhereIsNotOverwritten) {
  const int kit = KitSalvo();
  AbreKit(kit);
  Remove(1);
  Adiciona(1, QStringLiteral("10"));
  Type(form->ZQDBEdit1, QStringLiteral("KIT CURATIVO GRANDE"));
  Exec(db(), QStringLiteral("UPDATE ESTKIT_ITENS SET QUANTIDADE = 8 WHERE CODKIT = %1 AND CODPROD = 1").arg(kit));
  Click(form->BitBtn1);
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("alterados por outra estação de trabalho"))) << Joined().toStdString();
  EXPECT_EQ(Gravados(kit), (QStringList{QStringLiteral("1x8"), QStringLiteral("2x1")}));
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM ESTKIT WHERE CODIGO = %1").arg(kit)).toString(), QStringLiteral("KIT CURATIVO"));
}

TEST_F(Kits, AnItemRemovedHereAndChangedElsewhereIsKept) {
  const int kit = KitSalvo();
  AbreKit(kit);
  Remove(1);
  Exec(db(), QStringLiteral("UPDATE ESTKIT_ITENS SET QUANTIDADE = 8 WHERE CODKIT = %1 AND CODPROD = 1").arg(kit));
  Click(form->BitBtn1);
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("alterados por outra estação de trabalho"))) << Joined().toStdString();
  EXPECT_EQ(Gravados(kit), (QStringList{QStringLiteral("1x8"), QStringLiteral("2x1")}));

  // The removal stays on the screen; once the other workstation removed the item too, the
  // save goes through.
  EXPECT_EQ(Lista(), QStringList{QStringLiteral("2x1")});
  Exec(db(), QStringLiteral("DELETE FROM ESTKIT_ITENS WHERE CODKIT = %1 AND CODPROD = 1").arg(kit));
  dialogs.Clear();
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Gravados(kit), QStringList{QStringLiteral("2x1")});
}

TEST_F(Kits, DeletingAKitDeletesItsItems) {
  const int kit = KitSalvo();
  AbreKit(kit);
  dialogs.Answer(DlgButton::Yes);
  Click(form->BitBtn2);
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTKIT")).toInt(), 0);
  EXPECT_EQ(Gravados(kit), QStringList());
  EXPECT_TRUE(form->Itens().isEmpty());
}

TEST_F(Kits, CtrlEnterOnTheProductGoesToSave) {
  NovoKit(QStringLiteral("KIT"));
  Focus(form->lkpProduto);
  PressCtrlEnter(form->lkpProduto);
  Settle();
  EXPECT_EQ(Focused(), form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
}

// The item list takes the height the window gains.
TEST_F(Kits, TheItemListGrowsWithTheWindow) {
  const int antes = form->grdItens->height();
  form->resize(form->width(), form->height() + 200);
  Settle();
  EXPECT_GE(form->grdItens->height(), antes + 190);
}

// A kit typed by the keyboard alone: Enter moves from field to field (the "Ativo" box too),
// each product joins the list on Enter after its quantity, Ctrl+Enter goes to save.
TEST_F(Kits, AKitIsTypedWithEnterFromFieldToField) {
  Focus(form->ZQDBEdtBtn1);
  const auto digita = [](const QString& texto) {
    if (!texto.isEmpty()) QTest::keyClicks(Focused(), texto);
    QTest::keyClick(Focused(), Qt::Key_Return);
    Settle();
  };
  digita(QString());
  EXPECT_EQ(Focused(), form->ZQDBEdit1);
  digita(QStringLiteral("KIT TECLADO"));
  EXPECT_EQ(Focused(), form->chkAtivo);
  digita(QString());
  EXPECT_EQ(Focused(), form->lkpProduto);
  digita(QStringLiteral("1"));
  EXPECT_EQ(Focused(), form->edtQuantidade);
  digita(QStringLiteral("2"));
  EXPECT_EQ(Focused(), form->lkpProduto);
  digita(QStringLiteral("4"));
  digita(QStringLiteral("3"));
  EXPECT_EQ(Lista(), (QStringList{QStringLiteral("4x3"), QStringLiteral("1x2")}));
  PressCtrlEnter(form->lkpProduto);
  ASSERT_EQ(Focused(), form->BitBtn1);
  QTest::keyClick(form->BitBtn1, Qt::Key_Space);
  Settle();
  const int kit = Scalar(db(), QStringLiteral("SELECT CODIGO FROM ESTKIT WHERE NOME = 'KIT TECLADO'")).toInt();
  ASSERT_GT(kit, 0);
  EXPECT_EQ(Gravados(kit), (QStringList{QStringLiteral("1x2"), QStringLiteral("4x3")}));
  EXPECT_EQ(Joined(), QString());
}

}  // namespace

// A product added here that another workstation added to the same kit meanwhile: the save
// is refused as a change made elsewhere (not as a raw key error), and nothing is written.
TEST_F(Kits, AnItemAddedHereAndElsewhereIsToldAsAChangeElsewhere) {
  const int kit = KitSalvo();
  AbreKit(kit);
  Adiciona(4, QStringLiteral("2"));
  Exec(db(), QStringLiteral("INSERT INTO ESTKIT_ITENS (CODIGO, CODKIT, CODPROD, QUANTIDADE) VALUES (GEN_ID(GEN_ESTKIT, 1), %1, 4, 5)").arg(kit));
  Click(form->BitBtn1);
  EXPECT_EQ(Gravados(kit), (QStringList{QStringLiteral("1x4"), QStringLiteral("2x1"), QStringLiteral("4x5")}));
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("alterados por outra estação de trabalho"))) << Joined().toStdString();
}
