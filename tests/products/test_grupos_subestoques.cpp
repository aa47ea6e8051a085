// Stock groups (the code masks, the tree, the deletion rules) and sub-stocks (deactivation
// over the latest balances), driven through their controls.
#include "ProdutosTeste.h"
#include "data/ZQSql.h"
#include "products/ZQProdutosServices.h"
#include "products/uCadGrupoEstoque.h"
#include "products/uCadSubestoque.h"

using namespace zq;
using namespace zq::test;

namespace {

// Plain TEST: these functions work on the text alone and need neither the fixture's database nor a
// form.
TEST(NivelGrupo, DigitsGiveLevelMaskAndLayout) {
  struct Caso {
    const char* codigo;
    int nivel;
    const char* mascara;
    const char* formatado;
  };
  // Dots don't count, only digits do: "1.010" has four, so it is level 3 and becomes "1.01.0". One
  // digit is level 1, two or three are level 2, four or five level 3. Seven digits keep level 3
  // but lose the last two, while eight fall back to level 1 and come out unformatted.
  const Caso casos[] = {{"", 1, "", ""},          {"1", 1, "", "1"},
                        {"10", 2, "0.00;0", "1.0"}, {"101", 2, "0.00;0", "1.01"},
                        {"1.010", 3, "0.00.00;0", "1.01.0"}, {"10101", 3, "0.00.00;0", "1.01.01"},
                        {"1010101", 3, "0.00.00;0", "1.01.01"}, {"10101010", 1, "", "10101010"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    EXPECT_EQ(produtos::NivelGrupo(QString::fromLatin1(c.codigo)), c.nivel);
    EXPECT_EQ(produtos::MascaraGrupo(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.mascara));
    EXPECT_EQ(produtos::FormataCodigoGrupo(QString::fromLatin1(c.codigo)), QString::fromLatin1(c.formatado));
  }
}

class Grupos : public ProdutosTeste {
 protected:
  // The extra groups go in before the form opens, because the tests look for them in its tree
  // without reloading it. 1.01.01 supplies the third level; 3 and 30 share a prefix without being
  // related.
  void SetUp() override {
    ProdutosTeste::SetUp();
    Exec(db(), QStringLiteral("INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('1.01.01', 'GAZES', 'T')"));
    Exec(db(), QStringLiteral("INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('3', 'DIVERSOS', 'F')"));
    Exec(db(), QStringLiteral("INSERT INTO ESTGRUPOS (CODGRUPO, DESCRICAO, ANALITICA) VALUES ('30', 'OUTRA RAIZ', 'F')"));
    form = Abre<TfrmCadGrupoEstoque>();
  }
  int Existe(const QString& codigo) const {
    return Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTGRUPOS WHERE CODGRUPO = '%1'").arg(codigo)).toInt();
  }
  // Node texts read "code - description", and the separator is part of the search: "1 - " matches
  // neither "1.01 - CURATIVOS" nor "10 - ...". The search is recursive because sub-groups are
  // nested, and the result is null when the group isn't in the tree.
  QTreeWidgetItem* No(const QString& codigo) const {
    const auto achados = form->trvGrupos->findItems(codigo + QStringLiteral(" - "), Qt::MatchStartsWith | Qt::MatchRecursive);
    return achados.value(0);
  }
  TfrmCadGrupoEstoque* form = nullptr;
};

// The dots appear while typing; the field is never left here.
TEST_F(Grupos, TypedDigitsTakeTheMaskOfTheirLevel) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("101"));
  EXPECT_EQ(form->ZQDBEdtBtn1->text(), QStringLiteral("1.01"));
  Type(form->ZQDBEdtBtn1, QStringLiteral("10101"));
  EXPECT_EQ(form->ZQDBEdtBtn1->text(), QStringLiteral("1.01.01"));
  // "1.01.01" has seven characters, so the cursor must end behind the last one even though two
  // dots were put in along the way.
  EXPECT_EQ(form->ZQDBEdtBtn1->cursorPosition(), 7);
}

// The first check is an ASSERT because the next line dereferences the node.
TEST_F(Grupos, TheTreeNestsThreeLevels) {
  ASSERT_NE(No(QStringLiteral("1")), nullptr);
  EXPECT_EQ(No(QStringLiteral("1"))->parent(), nullptr);
  EXPECT_EQ(No(QStringLiteral("1.01"))->parent(), No(QStringLiteral("1")));
  EXPECT_EQ(No(QStringLiteral("1.01.01"))->parent(), No(QStringLiteral("1.01")));
  EXPECT_EQ(No(QStringLiteral("2.03"))->parent(), No(QStringLiteral("2")));
  EXPECT_EQ(No(QStringLiteral("1.01"))->text(0), QStringLiteral("1.01 - CURATIVOS"));
}

TEST_F(Grupos, ANewGroupIsSyntheticAndJoinsTheTreeWhenSaved) {
  // "104" becomes 1.04, a code the fixture doesn't have, so leaving the key starts a new record.
  Type(form->ZQDBEdtBtn1, QStringLiteral("104"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_FALSE(form->chkAnalitica->isChecked());
  // Quotes and a percent sign must reach the table unharmed; the letters, accented ones too, are
  // stored in upper case.
  Type(form->ZQDBEdit1, QStringLiteral("luvas 'nitrílicas' 100%"));
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Row(QStringLiteral("SELECT DESCRICAO, ANALITICA FROM ESTGRUPOS WHERE CODGRUPO = '1.04'")),
            (QVariantList{QStringLiteral("LUVAS 'NITRÍLICAS' 100%"), QStringLiteral("F")}));
  // The same open form must show the node, under group 1, with no reopening.
  ASSERT_NE(No(QStringLiteral("1.04")), nullptr);
  EXPECT_EQ(No(QStringLiteral("1.04"))->parent(), No(QStringLiteral("1")));
}

// The message is there as soon as the field is left, but the focus is compared only after Settle.
// The other refusal tests keep this order too.
TEST_F(Grupos, ABlankKeyIsRefusedWhenLeft) {
  Focus(form->ZQDBEdtBtn1);
  Leave(form->ZQDBEdtBtn1);
  EXPECT_EQ(Joined(), QStringLiteral("Código do grupo obrigatório, verifique!"));
  Settle();
  EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
}

// Deleting through the tree's "Excluir": the group is opened and the delete runs.
TEST_F(Grupos, DeletionNeedsNoSubGroupsAndNoUse) {
  // mensagem is compared only where the deletion is refused, so it stays empty in the other cases.
  struct Caso {
    const char* codigo;
    bool apagado;
    const char* mensagem;
  };
  // Order matters: 1.01 must be tried while 1.01.01 still exists. After that deletion it would
  // have no sub-group left to be refused for. Group 2.01 has no sub-group but is used by product
  // 2, which brings out the other message.
  const Caso casos[] = {
      {"1.01", false, "Este item possui subitens, portanto não poderá ser excluído, verifique!"},
      {"1.01.01", true, ""},
      // "30" begins with "3" but is no sub-group of it.
      {"3", true, ""},
      {"2.01", false, "Este grupo está sendo utilizado por produtos, portanto não poderá ser excluído, verifique!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    dialogs.Clear();
    const QString codigo = QString::fromLatin1(c.codigo);
    form->trvGrupos->setCurrentItem(No(codigo));
    // The Yes has to be queued before the action runs, as the question comes up during it. Refused
    // cases queue no answer.
    if (c.apagado) dialogs.Answer(DlgButton::Yes);
    form->actExcluir->trigger();
    Settle();
    EXPECT_EQ(Existe(codigo), c.apagado ? 0 : 1);
    if (c.apagado) {
      // A deleted group must leave the tree as well as the table.
      EXPECT_EQ(No(codigo), nullptr);
    } else {
      EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(c.mensagem));
      EXPECT_EQ(Focused(), form->ZQDBEdtBtn1);
    }
  }
}

TEST_F(Grupos, AGroupInUseStaysAnalytic) {
  Type(form->ZQDBEdtBtn1, QStringLiteral("201"));
  Leave(form->ZQDBEdtBtn1);
  // Click toggles the box, so it has to be checked first for the next click to clear it. The group
  // is in use through product 2.
  ASSERT_TRUE(form->chkAnalitica->isChecked());
  Click(form->chkAnalitica);
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(),
            QStringLiteral("Este grupo está sendo utilizado por produtos, portanto não pode deixar de ser analítico, verifique!"));
  // The refusal must leave the stored flag alone, not just show the message.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT ANALITICA FROM ESTGRUPOS WHERE CODGRUPO = '2.01'")).toString(), QStringLiteral("T"));
  Settle();
  EXPECT_EQ(Focused(), form->chkAnalitica);
}

// Group 1.01.01 has no sub-groups and no products, so it could normally be deleted. With the
// sub-group query made to fail, the form must not take the missing answer for "none".
TEST_F(Grupos, ACheckThatCannotRunRefuses) {
  form->trvGrupos->setCurrentItem(No(QStringLiteral("1.01.01")));
  form->actEditar->trigger();
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("STARTING WITH")); });
  Click(form->BitBtn2);
  // The fault is lifted right after the click, so it covers nothing but the deletion attempt.
  sql::RemoverFalha();
  EXPECT_TRUE(Joined().startsWith(QStringLiteral("Não foi possível verificar os subitens do grupo: "))) << Joined().toStdString();
  EXPECT_EQ(Existe(QStringLiteral("1.01.01")), 1);
}

class Subestoques : public ProdutosTeste {
 protected:
  void SetUp() override {
    ProdutosTeste::SetUp();
    form = Abre<TfrmCadSubestoque>();
  }
  QString Ativo(int codigo) const {
    return Scalar(db(), QStringLiteral("SELECT FL_ATIVO FROM ESTSUBESTOQUE WHERE CODIGO = %1").arg(codigo)).toString();
  }
  // The last two clicks toggle the active box and save. The sub-stock must therefore be active
  // beforehand; on an inactive one the same steps would activate it.
  void Desativa(int codigo) {
    Type(form->ZQDBEdtBtn1, QString::number(codigo));
    Leave(form->ZQDBEdtBtn1);
    Click(form->chkAtivo);
    Click(form->BitBtn1);
  }
  TfrmCadSubestoque* form = nullptr;
};

// The latest balance row of each product counts, whatever month it belongs to.
TEST_F(Subestoques, DeactivationLooksAtEachProductsLatestBalance) {
  const QDate hoje = QDate::currentDate();
  // Year and month are both taken from this date, so in January the balance goes to December of
  // the year before.
  const QDate mesPassado = hoje.addMonths(-1);
  struct Caso {
    const char* nome;
    std::function<void()> saldo;
    bool desativa;
  };
  // In the last case product 1 has 3 units last month and 0 this month. The newer row decides, so
  // deactivation passes; adding the rows up would give 3 and refuse it.
  const Caso casos[] = {
      {"sem saldo", [] {}, true},
      {"estoque no mês corrente", [&] { Saldo(1, 2, hoje.year(), hoje.month(), 5); }, false},
      {"estoque só no mês passado", [&] { Saldo(1, 2, mesPassado.year(), mesPassado.month(), 3); }, false},
      {"zerado depois de ter estoque",
       [&] {
         Saldo(1, 2, mesPassado.year(), mesPassado.month(), 3);
         Saldo(1, 2, hoje.year(), hoje.month(), 0);
       },
       true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Cases share one form and database. Balances are removed and the sub-stock is made active
    // again, since the first case leaves it inactive and Desativa only toggles.
    Exec(db(), QStringLiteral("DELETE FROM ESTPRODUTOESTOQUE"));
    Exec(db(), QStringLiteral("UPDATE ESTSUBESTOQUE SET FL_ATIVO = 'T'"));
    dialogs.Clear();
    c.saldo();
    Desativa(2);
    EXPECT_EQ(Ativo(2), c.desativa ? QStringLiteral("F") : QStringLiteral("T"));
    if (!c.desativa) {
      EXPECT_EQ(dialogs.Last().kind, DlgKind::Warning);
      EXPECT_EQ(dialogs.Last().text,
                QStringLiteral("Este subestoque não pode ser desativado pois possui Materiais e Medicamentos com "
                               "quantidade. É necessário zerar o subestoque para continuar!"));
      Settle();
      EXPECT_EQ(Focused(), form->chkAtivo);
      // After a refusal the form still holds the changed record; it is cleared so that the next
      // case can type its code afresh.
      form->LimpaCadastro();
    }
  }
}

// Sub-stock 1 holds 5 units, which would block deactivation. A save that leaves it active must go
// through, so the balance rule can't be applied to every save.
TEST_F(Subestoques, RenamingAStockedSubStockIsAllowed) {
  Saldo(1, 1, QDate::currentDate().year(), QDate::currentDate().month(), 5);
  Type(form->ZQDBEdtBtn1, QStringLiteral("1"));
  Leave(form->ZQDBEdtBtn1);
  EXPECT_TRUE(form->edtDataCadastro->isReadOnly());
  Type(form->ZQDBEdit1, QStringLiteral("farmácia central"));
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT DESCRICAO FROM ESTSUBESTOQUE WHERE CODIGO = 1")).toString(),
            QStringLiteral("FARMÁCIA CENTRAL"));
}

TEST_F(Subestoques, AFutureDateOrAnUncheckedBalanceIsRefused) {
  // Enter on the blank key assigns a new code, which must lie above the fixture's 1 and 2. Unlike
  // an existing record, a new one lets the date be edited.
  PressEnter(form->ZQDBEdtBtn1);
  const int codigo = form->ZQDBEdtBtn1->text().toInt();
  ASSERT_GT(codigo, 2);
  EXPECT_FALSE(form->edtDataCadastro->isReadOnly());
  Type(form->ZQDBEdit1, QStringLiteral("UTI"));
  // The date is typed as bare digits, day first, without separators.
  Type(form->edtDataCadastro, QDate::currentDate().addDays(1).toString(QStringLiteral("ddMMyyyy")));
  Click(form->BitBtn1);
  EXPECT_EQ(dialogs.Last().text, QStringLiteral("A data do cadastro deve ser menor ou igual a data de hoje, verifique!"));
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Campos obrigatórios!"));
  // No row may exist under the assigned code: getting a code stores nothing by itself.
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT COUNT(*) FROM ESTSUBESTOQUE WHERE CODIGO = %1").arg(codigo)).toInt(), 0);

  form->LimpaCadastro();
  dialogs.Clear();
  // Sub-stock 1 has no balance here and would otherwise be deactivated, as in the case without
  // balance above. Only the failed query can explain the refusal.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("ESTPRODUTOESTOQUE")); });
  Desativa(1);
  sql::RemoverFalha();
  EXPECT_TRUE(Joined().startsWith(QStringLiteral("Não foi possível verificar o saldo do subestoque: "))) << Joined().toStdString();
  EXPECT_EQ(Ativo(1), QStringLiteral("T"));
}

}  // namespace
