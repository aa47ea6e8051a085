// The minimum-stock screen: the grid of one sub-stock, written whole or not at all, and its
// filters.
#include "ProdutosTeste.h"
#include "data/ZQSql.h"
#include "forms/ZQLockup.h"
#include "products/uCadEstoqueMinimoProduto.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>

using namespace zq;
using namespace zq::test;

namespace {

class EstoqueMinimo : public ProdutosTeste {
 protected:
  void SetUp() override {
    ProdutosTeste::SetUp();
    for (const char* sql : {
             "INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, CD_UNIDADE, "
             "FL_MAT_MED, DT_CADASTRO, FL_STATUS) VALUES (3, 'ÉTER', '2.01', 'FRASCO 1 L', 'UN', 'MED', '01.01.2020', 'F')",
             "INSERT INTO EST_PRODUTOS_HOSPITAL (CD_PRODUTO_HOSP, NM_PRODUTO, CD_GRUPO, APRESENTACAO, CD_UNIDADE, "
             "FL_MAT_MED, DT_CADASTRO) VALUES (4, 'SORO FISIOLÓGICO 0,9%', '2.01', 'FRASCO 500 ML', 'UN', 'MED', '01.01.2020')",
             "INSERT INTO EST_ESTOQUE_MINIMO (CD_SUBESTOQUE, CD_PRODUTO, QT_MINIMA, FL_STATUS) VALUES (1, 2, 10, 'T')",
             "INSERT INTO EST_ESTOQUE_MINIMO (CD_SUBESTOQUE, CD_PRODUTO, QT_MINIMA, FL_STATUS) VALUES (2, 1, 5, 'F')",
             "UPDATE PRODUTOS SET CD_PRODUTO_HOSP = CODIGO",
         })
      Exec(db(), QString::fromUtf8(sql));
    form = Abre<TfrmCadEstoqueMinimoProduto>();
  }
  void Carrega(int subestoque) {
    Type(form->lkpSubestoque, QString::number(subestoque));
    Leave(form->lkpSubestoque);
    Settle();
  }
  TZQDataSet* Grade() const { return form->cdsGrid; }
  // The visible rows as "reference:minimum:status".
  QStringList Linhas() const {
    QStringList l;
    for (int i = 0; i < Grade()->RecordCount(); ++i)
      l << QStringLiteral("%1:%2:%3")
               .arg(Grade()->RowValue(i, QStringLiteral("CD_PRODUTO")).toInt())
               .arg(Grade()->RowValue(i, QStringLiteral("QT_MINIMA")).toDouble())
               .arg(Grade()->RowValue(i, QStringLiteral("FL_STATUS")).toString());
    return l;
  }
  int Linha(int referencia) const {
    for (int i = 0; i < Grade()->RecordCount(); ++i)
      if (Grade()->RowValue(i, QStringLiteral("CD_PRODUTO")).toInt() == referencia) return i;
    return -1;
  }
  QModelIndex Celula(int referencia, const char* campo) const {
    return form->grdProdutos->model()->index(Linha(referencia), form->grdProdutos->ColumnOf(QString::fromLatin1(campo)));
  }
  // Types a minimum into the cell as the grid's editor hands it over.
  void DigitaMinimo(int referencia, const QString& texto) {
    const QModelIndex i = Celula(referencia, "QT_MINIMA");
    ASSERT_TRUE(i.isValid());
    auto* delegate = qobject_cast<QStyledItemDelegate*>(form->grdProdutos->itemDelegateForIndex(i));
    ASSERT_TRUE(delegate);
    QLineEdit editor;
    editor.setText(texto);
    delegate->setModelData(&editor, form->grdProdutos->model(), i);
  }
  void AlternaAtivo(int referencia) {
    form->grdProdutos->setCurrentIndex(Celula(referencia, "FL_STATUS"));
    QTest::keyClick(form->grdProdutos, Qt::Key_Space);
  }
  // The stored rows as "sub-stock:reference:minimum:status".
  QStringList Gravados() const {
    QStringList l;
    for (const QVariantList& r : Rows(QStringLiteral("SELECT CD_SUBESTOQUE, CD_PRODUTO, QT_MINIMA, FL_STATUS FROM "
                                                     "EST_ESTOQUE_MINIMO ORDER BY 1, 2")))
      l << QStringLiteral("%1:%2:%3:%4").arg(r.value(0).toInt()).arg(r.value(1).toInt()).arg(r.value(2).toDouble()).arg(r.value(3).toString());
    return l;
  }
  void Grava() {
    dialogs.Answer(DlgButton::Yes);
    Click(form->btnGravar);
    Settle();
  }
  TfrmCadEstoqueMinimoProduto* form = nullptr;
};

// Every active reference, by presentation, with the sub-stock's own minimum: 0 and active
// when it has none; the other sub-stock's rows and inactive references stay out.
TEST_F(EstoqueMinimo, TheGridListsEveryActiveReferenceWithTheSubstocksMinimum) {
  Carrega(1);
  ASSERT_TRUE(form->Carregado()) << Joined().toStdString();
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("2:10:T"), QStringLiteral("4:0:T"), QStringLiteral("1:0:T")}));
  EXPECT_EQ(Grade()->RowValue(0, QStringLiteral("FL_INSERIDO")).toString(), QStringLiteral("T"));
  EXPECT_EQ(Grade()->RowValue(1, QStringLiteral("FL_INSERIDO")).toString(), QStringLiteral("F"));
  EXPECT_EQ(Grade()->RowValue(0, QStringLiteral("FL_UNIDADE")).toString(), QStringLiteral("CX"));
  EXPECT_EQ(form->grdProdutos->CellText(0, QStringLiteral("QT_MINIMA")), QStringLiteral("10,00"));
  EXPECT_FALSE(form->lkpSubestoque->isEnabled()) << "the sub-stock stays fixed while its grid is open";
  EXPECT_EQ(Joined(), QString());

  // Only the minimum and the flag take the cursor; the others are painted apart and the
  // flag is a picture.
  form->grdProdutos->setCurrentIndex(Celula(4, "NM_PRODUTO"));
  EXPECT_EQ(form->grdProdutos->currentIndex(), Celula(4, "QT_MINIMA"));
  EXPECT_EQ(form->grdProdutos->CellText(0, QStringLiteral("FL_STATUS")), QString());
  EXPECT_FALSE(Celula(2, "FL_STATUS").data(Qt::DecorationRole).isNull());
  EXPECT_EQ(Celula(2, "NM_PRODUTO").data(Qt::BackgroundRole).value<QColor>(), QColor(233, 231, 226));
  EXPECT_FALSE(Celula(2, "QT_MINIMA").data(Qt::BackgroundRole).isValid());
  EXPECT_TRUE(Celula(2, "QT_MINIMA").flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(Celula(2, "FL_STATUS").flags() & Qt::ItemIsEditable);
  // Enter goes down the rows and stays in the grid.
  Focus(form->grdProdutos);
  QTest::keyClick(form->grdProdutos, Qt::Key_Return);
  Settle();
  EXPECT_EQ(form->grdProdutos->currentIndex(), Celula(1, "QT_MINIMA"));
  EXPECT_EQ(Focused(), form->grdProdutos);
  // A click on the flag turns it.
  const QRect r = form->grdProdutos->visualRect(Celula(1, "FL_STATUS"));
  QTest::mouseClick(form->grdProdutos->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(Linhas().value(2), QStringLiteral("1:0:F"));
}

// Changed rows are updated or inserted as they were read; a row changed and changed back
// is as stored and is not written; nothing at all is written before "Gravar".
TEST_F(EstoqueMinimo, GravarWritesTheChangedRowsAndClearsTheScreen) {
  Carrega(1);
  DigitaMinimo(4, QStringLiteral("7,5"));
  AlternaAtivo(2);
  DigitaMinimo(1, QStringLiteral("3"));
  DigitaMinimo(1, QStringLiteral("0"));
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("2:10:F"), QStringLiteral("4:7.5:T"), QStringLiteral("1:0:T")}));
  EXPECT_EQ(Grade()->RowValue(2, QStringLiteral("FL_ALTERADO")).toString(), QStringLiteral("F"));
  const QStringList antes = Gravados();
  // "No" writes nothing and keeps the grid.
  dialogs.Answer(DlgButton::No);
  Click(form->btnGravar);
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Gravando movimento."));
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Confirma o movimento?"));
  EXPECT_EQ(dialogs.Last().defaultButton, DlgButton::No);
  EXPECT_EQ(Gravados(), antes);
  EXPECT_TRUE(form->Carregado());
  Grava();
  EXPECT_EQ(Gravados(), (QStringList{QStringLiteral("1:2:10:F"), QStringLiteral("1:4:7.5:T"), QStringLiteral("2:1:5:F")}));
  EXPECT_FALSE(form->Carregado());
  EXPECT_EQ(Grade()->RecordCount(), 0);
  EXPECT_TRUE(form->lkpSubestoque->isEnabled());
  EXPECT_TRUE(form->lkpSubestoque->text().isEmpty());
  EXPECT_EQ(Focused(), form->lkpSubestoque);
  // Saving with no change runs nothing and clears the screen.
  Carrega(1);
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("EST_ESTOQUE_MINIMO")) && !s.startsWith(QStringLiteral("SELECT")); });
  dialogs.Clear();
  Grava();
  sql::RemoverFalha();
  EXPECT_EQ(Joined(), QStringLiteral("Confirma o movimento?"));
  EXPECT_FALSE(form->Carregado());
}

// As the clerk types: digits on the cell open its editor, Enter posts the value and moves to
// the next row with the focus kept in the grid, ready for the next quantity.
TEST_F(EstoqueMinimo, AMinimumTypedIntoItsCellAndEnterMovesToTheNextRow) {
  Carrega(1);
  ASSERT_EQ(Focused(), form->grdProdutos);
  form->grdProdutos->setCurrentIndex(Celula(2, "QT_MINIMA"));
  const auto digita = [](const char* texto) {
    for (const char* c = texto; *c; ++c) QTest::keyClick(Focused(), *c);
    QTest::keyClick(Focused(), Qt::Key_Return);
    Settle();
  };
  digita("25");
  EXPECT_EQ(Focused(), form->grdProdutos);
  EXPECT_EQ(form->grdProdutos->currentIndex(), Celula(4, "QT_MINIMA"));
  digita("7");
  EXPECT_EQ(Focused(), form->grdProdutos);
  EXPECT_EQ(form->grdProdutos->currentIndex(), Celula(1, "QT_MINIMA"));
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("2:25:T"), QStringLiteral("4:7:T"), QStringLiteral("1:0:T")}));
  Grava();
  EXPECT_EQ(Gravados(), (QStringList{QStringLiteral("1:2:25:T"), QStringLiteral("1:4:7:T"), QStringLiteral("2:1:5:F")}));
}

// One statement failing, or a row another workstation changed, leaves every row as stored
// and the grid as typed, ready to be saved again.
TEST_F(EstoqueMinimo, AFailedWriteWritesNothingAndKeepsTheGrid) {
  Carrega(1);
  DigitaMinimo(2, QStringLiteral("20"));
  DigitaMinimo(4, QStringLiteral("2"));
  const QStringList antes = Gravados();
  sql::InjetarFalha([](const QString& s) { return s.startsWith(QStringLiteral("INSERT INTO EST_ESTOQUE_MINIMO")); });
  Grava();
  sql::RemoverFalha();
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível gravar o estoque mínimo; nada foi gravado:")))
      << Joined().toStdString();
  EXPECT_EQ(Gravados(), antes);
  EXPECT_TRUE(form->Carregado());
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("2:20:T"), QStringLiteral("4:2:T"), QStringLiteral("1:0:T")}));

  Exec(db(), QStringLiteral("UPDATE EST_ESTOQUE_MINIMO SET QT_MINIMA = 12 WHERE CD_SUBESTOQUE = 1 AND CD_PRODUTO = 2"));
  dialogs.Clear();
  Grava();
  EXPECT_TRUE(dialogs.Last().text.contains(QStringLiteral("DIPIRONA foi alterado por outra estação de trabalho")))
      << Joined().toStdString();
  EXPECT_EQ(Gravados(), (QStringList{QStringLiteral("1:2:12:T"), QStringLiteral("2:1:5:F")}));
  EXPECT_TRUE(form->Carregado());
  // The row shows what the other workstation stored, the other rows keep their typing, and
  // the next save writes them over what is stored.
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("2:12:T"), QStringLiteral("4:2:T"), QStringLiteral("1:0:T")}));
  dialogs.Clear();
  Grava();
  EXPECT_EQ(Gravados(), (QStringList{QStringLiteral("1:2:12:T"), QStringLiteral("1:4:2:T"), QStringLiteral("2:1:5:F")}))
      << Joined().toStdString();
  EXPECT_FALSE(form->Carregado());
}

TEST_F(EstoqueMinimo, TheSearchTextIsAPlainSubstringIgnoringCaseAndAccents) {
  Carrega(1);
  struct Caso {
    const char* texto;
    QStringList referencias;
  };
  const Caso casos[] = {
      {"fisiologico", {QStringLiteral("4")}},
      {"FRASCO", {QStringLiteral("4")}},
      {"cx", {QStringLiteral("2")}},
      {"MAT", {QStringLiteral("1")}},
      {"0,9%", {QStringLiteral("4")}},
      {"'", {}},
      {"", {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1")}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    Type(form->edtPesquisa, QString::fromUtf8(c.texto));
    QStringList refs;
    for (const QString& l : Linhas()) refs << l.section(QLatin1Char(':'), 0, 0);
    EXPECT_EQ(refs, c.referencias);
  }
  // Rows hidden by the search are saved all the same.
  DigitaMinimo(2, QStringLiteral("1"));
  Type(form->edtPesquisa, QStringLiteral("GAZE"));
  DigitaMinimo(1, QStringLiteral("4"));
  Grava();
  EXPECT_EQ(Gravados(), (QStringList{QStringLiteral("1:1:4:T"), QStringLiteral("1:2:1:T"), QStringLiteral("2:1:5:F")}));
}

// The products whose current balance in the sub-stock (the sum over the reference's
// products) is below their active minimum, the minimum as typed.
TEST_F(EstoqueMinimo, BelowMinimumShowsTheProductsShortOfTheirActiveMinimum) {
  const QDate mesPassado = QDate::currentDate().addMonths(-1);
  Saldo(2, 1, mesPassado.year(), mesPassado.month(), 4);
  Saldo(1, 1, mesPassado.year(), mesPassado.month(), 6);
  Saldo(2, 2, mesPassado.year(), mesPassado.month(), 50);  // another sub-stock
  Carrega(1);
  DigitaMinimo(4, QStringLiteral("3"));    // no stock at all
  DigitaMinimo(1, QStringLiteral("6"));    // exactly at its minimum
  form->chkAbaixoDoMinimo->click();
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("2:10:T"), QStringLiteral("4:3:T")}));
  EXPECT_EQ(form->grdProdutos->CellText(0, QStringLiteral("QT_SALDO")), QStringLiteral("4,00"));
  // An inactive minimum is no shortage; the search narrows further.
  AlternaAtivo(4);
  EXPECT_EQ(Linhas(), QStringList{QStringLiteral("2:10:T")});
  Type(form->edtPesquisa, QStringLiteral("gaze"));
  EXPECT_EQ(Linhas(), QStringList());
  Type(form->edtPesquisa, QString());
  form->chkAbaixoDoMinimo->click();
  EXPECT_EQ(Linhas().size(), 3);
  EXPECT_EQ(form->grdProdutos->ColumnOf(QStringLiteral("QT_SALDO")), -1);

  // A balance that cannot be read is said so, and the grid is left unfiltered.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("PP_EST_POSICAO_SUBESTOQUE")); });
  form->chkAbaixoDoMinimo->click();
  sql::RemoverFalha();
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível verificar o saldo dos produtos no subestoque:")))
      << Joined().toStdString();
  EXPECT_FALSE(form->chkAbaixoDoMinimo->isChecked());
  EXPECT_EQ(Linhas().size(), 3);
}

TEST_F(EstoqueMinimo, RefusalsAndTheQuestionsThatGuardTheTyping) {
  EXPECT_FALSE(form->chkAbaixoDoMinimo->isEnabled()) << "no balances without a sub-stock";
  Click(form->btnGravar);
  EXPECT_EQ(Joined(), QStringLiteral("Informe o subestoque, verifique!"));
  dialogs.Clear();
  Carrega(9);
  EXPECT_EQ(Joined(), QStringLiteral("O item informado não foi localizado, por favor verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Erro Subestoque!"));
  EXPECT_EQ(Focused(), form->lkpSubestoque);
  EXPECT_FALSE(form->Carregado());

  // A grid that cannot be read is said so and nothing is loaded.
  dialogs.Clear();
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("FROM EST_PRODUTOS_HOSPITAL H")); });
  Carrega(1);
  sql::RemoverFalha();
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível carregar os produtos do subestoque:")));
  EXPECT_FALSE(form->Carregado());
  EXPECT_TRUE(form->lkpSubestoque->isEnabled());

  Carrega(1);
  ASSERT_TRUE(form->Carregado());
  EXPECT_TRUE(form->chkAbaixoDoMinimo->isEnabled());
  dialogs.Clear();
  DigitaMinimo(2, QStringLiteral("-1"));
  DigitaMinimo(2, QStringLiteral("dez"));
  EXPECT_EQ(dialogs.Texts().value(0), QStringLiteral("A quantidade mínima não pode ser negativa, verifique!"));
  EXPECT_EQ(dialogs.Count(), 2);
  EXPECT_EQ(Linhas().value(0), QStringLiteral("2:10:T"));

  DigitaMinimo(2, QStringLiteral("11"));
  dialogs.Answer(DlgButton::No);
  Click(form->btnCancelar);
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Cancelando movimento."));
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Tem certeza que deseja cancelar o movimento?\r\n\r\nTodos os dados não "
                                                "salvos serão perdidos,continuar?"));
  EXPECT_TRUE(form->Carregado());
  dialogs.Answer(DlgButton::No);
  EXPECT_FALSE(form->close());
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Fechando tela."));
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("Se sair da tela o movimento será perdido, deseja continuar?"));
  EXPECT_TRUE(form->isVisible());
  dialogs.Answer(DlgButton::Yes);
  Click(form->btnCancelar);
  EXPECT_FALSE(form->Carregado());
  EXPECT_EQ(Gravados(), (QStringList{QStringLiteral("1:2:10:T"), QStringLiteral("2:1:5:F")}));
  EXPECT_TRUE(form->close()) << "nothing loaded: no question";
}

}  // namespace

// A row another workstation inserted or removed after the grid was read: the save is refused
// (nothing written), and the rows typed here can still be saved without clearing the screen.
TEST_F(EstoqueMinimo, ARowInsertedOrRemovedElsewhereDoesNotBlockEverySaveAfter) {
  struct Caso {
    const char* nome;
    const char* outraEstacao;
    QString esperado;  // the row typed here, stored by the retry
  };
  const Caso casos[] = {
      {"inserted elsewhere", "INSERT INTO EST_ESTOQUE_MINIMO (CD_SUBESTOQUE, CD_PRODUTO, QT_MINIMA, FL_STATUS) VALUES (1, 4, 7, 'T')",
       QStringLiteral("1:2:20:T")},
      {"removed elsewhere", "DELETE FROM EST_ESTOQUE_MINIMO WHERE CD_SUBESTOQUE = 1 AND CD_PRODUTO = 2",
       QStringLiteral("1:1:3:T")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Exec(db(), QStringLiteral("DELETE FROM EST_ESTOQUE_MINIMO"));
    Exec(db(), QStringLiteral("INSERT INTO EST_ESTOQUE_MINIMO (CD_SUBESTOQUE, CD_PRODUTO, QT_MINIMA, FL_STATUS) VALUES (1, 2, 10, 'T')"));
    form->LimparDados();
    Carrega(1);
    ASSERT_TRUE(form->Carregado());
    DigitaMinimo(2, QStringLiteral("20"));
    DigitaMinimo(4, QStringLiteral("2"));
    DigitaMinimo(1, QStringLiteral("3"));
    Exec(db(), QString::fromLatin1(c.outraEstacao));
    const QStringList antes = Gravados();
    dialogs.Clear();
    Grava();
    EXPECT_EQ(Gravados(), antes) << "the refused save wrote nothing";
    ASSERT_TRUE(form->Carregado());
    // The second save: the conflicting row now holds what is stored, the others go through.
    dialogs.Clear();
    Grava();
    EXPECT_TRUE(Gravados().contains(c.esperado))
        << "stored: " << Gravados().join(QLatin1Char(' ')).toStdString() << " dialogs: " << Joined().toStdString();
    EXPECT_FALSE(form->Carregado()) << "every retry keeps failing until the screen is cleared";
  }
}
