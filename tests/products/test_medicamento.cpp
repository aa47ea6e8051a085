// The medicine form: controlled-substance list codes by group, and the active principles
// written in the save's transaction.
#include "ProdutosTeste.h"
#include "data/ZQSql.h"
#include "products/uCadMedicamento.h"

using namespace zq;
using namespace zq::test;

namespace {

// The fixture opens the medicine form once for each test, over a database where product 2 already
// has active principle 10. The tests drive the form as a user would, typing and clicking, then
// compare three things: the dialogs shown, what the form still holds, and what the tables contain
// after the save. Rows and settings go in before the form opens. Principles added or removed on
// screen stay in the form until BitBtn1 saves, so a test reads form->Principios() for the pending
// list and Principios(produto) for the stored one.
class Medicamento : public ProdutosTeste {
 protected:
  void SetUp() override {
    ProdutosTeste::SetUp();
    ConfigMateriais(QStringLiteral("CD_GRUPO_CONTROLADO_AB"), QStringLiteral("2.02"));
    ConfigMateriais(QStringLiteral("CD_GRUPO_CONTROLADO_C"), QStringLiteral("2.03"));
    // The literals hold accented text in UTF-8, hence fromUtf8 in the loop. B1 and C1 give each
    // controlled group one code that the other must refuse.
    for (const char* sql : {"INSERT INTO ESTPORTARIA (PORTARIA, DESCRICAO) VALUES ('B1', 'PSICOTRÓPICAS')",
                            "INSERT INTO ESTPORTARIA (PORTARIA, DESCRICAO) VALUES ('C1', 'OUTRAS CONTROLADAS')",
                            "INSERT INTO EST_DCB (CODIGO, COD_PADRAO, DESCRICAO) VALUES (10, '03121', 'DIPIRONA SÓDICA')",
                            "INSERT INTO EST_DCB (CODIGO, COD_PADRAO, DESCRICAO) VALUES (11, '06772', 'CAFEÍNA')",
                            "INSERT INTO EST_PRODUTOS_PRINCIPIO (CD_PRODUTO, CD_PRINCIPIO) VALUES (2, 10)"})
      Exec(db(), QString::fromUtf8(sql));
    form = Abre<TfrmCadMedicamento>();
  }
  // Leaving the code field is what loads the product; typing the number alone is not enough.
  void AbreProduto(int produto) {
    Type(form->ZQDBEdtBtn1, QString::number(produto));
    Leave(form->ZQDBEdtBtn1);
  }
  // Reads the table, not the form, ordered by code so that the result can be compared with a fixed
  // list.
  QStringList Principios(int produto) const {
    QStringList l;
    for (const QVariantList& r : Rows(QStringLiteral("SELECT CD_PRINCIPIO FROM EST_PRODUTOS_PRINCIPIO WHERE CD_PRODUTO = %1 "
                                                     "ORDER BY CD_PRINCIPIO").arg(produto)))
      l << r.value(0).toString();
    return l;
  }
  void AdicionaPrincipio(int codigo) {
    Type(form->lkpPrincipio, QString::number(codigo));
    Click(form->btnAddPrincAtivo);
  }
  TfrmCadMedicamento* form = nullptr;
};

// The list code is asked for, and limited, exactly in the two controlled groups; a code left
// from another group is not kept.
TEST_F(Medicamento, ListCodesFollowTheGroup) {
  // For a refused case gravada is not compared, because the row must keep the B1 it was reset to.
  // "nula" stands for a NULL column, which the query below turns into text so that it differs from
  // an empty string.
  struct Caso {
    const char* grupo;
    const char* portaria;
    const char* mensagem;  // "" : saved
    const char* gravada;
  };
  const Caso casos[] = {
      {"2.02", "", "É necessário informar a portaria para o medicamento sob controle especial!", ""},
      {"2.02", "B1", "", "B1"},
      {"2.02", "C1", "Portaria não localizada, verifique!", ""},
      {"2.03", "C1", "", "C1"},
      {"2.03", "B1", "Portaria não localizada, verifique!", ""},
      {"2.01", "", "", "nula"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.grupo) + " " + c.portaria);
    // Each case starts from the same stored row, written before the form reads it. Without this a
    // case that saved C1 or NULL would change what the next one finds.
    Exec(db(), QStringLiteral("UPDATE PRODUTOS SET GRUPO = '2.02', CONTROLADO_PORTARIA = 'B1' WHERE CODIGO = 2"));
    dialogs.Clear();
    AbreProduto(2);
    Type(form->lkpGrupo, QString::fromLatin1(c.grupo));
    Leave(form->lkpGrupo);
    EXPECT_EQ(form->lkpPortaria->isEnabled(), QByteArray(c.grupo) != "2.01");
    if (form->lkpPortaria->isEnabled()) {
      // Typed into the field directly, as a value carried from another group would be.
      form->ZQDataSet1->FieldByName(QStringLiteral("CONTROLADO_PORTARIA"))->SetValue(QString::fromLatin1(c.portaria));
      // The value went into the dataset field and not through the control, so the control has to
      // reload it before the save.
      form->lkpPortaria->LoadFromField();
    }
    Click(form->BitBtn1);
    const QString gravada = Scalar(db(), QStringLiteral("SELECT COALESCE(CONTROLADO_PORTARIA, 'nula') FROM PRODUTOS "
                                                        "WHERE CODIGO = 2"))
                                .toString();
    // A refused save must leave B1 stored and put the focus on the list code. The form is then
    // cleared, since it still holds the rejected entry when the next case opens the product.
    if (*c.mensagem) {
      EXPECT_EQ(dialogs.Last().text, QString::fromUtf8(c.mensagem));
      EXPECT_EQ(gravada, QStringLiteral("B1"));
      Settle();
      EXPECT_EQ(Focused(), form->lkpPortaria);
      form->LimpaCadastro();
    } else {
      EXPECT_EQ(Joined(), QString());
      EXPECT_EQ(gravada, QString::fromLatin1(c.gravada));
    }
  }
}

// The stored list goes from 10, to 10 and 11, to 11 alone. The first save combines an insert with
// a removal that was taken back, and the second performs a real removal.
TEST_F(Medicamento, PrinciplesAreAddedRemovedAndReaddedWithoutDuplicates) {
  AbreProduto(2);
  ASSERT_EQ(form->Principios().size(), 1);
  AdicionaPrincipio(11);
  AdicionaPrincipio(11);  // once only
  EXPECT_EQ(form->Principios().size(), 2);
  // 10 is marked for removal and then added again: it stays as stored.
  form->grdPrincipios->selectRow(0);
  form->grdPrincipios->DataSet()->SetRecNo(0);
  // The answer is set before the action, because the question is asked while trigger() runs.
  dialogs.Answer(DlgButton::Yes);
  form->actExcluirPrincipio->trigger();
  EXPECT_EQ(dialogs.Last().caption, QStringLiteral("Exclusão de item!"));
  AdicionaPrincipio(10);
  Click(form->BitBtn1);
  // The removal question is the only dialog so far: neither the repeated 11 nor the save may show
  // a message.
  EXPECT_EQ(Joined(), QStringLiteral("Tem certeza que deseja excluir esse item? A exclusão será feita na gravação do registro!"));
  EXPECT_EQ(Principios(2), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
  // Opened again: the stored principles, once each.
  AbreProduto(2);
  EXPECT_EQ(form->Principios().size(), 2);
  form->grdPrincipios->DataSet()->SetRecNo(0);
  dialogs.Answer(DlgButton::Yes);
  form->actExcluirPrincipio->trigger();
  Click(form->BitBtn1);
  EXPECT_EQ(Principios(2), QStringList{QStringLiteral("11")});
  // Another product opened: its own list, nothing of the one before.
  AbreProduto(2);
  ASSERT_EQ(form->Principios().size(), 1);
  form->LimpaCadastro();
  PressEnter(form->ZQDBEdtBtn1);
  // The list in memory and the grid's dataset are checked separately, as one could be emptied
  // while the other still shows the previous product's principle.
  EXPECT_TRUE(form->Principios().isEmpty());
  EXPECT_EQ(form->grdPrincipios->DataSet()->RecordCount(), 0);
}

TEST_F(Medicamento, AFailedPrincipleWriteUndoesTheWholeSave) {
  AbreProduto(2);
  Type(form->ZQDBEdit1, QStringLiteral("DIPIRONA 1 G"));
  AdicionaPrincipio(11);
  // The predicate sees the text of the statements and picks the one to fail. It matches only
  // inserts of principles, so the change of name is not what fails, yet it has to be undone with
  // them.
  sql::InjetarFalha([](const QString& s) { return s.contains(QStringLiteral("EST_PRODUTOS_PRINCIPIO")) && s.contains(QStringLiteral("INSERT")); });
  Click(form->BitBtn1);
  // The failure is removed before the second save, which issues the same insert and would be
  // refused again.
  sql::RemoverFalha();
  EXPECT_TRUE(dialogs.Last().text.startsWith(QStringLiteral("Não foi possível gravar o registro; nada foi gravado:")))
      << Joined().toStdString();
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM PRODUTOS WHERE CODIGO = 2")).toString(), QStringLiteral("DIPIRONA 500 MG"));
  EXPECT_EQ(Principios(2), QStringList{QStringLiteral("10")});
  // The typing and the list are still there: saved again, everything goes in.
  EXPECT_EQ(form->ZQDBEdit1->text(), QStringLiteral("DIPIRONA 1 G"));
  ASSERT_EQ(form->Principios().size(), 2);
  // Cleared so that the empty Joined() below speaks for the second save alone.
  dialogs.Clear();
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  EXPECT_EQ(Scalar(db(), QStringLiteral("SELECT NOME FROM PRODUTOS WHERE CODIGO = 2")).toString(), QStringLiteral("DIPIRONA 1 G"));
  EXPECT_EQ(Principios(2), (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
}

TEST_F(Medicamento, ANewMedicineKeepsItsCommonName) {
  PressEnter(form->ZQDBEdtBtn1);
  // Enter on the empty code field starts a new product and fills in its code. It is kept here
  // because the queries after the save need it.
  const int codigo = form->ZQDBEdtBtn1->text().toInt();
  Type(form->ZQDBEdit1, QStringLiteral("CAFEÍNA 200 MG"));
  Type(form->lkpGrupo, QStringLiteral("2.01"));
  Type(form->lkpUnidade, QStringLiteral("CX"));
  Type(form->edtApresentacao, QStringLiteral("COMPRIMIDO"));
  Type(form->lkpDCB, QStringLiteral("11"));
  AdicionaPrincipio(11);
  Click(form->BitBtn1);
  EXPECT_EQ(Joined(), QString());
  // MED is never typed: the form itself has to mark the product as a medicine.
  EXPECT_EQ(Row(QStringLiteral("SELECT TIPOBRAS, CODDCB FROM PRODUTOS WHERE CODIGO = %1").arg(codigo)),
            (QVariantList{QStringLiteral("MED"), 11}));
  EXPECT_EQ(Principios(codigo), QStringList{QStringLiteral("11")});
}

TEST_F(Medicamento, AMaterialOpenedHereIsNotEdited) {
  AbreProduto(1);
  EXPECT_EQ(Joined(), QStringLiteral("O este código de produto não refere-se a um MEDICAMENTO, verifique!"));
  // The message alone would not be enough: the dataset must also stay out of edit mode, so that
  // the material cannot be changed from this form.
  EXPECT_NE(form->ZQDataSet1->State(), TDataSetState::dsEdit);
}

}  // namespace
